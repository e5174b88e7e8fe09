// The older score-driven screens and the auxiliary props: layout tables,
// the result check, the overlay's boxes, the menu, the score overlay, the
// picker, the end screen, the help text, and the props, on small scenes of
// their own (build indices 0 menu, 1 picker, 2 to 5 a level, 6 the end).
#include <utility>
#include <cmath>
#include <functional>
#include <set>

#include "game_support/game_world.h"
#include "legacy/fire_button_script.h"
#include "legacy/game_end.h"
#include "legacy/gui_main.h"
#include "legacy/how_to.h"
#include "legacy/layout.h"
#include "legacy/levels.h"
#include "legacy/props.h"
#include "legacy/score_overlay.h"
#include "platform/host/gui_pass.h"
#include "platform/host/scene_manager.h"
#include "platform/screen.h"

namespace rookshot::testing {
namespace {

// ---- Layout ------------------------------------------------------------------

struct RectCase {
  // Goes into each failure message together with the screen size, since one loop checks the whole
  // table and a line number alone would not tell the rows apart.
  const char* what;
  // A std::function, so that plain layout functions and lambdas that fix a slot number fit in the
  // same table.
  std::function<Rect(int, int)> rect;
  Rect at854x480;
  // This size does not divide evenly, so it shows where a term is an integer division. 1366 / 6
  // gives 227, and the first picker row is 153 high (768 / 5) while the second is 153.6. At
  // 854x480 both rows come to 96 and the difference would not show.
  Rect at1366x768;
};

// The integer terms are exact; the products are the Part's own products.
const RectCase kRects[] = {
    {"pause button", classic::PauseButton, {728, 24, 213, 80}, {1162, 46, 341, 128}},
    {"box background",
     classic::BoxBackground,
     {0.15f * 854, 120, 0.65f * 854, 240},
     {0.15f * 1366, 192, 0.65f * 1366, 384}},
    {"box slot 1",
     [](int w, int h) { return classic::BoxSlot(1, w, h); },
     {0.2f * 854, 264, 142, 120},
     {0.2f * 1366, 0.55f * 768, 227, 192}},
    {"box slot 2",
     [](int w, int h) { return classic::BoxSlot(2, w, h); },
     {0.4f * 854, 264, 142, 120},
     {0.4f * 1366, 0.55f * 768, 227, 192}},
    {"box slot 3",
     [](int w, int h) { return classic::BoxSlot(3, w, h); },
     {0.6f * 854, 264, 142, 120},
     {0.6f * 1366, 0.55f * 768, 227, 192}},
    {"menu title", classic::MenuTitle, {0.05f * 854, 96, 0.6f * 854, 144}, {0.05f * 1366, 153.6f, 0.6f * 1366, 230.4f}},
    {"menu play", classic::MenuPlay, {0.06f * 854, 264, 0.25f * 854, 192}, {0.06f * 1366, 0.55f * 768, 341.5f, 307.2f}},
    {"developer page",
     classic::MenuDeveloperPage,
     {0.8f * 854, 144, 0.13f * 854, 96},
     {0.8f * 1366, 230.4f, 0.13f * 1366, 153.6f}},
    {"sound button", classic::MenuSound, {0.8f * 854, 240, 0.13f * 854, 96}, {0.8f * 1366, 384, 0.13f * 1366, 153.6f}},
    {"quit box", classic::MenuQuitBox, {0.2f * 854, 120, 0.6f * 854, 240}, {0.2f * 1366, 192, 0.6f * 1366, 384}},
    {"quit button", classic::MenuQuit, {0.25f * 854, 288, 0.2f * 854, 48}, {341.5f, 460.8f, 0.2f * 1366, 76.8f}},
    {"menu button", classic::MenuBack, {0.55f * 854, 288, 0.2f * 854, 48}, {0.55f * 1366, 460.8f, 0.2f * 1366, 76.8f}},
    {"slot 1",
     [](int w, int h) { return classic::LevelSlot(1, w, h); },
     {0.13f * 854, 144, 142, 96},
     {0.13f * 1366, 230.4f, 227, 153}},
    {"slot 4",
     [](int w, int h) { return classic::LevelSlot(4, w, h); },
     {0.73f * 854, 144, 142, 96},
     {0.73f * 1366, 230.4f, 227, 153}},
    {"slot 5",
     [](int w, int h) { return classic::LevelSlot(5, w, h); },
     {0.13f * 854, 312, 142, 96},
     {0.13f * 1366, 499.2f, 227, 153.6f}},
    {"slot 7",
     [](int w, int h) { return classic::LevelSlot(7, w, h); },
     {0.53f * 854, 312, 142, 96},
     {0.53f * 1366, 499.2f, 227, 153.6f}},
    {"end title", classic::EndTitle, {0.05f * 854, 24, 0.6f * 854, 96}, {0.05f * 1366, 38.4f, 0.6f * 1366, 153.6f}},
    {"end menu", classic::EndMenu, {182, 240, 213, 160}, {278, 388, 341, 256}},
    {"end quit", classic::EndQuit, {518, 240, 213, 160}, {822, 388, 341, 256}},
};

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the other three. The float
// comparison allows a few units in the last place, which absorbs rounding but not a pixel lost to
// truncation.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.width, want.width) << what;
  EXPECT_FLOAT_EQ(got.height, want.height) << what;
}

TEST(ClassicLayout, RectanglesAtTwoScreenSizes) {
  for (const RectCase& c : kRects) {
    ExpectRect(c.rect(854, 480), c.at854x480, std::string(c.what) + " at 854x480");
    ExpectRect(c.rect(1366, 768), c.at1366x768, std::string(c.what) + " at 1366x768");
  }
}

// The way back to the main game is the menu's addition: it must stay clear
// of every control the menu draws, main buttons and quit box alike, and on
// the screen, at phone and desktop shapes.
TEST(ClassicLayout, TheWayBackToTheMainGameCoversNoMenuControl) {
  // The comparisons are strict, so two rectangles that only share an edge do not count as
  // overlapping.
  const auto overlap = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  // The shapes run from 4:3 (1024x768) to 20:9 (2400x1080), because positions scale with width and
  // height separately and a gap at one shape can close at another.
  for (const auto& [w, h] : {std::pair{854, 480}, std::pair{1280, 720}, std::pair{800, 480}, std::pair{1024, 768},
                             std::pair{2400, 1080}}) {
    const Rect way = classic::MenuMainGame(w, h);
    EXPECT_GE(way.x, 0);
    EXPECT_LE(way.x + way.width, static_cast<float>(w));
    EXPECT_LE(way.y + way.height, static_cast<float>(h));
    // Plain function pointers are enough here because no entry needs a bound slot number. The quit
    // box and its buttons are checked along with the main buttons, although the menu shows the two
    // sets at different times.
    for (Rect (*control)(int, int) : {classic::MenuTitle, classic::MenuPlay, classic::MenuDeveloperPage,
                                      classic::MenuSound, classic::MenuQuitBox, classic::MenuQuit, classic::MenuBack}) {
      EXPECT_FALSE(overlap(way, control(w, h))) << w << "x" << h;
    }
  }
}

// ---- The result check's rules -----------------------------------------------------

TEST(ClassicResultCheck, ProgressRisesOneStepAndThresholdsPerLevel) {
  // The rows sit on both sides of each edge. On level 0 a score of 120 leaves progress 0 and 121
  // makes it 1. Replaying a level below the stored progress changes nothing (progress 1, level 0,
  // score 500), negative progress or level raises nothing, and a progress of 7 comes back as 4 on
  // level 9 but stays 7 on level 6.
  struct Case {
    int before, score, level, after;
  };
  const Case cases[] = {
      {0, 120, 0, 0}, {0, 121, 0, 1}, {0, 125, 0, 1}, {0, 150, 1, 1},   {1, 140, 1, 1},  {1, 141, 1, 2},
      {1, 500, 0, 1}, {2, 191, 2, 3}, {2, 190, 3, 2}, {3, 500, 3, 4},   {3, 500, 2, 3},  {4, 500, 3, 4},
      {4, 900, 4, 4}, {7, 900, 9, 4}, {7, 900, 6, 7}, {-1, 900, 3, -1}, {0, 900, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FireButtonScript::RaisedProgress(c.before, c.score, c.level), c.after)
        << "progress " << c.before << ", score " << c.score << ", level " << c.level;
  }
  // The thresholds are the lowest passing scores and are a separate rule from the stored progress:
  // level 3 needs 1001 to pass here, while the table above lets progress go from 3 to 4 with a
  // score of 500.
  EXPECT_EQ(FireButtonScript::PassThreshold(0), 121);
  EXPECT_EQ(FireButtonScript::PassThreshold(1), 141);
  EXPECT_EQ(FireButtonScript::PassThreshold(2), 191);
  EXPECT_EQ(FireButtonScript::PassThreshold(3), 1001);
  // Levels outside 0 to 3 have no threshold, and the result then tests as false, so a caller must
  // check it before using it as a score.
  EXPECT_FALSE(FireButtonScript::PassThreshold(4));
  EXPECT_FALSE(FireButtonScript::PassThreshold(-1));
}

// ---- Scenes ------------------------------------------------------------------------

const std::string kClassicAssets = ROOKSHOT_CLASSIC_TEST_ASSETS;

// Pictures the picker tells apart, and a skin with the menu's eight custom
// styles (named by index).
void RegisterClassicTestAssetsOnce() {
  // The static initializer runs the lambda once per process, however many fixtures are built, so
  // the same names are not registered again for each test.
  static const bool done = [] {
    for (const char* name : {"level_1", "level_2", "level_3", "level_4", "level_locked"}) {
      // The buffer must match the picture: 2 x 2 pixels at 4 bytes each make 16 bytes.
      Assets::Make<Texture>(name, 2, 2, std::vector<uint8_t>(16, 255));
    }
    auto skin = std::make_unique<GUISkin>("testSkin");
    skin->customStyles.resize(8);
    for (int i = 0; i < 8; ++i) skin->customStyles[static_cast<size_t>(i)].name = "custom" + std::to_string(i);
    // The move hands the skin over to Assets, so it must be filled in completely before this line.
    Assets::Add(std::move(skin));
    return true;
  }();
  (void)done;
}

// Fixture for all the scene tests. It puts the legacy code's static state back to known values and
// builds a seven-scene list, then offers two ways to drive a scene: a text script through Script,
// or direct calls such as Load, Tap and Frames.
class ClassicTest : public GameWorldTest {
 protected:
  ClassicTest() {
    RegisterClassicTestAssetsOnce();
    // The tap coordinates used throughout are worked out for this size, so changing it moves the
    // buttons away from under them.
    Screen::SetSize(854, 480);
    // These are statics and outlive a test's world. Without the resets below, a test would start
    // from whatever the one before it left behind.
    FireButtonScript::score = FireButtonScript::levelcount = FireButtonScript::levelTemp = 0;
    guimain::soundcheck = 0;
    guimain::developerPage = "https://rookshot.example/developer";
    gui::score = 0;
    // The overlay registers itself in a static, so it is cleared here before a scene brings in a
    // new one.
    gui::instance = nullptr;
    levels::levelcount = levels::levelpreviouscount = 0;
    // The adapter is built on a reference to the scene manager, so it goes first and the manager
    // second. They are rebuilt in the opposite order below.
    driveScenes_.reset();
    scenes_.reset();
    BuildList builds;
    // Order matters, because the position in this list becomes the build index. The four levels
    // share one scene file and differ only in index and name.
    for (const char* file : {"Menu", "Picker", "Level", "Level", "Level", "Level", "End"}) {
      // Taken before the scene is added, so the first entry gets 0. Indices 2 to 5 are named
      // Level1 to Level4, which means a level number kept in levelTemp corresponds to scene
      // levelTemp + 2.
      const int index = static_cast<int>(builds.Scenes().size());
      builds.Add({std::string(file) + (index >= 2 && index <= 5 ? std::to_string(index - 1) : ""), index,
                  kClassicAssets + "/scenes/" + file + ".yaml"});
    }
    scenes_ = std::make_unique<SceneManager>(*world_, std::move(builds), kClassicAssets);
    driveScenes_ = std::make_unique<SceneManagerDriveScenes>(*scenes_);
  }

  // An inline drive script from `scene`; every check must hold.
  void Script(const std::string& text, const std::string& scene) {
    // Starts at a failing value, so a run that never sets the status cannot pass by accident.
    int status = 2;
    const std::vector<std::string> lines = Drive(text, scene, &status);
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    EXPECT_EQ(status, 0) << all;
    // An ASSERT, because calling back() on an empty vector below would be undefined behaviour.
    ASSERT_FALSE(lines.empty());
    // The leading space matters: without it a summary ending in "10 failed" would match too.
    EXPECT_NE(lines.back().find(" 0 failed"), std::string::npos) << all;
  }

  int LogCount(const std::string& text) const { return log_.Count(text); }
  // A tap on a screen point: down in one frame, up in the next.
  void Tap(float x, float y) {
    // Press and release go into separate frames so that the GUI sees the button held in one and
    // let go in the next. A tap therefore costs two frames, which the tests count on when they
    // check what happens afterwards.
    Input::QueueMouseButton(0, true, {x, y});
    Frame();
    Input::QueueMouseButton(0, false, {x, y});
    Frame();
  }
};

// ---- Gameplay overlay ----------------------------------------------------------------

// Screen points of the overlay's buttons at 854 x 480.
constexpr const char* kPauseTap = "tap 768 64\n";
// The middle of box slot 1: 0.2 x 854 + 142 / 2 is about 241, and 264 + 120 / 2 is 324.
constexpr const char* kSlot1Tap = "tap 241 324\n";

TEST_F(ClassicTest, ResultCheckAfterThirtySecondsOfGameTime) {
  struct Case {
    int level, progress, score;
    // The stored progress and the box shown are expected separately because they can disagree.
    // Level 3 with 500 points stores 4 yet ends in the exit box, as 500 is below its 1001. Level 5
    // has no threshold, so it also gets the exit box while progress still rises from 0 to 1.
    int storedAfter, box;
  };
  // The Part's worked examples, and a level outside 0 to 3.
  const Case cases[] = {
      {0, 0, 120, 0, FireButtonScript::kExitBox},      {0, 0, 125, 1, FireButtonScript::kNextLevelBox},
      {1, 0, 150, 1, FireButtonScript::kNextLevelBox}, {3, 3, 500, 4, FireButtonScript::kExitBox},
      {5, 0, 500, 1, FireButtonScript::kExitBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", score " + std::to_string(c.score));
    Prefs::SetInt("L2", c.progress);
    FireButtonScript::levelTemp = c.level;
    Load("Level1");
    DummyTarget::score = c.score;
    // Stops just short of the 30 second mark. The further 0.2 seconds below cross it, so the pair
    // pins the moment of the check and not merely that it happens.
    Seconds(29.9);
    EXPECT_EQ(One<FireButtonScript>().gamestate, FireButtonScript::kPlay);
    EXPECT_EQ(Time::timeScale, 1);
    Seconds(0.2);
    EXPECT_EQ(One<FireButtonScript>().gamestate, c.box);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_EQ(Prefs::GetInt("L2"), c.storedAfter);
    // The static copy must agree with the store, not only the stored value itself.
    EXPECT_EQ(FireButtonScript::levelcount, c.storedAfter);
    // The result box leaves the clock stopped. The next row needs it running, or its 30 seconds of
    // game time would not pass.
    Time::timeScale = 1;
  }
}

// The box opens at once but the clock stops only after a delay, so the script reads a time scale
// of 1 right after the tap and 0 half a second later. The later steps depend on that gap, since
// the back key resumes only from a fully frozen game.
TEST_F(ClassicTest, PauseBoxByButtonAndBackKey) {
  Script(std::string("frames 2\n") + kPauseTap +
             "frames 1\n"
             "expect @FireButtonScript.gamestate == 1\n"
             "expect guimain.soundcheck == 1\n"
             "expect drawn(pause) == 0\n"
             "expect drawn(resume) == 1\n"
             "expect drawn(restart) == 1\n"
             "expect drawn(mainmenu) == 1\n"
             "expect Time.timeScale == 1\n"
             "seconds 0.5\n"
             "expect Time.timeScale == 0\n"
             // The result check waits while the game is frozen.
             "seconds 40\n"
             "expect @FireButtonScript.gamestate == 1\n" +
             kSlot1Tap +
             "frames 1\n"
             "expect @FireButtonScript.gamestate == 0\n"
             "expect Time.timeScale == 1\n"
             "expect drawn(pause) == 1\n"
             // The back key pauses at normal speed and resumes once frozen.
             "key escape\n"
             "expect @FireButtonScript.gamestate == 1\n"
             "seconds 0.5\n"
             "expect Time.timeScale == 0\n"
             "key escape\n"
             "expect @FireButtonScript.gamestate == 0\n"
             "expect Time.timeScale == 1\n"
             "expect guimain.soundcheck == 1\n"
             // Within 0.4 s of pausing a second back key leaves the box open.
             "key escape\n"
             "key escape\n"
             "expect @FireButtonScript.gamestate == 1\n"
             "seconds 0.5\n"
             "expect Time.timeScale == 0\n",
         "Level1");
}

// A time scale of 0.2 is neither normal speed nor frozen, so the back key neither pauses nor
// resumes. The on-screen button does not depend on the speed and opens the box from the same
// state.
TEST_F(ClassicTest, BackKeyIgnoredInSlowMotionWhileThePauseButtonWorks) {
  Script(std::string("frames 2\n"
                     "set Time.timeScale 0.2\n"
                     "key escape\n"
                     "expect @FireButtonScript.gamestate == 0\n") +
             kPauseTap + "expect @FireButtonScript.gamestate == 1\n",
         "Level1");
}

// Mended: a resume within 0.4 s of pausing used to let the pending freeze
// stop the game again with no box left to leave it by.
TEST_F(ClassicTest, QuickResumeKeepsTheGameRunning) {
  // The two taps take only a few frames, so the resume lands inside the 0.4 s delay. The one
  // second wait is longer than the delay, so a freeze still pending would have struck before the
  // last checks.
  Script(std::string("frames 2\n") + kPauseTap + kSlot1Tap +
             "expect @FireButtonScript.gamestate == 0\n"
             "seconds 1\n"
             "expect Time.timeScale == 1\n"
             "expect @FireButtonScript.gamestate == 0\n",
         "Level1");
}

TEST_F(ClassicTest, BoxButtonsChangeScenes) {
  struct Case {
    const char* name;
    int level;
    int box;
    // Middle of the tapped slot: 241, 412 and 583 for slots 1, 2 and 3, each being 0.2, 0.4 or 0.6
    // of 854 plus half of 142. All three share y = 324.
    float tapX;
    // Expected build index, which is the level plus 2: restarting level 2 gives 4, and going on
    // from level 0 gives level 1 and so 3.
    int scene;
    int levelAfter;
    const char* logged;
  };
  const Case cases[] = {
      {"pause box restart", 2, FireButtonScript::kPauseBox, 412, 4, 2, nullptr},
      {"pause box menu", 2, FireButtonScript::kPauseBox, 583, 0, 2, nullptr},
      {"exit box menu", 1, FireButtonScript::kExitBox, 241, 0, 1, nullptr},
      {"exit box restart", 1, FireButtonScript::kExitBox, 583, 3, 1, nullptr},
      {"next-level box replay", 0, FireButtonScript::kNextLevelBox, 241, 2, 0, "replay"},
      {"next level", 0, FireButtonScript::kNextLevelBox, 583, 3, 1, "Next Level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FireButtonScript::levelTemp = c.level;
    Load("Level1");
    Frames(2);
    // Opens the box directly instead of playing up to it, so each button can be tested without the
    // 30 second wait.
    One<FireButtonScript>().gamestate = c.box;
    FireButtonScript::levelcount = 1;
    DummyTarget::score = 150;
    // Mimics the frozen state behind a box. The tap has to work with the clock stopped and must
    // set it running again, which the check below confirms.
    Time::timeScale = 0;
    Tap(c.tapX, 324);
    Frame();
    EXPECT_EQ(scenes_->ActiveSceneIndex(), c.scene);
    EXPECT_EQ(FireButtonScript::levelTemp, c.levelAfter);
    // In the replay row the scene index is 2 before and after the tap, so the cleared score and
    // the log line are what show that the button acted.
    EXPECT_EQ(DummyTarget::score, 0);
    EXPECT_EQ(Time::timeScale, 1);
    // A null entry means the row makes no claim about the log.
    if (c.logged != nullptr) {
      EXPECT_EQ(LogCount(c.logged), 1);
    }
    // Log lines add up over the loop, so they are dropped before the next row expects a count of
    // exactly 1.
    log_.Clear();
    // Only the next-level button stores the progress.
    EXPECT_EQ(Prefs::HasKey("L2"), std::string(c.name) == "next level");
    // Removes the stored key so that the HasKey check of a later row reflects only that row's own
    // button.
    Prefs::DeleteAll();
  }
}

// Starts in Level4, build index 5, so that the jump to index 2 is visible. levelTemp keeps its 3,
// so after this restart the scene index and the level number no longer follow the plus 2 rule.
TEST_F(ClassicTest, ScoreAboveTheLimitRestartsTheFirstLevelScene) {
  FireButtonScript::levelTemp = 3;
  Load("Level4");
  Frames(2);
  DummyTarget::score = 999;
  Frames(2);
  EXPECT_EQ(scenes_->ActiveSceneIndex(), 5) << "999 is within the limit";
  // The first score over the limit, one above the 999 that was just accepted.
  DummyTarget::score = 1000;
  Frames(2);
  EXPECT_EQ(scenes_->ActiveSceneIndex(), 2);
  EXPECT_EQ(DummyTarget::score, 0);
  EXPECT_EQ(FireButtonScript::score, 0);
  EXPECT_EQ(FireButtonScript::levelTemp, 3);
  EXPECT_EQ(LogCount("Score value is:0"), 1);
}

// ---- Menu and score overlay -----------------------------------------------------------

constexpr const char* kPlayTap = "tap 158 360\n";
// This tap and the others here aim at the middle of their rectangles. For the developer page that
// is 0.8 x 854 + 111 / 2, about 738, and 144 + 48 = 192.
constexpr const char* kPageTap = "tap 738 192\n";
constexpr const char* kSoundTap = "tap 738 288\n";
constexpr const char* kQuitTap = "tap 298 312\n";
constexpr const char* kMenuTap = "tap 555 312\n";

// Walks through the menu in one run, because the steps build on each other. The sound button swaps
// styles 4 and 5 and mutes the overlay. The back key opens the quit box, which replaces the main
// buttons, and a second press does not close it. The box's menu button loads Menu again, so
// statecheck is back at 0 and the box must be reopened before quitting.
TEST_F(ClassicTest, MenuButtonsAndQuitBox) {
  Script(std::string("frames 2\n"
                     "expect guimain.soundcheck == 1\n"
                     "expect drawn(1) == 1\n"
                     "expect drawn(3) == 1\n"
                     "expect drawn(4) == 1\n"
                     "expect drawn(5) == 0\n") +
             kSoundTap +
             "frames 1\n"
             "expect guimain.soundcheck == 0\n"
             "expect muted(/ScoreOverlay) == true\n"
             "expect drawn(4) == 0\n"
             "expect drawn(5) == 1\n" +
             kSoundTap +
             "expect guimain.soundcheck == 1\n"
             "expect muted(/ScoreOverlay) == false\n" +
             kPageTap + "expect log(open url: https://rookshot.example/developer) == 1\n" +
             "key escape\n"
             "frames 1\n"
             "expect @guimain.statecheck == 1\n"
             "expect drawn(1) == 0\n"
             "expect drawn(3) == 0\n"
             "expect drawn(6) == 1\n"
             "expect drawn(7) == 1\n"
             "key escape\n"
             "expect @guimain.statecheck == 1\n" +
             kMenuTap +
             "expect log(menu) == 1\n"
             "expect busy == true\n"
             "frames 2\n"
             "expect sceneindex == 0\n"
             "expect loaded(Menu) == 2\n"
             "expect busy == false\n"
             "expect @guimain.statecheck == 0\n"
             "key escape\n" +
             kQuitTap +
             "expect log(quite) == 1\n"
             "expect quitting == true\n",
         "Menu");
}

// Spells out the timing of a scene change: the spinner starts with the tap, the picker is active
// one frame later, and the spinner stops one frame after that.
TEST_F(ClassicTest, PlayLeadsToThePickerAndTheBusySpinnerEnds) {
  Script(std::string("frames 2\n") + kPlayTap +
             "expect log(start) == 1\n"
             "expect busy == true\n"
             "frames 1\n"
             "expect sceneindex == 1\n"
             "frames 1\n"
             "expect busy == false\n",
         "Menu");
}

TEST_F(ClassicTest, DeveloperPageRefusesAnythingButHttps) {
  // A well-formed address with another scheme. The expected log line shows that the refusal is
  // reported and not silently dropped.
  guimain::developerPage = "javascript:alert(1)";
  Script(std::string("frames 2\n") + kPageTap + "expect log(open url: refused) == 1\n", "Menu");
}

TEST_F(ClassicTest, SoundButtonsWithoutALiveOverlayOnlyFlipTheFlag) {
  Load("Menu");
  Frames(2);
  // Destroying the overlay must also empty the static handle to it. The ASSERT below makes sure of
  // that, since otherwise the tap would exercise the ordinary path with a live overlay.
  world_->DestroyImmediate(Obj("ScoreOverlay"));
  Frames(1);
  ASSERT_EQ(gui::instance.Get(), nullptr);
  Script(std::string(kSoundTap) + "expect guimain.soundcheck == 0\n", "Menu");
}

TEST_F(ClassicTest, BestScoreIsStoredWhenBeatenAndLabelsFollowInLevels) {
  Prefs::SetInt("S2", 300);
  Load("Level1");
  // Equal to the stored best, which therefore stays at 300. The 325 set below is what moves both
  // the store and the label.
  DummyTarget::score = 300;
  Frames(2);
  EXPECT_EQ(Prefs::GetInt("S2"), 300);
  EXPECT_EQ(Obj("Canvas/Score").GetComponent<Text>()->text, "Score : 300");
  EXPECT_EQ(Obj("Canvas/Best").GetComponent<Text>()->text, "Best : 300");
  DummyTarget::score = 325;
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("S2"), 325);
  EXPECT_EQ(Obj("Canvas/Best").GetComponent<Text>()->text, "Best : 325");
  // The store is re-read every frame: a lower stored value is raised again.
  Prefs::SetInt("S2", 10);
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("S2"), 325);
}

TEST_F(ClassicTest, RepeatingCrowCallOnlyWithTheFlagOnAndTheClockRunning) {
  struct Case {
    int flag;
    float timeScale;
    bool scheduled;
  };
  for (const Case& c : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 0, false}}) {
    SCOPED_TRACE("flag " + std::to_string(c.flag) + ", time scale " + std::to_string(c.timeScale));
    // Flag and time scale are set before the load because the overlay decides on the repeating
    // call as its scene starts.
    guimain::soundcheck = c.flag;
    Time::timeScale = c.timeScale;
    Load("Level1");
    Frames(1);
    EXPECT_EQ(One<gui>().IsInvoking("playsound"), c.scheduled);
    // Set back for every row, including the one that loaded with the clock stopped, so that it
    // does not leak into the next.
    Time::timeScale = 1;
    if (c.scheduled) {
      // Counted as a difference, so calls played earlier do not matter. The first call comes
      // within 2.1 seconds, and 20 more seconds add exactly one, which fixes the repeat as slow.
      const int before = Audio::OneShotsPlayed("caw_a");
      Seconds(2.1);
      EXPECT_EQ(Audio::OneShotsPlayed("caw_a"), before + 1);
      Seconds(20);
      EXPECT_EQ(Audio::OneShotsPlayed("caw_a"), before + 2);
    }
  }
}

// ---- Picker ---------------------------------------------------------------------------------

TEST_F(ClassicTest, PickerSlotsFollowTheStoredProgress) {
  struct Case {
    int stored;
    // Number of GUI controls drawn, one per slot. With a stored progress of -1 one slot is not
    // drawn at all and the rest show the locked picture.
    int drawnSlots;
    // A progress of p opens the pictures level_1 to level_(p + 1), with level_4 as the last: 2
    // shows three of them, while 4 and 8 show the same four.
    std::set<std::string> pictures;
  };
  // A progress above 4 can only come from outside; the second row has no
  // levels behind it, so it stays shut.
  const Case cases[] = {
      {0, 8, {"level_1", "level_locked"}},
      {2, 8, {"level_1", "level_2", "level_3", "level_locked"}},
      {4, 8, {"level_1", "level_2", "level_3", "level_4", "level_locked"}},
      {8, 8, {"level_1", "level_2", "level_3", "level_4", "level_locked"}},
      {-1, 7, {"level_locked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("L2 = " + std::to_string(c.stored));
    Prefs::SetInt("L2", c.stored);
    Load("Picker");
    Frames(2);
    EXPECT_EQ(static_cast<int>(GuiPass::Controls().size()), c.drawnSlots);
    // A set drops repeats, so this tells which pictures appear and not how often. The control
    // count above covers the number.
    std::set<std::string> pictures;
    for (const Texture* t : GuiPass::DrawnTextures()) pictures.insert(t->name());
    EXPECT_EQ(pictures, c.pictures);
    EXPECT_EQ(GuiPass::DrawnCount("level3"), 2) << "slots 3 and 7 share a style";
  }
}

// The taps are the middles of slot 5 (182, 360) and slot 3 (523, 192). Slots count from 1 and
// levels from 0, so slot 3 stores level 2 and opens build index 4. The shut slot must leave both
// scene and spinner alone.
TEST_F(ClassicTest, PickerStartsOpenLevelsOnly) {
  Prefs::SetInt("L2", 8);
  // Not zero, so that the reset on starting a level can be seen.
  DummyTarget::score = 75;
  // Slot 5 (second row) is shut even at this progress; slot 3 starts level 2.
  Script(
      "frames 2\n"
      "tap 182 360\n"
      "frames 1\n"
      "expect sceneindex == 1\n"
      "expect busy == false\n"
      "tap 523 192\n"
      "expect FireButtonScript.levelTemp == 2\n"
      "expect DummyTarget.score == 0\n"
      "expect busy == true\n"
      "frames 1\n"
      "expect sceneindex == 4\n"
      "frames 1\n"
      "expect busy == false\n",
      "Picker");
}

TEST_F(ClassicTest, PickerKeepsItsHighestProgressAndBacksOut) {
  // A leftover from an earlier visit that is higher than the stored progress. The script expects
  // 1, so the store wins on entry. After that a lower levelcount, here -2, is raised back to 1
  // within a frame.
  levels::levelpreviouscount = 3;
  Prefs::SetInt("L2", 1);
  Script(
      "frames 2\n"
      "expect levels.levelcount == 1\n"
      "set levels.levelcount -2\n"
      "frames 1\n"
      "expect levels.levelcount == 1\n"
      "key escape\n"
      "frames 1\n"
      "expect sceneindex == 0\n",
      "Picker");
}

// ---- End screen and help --------------------------------------------------------------------

TEST_F(ClassicTest, EndScreenBackToMenuOrQuit) {
  // Not zero, so the script can see the menu button clear it. The quit tap comes first because in
  // this harness quitting only sets a flag and the script goes on.
  DummyTarget::score = 50;
  Script(
      "frames 2\n"
      "expect drawn(play) == 1\n"
      "expect drawn(Quite) == 1\n"
      "tap 624 320\n"
      "expect log(quite) == 1\n"
      "expect quitting == true\n"
      "tap 288 320\n"
      "expect log(start) == 1\n"
      "expect DummyTarget.score == 0\n"
      "frames 1\n"
      "expect sceneindex == 0\n",
      "End");
}

TEST_F(ClassicTest, HelpTextNamesThePresetThatFSteps) {
  Load("Level1");
  Frames(2);
  // Finds the rectangle of the first text area drawn. If there is none it returns an empty one,
  // which fails the comparison below.
  auto text = [] {
    for (const GuiControl& c : GuiPass::Controls()) {
      if (c.kind == GuiControl::Kind::kTextArea) return c.rect;
    }
    return Rect{};
  };
  ExpectRect(text(), {20, 20, 300, 170}, "help area");
  ActionCamera& camera = One<ActionCamera>();
  // -1 stands for random presets and is the expected starting point. The steps below are only
  // right from here.
  ASSERT_EQ(camera.presetIndex, -1);
  // One full turn and one step more: 0, 1, 2, back to -1 for random, then 0 again, which shows
  // that the cycle wraps.
  const std::vector<std::pair<int, std::string>> steps{
      {0, "Preset 0"}, {1, "Preset 1"}, {2, "Preset 2"}, {-1, "Random Presets"}, {0, "Preset 0"}};
  for (const auto& [index, name] : steps) {
    Input::QueueKey("f", true);
    Frame();
    // Released before the next step, so that each round is a new press and not one long hold.
    Input::QueueKey("f", false);
    Frame();
    EXPECT_EQ(camera.presetIndex, index);
    EXPECT_EQ(One<HowTo>().presetname, name);
  }
  // Checks only the two ends of the text: the first 15 characters, and the last 6, a line break
  // followed by five spaces. These are the parts where whitespace is easily lost in an edit.
  EXPECT_EQ(std::string(HowTo::kHelpText).substr(0, 15), "\n  How to play\n");
  EXPECT_EQ(std::string(HowTo::kHelpText).substr(std::string(HowTo::kHelpText).size() - 6), "\n     ");
}

TEST_F(ClassicTest, HelpWithoutAnActionCameraIgnoresF) {
  Load("Level1");
  Frames(1);
  // Removes the camera after the scene has started, so the key press has to cope with a missing
  // target. The name then stays at its initial value.
  world_->DestroyImmediate(Obj("ActionCam"));
  Input::QueueKey("f", true);
  Frame();
  EXPECT_EQ(One<HowTo>().presetname, "Random Presets");
}

// ---- Props -------------------------------------------------------------------------------------

TEST_F(ClassicTest, RunnerWandersTheSquareKeepingItsHeight) {
  GameObject& runner = world_->CreateGameObject("Runner");
  runner.transform().SetPosition({500, 2, 500});
  auto& enemy = runner.AddComponent<Enemy>();
  enemy.Myself = &runner.transform();
  Frame();
  // The first frame draws a target, since the countdown starts at 0.
  ASSERT_GE(enemy.timethink, 100);
  ASSERT_LT(enemy.timethink, 500);
  int draws = 1;
  int framesOnTarget = 0;
  // Starts above any possible interval, as longest starts below, so the first interval replaces
  // both.
  int shortest = 1000;
  int longest = 0;
  Vector3 last = runner.transform().position();
  for (int i = 0; i < 3000; ++i) {
    const int before = enemy.timethink;
    Frame();
    ++framesOnTarget;
    EXPECT_EQ(enemy.targetPosition.y, 2);
    // Three units per second, checked on every frame including those that draw a new target, so a
    // change of direction may not cause a jump or a pause.
    EXPECT_NEAR(Vector3::Distance(last, runner.transform().position()), 3 * kStep, 1e-3);
    last = runner.transform().position();
    // The countdown otherwise only falls, so a rise marks a new target.
    if (enemy.timethink > before) {
      ++draws;
      shortest = std::min(shortest, framesOnTarget);
      longest = std::max(longest, framesOnTarget);
      framesOnTarget = 0;
      for (float v : {enemy.targetPosition.x, enemy.targetPosition.z}) {
        // Whole numbers from -200 to 199, the upper end of the range being excluded.
        EXPECT_GE(v, -200);
        EXPECT_LE(v, 199);
        EXPECT_EQ(v, std::floor(v));
      }
    }
  }
  // Even if every interval were the longest, 500 frames, 3000 frames would hold 6 further draws
  // after the first, so this does not depend on luck.
  EXPECT_GT(draws, 5);
  // A countdown drawn as n lasts n + 1 frames: n to reach 0 and one more to draw again. Draws of
  // 100 to 499 therefore give intervals of 101 to 500.
  EXPECT_GE(shortest, 101);
  EXPECT_LE(longest, 500);
}

TEST_F(ClassicTest, PFlipsEachMouseLookOnItsOwn) {
  GameObject& rig = world_->CreateGameObject("Rig");
  auto& yaw = rig.AddComponent<MouseLook>();
  auto& pitch = world_->CreateGameObject("Neck", &rig.transform()).AddComponent<MouseLook>();
  // The two start in opposite states, so flipping each one can be told apart from setting both to
  // the same value.
  pitch.SetEnabled(false);
  auto& keys = rig.AddComponent<DisableMouse>();
  keys.mouse = &yaw;
  keys.fps = &pitch;
  Frame();
  Input::QueueKey("p", true);
  Frame();
  EXPECT_FALSE(yaw.enabled());
  EXPECT_TRUE(pitch.enabled());
  // The key has to come up first, since the flip answers a new press.
  Input::QueueKey("p", false);
  Frame();
  Input::QueueKey("p", true);
  Frame();
  EXPECT_TRUE(yaw.enabled());
  EXPECT_FALSE(pitch.enabled());
}

TEST_F(ClassicTest, LoggingCollidersAndTheButtonLookup) {
  GameObject& ground = world_->CreateGameObject("Ground");
  ground.AddComponent<BoxCollider>().size = {20, 1, 20};
  ground.AddComponent<collisionDetect>();
  GameObject& box = world_->CreateGameObject("Box");
  // Starts above the ground, whose top is at 0.5, and falls onto it, which gives the single
  // contact counted below.
  box.transform().SetPosition({0, 2, 0});
  box.AddComponent<BoxCollider>();
  box.AddComponent<Rigidbody>();
  box.AddComponent<ActivateEnemies>();
  GameObject& zone = world_->CreateGameObject("Zone");
  // Centred on the ground's edge at z = 10, so the two colliders overlap from the start. No
  // trigger entry may be logged for that, as neither of them has a Rigidbody.
  zone.transform().SetPosition({0, 0, 10});
  zone.AddComponent<BoxCollider>().isTrigger = true;
  zone.AddComponent<collisionDetect>();
  auto& lookup = world_->CreateGameObject("Rig").AddComponent<WeaponPickUpButtonController>();
  GameObject& button = world_->CreateGameObject("UseWeaponButton");
  Seconds(2);
  EXPECT_EQ(LogCount("Box on Collision"), 1);
  EXPECT_EQ(LogCount("Collision Detect on CollisionDetect"), 1);
  EXPECT_EQ(LogCount("OnTrigger Enter on CollisionDetect"), 0);
  EXPECT_EQ(lookup.UseWeaponButton.Get(), &button);
  // Starts at z = 5 and heads along z towards the zone, which is the first thing expected to set
  // off the trigger.
  Bullet::Spawn({0, 0, 5}, {0, 0, 200}, nullptr);
  Frames(10);
  EXPECT_EQ(LogCount("OnTrigger Enter on CollisionDetect"), 1);

  // No active object of that name: none.
  button.SetActive(false);
  // A new component is needed, as the first one has already found its button. The frame that
  // follows gives the lookup its chance to run.
  auto& none = world_->CreateGameObject("Rig2").AddComponent<WeaponPickUpButtonController>();
  Frame();
  EXPECT_EQ(none.UseWeaponButton.Get(), nullptr);
}

}  // namespace
}  // namespace rookshot::testing

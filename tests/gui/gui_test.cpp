// The immediate-mode GUI in headless frames: clicks through the input
// queue, the record of a pass, skins, and the textures in the draw data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/gui.h"
#include "platform/host/automation.h"
#include "platform/host/frame.h"
#include "platform/host/gui_pass.h"
#include "platform/host/register.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test hands a lambda to the one panel in the fixture's world, and running a frame takes it
// through the GUI phase into OnGUI. Input queued before a frame is seen by the controls in that
// frame or a later one. The tests then check what came out: values returned by the controls, the
// record of the last pass, or captured log lines. Input, the screen size, the GUI pass and the
// default skin are shared by the whole process, so whatever a test changes there has to be put
// back before the next one.
class Panel : public Behaviour {
 public:
  static constexpr const char* kTypeName = "GuiPanel";
  static void Declare(TypeDecl<Panel>& d) { d.Base<Behaviour>(); }
  void OnGUI() override {
    // An empty std::function throws when called, and the out-of-pass test runs a frame without
    // setting one.
    if (draw) draw();
  }
  std::function<void()> draw;
};

// Spans x 100 to 300 and y 100 to 180, so its centre is (200, 140). The gap up to x 400 keeps a
// press on one button clear of the other.
constexpr Rect kLeft{100, 100, 200, 80};
constexpr Rect kRight{400, 100, 200, 80};

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    SetLogToStderr(false);
    Screen::SetSize(800, 600);
    Input::Reset();
    // Drops what an earlier test left in the pass, before this world's handler is installed.
    GuiPass::Shutdown();
    world_.SetPhaseHandler(FramePhase::kGui, [this] { GuiPass::Run(world_); });
    // The world owns the panel; this pointer is good only while world_ lives.
    panel_ = &world_.CreateGameObject("panel").AddComponent<Panel>();
  }
  ~GuiTest() override {
    GuiPass::Shutdown();
    Input::Reset();
    SetLogToStderr(true);
  }
  void Frame() { world_.RunFrame(1.0 / 60.0); }

  // Declared before world_, so it is destroyed after it and still captures what the world logs
  // while being torn down.
  LogCapture log_;
  World world_;
  Panel* panel_ = nullptr;
};

// Two styled buttons; every click lands in `clicks` as "name@frame".
TEST_F(GuiTest, AButtonClicksWhenThePressIsReleasedOverIt) {
  const Texture picture("picture", 4, 2);
  GUISkin skin("test");
  skin.customStyles.resize(3);
  skin.customStyles[2].name = "right";
  std::vector<std::string> clicks;
  // Captures locals by reference, so frames may run only while they are in scope.
  panel_->draw = [&] {
    // Set inside the hook because every pass starts again from the default skin.
    GUI::skin = &skin;
    if (GUI::Button(kLeft, &picture, "left")) clicks.push_back("left@" + std::to_string(Time::frameCount));
    if (GUI::Button(kRight, "go", skin.CustomStyle(2))) clicks.push_back("right@" + std::to_string(Time::frameCount));
  };
  const Vector2 left = kLeft.center();
  const Vector2 right = kRight.center();
  const Vector2 outside{50, 500};
  struct Case {
    const char* what;
    Vector2 press;
    Vector2 release;
    bool sameFrame;
    std::vector<std::string> clicked;  // frames counted from the press
  };
  const Case cases[] = {
      {"press and release on the left", left, left, false, {"left@2"}},
      {"press and release on the right", right, right, false, {"right@2"}},
      {"press on the left, release on the right", left, right, false, {}},
      {"press outside, release on the left", outside, left, false, {}},
      {"press and release in one frame", left, left, true, {"left@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lets input from the previous case settle before the clicks are cleared and the frame count
    // is taken as zero.
    Frame();
    clicks.clear();
    const int start = Time::frameCount;
    Input::QueueMouseButton(0, true, c.press);
    // Both events are queued before one frame, yet the click is still expected at frame 2, just as
    // when the release comes a frame later.
    if (c.sameFrame) Input::QueueMouseButton(0, false, c.release);
    Frame();
    if (!c.sameFrame) {
      EXPECT_THAT(clicks, IsEmpty()) << "a press alone never clicks";
      Input::QueueMouseButton(0, false, c.release);
    }
    // The first of these frames takes the release; the second would show a late or repeated click.
    Frame();
    Frame();
    std::vector<std::string> relative;
    for (const std::string& click : clicks) {
      const size_t at = click.find('@');
      // Turns the absolute frame into one counted from the press: with start 5, "left@7" becomes
      // "left@2".
      relative.push_back(click.substr(0, at + 1) + std::to_string(std::stoi(click.substr(at + 1)) - start));
    }
    EXPECT_EQ(relative, c.clicked);
  }
}

TEST_F(GuiTest, ACancelledTouchClicksNothing) {
  int clicks = 0;
  panel_->draw = [&] { clicks += GUI::Button(kLeft, "x") ? 1 : 0; };
  Frame();
  Input::QueuePointer({0, PointerPhase::kDown, kLeft.center()});
  Frame();
  // Same place and timing as a release that would click, so only the phase makes the difference.
  Input::QueuePointer({0, PointerPhase::kCancel, kLeft.center()});
  Frame();
  Frame();
  EXPECT_EQ(clicks, 0);
}

// The record of the last pass, read through drive-script lines.
TEST_F(GuiTest, DrawnCountsControlsByStyleNameAndCustomIndex) {
  GUISkin skin("menu");
  // The third style stays unnamed and undrawn, which is why drawn(2) must be 0.
  skin.customStyles.resize(3);
  skin.customStyles[0].name = "alpha";
  skin.customStyles[1].name = "beta";
  const Texture picture("picture", 8, 8);
  panel_->draw = [&] {
    GUI::skin = &skin;
    GUI::Button({0, 0, 10, 10}, "", skin.CustomStyle(1));
    GUI::Button({0, 20, 10, 10}, "", skin.CustomStyle(1));
    GUI::Button({0, 40, 10, 10}, &picture, "alpha");
    GUI::Box({0, 60, 10, 10}, "box text");
    // No style has this name. The record counts the control under the name asked for, so
    // drawn(missing) is 1 and drawn(button) stays 0.
    GUI::Button({0, 80, 10, 10}, "", "missing");
    GUI::DrawTexture({0, 100, 10, 10}, &picture);
  };
  Frame();
  DriveTable table = DriveTable::Standard();
  // Must come before Parse, which reads the script against this table.
  RegisterGuiDrive(table);
  const char* script =
      "expect drawn(beta) == 2\n"
      "expect drawn(1) == 2\n"
      "expect drawn(alpha) == 1\n"
      "expect drawn(0) == 1\n"
      "expect drawn(2) == 0\n"
      "expect drawn(box) == 1\n"
      "expect drawn(missing) == 1\n"
      "expect drawn(button) == 0\n";
  DriveParseResult parsed = DriveScript::Parse(script, "gui.drive", table);
  ASSERT_TRUE(parsed.script) << parsed.error;
  Driver driver(*parsed.script, {[this] { Frame(); }});
  std::ostringstream out;
  EXPECT_EQ(driver.Run(out), 0) << out.str();

  // The next pass starts from the default skin again.
  panel_->draw = [] { GUI::Button({0, 0, 10, 10}, "", GUI::CurrentSkin().CustomStyle(1)); };
  Frame();
  // The default skin has no custom style 1, so CustomStyle gives its button style and the control
  // counts as "button". A zero for "1" also shows that the earlier pass's two were not carried
  // over.
  EXPECT_EQ(GuiPass::DrawnCount("1"), 0);
  EXPECT_EQ(GuiPass::DrawnCount("button"), 1);
}

TEST_F(GuiTest, SkinsResolveNamedAndIndexedStylesAndLogUnknownOnce) {
  GUISkin skin("menu");
  skin.customStyles.resize(2);
  skin.customStyles[1].name = "play";
  struct Case {
    const char* name;
    // Compared by address, so an equal copy would not pass; null means no match. "Play" finds
    // nothing because names are case-sensitive.
    const GUIStyle* found;
  };
  const Case cases[] = {
      {"play", &skin.customStyles[1]}, {"button", &skin.button}, {"box", &skin.box},
      {"label", &skin.label},          {"textArea", &skin.textArea}, {"Play", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(skin.FindStyle(c.name), c.found) << c.name;

  EXPECT_EQ(&skin.CustomStyle(1), &skin.customStyles[1]);
  // With two styles the valid indices are 0 and 1; 2 falls back to the button style and is logged.
  EXPECT_EQ(&skin.CustomStyle(2), &skin.button);
  // Three lookups of the same unknown name each return the fallback, but may log only once.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(&skin.GetStyle("Next Level", skin.box), &skin.box);
  EXPECT_EQ(log_.Count("no style \"Next Level\""), 1);
  EXPECT_EQ(log_.Count("no custom style 2"), 1);
}

// The content's skin is an asset: clearing the assets (a benchmark making the
// content again) must not leave the passes drawing with a freed skin.
TEST_F(GuiTest, ADefaultSkinMadeAsAnAssetGoesWithTheAssets) {
  Assets::Clear();
  // The asset store takes ownership, so this reference dangles after the next Clear; from there on
  // only the built-in skin's address is compared.
  const auto& added = static_cast<const GUISkin&>(Assets::Add(std::make_unique<GUISkin>("classic")));
  GUI::SetDefaultSkin(&added);
  EXPECT_EQ(&GUI::CurrentSkin(), &added);
  Assets::Clear();
  EXPECT_EQ(&GUI::CurrentSkin(), &GUI::BuiltInSkin());
  GUISkin own("own");
  GUI::SetDefaultSkin(&own);
  EXPECT_EQ(&GUI::CurrentSkin(), &own);
  // The default skin is held as a plain pointer, so it must be unset before the local skin goes
  // out of scope.
  GUI::SetDefaultSkin(nullptr);
}

// Texture ids in the draw data are our textures, and a button shows the
// background of its state.
TEST_F(GuiTest, DrawDataCarriesTheTexturesOfEachState) {
  const Texture normal("normal", 2, 2);
  const Texture hover("hover", 2, 2);
  const Texture active("active", 2, 2);
  const Texture picture("picture", 2, 2);
  const Texture backdrop("backdrop", 2, 2);
  GUIStyle style;
  style.name = "styled";
  style.normal.background = &normal;
  style.hover.background = &hover;
  style.active.background = &active;
  panel_->draw = [&] {
    GUI::DrawTexture({0, 0, 800, 600}, &backdrop);
    GUI::Button(kLeft, &picture, style);
  };
  Frame();
  // Order matters: textures are listed as drawn, the backdrop first, then the button's background,
  // then its picture on top.
  EXPECT_THAT(GuiPass::DrawnTextures(), ElementsAre(&backdrop, &normal, &picture));
  ASSERT_NE(GuiPass::DrawData(), nullptr);
  EXPECT_TRUE(GuiPass::headless());

  Input::QueueMouseMove(kLeft.center());
  Frame();
  EXPECT_THAT(GuiPass::DrawnTextures(), ElementsAre(&backdrop, &hover, &picture));
  // Never released here; the fixture's Input::Reset clears the held button.
  Input::QueueMouseButton(0, true, kLeft.center());
  Frame();
  EXPECT_THAT(GuiPass::DrawnTextures(), ElementsAre(&backdrop, &active, &picture));
}

TEST_F(GuiTest, ControlsOutsideAPassDrawNothing) {
  Frame();
  EXPECT_FALSE(GUI::Button(kLeft, "x"));
  GUI::Label(kLeft, "y");
  // Two calls outside the pass, one line in the log.
  EXPECT_EQ(log_.Count("only inside OnGUI"), 1);
}

}  // namespace
}  // namespace rookshot

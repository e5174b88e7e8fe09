// Drive scripts against a small world built in code, with scenes faked
// through the host so no scene file is needed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/host/automation.h"
#include "platform/host/engine_types.h"
#include "platform/host/frame.h"
#include "platform/host/scene_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// The plainest component a script can address: one declared field and no methods, which is why
// "call Target.Hit" must fail. The fixture makes three that differ in state, so tests can tell
// @Target, which wants exactly one on an active object, from Target[i], which also counts those on
// inactive objects.
class Target : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Target";
  static void Declare(TypeDecl<Target>& d) { d.Base<Behaviour>().Field("hp", &Target::hp); }
  int hp = 2;
};

// Carries a field, static or method for the kinds of value and argument the drive commands handle.
// The initial values are part of the tests: ValuesRenderAsText and the failure messages compare
// against them as text, so changing one here means changing the expected strings too.
class Probe : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Probe";
  // Scripts reach members by the strings given here, not by the C++ names. A member left out of
  // this list is reported as unknown when a line uses it, as with "Probe has no field".
  static void Declare(TypeDecl<Probe>& d) {
    d.Base<Behaviour>()
        .Field("hits", &Probe::hits)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("armed", &Probe::armed)
        .Field("aim", &Probe::aim)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("scores", &Probe::scores)
        .Field("weights", &Probe::weights)
        .Field("buddy", &Probe::buddy)
        .Field("nobody", &Probe::nobody)
        .Field("targets", &Probe::targets)
        .Field("badge", &Probe::badge)
        .Static("deaths", &deaths)
        .Static("countdown", &countdown)
        .Static("title", &title)
        .Method("Hit", &Probe::Hit)
        .Method("Add", &Probe::Add)
        .Method("Scale", &Probe::Scale)
        .Method("Rename", &Probe::Rename)
        .Method("Shout", &Probe::Shout)
        .Method("Explode", &Probe::Explode)
        .Method("CountUp", &Probe::CountUp)
        .Method("DropTarget", &Probe::DropTarget);
  }

  int hits = 3;
  float speed = 0.5f;
  std::string label = "scout";
  bool armed = true;
  Vector3 aim{1, 2.5f, -3};
  Quaternion turn;
  // Alpha 0.5 is 127.5 out of 255 and is expected to round up to 128, the 80 at the end of
  // "#ff000080".
  Color tint{1, 0, 0, 0.5f};
  std::vector<int> scores{10, 20, 30};
  std::vector<float> weights{0.25f, 1};
  Ref<GameObject> buddy;
  // Left unset on purpose of the "none" cases: it renders as "none", and x(@Probe.nobody) must
  // fail instead of reading a position.
  Ref<GameObject> nobody;
  std::vector<Ref<Target>> targets;
  AssetRef<Texture> badge;

  // The statics outlive a single test, so the DriveTest constructor puts them back to these
  // values; a new static needs a reset there as well.
  static inline int deaths = 0;
  static inline float countdown = 1.0f / 60.0f;
  static inline std::string title = "menu";

  void Hit() { ++hits; }
  void Add(int n) { hits += n; }
  void Scale(float f) { speed *= f; }
  void Rename(std::string name) { label = std::move(name); }
  void Shout() { Log("probe: shout ", hits); }
  // The exception must stop at the command that made the call: the line fails with "call: boom"
  // and the script carries on.
  void Explode() { throw std::runtime_error("boom"); }
  // One more hit a frame, from the next frame on.
  Coroutine CountUp(int n) {
    // The wait comes before the increment, so the call itself leaves hits alone. From 3 hits,
    // CountUp 3 gives 4, 5 and 6 after one, two and three frames, which is the frame count the
    // wait-until case checks.
    for (int i = 0; i < n; ++i) {
      co_await Wait(0);
      ++hits;
    }
  }
  // Two frames later the second target's object goes inactive.
  Coroutine DropTarget() {
    // Two waits keep both Targets on active objects through the first frame, so wait-until meets
    // the "2 live Target" error before the check can hold. Needs targets[1], which the fixture
    // fills in.
    co_await Wait(0);
    co_await Wait(0);
    targets[1]->gameObject().SetActive(false);
  }
};

// A build list of three scenes; a load lands in the next frame's scene phase.
class FakeScenes final : public DriveScenes {
 public:
  // The position is the build index used by the overloads that take an int. Those check against a
  // literal 3, so a change in length must be made there too.
  std::vector<std::string> names{"Boot", "Menu", "Level1"};
  std::string active = "Boot";
  // Empty means no load is waiting.
  std::string pending;
  // The transparent comparator lets LoadCount look up a string_view without building a string
  // first.
  std::map<std::string, int, std::less<>> counts;

  // Only records the request; the active scene changes in Finish. An unknown name matches nothing
  // and leaves an earlier request in place, so the final comparison gives false. A second valid
  // request before the next frame replaces the first.
  bool LoadScene(std::string_view name) override {
    for (const auto& n : names) {
      if (n == name) pending = n;
    }
    return pending == name;
  }
  // The range test must come first, as it keeps names[index] from being read out of bounds. "load
  // 7" stops there and returns false.
  bool LoadScene(int index) override { return index >= 0 && index < 3 && LoadScene(names[index]); }
  std::string SceneNameAt(int index) const override { return index >= 0 && index < 3 ? names[index] : ""; }
  std::string ActiveSceneName() const override { return active; }
  int ActiveSceneIndex() const override {
    for (int i = 0; i < 3; ++i) {
      if (names[i] == active) return i;
    }
    return -1;
  }
  // Counts finished loads only. Boot is active from the start without passing through Finish, so
  // its count is 0 until a script loads it.
  int LoadCount(std::string_view name) const override {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  // Called in every frame's scene phase, so it must do nothing when no load is waiting. The
  // exchange empties pending as it takes the name; otherwise each later frame would count the same
  // load again.
  void Finish() {
    if (pending.empty()) return;
    active = std::exchange(pending, {});
    ++counts[active];
  }
};

using Lines = std::vector<std::string>;

// A newline at the end adds no empty last line: "ok\nok\n" gives two entries, and empty text gives
// none.
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file that cannot be opened yields an empty string, not an error, so callers have to check for
// that before using the text.
std::string ReadScript(const std::string& name) {
  std::ifstream in(std::string(ROOKSHOT_DRIVE_SCRIPTS) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Status -1 marks a script that never ran because it did not parse; the tests expect 0 for a clean
// run and 1 when a line failed.
struct Outcome {
  int status = -1;
  Lines lines;
};

// Each test gets a fresh world, fake scenes and preferences. The world owns the objects and
// components; probe_ and targets_ are plain pointers into it and hold only as long as those
// components exist.
class DriveTest : public ::testing::Test {
 protected:
  // Sixty frames to the second, which turns time limits into the frame counts tests expect: 0.5 s
  // is 30 frames.
  static constexpr double kStep = 1.0 / 60.0;

  static void SetUpTestSuite() {
    // The type registry and the assets are shared by the whole process, so the static guard
    // registers once even if the suite is set up again in a repeated run. The texture has to exist
    // before the constructor looks it up by name.
    static const bool registered = [] {
      RegisterEngineTypes(TypeRegistry::Get());
      TypeRegistry::Get().Add<Probe>();
      TypeRegistry::Get().Add<Target>();
      Assets::Make<Texture>("badge_gold", 1, 1);
      return true;
    }();
    (void)registered;
  }

  DriveTest() {
    SetLogToStderr(false);
    // A store without a path, so keys set by one test do not reach the next. Tests that need a
    // file install their own over it.
    Prefs::Install(std::make_unique<PrefsStore>());
    Probe::deaths = 0;
    Probe::countdown = 1.0f / 60.0f;
    Probe::title = "menu";
    // Makes a requested load land during a frame, not inside the load command.
    world_.SetPhaseHandler(FramePhase::kSceneLoads, [this] { scenes_.Finish(); });

    auto& canvas = world_.CreateGameObject("Canvas");
    auto& panel = world_.CreateGameObject("Panel_Level", &canvas.transform());
    world_.CreateGameObject("Button", &panel.transform());
    // Only the panel is switched off, yet Button below it becomes inactive too. That is what makes
    // the lookup of #Button fail with "no active object named".
    panel.SetActive(false);
    auto& player = world_.CreateGameObject("Player");
    player.transform().SetPosition({4, 5, 6});
    probe_ = &player.AddComponent<Probe>();
    auto& targets = world_.CreateGameObject("Targets");
    for (int i = 0; i < 3; ++i) {
      auto& t = world_.CreateGameObject("T" + std::to_string(i), &targets.transform());
      targets_.push_back(&t.AddComponent<Target>());
    }
    targets_[0]->transform().SetPosition({1, 2, 3});
    // One Target stays fully on, one has its component disabled on an active object, and one sits
    // on an inactive object. The first two count for @Target, hence "2 live Target on active
    // objects", while Target[i] counts all three.
    targets_[1]->SetEnabled(false);
    targets_[2]->gameObject().SetActive(false);
    probe_->buddy = canvas;
    probe_->targets = {targets_[0], targets_[1]};
    probe_->badge = Assets::Find<Texture>("badge_gold");
  }
  // Log output and preferences are global, so both are put back here; a test that installed its
  // own store needs no further reset.
  ~DriveTest() override {
    Prefs::Install(nullptr);
    SetLogToStderr(true);
  }

  // The callback and the scenes pointer refer to this fixture, so the host must not outlive it.
  // frames_ counts the frames asked for through the host, which lets tests check how many a
  // command used.
  DriveHost Host() {
    DriveHost host;
    host.runFrame = [this] {
      world_.RunFrame(kStep);
      ++frames_;
    };
    host.frameSeconds = kStep;
    host.scenes = &scenes_;
    return host;
  }

  // Parses and runs a script in one go, without ApplyLeadingPrefs, so leading pref lines run
  // inside Run. Messages name the script "t.drive". A parse error is recorded with ADD_FAILURE
  // because the ASSERT macros cannot be used in a function that returns a value.
  Outcome Drive(std::string_view text, const DriveTable& table = DriveTable::Global()) {
    DriveParseResult parsed = DriveScript::Parse(text, "t.drive", table);
    if (!parsed.script) {
      ADD_FAILURE() << parsed.error;
      return {};
    }
    Driver driver(*parsed.script, Host());
    std::ostringstream out;
    Outcome outcome;
    outcome.status = driver.Run(out);
    outcome.lines = SplitLines(out.str());
    return outcome;
  }

  World world_;
  FakeScenes scenes_;
  Probe* probe_ = nullptr;
  std::vector<Target*> targets_;
  int frames_ = 0;
};

TEST_F(DriveTest, BuiltinScriptPassesAndLeavesItsMarks) {
  const std::string script = ReadScript("builtins.drive");
  ASSERT_FALSE(script.empty());
  DriveParseResult parsed = DriveScript::Parse(script, "builtins.drive");
  ASSERT_TRUE(parsed.script) << parsed.error;
  Driver driver(*parsed.script, Host());
  // Preferences set at the top of the script must be in place before any frame runs, hence the
  // zero frames checked next.
  driver.ApplyLeadingPrefs();
  EXPECT_EQ(Prefs::GetInt("best"), 7);
  EXPECT_EQ(frames_, 0);

  std::ostringstream out;
  const int status = driver.Run(out);
  const Lines lines = SplitLines(out.str());
  int expects = 0;
  // The expected total comes from the script itself, so checks can be added to it without touching
  // this number. Only lines with "expect " in the first column count; an indented one would parse
  // and run but be missed here.
  for (const std::string& line : SplitLines(script)) expects += line.starts_with("expect ") ? 1 : 0;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::to_string(expects) + " passed, 0 failed") << out.str();
  // Commands other than expect print nothing when they succeed, so everything before the summary
  // must be one "ok" per expect.
  EXPECT_EQ(Lines(lines.begin(), lines.end() - 1), Lines(expects, "ok")) << out.str();
  EXPECT_EQ(status, 0);

  // The commands did their work on the game, not only on the driver's view.
  EXPECT_EQ(probe_->label, "Ann Lee");
  // These end values, and the frame total below, are the sum of what builtins.drive does. Editing
  // its calls or waits means updating them.
  EXPECT_EQ(probe_->hits, 9);
  EXPECT_EQ(Probe::deaths, 5);
  EXPECT_EQ(Probe::title, "Game Over");
  EXPECT_EQ(Time::timeScale, 0.5f);
  EXPECT_EQ(scenes_.active, "Level1");
  EXPECT_EQ(frames_, 254);
  EXPECT_FALSE(Prefs::HasKey("player"));
}

// Evaluates expressions directly, through a driver whose script is empty, so no line has to run.
// An empty script is valid and parses.
TEST_F(DriveTest, ValuesRenderAsText) {
  const DriveParseResult empty = DriveScript::Parse("", "none.drive");
  ASSERT_TRUE(empty.script);
  Driver driver(*empty.script, Host());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"@Probe.hits", "3"},
      {"@Probe.speed", "0.5"},
      {"Probe.countdown", "0.016666668"},
      {"Time.timeScale", "1"},
      {"@Probe.armed", "true"},
      {"@Probe.label", "scout"},
      {"@Probe.aim", "1,2.5,-3"},
      {"@Probe.turn", "0,0,0,1"},
      {"@Probe.tint", "#ff000080"},
      {"@Probe.scores", "[10, 20, 30]"},
      {"@Probe.weights", "[0.25, 1]"},
      {"@Probe.buddy", "Canvas"},
      {"@Probe.nobody", "none"},
      {"@Probe.targets", "[T0, T1]"},
      {"@Probe.badge", "badge_gold"},
      {"x(Target[0])", "1"},
  };
  for (const auto& [expr, text] : cases) {
    EXPECT_EQ(driver.Evaluate(ParseDriveExpr(expr, DriveTable::Global())), text) << expr;
  }
  // Canvas was created first, so it is the first root. Once it is destroyed the reference must
  // read the same as one that was never set.
  world_.DestroyImmediate(*world_.Roots().front());  // Canvas
  EXPECT_EQ(driver.Evaluate(ParseDriveExpr("@Probe.buddy", DriveTable::Global())), "none");
}

TEST(DriveCompareTest, NumbersWhenBothSidesAreNumbersElseExactText) {
  struct Case {
    const char* actual;
    DriveOp op;
    const char* expected;
    bool holds;
  };
  // Both sides have to be numbers for a numeric comparison: "10" > "9" holds, though as text it
  // would not. Otherwise only equal and not-equal mean anything, so "abc" < "abd" is false. "inf"
  // is not taken as a number, and text is compared exactly, trailing space included.
  const Case cases[] = {
      {"1", DriveOp::kEqual, "1.0", true},
      {"1e3", DriveOp::kEqual, "1000", true},
      {"10", DriveOp::kGreater, "9", true},
      {"-2", DriveOp::kLess, "-1", true},
      {"0.5", DriveOp::kNotEqual, "0.5", false},
      {"abc", DriveOp::kEqual, "abc", true},
      {"abc", DriveOp::kEqual, "abc ", false},
      {"abc", DriveOp::kLess, "abd", false},
      {"true", DriveOp::kEqual, "1", false},
      {"inf", DriveOp::kGreater, "1", false},
      {"Level1", DriveOp::kNotEqual, "Level2", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DriveCompare(c.actual, c.op, c.expected), c.holds)
        << c.actual << " " << DriveOpText(c.op) << " " << c.expected;
  }
}

TEST_F(DriveTest, FailedLinesPrintWhereAndWhyAndTheScriptGoesOn) {
  // Each pair is a script line and the reason it should fail; an empty reason means the line
  // passes. All of them run as one script in one world, so a failing line that changed state would
  // upset those after it. 2147483648 is one more than the largest 32-bit int.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"expect @Probe.hits == 5", "expected @Probe.hits == 5, got 3"},
      {"expect @Probe.hits == 3", ""},
      {"expect @Probe.label > 1", "expected @Probe.label > 1, got scout"},
      {"expect Target[1].hp != 2", "expected Target[1].hp != 2, got 2"},
      {"expect @Ghost.hp == 1", "unknown type \"Ghost\""},
      {"expect @Target.hp == 2", "2 live Target on active objects, expected one"},
      {"expect @Probe.nope == 1", "Probe has no field \"nope\""},
      {"expect Target[5].hp == 1", "Target[5]: there are 3 live Target"},
      {"expect @Probe.scores[9] == 1", "@Probe.scores[9]: index out of range, length 3"},
      {"expect len(@Probe.hits) == 1", "@Probe.hits is not an array"},
      {"expect active(/Canvas/Nope) == true", "no object at /Canvas/Nope"},
      {"expect x(#Button) == 0", "no active object named \"Button\""},
      {"expect x(@Probe.nobody) == 0", "@Probe.nobody is none"},
      {"expect active(@Probe.label) == true", "@Probe.label is not a reference to an object"},
      {"expect enabled(#Player) == true", "enabled(#Player): not a behaviour"},
      {"expect @Probe.hits == $nobody", "unknown $nobody (remember it first)"},
      {"call Probe.Add x", "Probe.Add takes an int, got \"x\""},
      {"call Probe.Add", "Probe.Add needs an int argument"},
      {"call Probe.Add 2147483648", "Probe.Add takes an int, got \"2147483648\""},
      // Past a float's range a number would turn to infinity.
      {"call Probe.Scale 1e39", "Probe.Scale takes a number, got \"1e39\""},
      {"set Probe.countdown -1e39", "Probe.countdown takes a number, got \"-1e39\""},
      {"call Probe.Fly", "Probe has no method \"Fly\""},
      {"call Target.Hit", "Target has no method \"Hit\""},
      {"call Probe.Explode", "call: boom"},
      {"set Probe.nope 1", "unknown static Probe.nope"},
      {"set Probe.deaths many", "Probe.deaths takes an int, got \"many\""},
      {"load Nowhere", "load: no scene \"Nowhere\" in the build list"},
      {"load 7", "load: no scene \"7\" in the build list"},
  };
  std::string script;
  Lines expected;
  int failed = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    script += cases[i].first + "\n";
    const std::string& why = cases[i].second;
    // One case per line, so case i sits on line i + 1: the first failure is reported as
    // "t.drive:1".
    expected.push_back(why.empty() ? "ok" : "FAIL t.drive:" + std::to_string(i + 1) + ": " + why);
    failed += why.empty() ? 0 : 1;
  }
  expected.push_back("1 passed, " + std::to_string(failed) + " failed");
  const Outcome outcome = Drive(script);
  EXPECT_EQ(outcome.lines, expected);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(probe_->hits, 3);  // the failed calls changed nothing
  EXPECT_EQ(probe_->speed, 0.5f);
  EXPECT_EQ(Probe::countdown, 1.0f / 60.0f);
}

TEST_F(DriveTest, WaitUntilRunsFramesUntilTheCheckHoldsOrTimesOut) {
  struct Case {
    std::string script;
    int frames;
    Lines lines;
  };
  // A wait that succeeds prints nothing and is not counted as passed. The check comes before any
  // frame, so one that already holds takes 0. Without "max" the limit is 10 s, or 600 frames. If
  // the last try ended in an error, its text appears in brackets after "got". The DropTarget case
  // leaves T1 inactive, so cases added after it would see only one Target on an active object.
  const std::vector<Case> cases = {
      {"wait-until @Probe.hits == 3", 0, {"0 passed, 0 failed"}},
      {"call Probe.CountUp 3\nwait-until @Probe.hits == 6", 3, {"0 passed, 0 failed"}},
      {"wait-until @Probe.hits == 99 max 0.5",
       30,
       {"FAIL t.drive:1: expected @Probe.hits == 99 within 0.5 s, got 3", "0 passed, 1 failed"}},
      {"wait-until @Probe.hits > 3",
       600,
       {"FAIL t.drive:1: expected @Probe.hits > 3 within 10 s, got 3", "0 passed, 1 failed"}},
      {"wait-until Target[3].hp == 1 max 0.1",
       6,
       {"FAIL t.drive:1: expected Target[3].hp == 1 within 0.1 s, got (Target[3]: there are 3 live Target)",
        "0 passed, 1 failed"}},
      // Until T1 goes inactive there are two live Targets: an error means "not yet".
      {"call Probe.DropTarget\nwait-until @Target.hp == 2", 2, {"0 passed, 0 failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The cases share one world, and CountUp raises hits to 6, so hits and the frame count start
    // over each time.
    probe_->hits = 3;
    frames_ = 0;
    const Outcome outcome = Drive(c.script);
    EXPECT_EQ(outcome.lines, c.lines);
    EXPECT_EQ(frames_, c.frames);
    // More than the summary line means something failed, as these scripts contain no expect that
    // would print "ok".
    EXPECT_EQ(outcome.status, c.lines.size() > 1 ? 1 : 0);
  }
}

TEST(DriveParseTest, ABadLineIsReportedWithFileAndLine) {
  // These mistakes show in the text alone, so the whole script is refused before it runs. Unknown
  // types, fields and methods are different: they parse, and fail only their own line when it
  // runs.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"jump 3", "unknown command \"jump\""},
      {"frames", "wrong number of arguments (usage: frames N)"},
      {"frames 1 2", "wrong number of arguments (usage: frames N)"},
      {"frames x", "bad number \"x\""},
      {"seconds -1", "bad number \"-1\""},
      {"close-ad now", "wrong number of arguments (usage: close-ad)"},
      {"expect @Probe.hits = 3", "bad operator \"=\" (use ==, !=, < or >)"},
      {"expect @Probe.hits ==", "wrong number of arguments (usage: expect EXPR OP VALUE)"},
      {"expect @Probe == 3",
       "bad expression \"@Probe\": expected @Type.field, Type[i].field, Type.static or a function"},
      {"expect Probe[x].hits == 3",
       "bad expression \"Probe[x].hits\": expected @Type.field, Type[i].field, Type.static or a function"},
      {"expect nope(1) == 3", "unknown function \"nope\""},
      {"expect scene(1) == 3", "bad expression \"scene(1)\": scene takes no argument"},
      {"expect active() == true", "bad expression \"active()\": active needs an argument: active(...)"},
      {"expect active(Canvas) == true", "bad reference \"Canvas\" (expected /Path, #Name, @Type.field or Type[i])"},
      {"expect log(a == 1", "unbalanced brackets in \"log(a == 1\""},
      {"wait-until @Probe.hits == 3 max soon", "bad number \"soon\""},
      {"tap 10 x", "bad number \"x\""},
      {"tap 1e39 10", "bad number \"1e39\""},
      {"drag 10 20 30", "wrong number of arguments (usage: drag X1 Y1 X2 Y2 [frames N])"},
      {"drag 10 20 30 y", "bad number \"y\""},
      {"drag 10 20 30 40 steps 3", "wrong number of arguments (usage: drag X1 Y1 X2 Y2 [frames N])"},
      {"drag 10 20 30 40 frames 0", "bad number \"0\""},
      {"call Probe", "expected Type.name, got \"Probe\""},
      {"remember 1x! @Probe.hits", "bad name \"1x!\" (letters, digits and _)"},
      {"pref set k float 1", "pref set: expected int or string, got \"float\""},
      {"pref set k int many", "bad number \"many\""},
      {"pref wipe", "pref: expected set or clear, got \"wipe\""},
  };
  for (const auto& [line, why] : cases) {
    const DriveParseResult parsed =
        DriveScript::Parse("frames 1\n# a comment\n\n  " + line + "\nframes 1\n", "t.drive");
    EXPECT_FALSE(parsed.script) << line;
    EXPECT_EQ(parsed.error, "t.drive:4: " + why);
  }
}

// Editors on some systems save a byte-order mark in front of the first line;
// only there is it skipped.
TEST(DriveParseTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  // Kept as a separate string: written in one literal with "frames", the last hex escape would
  // swallow the "f" as another digit.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string text;
    std::string error;  // empty: it parses
  };
  const Case cases[] = {
      {bom + "frames 1\n", ""},
      {bom + "# a comment\nframes 1\n", ""},
      {bom + "\nframes 1\n", ""},
      {"frames 1\n" + bom + "frames 1\n", "t.drive:2: unknown command \"" + bom + "frames\""},
  };
  for (const Case& c : cases) {
    const DriveParseResult parsed = DriveScript::Parse(c.text, "t.drive");
    EXPECT_EQ(parsed.error, c.error) << c.text;
    EXPECT_EQ(parsed.script.has_value(), c.error.empty()) << c.text;
  }
}

TEST_F(DriveTest, NamesOfModulesNotBuiltParseAndFailTheirLineUntilHandled) {
  // The second entry is the name the message must blame. In "remember n played(...)" that is the
  // function, not the command around it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"press Probe.Hit", "press"},
      {"tap #Player", "tap"},
      {"tap 10 20", "tap"},
      {"drag 10 20 30 40 frames 5", "drag"},
      {"key escape", "key"},
      {"close-ad", "close-ad"},
      {"shoot", "shoot"},
      {"shoot Target[0]", "shoot"},
      {"kill-all", "kill-all"},
      {"screenshot out.png", "screenshot"},
      {"expect text(#Player) == a", "text"},
      {"expect alpha(#Player) == 1", "alpha"},
      {"expect sprite(#Player) == a", "sprite"},
      {"expect colour(#Player) == #ffffffff", "colour"},
      {"expect value(#Player) == 1", "value"},
      {"expect ux(#Player) == 1", "ux"},
      {"expect uy(#Player) == 1", "uy"},
      {"expect clip(#Player) == a", "clip"},
      {"expect muted(#Player) == true", "muted"},
      {"expect drawn(Big) == 1", "drawn"},
      {"expect played(shot) == 1", "played"},
      {"remember n played(@Probe.label)", "played"},
      {"expect busy == false", "busy"},
      {"expect quitting == false", "quitting"},
      {"expect music == playing", "music"},
      {"expect skybox == day", "skybox"},
      {"expect skyboxes == 1", "skyboxes"},
      {"expect banner == shown", "banner"},
      {"expect interstitial == none", "interstitial"},
      {"expect interstitials == 0", "interstitials"},
  };
  // A table of this test's own, so the handlers set below do not reach DriveTable::Global(), which
  // other tests use.
  DriveTable table = DriveTable::Standard();
  std::string script;
  Lines expected;
  for (size_t i = 0; i < cases.size(); ++i) {
    script += cases[i].first + "\n";
    expected.push_back("FAIL t.drive:" + std::to_string(i + 1) + ": " + cases[i].second +
                       ": not available in this build");
  }
  expected.push_back("0 passed, " + std::to_string(cases.size()) + " failed");
  EXPECT_EQ(Drive(script, table).lines, expected);

  // A module gives the names their handlers; the parser is untouched.
  std::vector<std::string> keys;
  // SetHandler fills in a name the table already has and returns false for one it lacks, as "nope"
  // shows below. The frame run here goes through the host, which is why frames_ ends at 1.
  ASSERT_TRUE(table.SetHandler("key", [&](Driver& driver, const DriveCommand& command) {
    keys.push_back(command.words.front());
    driver.RunFrames(1);
    return DriveResult::Done();
  }));
  // Answers from what the key handler recorded, so the same expect line reads "false" before "key
  // escape" and "true" after it.
  ASSERT_TRUE(table.SetEvaluator(
      "busy", [&](Driver&, const DriveExpr&) { return std::string(keys.empty() ? "false" : "true"); }));
  // A command new to the table brings its own parse step, which stores the number in the command,
  // and a run step that reads it back. "hop 4" takes hits from 3 to 7.
  table.AddCommand("hop", {"hop N",
                           [](DriveReader& reader, DriveCommand& command, const DriveTable&) {
                             command.numbers = {ParseDriveNumber(reader.Word())};
                             reader.End();
                           },
                           [&](Driver&, const DriveCommand& command) {
                             probe_->hits += static_cast<int>(command.numbers.front());
                             return DriveResult::Done();
                           },
                           false});
  EXPECT_FALSE(table.SetHandler("nope", nullptr));
  frames_ = 0;
  const Outcome outcome =
      Drive("expect busy == false\nkey escape\nexpect busy == true\nhop 4\nexpect @Probe.hits == 7\n", table);
  EXPECT_EQ(outcome.lines, (Lines{"ok", "ok", "ok", "3 passed, 0 failed"}));
  EXPECT_EQ(keys, Lines{"escape"});
  EXPECT_EQ(frames_, 1);
}

TEST_F(DriveTest, RememberedNamesAndSumsInValues) {
  // remember keeps the value of that moment: $h stays 3 after hits moves on. "Add $h + 1" adds 4,
  // so hits is 7, equal to both $h + 4 and 10 - 3. A sign makes a sum only with spaces around it,
  // so $who-2 is plain text beginning with "scout".
  const Outcome outcome = Drive(
      "remember h @Probe.hits\n"
      "remember s @Probe.speed\n"
      "remember who @Probe.label\n"
      "expect @Probe.label == $who\n"
      "expect @Probe.label != $who-2\n"
      "call Probe.Rename $who and co\n"
      "expect @Probe.label == scout and co\n"
      "call Probe.Add $h + 1\n"
      "expect @Probe.hits == $h + 4\n"
      "expect @Probe.hits == 10 - 3\n"
      "expect @Probe.speed == 0.25 + 0.25\n"
      "expect @Probe.hits == $h + $s\n"
      "expect @Probe.label == Game + Watch\n"
      "expect @Probe.hits == $who + 1\n"
      "set Probe.deaths $h - 1\n"
      "expect Probe.deaths == 2\n");
  // The three failures differ: $h + $s is worked out as 3.5, "Game + Watch" has no numbers and
  // stays text, and a remembered word inside a sum is an error. The remember, call and set lines
  // print nothing, which leaves seven "ok" lines.
  EXPECT_EQ(outcome.lines, (Lines{
                               "ok",
                               "ok",
                               "ok",
                               "ok",
                               "ok",
                               "ok",
                               "FAIL t.drive:12: expected @Probe.hits == 3.5, got 7",
                               "FAIL t.drive:13: expected @Probe.label == Game + Watch, got scout and co",
                               "FAIL t.drive:14: \"$who + 1\" needs numbers, $who is \"scout\"",
                               "ok",
                               "7 passed, 3 failed",
                           }));
}

TEST_F(DriveTest, LeadingPrefLinesApplyAndSaveBeforeTheFirstFrame) {
  // mkdtemp writes the real name over the X characters, so this has to be a writable array and not
  // a pointer to a literal.
  char pattern[] = "/tmp/rookshot-drive-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/prefs.db";
  {
    // Leaves a key on disk from an earlier run, for "pref clear" to remove. The block closes this
    // store before another opens the same file.
    PrefsStore before(path);
    before.SetInt("stale", 1);
    ASSERT_TRUE(before.Save());
  }
  Prefs::Install(std::make_unique<PrefsStore>(path));

  // Leading lines reach as far as the first frame: the expect between them does not end the run,
  // so player is set early, while "after", behind "frames 1", is not. The double space in the name
  // must survive.
  const std::string script =
      "# start from a stored state\n"
      "pref clear\n"
      "pref set level int 4\n"
      "expect pref(level) == 5\n"
      "pref set player string Ann  Lee\n"
      "frames 1\n"
      "pref set after int 2\n"
      "expect pref(after) == 2\n";
  DriveParseResult parsed = DriveScript::Parse(script, "t.drive");
  ASSERT_TRUE(parsed.script) << parsed.error;
  Driver driver(*parsed.script, Host());
  driver.ApplyLeadingPrefs();
  EXPECT_EQ(frames_, 0);
  {
    // A second store on the same path shows what was really written to disk, not just what the
    // installed store holds in memory.
    PrefsStore saved(path);
    EXPECT_FALSE(saved.HasKey("stale"));
    EXPECT_EQ(saved.GetInt("level"), 4);
    EXPECT_EQ(saved.GetString("player"), "Ann  Lee");
    EXPECT_FALSE(saved.HasKey("after"));
  }

  // The start-up scene changes a key; the leading lines must not run again.
  Prefs::SetInt("level", 5);
  std::ostringstream out;
  EXPECT_EQ(driver.Run(out), 0);
  EXPECT_EQ(out.str(), "ok\nok\n2 passed, 0 failed\n");
  EXPECT_EQ(frames_, 1);

  Prefs::Install(nullptr);
  std::error_code ignored;
  // The error code keeps a failed clean-up from throwing a filesystem error out of the test.
  std::filesystem::remove_all(dir, ignored);
}

TEST_F(DriveTest, PrefLinesFailWhenTheStoreCannotKeepThem) {
  // A folder where the file should be: the store runs in memory.
  char pattern[] = "/tmp/rookshot-drive-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  Prefs::Install(std::make_unique<PrefsStore>(pattern));

  // Both pref lines fail because nothing can be saved, but the value still takes effect, so the
  // expect between them passes.
  const Outcome outcome = Drive("pref set level int 4\nframes 1\nexpect pref(level) == 4\npref clear\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.lines, (Lines{
                               "FAIL t.drive:1: pref: the preferences store could not be saved",
                               "ok",  // the game plays on in memory
                               "FAIL t.drive:4: pref: the preferences store could not be saved",
                               "1 passed, 2 failed",
                           }));

  Prefs::Install(nullptr);
  // Removes only an empty folder, which is enough here as the store could not write a file.
  std::filesystem::remove(pattern);
}

}  // namespace

// The app's adaptor compiles and links against the real scene manager.
template class SceneManagerDriveScenesOf<SceneManager>;

}  // namespace rookshot

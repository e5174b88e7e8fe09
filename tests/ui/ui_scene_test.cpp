// A canvas from a scene file, driven by a script through the real input path.
#include <sstream>

#include "../scenes/scene_fixture.h"
#include "platform/host/automation.h"
#include "platform/host/event_system.h"
#include "platform/host/frame.h"
#include "platform/host/register.h"
#include "platform/host/scene_manager.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace rookshot::testing {
namespace {

// Loads a scene written as text into a world, drives its widgets with drive scripts, and checks
// the output text, the exit status and what the bound component received. Menu is the receiver:
// the scene's onClick and onValueChanged strings name its methods, and it records their calls.
// UiSceneTest registers the types and the UI's drive commands. Open must run before Drive, since
// it loads the scene, hooks the UI into the frame and finds the Menu. Drive then parses a script
// and steps that same world while running it.
class Menu : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Menu";
  static void Declare(TypeDecl<Menu>& d) {
    // The scene's strings and the scripts use these names, so a rename here has to be made there
    // too.
    d.Base<Behaviour>().Field("levels", &Menu::levels).Method("Play", &Menu::Play).Method("Volume", &Menu::Volume);
  }
  void Play(int level) { levels.push_back(level); }
  void Volume(float v) { volume = v; }
  std::vector<int> levels;
  // Starts at a value no check expects, so a slider that never calls Volume fails the 7.5 check.
  float volume = -1;
};

// Sibling order matters: Cover follows Shop at the same place and is larger, so it lies on top and
// takes Shop's presses. On the 800 x 600 test screen one unit is two pixels, so the Volume bar is
// 400 pixels wide.
constexpr const char* kMenuScene = R"yaml(objects:
  - name: Menu
    components:
      - type: Menu
  - name: Canvas
    components:
      - type: Canvas
        fields: {scaleMode: ScaleWithScreenSize, referenceResolution: [400, 300]}
    children:
      - name: Play
        components:
          - type: RectTransform
            fields: {anchoredPosition: [0, 60], sizeDelta: [100, 30]}
          - type: Image
            fields: {color: "#ff8000"}
          - type: Button
            fields: {onClick: ["Menu.Play(2)"]}
        children:
          - name: Label
            components:
              - type: RectTransform
                fields: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
              - type: Text
                fields: {text: 开始游戏, fontSize: 20}
      - name: Shop
        components:
          - type: RectTransform
            fields: {anchoredPosition: [0, -60], sizeDelta: [100, 30]}
          - type: Image
          - type: Button
            fields: {onClick: ["Menu.Play(3)"]}
      - name: Cover
        components:
          - type: RectTransform
            fields: {anchoredPosition: [0, -60], sizeDelta: [150, 50]}
          - type: Image
            fields: {color: [0, 0, 0, 0.5]}
      - name: Volume
        components:
          - type: RectTransform
            fields: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [0, 0], sizeDelta: [200, 20]}
          - type: Image
          - type: Slider
            fields: {maxValue: 10, onValueChanged: ["Menu.Volume(0)"]}
)yaml";

class UiSceneTest : public SceneTest {
 protected:
  UiSceneTest() {
    // The types have to be registered before Open loads a scene that names them.
    RegisterUiTypes(TypeRegistry::Get());
    TypeRegistry::Get().Add<Menu>();
    Screen::SetSize(800, 600);
    EventSystem::Get().Reset();
    table_ = DriveTable::Standard();
    RegisterUiDrive(table_);
  }
  ~UiSceneTest() override {
    // The event system and the screen size outlive the fixture, so both are put back for the next
    // test.
    EventSystem::Get().Reset();
    Screen::SetSize(1280, 720);
  }

  // Returns void because GoogleTest's ASSERT macros cannot be used in a function that returns a
  // value.
  void Open() {
    Write("scenes/Menu.yaml", kMenuScene);
    SceneManager& scenes = Start({"Menu"});
    ASSERT_EQ(FirstProblem(), "");
    ASSERT_TRUE(scenes.LoadSceneNow("Menu"));
    // Each frame that Drive steps runs this handler, which is how a scripted tap gets to the
    // widgets.
    world_->SetPhaseHandler(FramePhase::kGui, [this] {
      UiUpdate(*world_);
      world_->DispatchOnGUI();
    });
    menu_ = world_->FindObjectOfType<Menu>();
    ASSERT_NE(menu_, nullptr);
  }

  // The script's output lines and exit status.
  std::pair<std::string, int> Drive(const std::string& text) {
    DriveParseResult parsed = DriveScript::Parse(text, "t.drive", table_);
    // Status 2 sets a script that did not parse apart from one whose lines failed, which gives 1.
    if (!parsed.script) return {parsed.error, 2};
    DriveHost host;
    host.runFrame = [this] { world_->RunFrame(1.0 / 60.0); };
    Driver driver(*parsed.script, host);
    std::ostringstream out;
    const int status = driver.Run(out);
    return {out.str(), status};
  }

  DriveTable table_;
  Menu* menu_ = nullptr;
};

TEST_F(UiSceneTest, TapsAndPressesReachTheBoundMethod) {
  Open();
  const auto [out, status] = Drive(
      "tap /Canvas/Play\n"
      "expect text(/Canvas/Play) == 开始游戏\n"
      // Still hovered after the tap: the highlight tints the orange.
      "expect colour(/Canvas/Play) == #f57b00ff\n"
      "press Menu.Play 2\n"
      "press Menu.Play 3\n"
      "press Menu.Play 7\n"
      "tap /Canvas/Volume/nothing\n"
      "tap 300 590\n"
      "expect value(/Canvas/Volume) == 7.5\n"
      "expect alpha(/Canvas/Cover) == 0.5\n"
      "expect uy(/Canvas/Shop) == -60\n"
      "expect sprite(/Canvas/Shop) == none\n");
  // The shop button is covered: its press lands on the cover, which has no
  // handler. Play(7) is bound nowhere.
  EXPECT_THAT(menu_->levels, ::testing::ElementsAre(2, 2));
  EXPECT_EQ(log_.Count("Shop is covered"), 1);
  EXPECT_EQ(out,
            "ok\nok\n"
            "FAIL t.drive:6: press Menu.Play 7: no active, visible button is bound to it\n"
            "FAIL t.drive:7: no object at /Canvas/Volume/nothing\n"
            "ok\nok\nok\nok\n"
            "6 passed, 2 failed\n");
  EXPECT_EQ(status, 1);
  // The slider hands its value to a method taking a number.
  EXPECT_FLOAT_EQ(menu_->volume, 7.5f);
}

TEST_F(UiSceneTest, InactiveButtonCannotBePressedAndAMissingReceiverIsNamed) {
  Open();
  world_->Find("Canvas")->transform().Find("Play")->gameObject().SetActive(false);
  EXPECT_EQ(Drive("press Menu.Play 2\n").first,
            "FAIL t.drive:1: press Menu.Play 2: no active, visible button is bound to it\n0 passed, 1 failed\n");
  world_->Find("Canvas")->transform().Find("Play")->gameObject().SetActive(true);
  world_->Find("Menu")->SetActive(false);
  // The button itself was pressed, so the script passes; the inactive receiver shows up in the log
  // alone.
  EXPECT_EQ(Drive("press Menu.Play 2\n").second, 0);
  EXPECT_EQ(log_.Count("UI: Play calls Menu.Play but no live Menu is active"), 1);
}

// 800 x 600 pixels at two a canvas unit: a widget's world position is its
// pivot in pixels from the bottom-left, y up, on the screen plane.
TEST_F(UiSceneTest, XYZOfAWidgetAreWhereTheLayoutPutsIt) {
  Open();
  world_->Find("Menu")->transform().SetPosition({3, 4, 5});
  GameObject& shop = world_->Find("Canvas")->transform().Find("Shop")->gameObject();
  world_->CreateGameObject("Marker", &shop.transform());
  world_->Find("Canvas")->transform().Find("Cover")->gameObject().SetActive(false);
  struct Case {
    const char* line;
    const char* says;  // "ok", or what the failed line reports
  };
  // The canvas centre is at (400, 300). Play sits 60 units above it, 300 + 120 = 420, and Shop 60
  // below, 300 - 120 = 180. Label is stretched over Play, so their centres coincide.
  const Case cases[] = {
      {"expect x(/Canvas/Play) == 400", "ok"},
      {"expect y(/Canvas/Play) == 420", "ok"},
      {"expect z(/Canvas/Play) == 0", "ok"},
      {"expect y(/Canvas/Shop) == 180", "ok"},
      {"expect x(/Canvas/Play/Label) == 400", "ok"},
      {"expect y(/Canvas/Play/Label) == 420", "ok"},
      // Not a widget: its Transform.
      {"expect z(/Menu) == 5", "ok"},
      {"expect x(/Canvas/Cover) == 400",
       "FAIL t.drive:1: x(/Canvas/Cover): Cover is a widget that is not laid out (inactive, or under no active "
       "canvas)"},
      {"expect y(/Canvas/Shop/Marker) == 0",
       "FAIL t.drive:1: y(/Canvas/Shop/Marker): Marker has no RectTransform of its own under the widget Shop, so no "
       "place is laid out for it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto [out, status] = Drive(std::string(c.line) + "\n");
    // Each case is a script of its own, hence t.drive:1 throughout; the summary line after the
    // first is cut off.
    EXPECT_EQ(out.substr(0, out.find('\n')), c.says);
    EXPECT_EQ(status, std::string(c.says) == "ok" ? 0 : 1);
  }
}

}  // namespace
}  // namespace rookshot::testing

// Layout, hit testing, sliders and animator switches, built in code.
#include <cctype>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads.h"

#include "platform/host/event_system.h"
#include "platform/time.h"
#include "ui_fixture.h"

namespace rookshot::testing {
namespace {

// "a later sibling covers it" -> "ALaterSiblingCoversIt", for test names.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.what; *p != 0; ++p) {
    // GoogleTest takes no spaces or punctuation in a parameter name, so they are dropped and the
    // next letter is raised: "top-left corner" gives "TopLeftCorner". Names must be unique within
    // a suite, so two cases must not differ in punctuation alone. The cast is needed because
    // isalnum is undefined for a negative char.
    if (std::isalnum(static_cast<unsigned char>(*p)) == 0) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
    upper = false;
  }
  return name;
}

// -- Layout --------------------------------------------------------------------------

struct LayoutCase {
  const char* what;
  // The size is a sizeDelta: it is added to the span between the anchors. With both anchors at one
  // point it is the plain size; stretched over a parent 200 wide, -20 gives 180.
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Vector2 parentSize;  // (0, 0): the parent stretches over the whole canvas
  const char* scaleMode;
  // Weighs the width ratio (0) against the height ratio (1) when the canvas scales with the
  // screen.
  float match;
  int screenW, screenH;
  float localScale;
  Rect expected;  // screen pixels from the top-left
};

// The 200 x 100 parent is centred on 800 x 600, so it spans 300 to 500 across and 250 to 350 down.
// Margins of -20 and -40 leave 180 x 60 at (310, 270). On 1600 x 600 the ratios to the 800 x 600
// reference are 2 and 1; half way is their geometric mean, the square root of 2, not 1.5. Doubling
// 100 x 50 about its centre moves its corner from (350, 275) to (300, 250).
const LayoutCase kLayoutCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {}, "ConstantPixelSize", 0, 800, 600, 1,
     {350, 275, 100, 50}},
    // y up: +20 moves toward the top of the screen, so -20 goes down.
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {}, "ConstantPixelSize", 0, 800, 600, 1,
     {10, 20, 100, 50}},
    {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {40, 30}, {}, "ConstantPixelSize", 0, 800, 600, 1,
     {755, 565, 40, 30}},
    {"stretched with margins in a small parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {200, 100},
     "ConstantPixelSize", 0, 800, 600, 1, {310, 270, 180, 60}},
    {"stretched across the top, off-centre pivot", {0, 1}, {1, 1}, {0.25f, 1}, {0, 0}, {0, 40}, {200, 100},
     "ConstantPixelSize", 0, 800, 600, 1, {300, 250, 200, 40}},
    {"twice the reference size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {100, 50}, {},
     "ScaleWithScreenSize", 0, 1600, 1200, 1, {800, 550, 200, 100}},
    {"wide screen, half way between width and height", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {},
     "ScaleWithScreenSize", 0.5f, 1600, 600, 1, {0, 600 - 100 * std::sqrt(2.0f), 100 * std::sqrt(2.0f), 100 * std::sqrt(2.0f)}},
    {"wide screen, matching the height", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {}, "ScaleWithScreenSize", 1,
     1600, 600, 1, {1500, 0, 100, 100}},
    {"local scale grows about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {},
     "ConstantPixelSize", 0, 800, 600, 2, {300, 250, 200, 100}},
    {"local scale about a corner pivot", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 50}, {}, "ConstantPixelSize", 0, 800,
     600, 0.5f, {0, 0, 50, 25}},
};

class LayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ScreenRectangle) {
  const LayoutCase& c = GetParam();
  Screen::SetSize(c.screenW, c.screenH);
  Canvas& canvas = MakeCanvas();
  canvas.scaleMode = c.scaleMode;
  canvas.referenceResolution = {800, 600};
  canvas.matchWidthOrHeight = c.match;

  RectTransform& parent = Widget("Parent", canvas.gameObject(), {}, {});
  // Widget gave the parent a zero sizeDelta, so moving the anchors to the corners is enough to
  // fill the canvas.
  if (c.parentSize.x == 0) {
    parent.anchorMin = {0, 0};
    parent.anchorMax = {1, 1};
  } else {
    parent.anchorMin = parent.anchorMax = parent.pivot = {0.5f, 0.5f};
    parent.sizeDelta = c.parentSize;
  }
  RectTransform& child = Widget("Child", parent.gameObject(), c.position, c.size);
  // Widget pins anchors and pivot to the bottom-left; the case's own values replace them before
  // the layout runs.
  child.anchorMin = c.anchorMin;
  child.anchorMax = c.anchorMax;
  child.pivot = c.pivot;
  child.transform().SetLocalScale({c.localScale, c.localScale, 1});
  // A grandchild stretched over the child follows its scale and place.
  RectTransform& fill = Widget("Fill", child.gameObject(), {}, {});
  // With a zero sizeDelta the fill must match the child exactly, so one expected rectangle serves
  // both and shows that the child's scale reaches its children.
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 1};

  // ScreenRect is read after this call, as the layout is what works the rectangles out from the
  // fields set above.
  UiLayout(world_);
  const Rect got = child.ScreenRect();
  for (const Rect& r : {got, fill.ScreenRect()}) {
    EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest, ::testing::ValuesIn(kLayoutCases), CaseName<LayoutCase>);

TEST_F(UiTest, WidgetsOutsideAnActiveCanvasAreNotLaidOut) {
  Canvas& canvas = MakeCanvas();
  RectTransform& inside = Widget("Inside", canvas.gameObject(), {0, 0}, {10, 10});
  // Plain has no RectTransform, which breaks the chain of widgets: Orphan is not laid out although
  // a canvas stands further up.
  GameObject& plain = world_.CreateGameObject("Plain", &canvas.transform());
  RectTransform& orphan = Widget("Orphan", plain, {0, 0}, {10, 10});
  orphan.gameObject().AddComponent<Image>();
  UiLayout(world_);
  // Ten units high at the bottom of a 600-pixel screen, measured from the top: 600 - 10 = 590.
  EXPECT_EQ(inside.ScreenRect(), Rect(0, 590, 10, 10));
  EXPECT_EQ(orphan.ScreenRect(), Rect());
  // The point lies where both widgets would be. Inside has no graphic to hit, and Orphan has an
  // image but no place, so nothing is found.
  EXPECT_EQ(EventSystem::Get().Raycast({5, 595}), nullptr);
}

// -- Canvases between layouts ----------------------------------------------------------

// The layout keeps the canvases it found while the world does not change;
// every change here must show in the next layout.
class CanvasChangeTest;
struct CanvasChangeCase {
  const char* what;
  // A plain function pointer suffices because the lambdas in the table capture nothing. The class
  // is declared ahead since this struct names it while its base takes the struct as a parameter.
  void (*change)(CanvasChangeTest& test, Canvas& first);
  // The number of graphics in the draw list after the change; WithImage adds one for each object
  // that ends up on a live canvas.
  size_t drawn;
};

class CanvasChangeTest : public UiTest, public ::testing::WithParamInterface<CanvasChangeCase> {
 public:
  // Public because the lambdas in the table are not members and could not reach the fixture's
  // protected world_ and Frames.
  World& world() { return world_; }
  // An object holding one image, on a canvas or not.
  GameObject& WithImage(const std::string& name, bool canvas) {
    // Without a canvas the image is still made, but it is not drawn until the object gets a
    // Canvas.
    GameObject& obj = canvas ? MakeCanvas(name).gameObject() : world_.CreateGameObject(name);
    Widget(name + "Image", obj, {0, 0}, {10, 10}).gameObject().AddComponent<Image>();
    return obj;
  }
  void Step() { Frames(1); }
};

const CanvasChangeCase kCanvasChangeCases[] = {
    {"nothing changed", [](CanvasChangeTest&, Canvas&) {}, 1},
    {"a canvas made since", [](CanvasChangeTest& test, Canvas&) { test.WithImage("Second", true); }, 2},
    {"a canvas added to an object",
     [](CanvasChangeTest& test, Canvas&) {
       GameObject& plain = test.WithImage("Plain", false);
       // A layout in between lets the canvases be collected without Plain, so the component added
       // next has to be noticed by itself.
       UiLayout(test.world());
       plain.AddComponent<Canvas>();
     },
     2},
    {"switched off", [](CanvasChangeTest&, Canvas& first) { first.gameObject().SetActive(false); }, 0},
    {"switched off and on again",
     [](CanvasChangeTest& test, Canvas& first) {
       first.gameObject().SetActive(false);
       // Laid out while off, the canvas drops from the drawn set and must be found again once it
       // is switched on.
       UiLayout(test.world());
       first.gameObject().SetActive(true);
     },
     1},
    {"disabled", [](CanvasChangeTest&, Canvas& first) { first.SetEnabled(false); }, 0},
    {"destroyed", [](CanvasChangeTest& test, Canvas& first) { test.world().DestroyImmediate(first.gameObject()); }, 0},
    {"destroyed and swept",
     [](CanvasChangeTest& test, Canvas& first) {
       test.world().Destroy(first.gameObject());
       // The frame gives the destroyed object time to be swept before the next layout; the case
       // above uses DestroyImmediate and needs none.
       test.Step();
     },
     0},
};

TEST_P(CanvasChangeTest, ShowsInTheNextLayout) {
  Canvas& first = *WithImage("First", true).GetComponent<Canvas>();
  UiLayout(world_);
  // Proves the starting state, so that a count of 1 or 0 later can be put down to the change.
  ASSERT_EQ(EventSystem::Get().DrawList().size(), 1u);
  // Several cases destroy the canvas, so first must not be used after this call.
  GetParam().change(*this, first);
  UiLayout(world_);
  EXPECT_EQ(EventSystem::Get().DrawList().size(), GetParam().drawn);
}
INSTANTIATE_TEST_SUITE_P(Cases, CanvasChangeTest, ::testing::ValuesIn(kCanvasChangeCases), CaseName<CanvasChangeCase>);

// -- Hit testing ---------------------------------------------------------------------

// Button A at the left; a blocker image over it, set up per case.
struct BlockerCase {
  const char* what;
  bool active, raycastTarget;
  float alpha;
  int canvasOrder;  // -1: a sibling of A, drawn after it; else its own canvas
  bool aClicks;
};

// Each row that lets the click through changes one thing from a row that blocks: active, alpha,
// raycastTarget or the canvas order.
const BlockerCase kBlockerCases[] = {
    {"a later sibling covers it", true, true, 1, -1, false},
    {"an inactive blocker does not block", false, true, 1, -1, true},
    {"a transparent blocker does not block", true, true, 0, -1, true},
    {"a blocker that is no raycast target does not block", true, false, 1, -1, true},
    {"a canvas sorted above covers it", true, true, 1, 1, false},
    {"a canvas sorted below does not", true, true, 1, -5, true},
};

class BlockerTest : public UiTest, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(BlockerTest, TapOnA) {
  const BlockerCase& c = GetParam();
  // Order 0 lies between the two orders the table gives the other canvas, 1 and -5.
  Canvas& canvas = MakeCanvas("Main", 0);
  int aClicks = 0;
  MakeButton("A", canvas.gameObject(), {100, 100}, {100, 50}, &aClicks);
  GameObject& blockerParent = c.canvasOrder == -1 ? canvas.gameObject() : MakeCanvas("Top", c.canvasOrder).gameObject();
  // Spans 50 to 350 across and 50 to 250 up, so it covers all of A, which spans 100 to 200 and 100
  // to 150.
  RectTransform& blocker = Widget("Blocker", blockerParent, {50, 50}, {300, 200});
  auto& image = blocker.gameObject().AddComponent<Image>();
  image.raycastTarget = c.raycastTarget;
  image.color.a = c.alpha;
  blocker.gameObject().SetActive(c.active);

  // Pointer positions count from the top. A's middle is 125 up from the bottom, so y is 600 - 125
  // = 475.
  Tap({150, 475});
  EXPECT_EQ(aClicks, c.aClicks ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockerTest, ::testing::ValuesIn(kBlockerCases), CaseName<BlockerCase>);

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  Canvas& canvas = MakeCanvas();
  int a = 0;
  int b = 0;
  MakeButton("A", canvas.gameObject(), {100, 100}, {100, 50}, &a);
  MakeButton("B", canvas.gameObject(), {400, 100}, {100, 50}, &b);
  const Vector2 onA{150, 475};
  const Vector2 onB{450, 475};

  Down(onA);
  Move(onB);
  Up(onB);
  Down(onB);
  Up(onA);
  // Two crossed presses, A to B and B to A, must both come to nothing. The counts never go down,
  // so a sum of zero clears both buttons.
  EXPECT_EQ(a + b, 0);

  // Leaving and coming back before the release still clicks.
  Down(onA);
  // Leaving the button does not cancel the press; what counts is the widget under the pointer at
  // the release.
  Move(onB);
  Move(onA);
  Up(onA);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(UiTest, CanvasesOverTheGuiDrawLastAndTakePressesFirstWhateverTheirOrder) {
  // The HUD over the scope picture: drawn after every other canvas, the
  // immediate-mode GUI between the two parts of the draw list.
  Canvas& hud = MakeCanvas("Hud", -5);
  // Sorting order alone would put the HUD (-5) under the menu (10), so finding it last proves that
  // overGui outranks the order.
  hud.overGui = true;
  Canvas& menu = MakeCanvas("Menu", 10);
  int onHud = 0;
  int onMenu = 0;
  const Button& hudButton = MakeButton("HudButton", hud.gameObject(), {100, 100}, {100, 50}, &onHud);
  const Button& menuButton = MakeButton("MenuButton", menu.gameObject(), {100, 100}, {100, 50}, &onMenu);
  UiLayout(world_);
  const std::vector<Graphic*>& list = EventSystem::Get().DrawList();
  ASSERT_EQ(list.size(), 2u);
  // The index of the first graphic drawn over the GUI: entry 0 is the menu's image, entry 1 the
  // HUD's.
  ASSERT_EQ(EventSystem::Get().OverGuiFrom(), 1u);
  EXPECT_EQ(list[0], menuButton.GetComponent<Image>());
  EXPECT_EQ(list[1], hudButton.GetComponent<Image>());
  // Both buttons fill the same rectangle, so the count shows which canvas was asked first.
  Down({150, 475});
  Up({150, 475});
  EXPECT_EQ(onHud, 1);
  EXPECT_EQ(onMenu, 0);

  // None over it: the whole list is under the GUI.
  hud.overGui = false;
  // With the flag off the orders decide again: the HUD's image comes first, the menu's second, and
  // the index equals the list's size of 2.
  UiLayout(world_);
  EXPECT_EQ(EventSystem::Get().OverGuiFrom(), EventSystem::Get().DrawList().size());
  EXPECT_EQ(EventSystem::Get().DrawList()[1], menuButton.GetComponent<Image>());
}

TEST_F(UiTest, LabelOnAButtonPassesThePressToIt) {
  Canvas& canvas = MakeCanvas();
  int clicks = 0;
  Button& button = MakeButton("Play", canvas.gameObject(), {100, 100}, {200, 50}, &clicks);
  // The label fills the whole button and is drawn after it, so the tap meets the text first. A
  // click shows the press went up to the parent; a covering sibling, as in the blocker cases,
  // passes nothing on.
  RectTransform& label = Widget("Label", button.gameObject(), {0, 0}, {200, 50});
  label.gameObject().AddComponent<Text>().text = "开始游戏";
  Tap({200, 475});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonTintFollowsPressAndInteractable) {
  Canvas& canvas = MakeCanvas();
  int clicks = 0;
  Button& button = MakeButton("A", canvas.gameObject(), {100, 100}, {100, 50}, &clicks);
  Image& image = *button.GetComponent<Image>();
  image.color = {1, 0.5f, 0, 1};

  Down({150, 475});
  // The pressed tint multiplies the image's own colour: 0.78 x 1 and 0.78 x 0.5. Down has already
  // run a frame, so the tint is in place.
  EXPECT_EQ(image.ShownColor(), Color(0.78f, 0.39f, 0, 1));
  Up({150, 475});
  button.interactable = false;
  // The tint for a button that is not interactable appears once a frame has run; it also halves
  // the alpha.
  Frames(1);
  EXPECT_EQ(image.ShownColor(), Color(0.78f, 0.39f, 0, 0.5f));
  Tap({150, 475});
  // The one click is from the press and release above; the tap on the disabled button adds none.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, WidgetShownByAClickTakesTheNextEventOfTheSameFrame) {
  Canvas& canvas = MakeCanvas();
  int first = 0;
  int second = 0;
  Button& a = MakeButton("A", canvas.gameObject(), {100, 100}, {100, 50}, &first);
  // B lies exactly over A as a later sibling, so it takes the taps as soon as it is active.
  MakeButton("B", canvas.gameObject(), {100, 100}, {100, 50}, &second).gameObject().SetActive(false);
  // A click on A shows B over it; the second tap of the same frame hits B.
  a.clickHooks.push_back([&] { world_.Find("Canvas")->transform().Find("B")->gameObject().SetActive(true); });
  // Tap would run a frame for each event. Queueing all four first makes a single frame handle both
  // taps, so the hit test for the second must already see what the first click changed.
  for (int i = 0; i < 2; ++i) {
    Input::QueueMouseButton(0, true, {150, 475});
    Input::QueueMouseButton(0, false, {150, 475});
  }
  Frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// -- Sliders ---------------------------------------------------------------------------

struct SliderCase {
  const char* what;
  float minValue, maxValue;
  bool wholeNumbers;
  // Equal values make a plain tap; otherwise the pointer is dragged from one to the other before
  // the release.
  float pressX, dragX;  // screen pixels; the bar spans 100..300
  float expected;
};

// The value is the range times (x - 100) / 200, held within the ends. At 174 that is 0.37 of 10,
// 3.7, which rounds to 4. At 250 it is 0.75 of the way from -1 to 1, so 0.5. At 900 and -40 the
// ends, 10 and 0, hold.
const SliderCase kSliderCases[] = {
    {"tap in the middle", 0, 10, false, 200, 200, 5},
    {"dragged past the right end", 0, 10, false, 150, 900, 10},
    {"dragged past the left end", 0, 10, false, 250, -40, 0},
    {"whole numbers round", 0, 10, true, 150, 174, 4},
    {"an offset range", -1, 1, false, 100, 250, 0.5f},
};

class SliderTest : public UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTest, ValueFollowsThePointer) {
  const SliderCase& c = GetParam();
  Canvas& canvas = MakeCanvas();
  RectTransform& bar = Widget("Volume", canvas.gameObject(), {100, 100}, {200, 20});
  bar.gameObject().AddComponent<Image>();
  RectTransform& area = Widget("Area", bar.gameObject(), {0, 0}, {0, 0});
  // Widget leaves anchorMin at (0, 0) and the size delta is zero, so the area is as large as the
  // bar.
  area.anchorMax = {1, 1};
  RectTransform& fill = Widget("Fill", area.gameObject(), {0, 0}, {0, 0});
  // The full height but no width yet: the slider moves anchorMax.x to show its value.
  fill.anchorMax = {0, 1};
  auto& slider = bar.gameObject().AddComponent<Slider>();
  slider.minValue = c.minValue;
  slider.maxValue = c.maxValue;
  slider.wholeNumbers = c.wholeNumbers;
  slider.fillRect = &fill;
  std::vector<float> heard;
  slider.valueHooks.push_back([&](float v) { heard.push_back(v); });

  // The bar spans 100 to 120 up, which is 480 to 500 from the top, so 490 is on it and the later
  // 520 is below it.
  Down({c.pressX, 490});
  Move({c.dragX, 520});  // off the bar vertically: the drag keeps it
  Up({c.dragX, 520});
  EXPECT_FLOAT_EQ(slider.value, c.expected) << c.what;
  ASSERT_FALSE(heard.empty()) << c.what;
  // The last value reported is compared, not the number of reports, since the press and the drag
  // may each send one.
  EXPECT_FLOAT_EQ(heard.back(), c.expected) << c.what;
  EXPECT_FLOAT_EQ(fill.anchorMax.x, slider.NormalizedValue()) << c.what;
  // The area is 200 pixels wide, so in the offset range, at 0.75 of the way, the fill is 150
  // pixels wide.
  EXPECT_NEAR(fill.ScreenRect().width, 200 * slider.NormalizedValue(), 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderTest, ::testing::ValuesIn(kSliderCases), CaseName<SliderCase>);

// -- Animator switches ---------------------------------------------------------------

TEST_F(UiTest, AnimatorSwitchShowsABadgeOverItsClip) {
  Canvas& canvas = MakeCanvas();
  RectTransform& badge = Widget("Badge", canvas.gameObject(), {100, 100}, {40, 40});
  badge.gameObject().AddComponent<Image>();
  RectTransform& star = Widget("Star", badge.gameObject(), {0, 0}, {10, 10});
  star.gameObject().SetActive(false);
  // Fields are set before the switch wakes, as the scene loader does.
  badge.gameObject().SetActive(false);
  auto& sw = badge.gameObject().AddComponent<AnimatorSwitch>();
  // "show" is a bool that keeps its value until set again; the suffix makes "pop" a trigger.
  sw.parameters = {"show", "pop:trigger"};
  // The number after a state is its length in seconds.
  sw.states = {"Hidden", "Shown 0.25", "Pop 0.1"};
  // "!" asks for a false bool. "Pop -> Shown" has no condition, so it is taken once Pop has run
  // its length.
  sw.transitions = {"Hidden -> Shown if show", "Shown -> Hidden if !show", "Shown -> Pop if pop", "Pop -> Shown"};
  // A track names the state, the property and its values at the start and the end. An active track
  // instead gives one value and the child it applies to, here Star.
  sw.tracks = {"Hidden alpha 0 0",           "Shown alpha 0 1", "Shown position 100,60 100,100",
               "Shown scale 0.5 1",          "Shown active true Star", "Pop scale 1 1.2",
               "Hidden active false Star"};
  badge.gameObject().SetActive(true);
  // No frame has run yet, so waking alone must have applied the first state, Hidden.
  EXPECT_FLOAT_EQ(badge.GetComponent<Image>()->color.a, 0);

  Frames(1);
  UiLayout(world_);
  // The point is the middle of the badge, which would be hit if its image were not at alpha 0.
  EXPECT_EQ(EventSystem::Get().Raycast({120, 480}), nullptr) << "hidden, so it takes no taps";

  sw.SetBool("show", true);
  // This frame takes the transition, and the clip's time is counted from the frames after it.
  Frames(1);
  EXPECT_EQ(sw.CurrentState(), "Shown");
  EXPECT_TRUE(star.gameObject().activeSelf());
  Frames(7);  // 7 / 60 s into 0.25 s
  // Seven frames are 0.1167 s, about 0.467 of the clip: the alpha is 0.467 and y is 60 + 40 x
  // 0.467, about 78.7.
  const float half = (7.0f / 60.0f) / 0.25f;
  EXPECT_NEAR(badge.GetComponent<Image>()->color.a, half, 1e-4);
  EXPECT_NEAR(badge.anchoredPosition.y, 60 + 40 * half, 1e-3);
  // Seventeen frames are 0.283 s, past the 0.25 s length, so each track must stay at its end value
  // and not run beyond it.
  Frames(10);
  EXPECT_FLOAT_EQ(badge.GetComponent<Image>()->color.a, 1);
  EXPECT_EQ(badge.anchoredPosition, Vector2(100, 100));
  EXPECT_EQ(badge.transform().localScale(), Vector3(1, 1, 1));

  // A trigger is used up by the transition it fires.
  sw.SetTrigger("pop");
  Frames(1);
  EXPECT_EQ(sw.CurrentState(), "Pop");
  // Eight frames are 0.133 s, longer than Pop's 0.1 s, so it has gone back to Shown.
  Frames(8);
  EXPECT_EQ(sw.CurrentState(), "Shown");
  // Had the trigger stayed set, the switch would go on leaving Shown for Pop during these frames.
  Frames(20);
  EXPECT_EQ(sw.CurrentState(), "Shown");

  sw.SetBool("show", false);
  Frames(1);
  EXPECT_EQ(sw.CurrentState(), "Hidden");
  EXPECT_FLOAT_EQ(badge.GetComponent<Image>()->color.a, 0);
  // The track in Hidden switches Star off again; leaving Shown does not by itself undo what Shown
  // set.
  EXPECT_FALSE(star.gameObject().activeSelf());
}

TEST_F(UiTest, AnimatorSwitchNamesItsBadLines) {
  Canvas& canvas = MakeCanvas();
  GameObject& obj = Widget("Popup", canvas.gameObject(), {}, {}).gameObject();
  // Kept inactive while the fields are filled in, since the lines are read and reported when the
  // object wakes.
  obj.SetActive(false);
  auto& sw = obj.AddComponent<AnimatorSwitch>();
  sw.parameters = {"open"};
  sw.states = {"Closed", "Open 0.2"};
  // The first line names a state that does not exist, the second a parameter that does not; each
  // must be reported although the other is bad too.
  sw.transitions = {"Closed -> Opened if open", "Closed -> Open if opne"};
  sw.tracks = {"Open glow 0 1", "Open alpha 0"};
  obj.SetActive(true);
  EXPECT_EQ(log_.Count("AnimatorSwitch on /Canvas/Popup: \"Closed -> Opened if open\": unknown state"), 1);
  EXPECT_EQ(log_.Count("unknown parameter \"opne\""), 1);
  EXPECT_EQ(log_.Count("unknown property \"glow\""), 1);
  EXPECT_EQ(log_.Count("\"Open alpha 0\": FROM and TO"), 1);
  // A name that was not declared is also reported when it is used at run time, not just when the
  // lines are read.
  sw.SetBool("close", true);
  EXPECT_EQ(log_.Count("no bool parameter \"close\""), 1);
}


// -- Clear of the banner ---------------------------------------------------------

// Panels marked clearOfBanner never put a control under a drawn banner, at
// a phone's landscape, the desktop's sizes and in portrait, with the banner
// at either edge; a shade still covers the whole screen, and with no banner
// nothing moves.
struct BannerCase {
  int w, h;
  AdPosition position;
};

class BannerClearTest : public UiTest, public ::testing::WithParamInterface<BannerCase> {
 protected:
  BannerClearTest() {
    // The ads state is shared by the whole process, so it is cleared before each case and again
    // after it; a banner left showing would shift later layouts.
    AdsSdk::Reset();
    AdsConfig config;
    config.latencyMs = 0;
    AdsSdk::Configure(config);
  }
  ~BannerClearTest() override { AdsSdk::Reset(); }
};

TEST_P(BannerClearTest, NoControlUnderTheBanner) {
  const BannerCase& c = GetParam();
  Screen::SetSize(c.w, c.h);
  // All three canvases scale alike, so one screen size tests the same shrink or growth on each.
  auto scaled = [](Canvas& canvas) {
    canvas.scaleMode = "ScaleWithScreenSize";
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
  };
  // A menu: a full panel with buttons along both edges.
  Canvas& menu = MakeCanvas("Menu");
  scaled(menu);
  RectTransform& panel = Widget("Panel", menu.gameObject(), {}, {});
  panel.anchorMin = {0, 0};
  panel.anchorMax = {1, 1};
  panel.clearOfBanner = true;
  // Stretched along the bottom edge: -40 leaves 20 units free on either side, and the pivot keeps
  // it 10 units above the edge.
  RectTransform& low = Widget("Low", panel.gameObject(), {0, 10}, {-40, 60});
  low.anchorMax = {1, 0};
  low.pivot = {0.5f, 0};
  RectTransform& high = Widget("High", panel.gameObject(), {0, 0}, {-40, 60});
  high.anchorMin = {0, 1};
  high.anchorMax = {1, 1};
  high.pivot = {0.5f, 1};
  // A dialog taller than small screens, its buttons on its bottom edge.
  Canvas& dialog = MakeCanvas("Dialog", 1);
  scaled(dialog);
  // At 600 x 700 the scale is about 0.675, so the frame would be some 702 pixels wide and overrun
  // the screen; keeping clear of the banner is therefore checked across as well as down.
  RectTransform& frame = Widget("Frame", dialog.gameObject(), {}, {1040, 680});
  frame.anchorMin = frame.anchorMax = frame.pivot = {0.5f, 0.5f};
  frame.clearOfBanner = true;
  RectTransform& done = Widget("Done", frame.gameObject(), {10, 5}, {1020, 60});
  // A canvas kept clear as a whole, with a shade over everything.
  Canvas& store = MakeCanvas("Store", 2);
  scaled(store);
  auto& storeRect = store.gameObject().AddComponent<RectTransform>();
  storeRect.anchorMin = {0, 0};
  storeRect.anchorMax = {1, 1};
  storeRect.sizeDelta = {0, 0};
  // The flag on the canvas's own rectangle holds for everything under it, so Back needs none.
  storeRect.clearOfBanner = true;
  RectTransform& back = Widget("Back", store.gameObject(), {0, 0}, {200, 56});
  RectTransform& shade = Widget("Shade", store.gameObject(), {}, {});
  shade.anchorMin = {0, 0};
  shade.anchorMax = {1, 1};
  // Exempts the shade from the clear area its parent asks for.
  shade.coversBanner = true;

  const std::vector<RectTransform*> controls{&low, &high, &done, &back};
  UiLayout(world_);
  std::vector<Rect> before;
  before.reserve(controls.size());
  // Measured before any banner exists, to compare with the layout after it is hidden.
  for (RectTransform* r : controls) before.push_back(r->ScreenRect());

  BannerView banner("test-banner", AdSize::kBanner, c.position);
  banner.LoadAd(AdRequest::Builder().Build());
  banner.Show();
  // The ad may not be showing as soon as Show returns, so this polls a millisecond at a time and
  // gives up after 5000 rounds.
  for (int i = 0; i < 5000 && AdsSdk::VisibleBanners().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(AdsSdk::VisibleBanners().size(), 1u);
  const AdsSdk::BannerInsets insets = AdsSdk::BannerInsetsOn(c.w, c.h);
  // Without a real inset every check below would pass without testing anything.
  ASSERT_GT(insets.top + insets.bottom, 0);
  const float clearTop = insets.top;
  // Rectangles count from the top, so a bottom inset is taken from the height: 50 on a 480-pixel
  // screen would put the limit at 430.
  const float clearBottom = static_cast<float>(c.h) - insets.bottom;
  UiLayout(world_);
  for (RectTransform* r : controls) {
    const Rect s = r->ScreenRect();
    SCOPED_TRACE(r->gameObject().name());
    // Half a pixel is allowed for rounding in the scaled layout.
    EXPECT_GE(s.yMin(), clearTop - 0.5f);
    EXPECT_LE(s.yMax(), clearBottom + 0.5f);
    EXPECT_GE(s.xMin(), -0.5f);
    EXPECT_LE(s.xMax(), static_cast<float>(c.w) + 0.5f);
    // A control squeezed down to nothing would pass the edge checks, so it must keep some height.
    EXPECT_GT(s.height, 0);
  }
  EXPECT_FLOAT_EQ(shade.ScreenRect().height, static_cast<float>(c.h)) << "the shade reaches over the banner";

  banner.Hide();
  // The layout has to run again before the controls can return to their places.
  UiLayout(world_);
  for (size_t i = 0; i < controls.size(); ++i) {
    const Rect s = controls[i]->ScreenRect();
    EXPECT_FLOAT_EQ(s.y, before[i].y) << controls[i]->gameObject().name() << ": back in place with no banner";
    EXPECT_FLOAT_EQ(s.height, before[i].height);
  }
}

// The smallest landscape size and the portrait size are run with the banner at both edges, the
// larger ones at the bottom.
INSTANTIATE_TEST_SUITE_P(Sizes, BannerClearTest,
                         ::testing::Values(BannerCase{800, 480, AdPosition::kBottom},
                                           BannerCase{1280, 720, AdPosition::kBottom},
                                           BannerCase{2400, 1080, AdPosition::kBottom},
                                           BannerCase{600, 700, AdPosition::kBottom},
                                           BannerCase{800, 480, AdPosition::kTop},
                                           BannerCase{600, 700, AdPosition::kTop}));

}  // namespace
}  // namespace rookshot::testing

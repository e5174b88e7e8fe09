// The UI's per-frame cost: lay out a canvas of widgets and hit-test one
// pointer event.
#include <benchmark/benchmark.h>

#include "platform/host/event_system.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Panels of buttons with labels, the shape of a level-selection screen.
void BM_UiLayoutAndHit(benchmark::State& state) {
  SetLogToStderr(false);
  Screen::SetSize(1280, 720);
  World world;
  EventSystem::Get().Reset();
  GameObject& root = world.CreateGameObject("Canvas");
  auto& canvas = root.AddComponent<Canvas>();
  canvas.scaleMode = "ScaleWithScreenSize";
  canvas.referenceResolution = {800, 480};
  const int widgets = static_cast<int>(state.range(0));
  int clicks = 0;
  GameObject* panel = nullptr;
  for (int i = 0; i < widgets; ++i) {
    // Every fifth widget is a panel; the others are buttons or their labels.
    GameObject& parent = (i % 5 == 0 || panel == nullptr) ? root : *panel;
    GameObject& obj = world.CreateGameObject("W" + std::to_string(i), &parent.transform());
    auto& rect = obj.AddComponent<RectTransform>();
    rect.anchorMin = {0.1f * static_cast<float>(i % 10), 0.1f * static_cast<float>((i / 10) % 10)};
    rect.anchorMax = rect.anchorMin;
    rect.sizeDelta = {60, 30};
    if (i % 5 == 0) {
      panel = &obj;
      obj.AddComponent<Image>().color.a = 0.5f;
    } else if (i % 2 == 1) {
      obj.AddComponent<Image>();
      obj.AddComponent<Button>().clickHooks.push_back([&clicks] { ++clicks; });
    } else {
      obj.AddComponent<Text>().text = "关卡";
    }
  }
  const Vector2 point{640, 360};
  for (auto _ : state) {
    EventSystem::Get().Layout(world);
    benchmark::DoNotOptimize(EventSystem::Get().HandlerAt(point));
  }
  state.SetLabel("widgets laid out and one hit test, per iteration");
  EventSystem::Get().Reset();
  SetLogToStderr(true);
}
BENCHMARK(BM_UiLayoutAndHit)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rookshot

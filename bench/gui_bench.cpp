// One headless immediate-mode GUI pass: controls laid out, input fed, the
// frame ended with its draw data.
#include <benchmark/benchmark.h>

#include "platform/gui.h"
#include "platform/host/frame.h"
#include "platform/host/gui_pass.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Compares GUI cost across a scalable grid of buttons drawn from OnGUI. The benchmark puts one
// grid in a world, runs a whole frame once as set-up, then times repeated GUI passes alone,
// without the rest of the frame.
class ButtonGrid : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BenchButtonGrid";
  static void Declare(TypeDecl<ButtonGrid>& d) { d.Base<Behaviour>(); }
  void OnGUI() override {
    for (int i = 0; i < count; ++i) {
      // Ten buttons a row, with 10 units between neighbours: i = 23 is column 3, row 2, so its
      // corner is at (370, 150).
      const Rect rect{static_cast<float>(10 + (i % 10) * 120), static_cast<float>(10 + (i / 10) * 70), 110, 60};
      if (GUI::Button(rect, "Level", i % 2 == 0 ? "level" : "button")) ++clicks;
    }
  }
  int count = 0;
  int clicks = 0;
};

void BM_ImGuiPass(benchmark::State& state) {
  SetLogToStderr(false);
  Screen::SetSize(1280, 720);
  Input::Reset();
  GUISkin skin("bench");
  // Even-numbered buttons ask for this custom style by name, odd ones for "button".
  skin.customStyles.resize(1);
  skin.customStyles[0].name = "level";
  GUI::SetDefaultSkin(&skin);
  World world;
  world.SetPhaseHandler(FramePhase::kGui, [&world] { GuiPass::Run(world); });
  auto& grid = world.CreateGameObject("grid").AddComponent<ButtonGrid>();
  grid.count = static_cast<int>(state.range(0));
  Input::QueueMouseMove({75, 45});  // hovering the first button
  world.RunFrame(1.0 / 60.0);
  for (auto _ : state) GuiPass::Run(world);
  benchmark::DoNotOptimize(grid.clicks);
  state.counters["controls"] = static_cast<double>(GuiPass::Controls().size());
  // The skin is a local registered by pointer, so it must be unregistered before this function
  // returns.
  GUI::SetDefaultSkin(nullptr);
  GuiPass::Shutdown();
  SetLogToStderr(true);
}
// 50 reaches grid.count through state.range(0), giving five full rows.
BENCHMARK(BM_ImGuiPass)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rookshot

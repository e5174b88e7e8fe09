// Figures for drive scripts: one check against a live world, the way a
// wait-until evaluates it every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/host/automation.h"
#include "platform/world.h"

namespace rookshot {
namespace {

class DriveGauge : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DriveGauge";
  static void Declare(TypeDecl<DriveGauge>& d) { d.Base<Behaviour>().Field("level", &DriveGauge::level); }
  int level = 42;
};

class DriveFiller : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DriveFiller";
  static void Declare(TypeDecl<DriveFiller>& d) { d.Base<Behaviour>().Field("n", &DriveFiller::n); }
  int n = 0;
};

void BM_DriveExpect(benchmark::State& state) {
  TypeRegistry::Get().Add<DriveGauge>();
  TypeRegistry::Get().Add<DriveFiller>();
  World world;
  // ~100 objects: ten roots of nine children, the gauge somewhere inside.
  for (int i = 0; i < 10; ++i) {
    GameObject& root = world.CreateGameObject("group" + std::to_string(i));
    root.AddComponent<DriveFiller>();
    for (int j = 0; j < 9; ++j) {
      GameObject& child = world.CreateGameObject("item" + std::to_string(j), &root.transform());
      child.AddComponent<DriveFiller>();
      if (i == 6 && j == 4) child.AddComponent<DriveGauge>();
    }
  }
  world.RunFrame(1.0 / 60.0);

  // Parsed once; the loop only runs the line.
  const DriveParseResult parsed = DriveScript::Parse("expect @DriveGauge.level == 42\n", "bench.drive");
  if (!parsed.script) {
    state.SkipWithError(parsed.error.c_str());
    return;
  }
  Driver driver(*parsed.script, DriveHost{});
  const DriveCommand& line = parsed.script->Commands().front();
  DriveResult result;
  for (auto _ : state) {
    result = driver.RunCommand(line);
    benchmark::DoNotOptimize(result);
  }
  if (result.kind != DriveResult::Kind::kPassed) state.SkipWithError(result.message.c_str());
  state.counters["ns_per_expect"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DriveExpect);

}  // namespace
}  // namespace rookshot

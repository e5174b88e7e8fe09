// Figures for the engine core: hook dispatch, scheduled calls, handles,
// routines and a whole steady frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Gives the benchmarks one target for each kind of call: a per-frame hook, a method invoked by
// name and a routine. The names declared here must match the strings passed to Invoke,
// InvokeRepeating and StartCoroutine.
class Ticker : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Ticker";
  static void Declare(TypeDecl<Ticker>& d) {
    d.Base<Behaviour>().Method("Ping", &Ticker::Ping).Method("Loop", &Ticker::Loop);
  }
  void Update() override { ++ticks; }
  void Ping() { ++pings; }
  // Never finishes: each resume adds one step and waits again, so a started routine stays a load
  // for the whole run.
  Coroutine Loop() {
    for (;;) {
      ++steps;
      co_await Wait(0);
    }
  }
  int64_t ticks = 0;
  int64_t pings = 0;
  int64_t steps = 0;
};

constexpr double kStep = 1.0 / 60.0;

void BM_UpdateDispatch(benchmark::State& state) {
  World world;
  const auto count = state.range(0);
  for (int64_t i = 0; i < count; ++i) world.CreateGameObject("t").AddComponent<Ticker>();
  // An untimed frame first, to keep one-off work for the new objects out of the figure.
  world.RunFrame(kStep);
  for (auto _ : state) world.RunFrame(kStep);
  // A rate inverted is time per item: 1000 iterations over 10000 behaviours in 0.2 s come out as
  // 20 ns.
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InvokeScheduleAndFire(benchmark::State& state) {
  World world;
  auto& ticker = world.CreateGameObject("t").AddComponent<Ticker>();
  world.RunFrame(kStep);
  for (auto _ : state) {
    ticker.Invoke("Ping", 0);
    world.RunFrame(kStep);
  }
  // The frame around the call is counted in; BM_UpdateDispatch shows it is
  // a few nanoseconds for one behaviour.
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Every iteration schedules one call and runs one frame, so the two counts must agree or the
  // figure would describe work that was not done.
  if (ticker.pings != static_cast<int64_t>(state.iterations())) state.SkipWithError("calls went missing");
}
BENCHMARK(BM_InvokeScheduleAndFire);

void BM_RefResolve(benchmark::State& state) {
  World world;
  Ref<Ticker> ref = &world.CreateGameObject("t").AddComponent<Ticker>();
  for (auto _ : state) {
    // Keeps the compiler from dropping a result that nothing reads.
    benchmark::DoNotOptimize(ref.Get());
  }
  state.counters["ns_per_resolve"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefResolve);

void BM_CoroutineResume(benchmark::State& state) {
  World world;
  const auto count = state.range(0);
  // One object with no Update, so the frame cost is the routines'.
  GameObject& obj = world.CreateGameObject("r");
  auto& owner = obj.AddComponent<Ticker>();
  // Ticker does have an Update, so it is disabled to keep that hook out of the measurement.
  owner.SetEnabled(false);
  for (int64_t i = 0; i < count; ++i) owner.StartCoroutine("Loop");
  world.RunFrame(kStep);
  for (auto _ : state) world.RunFrame(kStep);
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CoroutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrame(benchmark::State& state) {
  World world;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 1000; ++i) {
    auto& t = world.CreateGameObject("t").AddComponent<Ticker>();
    // Over 1000 objects this makes 250 with a repeating call, 250 with a routine and 500 with
    // Update alone.
    if (i % 4 == 0) t.InvokeRepeating("Ping", 0.1f, 0.1f);
    if (i % 4 == 1) t.StartCoroutine("Loop");
    tickers.push_back(&t);
  }
  // Two seconds of game time, enough for the 0.1 s repeats to fire many times before counting
  // begins.
  for (int i = 0; i < 120; ++i) world.RunFrame(kStep);  // let every buffer reach its size
  // The counter covers the whole process, so it is read after set-up and warm-up, and only the
  // difference is reported.
  const int64_t before = bench::AllocationCount();
  for (auto _ : state) world.RunFrame(kStep);
  const int64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rookshot

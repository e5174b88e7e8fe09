// Figures for keyframe animation: a flock of crows sampled in one animation
// phase.
#include <benchmark/benchmark.h>

#include "platform/anim.h"
#include "platform/host/register.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// A root with a body and two wings; the one loop clip moves all three.
AnimationClip MakeFlap() {
  AnimationClip clip("flap", 0.6f);
  clip.wrapMode = WrapMode::kLoop;
  for (int k = 0; k <= 4; ++k) {
    const float t = 0.15f * static_cast<float>(k);
    const float s = (k % 2 == 0) ? 1.0f : -1.0f;
    clip.AddPositionKey("Body", t, {0, 0.05f * s, 0});
    clip.AddEulerKey("Body/WingL", t, {0, 0, 35 * s});
    clip.AddEulerKey("Body/WingR", t, {0, 0, -35 * s});
    clip.AddScaleKey("Body", t, {1, 1 + 0.02f * s, 1});
  }
  return clip;
}

void BM_AnimSample(benchmark::State& state) {
  SetLogToStderr(false);
  Time::Reset();
  World world;
  InstallAnimation(world);
  const AnimationClip flap = MakeFlap();
  const auto count = state.range(0);
  for (int64_t i = 0; i < count; ++i) {
    GameObject& crow = world.CreateGameObject("Crow");
    GameObject& body = world.CreateGameObject("Body", &crow.transform());
    world.CreateGameObject("WingL", &body.transform());
    world.CreateGameObject("WingR", &body.transform());
    auto& anim = crow.AddComponent<Animation>();
    anim.AddClip(flap);
    anim.Play("flap");
    anim["flap"].time = 0.01f * static_cast<float>(i);  // out of step, as a real flock
  }
  Time::deltaTime = 1.0f / 60.0f;
  StepAnimation(world);  // binds the paths
  for (auto _ : state) StepAnimation(world);
  state.counters["ns_per_crow"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetLogToStderr(true);
}
BENCHMARK(BM_AnimSample)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rookshot

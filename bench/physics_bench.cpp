// One physics step of a level: 200 crows (a trigger and a body each, most
// kinematic on patrol, some falling), ground, and 20 bullets in flight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/host/register.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

void BM_PhysicsStep(benchmark::State& state) {
  SetLogToStderr(false);
  Time::Reset();
  {
    World world;
    InstallPhysics(world);
    GameObject& ground = world.CreateGameObject("Ground");
    ground.SetTag("terrain");
    auto& terrain = ground.AddComponent<TerrainCollider>();
    terrain.SetEnabled(false);
    terrain.width = terrain.length = 200;
    terrain.resolution = 33;
    terrain.heights.resize(33 * 33);
    for (size_t i = 0; i < terrain.heights.size(); ++i) terrain.heights[i] = std::sin(static_cast<float>(i) * 0.3f);
    terrain.SetEnabled(true);
    ground.transform().SetPosition({-100, -2, -100});

    const int crows = static_cast<int>(state.range(0));
    std::vector<Transform*> flying;
    for (int i = 0; i < crows; ++i) {
      GameObject& crow = world.CreateGameObject("Crow");
      crow.transform().SetPosition({static_cast<float>(i % 20) * 4 - 40, 5 + static_cast<float>(i / 20), 30});
      auto& trigger = crow.AddComponent<SphereCollider>();
      trigger.isTrigger = true;
      auto& body = crow.AddComponent<Rigidbody>();
      // One in ten is dead and falls; the rest patrol.
      body.isKinematic = i % 10 != 0;
      if (body.isKinematic) flying.push_back(&crow.transform());
    }
    std::vector<Transform*> bullets;
    for (int i = 0; i < 20; ++i) {
      // Small trigger spheres, as the kit makes them; shapes are read when
      // a collider is enabled.
      GameObject& bullet = world.CreateGameObject("Bullet");
      auto& shape = bullet.AddComponent<SphereCollider>();
      shape.SetEnabled(false);
      shape.radius = 0.02f;
      shape.isTrigger = true;
      shape.SetEnabled(true);
      bullets.push_back(&bullet.transform());
    }

    int step = 0;
    for (auto _ : state) {
      state.PauseTiming();
      ++step;
      for (size_t i = 0; i < flying.size(); ++i) flying[i]->Translate(Vector3{std::sin(step * 0.1f + i), 0, std::cos(step * 0.1f + i)} * 0.05f, true);
      for (size_t i = 0; i < bullets.size(); ++i) {
        // 300 units/s toward the flock, restarting at the gun.
        const float z = static_cast<float>((step + i * 7) % 12) * 6;
        bullets[i]->SetPosition({static_cast<float>(i) * 4 - 40, 5 + static_cast<float>(i % 10), z});
      }
      state.ResumeTiming();
      StepPhysics(world);
    }
  }
  SetLogToStderr(true);
}
BENCHMARK(BM_PhysicsStep)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rookshot

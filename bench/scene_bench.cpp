// Reading, checking and building a scene of 1 000 objects.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/assets.h"
#include "platform/host/engine_types.h"
#include "platform/host/scene_manager.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Times how long a SceneManager takes to load a generated YAML scene into a live World. Roost is
// the test component whose declared fields the loader fills from that YAML. The benchmark writes a
// large and an empty scene to a temporary directory, lists both as builds, then alternates between
// them, with the timer running only for the large one.
class Roost : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Roost";
  // These names are the keys written under "fields" in the generated scene, so a rename here needs
  // the same change in the text below.
  static void Declare(TypeDecl<Roost>& d) {
    d.Base<Behaviour>()
        .Field("height", &Roost::height)
        .Field("label", &Roost::label)
        .Field("next", &Roost::next)
        .Field("spots", &Roost::spots);
  }
  float height = 0;
  std::string label;
  Ref<GameObject> next;
  std::vector<Vector3> spots;
};

void BM_LoadScene(benchmark::State& state) {
  const int64_t count = state.range(0);
  SetLogToStderr(false);
  RegisterEngineTypes(TypeRegistry::Get());
  TypeRegistry::Get().Add<Roost>();
  // mkdtemp replaces the Xs in place, so the template must be a writable array, not a string
  // literal.
  char dir[] = "/tmp/rookshot-bench-XXXXXX";
  const std::string root = mkdtemp(dir);
  std::filesystem::create_directories(root + "/scenes");
  std::filesystem::create_directories(root + "/prefabs");
  {
    // Ten groups of a hundred: roots with children, each with one component
    // of four fields, one of them a reference.
    std::ofstream out(root + "/scenes/Big.yaml");
    out << "objects:\n";
    const int64_t groups = 10;
    for (int64_t g = 0; g < groups; ++g) {
      out << "  - name: Group" << g << "\n    transform: {position: [" << g << ", 0, 0]}\n    children:\n";
      // The group's root counts as one of its objects: for 1000, each group gets 1000 / 10 - 1 =
      // 99 children plus the root. A count that is not a multiple of ten loses its remainder.
      for (int64_t i = 0; i < count / groups - 1; ++i) {
        out << "      - name: Crow" << i << "\n        transform: {position: [0, " << i << ", 1]}\n"
            << "        components:\n          - type: Roost\n            fields: {height: " << i
            << ".5, label: perch, next: /Group" << g << ", spots: [[0, 1, 2], [3, 4, 5]]}\n";
      }
    }
  }
  // The temporary stream closes at the end of this statement, and the block above closed the large
  // file, so both are on disk before the first load.
  std::ofstream(root + "/scenes/Empty.yaml") << "objects: []\n";
  BuildList builds;
  builds.Add({"Big", 0, root + "/scenes/Big.yaml"});
  builds.Add({"Empty", 1, root + "/scenes/Empty.yaml"});
  World world;
  SceneManager scenes(world, builds, root);
  size_t objects = 0;
  for (auto _ : state) {
    if (!scenes.LoadSceneNow("Big")) state.SkipWithError("the scene did not load");
    state.PauseTiming();
    // Counted while the large scene is still loaded and the timer is stopped.
    objects = world.ObjectCount();
    // Unloading is not part of the figure.
    scenes.LoadSceneNow("Empty");
    world.RunFrame(1.0 / 60.0);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rookshot

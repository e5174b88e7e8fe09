// rookshot-bench-render: the game's frame in a window (world, scene, 3D
// view, UI, GUI pass) on the benchmark scene, with the figures to hold
// beside the bare GL program (bare_gl.cpp).
//
//   rookshot-bench-render [--frames N] [--size WxH] [--scene FILE] [--dump FILE] [--views] [--no-shadows]
//                         [--screenshot PNG]
//   rookshot-bench-render --game [--frames N] [--size WxH] [--dump DIR] [--screenshot DIR]
//   rookshot-bench-render --latency [--size WxH]
//
// Prints frame ms (median, 99th percentile), draw calls and submitted
// triangles, start-up to the first presented frame and resident memory.
// --dump writes every drawn mesh with its instances for the bare program;
// --views also reports the submitted triangles looking every way round;
// --screenshot saves the last timed frame, to look at.
// --game runs the game itself instead (render_game.h): start-up to the
// splash, the main scene's background load, then each field in play
// unzoomed and zoomed, a geometry file and a screenshot a view into DIR.
// --latency counts the frames from an input (a menu tap, a drag, a fire
// press) pushed into the window's event queue until its effect is drawn.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "content/content.h"
#include "geometry_dump.h"
#include "platform/assets.h"
#include "platform/backend/sdl/window_backend.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/host/engine_types.h"
#include "platform/host/event_system.h"
#include "platform/host/frame.h"
#include "platform/host/frame_clock.h"
#include "platform/host/gui_pass.h"
#include "platform/host/register.h"
#include "platform/host/scene_manager.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"
#include "platform/type_info.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "render_game.h"
#include "render_scene.h"
#include "render_stats.h"

namespace rookshot {
namespace {

// Every mesh renderer as mesh + colour + model matrix, grouped so the bare
// program draws each group in one instanced call.
void Dump(World& world, const std::string& path) {
  struct Group {
    const Mesh* mesh;
    Color color;
    std::vector<Matrix4x4> models;
  };
  std::map<std::pair<const Mesh*, const Material*>, Group> groups;
  for (Component* c : world.FindObjectsOfType(TypeOf<MeshRenderer>())) {
    const auto* r = static_cast<const MeshRenderer*>(c);
    if (!r->mesh || r->material() == nullptr) continue;
    auto& g = groups.try_emplace({r->mesh.Get(), r->material()}, Group{r->mesh.Get(), r->material()->color, {}}).first->second;
    g.models.push_back(r->transform().localToWorldMatrix());
  }
  std::vector<SubmittedDraw> draws;
  for (const auto& [key, g] : groups) {
    SubmittedDraw& d = draws.emplace_back();
    d.positions = g.mesh->positions;
    d.normals = g.mesh->normals;
    d.indices = g.mesh->indices;
    d.color = g.color;
    d.models = g.models;
  }
  bench::WriteSceneGeometry(draws, path);
}

int Run(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  int frames = 600;
  int width = 1280;
  int height = 720;
  bool views = false;
  bool game = false;
  bool latency = false;
  bool shadows = true;
  std::string scene = std::string(ROOKSHOT_ASSET_DIR) + "/scenes/bench_render.yaml";
  std::string dump;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--frames" && more) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--size" && more && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
    } else if (arg == "--scene" && more) {
      scene = argv[++i];
    } else if (arg == "--dump" && more) {
      dump = argv[++i];
    } else if (arg == "--game") {
      game = true;
    } else if (arg == "--latency") {
      latency = true;
    } else if (arg == "--views") {
      views = true;
    } else if (arg == "--no-shadows") {
      shadows = false;
    } else if (arg == "--screenshot" && more) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--frames N] [--size WxH] [--scene FILE] [--dump FILE] [--views] [--no-shadows] "
                   "[--screenshot PNG]\n       %s --game [--frames N] [--size WxH] [--dump DIR] [--screenshot DIR]\n"
                   "       %s --latency [--size WxH]\n",
                   argv[0], argv[0], argv[0]);
      return 2;
    }
  }
  if (game) return bench::RunGameViews({frames, width, height, dump, screenshot}, processStart);
  if (latency) return bench::RunLatency({frames, width, height, {}, {}});
  SetLogToStderr(false);
  content::RegisterAll();
  bench::RegisterRenderBenchAssets();
  RegisterEngineTypes(TypeRegistry::Get());
  RegisterUiTypes(TypeRegistry::Get());
  RegisterMediaTypes(TypeRegistry::Get());

  WindowConfig config;
  config.width = width;
  config.height = height;
  config.vsync = false;
  config.shadows = shadows;
  config.keepFrames = !screenshot.empty();
  std::string error;
  auto window = WindowBackend::Open(config, &error);
  if (!window) {
    std::fprintf(stderr, "rookshot-bench-render: %s\n", error.c_str());
    return WindowBackend::kNoDisplayStatus;
  }
  World world;
  BuildList builds;
  builds.Add({"bench", 0, scene});
  SceneManager scenes(world, builds, ROOKSHOT_ASSET_DIR);
  window->Install(world, nullptr);
  world.SetPhaseHandler(FramePhase::kGui, [&world] {
    UiUpdate(world);
    GuiPass::Run(world);
  });
  if (!scenes.LoadSceneNow("bench")) return 2;

  FrameClock clock = FrameClock::Fixed();
  std::vector<double> ms;
  std::vector<int64_t> triangles;
  int drawCalls = 0;
  double firstFrameMs = 0;
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    world.RunFrame(clock.NextFrame());
    window->Present();
    const auto end = std::chrono::steady_clock::now();
    if (i == 0) firstFrameMs = std::chrono::duration<double, std::milli>(end - processStart).count();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    triangles.push_back(window->LastFrame().sceneTriangles);
    drawCalls = window->LastFrame().drawCalls;
  }
  bench::PrintFrameFigures("rookshot", ms, firstFrameMs, drawCalls, triangles);
  // Written after the timing: the file is for the bare program, not part of
  // start-up. Nothing in the scene moves, so it holds what was drawn.
  if (!dump.empty()) Dump(world, dump);
  if (!screenshot.empty() && !window->SaveScreenshot(screenshot, &error)) {
    std::fprintf(stderr, "rookshot-bench-render: %s\n", error.c_str());
  }

  if (views) {
    // Every way round from the camera: culling and the far levels keep each
    // view small.
    Camera* camera = Camera::Main();
    int64_t worst = 0;
    for (int yaw = 0; yaw < 360; yaw += 30) {
      camera->transform().SetEulerAngles({4, static_cast<float>(yaw), 0});
      world.RunFrame(clock.NextFrame());
      window->Present();
      std::printf("view yaw %3d: %lld triangles submitted\n", yaw, static_cast<long long>(window->LastFrame().sceneTriangles));
      worst = std::max(worst, window->LastFrame().sceneTriangles);
    }
    std::printf("views: at most %lld triangles submitted\n", static_cast<long long>(worst));
  }
  for (GameObject* root : world.Roots()) world.DestroyImmediate(*root);
  return 0;
}

}  // namespace
}  // namespace rookshot

int main(int argc, char** argv) { return rookshot::Run(argc, argv); }

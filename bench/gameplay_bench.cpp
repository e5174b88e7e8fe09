// One frame of the main game in play, headless, brought up the way the
// program starts it: the shipped scenes from the splash on, ads idle, the
// frame and its GUI phase wired as the program wires them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ads/ads_manager.h"
#include "alloc_counter.h"
#include "app/wiring.h"
#include "frontend/menu_controller.h"
#include "game/prefs_keys.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_play_btn_handler.h"
#include "gameplay/kill_label.h"
#include "gameplay/patrol_behavior.h"
#include "platform/ads.h"
#include "platform/anim.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/gui.h"
#include "platform/host/scene_manager.h"
#include "platform/host/settings.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr double kStep = 1.0 / 60.0;
const std::string kAssets = ROOKSHOT_ASSET_DIR;

// The game from the splash to a level in play, torn down as the program
// ends it.
class Game {
 public:
  explicit Game(benchmark::State& state) : state_(state) {
    SetLogToStderr(false);
    RegisterEverything();
    ResetProcessState();
    Random::InitState(1);
    Application::SetHeadless(true);
    Screen::SetSize(1280, 720);
    Prefs::Install(std::make_unique<PrefsStore>());
    // A returning player who has accepted the policy and opened every level.
    Prefs::SetInt(keys::kFirstTimePP, 1);
    Prefs::SetInt(keys::kFirstTimePrivacyPolicy, 1);
    Prefs::SetInt(keys::kUnlockLevel, 6);
    AdsConfig ads = AdsConfig::FromSettings(Settings::FromFile(kAssets + "/settings.ini", nullptr).value_or(Settings{}));
    std::string error;
    ads.ApplyFlag("latency-ms=0,init-latency-ms=0", &error);
    AdsSdk::Configure(ads);

    world_ = std::make_unique<World>();
    // The figure is the frame's work without the store's commit.
    InstallFrame(*world_, {.saveEachFrame = false});
    auto builds = BuildList::Load(kAssets + "/build.yaml", &error);
    if (!builds) {
      state_.SkipWithError(error.c_str());
      return;
    }
    scenes_ = std::make_unique<SceneManager>(*world_, *builds, kAssets);
    if (!scenes_->LoadSceneNow(builds->Startup())) {
      state_.SkipWithError("the start-up scene did not load");
      return;
    }
    // The splash hands over to the main scene; the ads SDK answers from
    // its own thread, so the wait is in real time as well as in frames.
    for (int i = 0; i < 3000 && !(scenes_->ActiveSceneName() == "All_In_One" && AdsManager::isAdmobInit &&
                                  GameController::instance.Get() != nullptr);
         ++i) {
      world_->RunFrame(kStep);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (GameController::instance.Get() == nullptr || !AdsManager::isAdmobInit) {
      state_.SkipWithError("the main menu did not come up with the ads ready");
      world_.reset();
    }
  }

  ~Game() {
    if (world_) {
      for (GameObject* root : world_->Roots()) world_->DestroyImmediate(*root);
    }
    scenes_.reset();
    world_.reset();
    ResetProcessState();
    SetLogToStderr(true);
  }

  bool ok() const { return world_ != nullptr; }
  World& world() { return *world_; }

  // Level 6 as the level screen's play button starts it.
  void StartLevel6() {
    MenuController::selectedLevel = 6;
    GameController::instance.Get()->Level_6();
    levelTime_ = GamePlayBtnHandler::TotalTimeGiven;
  }

  // Past the Starts, and long enough for every buffer to reach its size and
  // every perched crow to have played each of its idle clips once.
  void Settle(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) Frame();
    if (!InPlay()) state_.SkipWithError("the level is not in play");
  }

  // One frame; the countdown is wound back before it runs out, so the run
  // stays in play however long the measurement takes.
  void Frame() {
    if (GamePlayBtnHandler::TotalTimeGiven < levelTime_ * 0.5f) GamePlayBtnHandler::TotalTimeGiven = levelTime_;
    world_->RunFrame(kStep);
  }

  bool InPlay() const {
    return !GamePlayBtnHandler::isFail && !GamePlayBtnHandler::isPause && !GamePlayBtnHandler::isComplete &&
           !GamePlayBtnHandler::isCompleteLast && DummyTarget::noOfDeath == 0;
  }

  // Measures frames with the allocation count alongside.
  void Measure() {
    // Pictures still being made on their own threads are no frame's
    // allocations.
    Assets::WaitForBackground();
    const int64_t before = bench::AllocationCount();
    for (auto _ : state_) Frame();
    const int64_t allocations = bench::AllocationCount() - before;
    state_.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state_.iterations()));
    if (!InPlay()) state_.SkipWithError("the level left play while measured");
  }

 private:
  benchmark::State& state_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneManager> scenes_;
  float levelTime_ = 0;
};

void BM_GameplayFrameLevel6(benchmark::State& state) {
  Game game(state);
  if (!game.ok()) return;
  game.StartLevel6();
  // The slowest idle cycle there: first change at 5 s, then every 7 s.
  game.Settle(13);
  state.counters["crows"] = static_cast<double>(game.world().FindObjectsOfType(TypeOf<DummyTarget>()).size());
  game.Measure();
}
BENCHMARK(BM_GameplayFrameLevel6)->Unit(benchmark::kMicrosecond);

// Level 6 with its crow group replaced by `count` crows in the level's mix
// (of every 11: five perched, four flying, two startle), each in its own
// cell of a grid over the field, flyers on a loop inside their cell, so
// no two crows ever touch.
void BM_GameplayFrameCrows(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Game game(state);
  if (!game.ok()) return;
  game.StartLevel6();
  GameController& controller = *GameController::instance.Get();
  World& world = game.world();
  if (GameObject* group = controller.CrowInstantiateObj.Get()) world.Destroy(*group);
  world.RunFrame(kStep);

  const Prefab* perched = Assets::Find<Prefab>("Crow");
  const Prefab* flying = Assets::Find<Prefab>("Crow_Flying");
  const Prefab* startle = Assets::Find<Prefab>("Crow_Startle");
  if (perched == nullptr || flying == nullptr || startle == nullptr) {
    state.SkipWithError("a crow prefab is missing");
    return;
  }
  GameObject& group = world.CreateGameObject("CrowGroup_Bench");
  constexpr float kCell = 6;
  constexpr float kLoop = 1.5f;
  int side = 1;
  while (side * side < count) ++side;
  for (int i = 0; i < count; ++i) {
    const int kind = i % 11;
    const Prefab& prefab = kind < 5 ? *perched : kind < 9 ? *flying : *startle;
    const Vector3 centre{(static_cast<float>(i % side) - static_cast<float>(side) * 0.5f) * kCell,
                         8 + static_cast<float>(i % 3), 20 + static_cast<float>(i / side) * kCell};
    GameObject* crow = Instantiate(prefab, centre, Quaternion::Euler({0, static_cast<float>(i * 37 % 360), 0}));
    if (crow == nullptr) {
      state.SkipWithError("a crow did not instantiate");
      return;
    }
    crow->transform().SetParent(&group.transform());
    crow->SetName("Crow_" + std::to_string(i + 1));
    if (kind < 5) continue;
    GameObject& loop = world.CreateGameObject("Loop_" + std::to_string(i + 1), &group.transform());
    auto* patrol = crow->GetComponent<PatrolBehavior>();
    for (int p = 0; p < 4; ++p) {
      const float x = (p == 1 || p == 2) ? kLoop : -kLoop;
      const float z = p >= 2 ? kLoop : -kLoop;
      GameObject& point = world.CreateGameObject("P" + std::to_string(p), &loop.transform());
      point.transform().SetPosition(centre + Vector3{x, p % 2 == 0 ? 0.3f : -0.3f, z});
      patrol->patrolPoints.emplace_back(&point.transform());
    }
  }
  controller.CrowInstantiateObj = &group;
  DummyTarget::TotalNoOfCrow = count;
  RefreshKillLabel();
  // The prefab's idle cycle: first change at 5 s, then every 5 s.
  game.Settle(11);
  state.counters["crows"] = static_cast<double>(world.FindObjectsOfType(TypeOf<DummyTarget>()).size());
  game.Measure();
}
BENCHMARK(BM_GameplayFrameCrows)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rookshot

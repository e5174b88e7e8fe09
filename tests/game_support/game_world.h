// The main game on a headless world: every engine and game type, a few
// made-up assets, the test scenes under game_support/assets (a start-up
// scene, the privacy gate and a small main scene), fresh shared state and a
// fresh preferences store for every test, and a runner for drive scripts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "app/drive_modules.h"
#include "app/game_state.h"
#include "app/game_types.h"
#include "app/wiring.h"
#include "audio/my_audio_settings.h"
#include "audio/play_sound.h"
#include "frontend/menu_controller.h"
#include "frontend/static_game_value.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_play_btn_handler.h"
#include "platform/ads.h"
#include "platform/anim.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/host/automation.h"
#include "platform/host/engine_types.h"
#include "platform/host/scene_manager.h"
#include "platform/host/service_clock.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot::testing {

inline const std::string kGameAssets = ROOKSHOT_GAME_TEST_ASSETS;

// The program's tables and hooks, and a few made-up assets in place of the
// generated content, once per process.
inline void RegisterGameOnce() {
  RegisterEverything({.content = false});
  static const bool done = [] {
    for (const char* clip : {"menu_music", "play_music"}) {
      Assets::Make<AudioClip>(clip, 8000, 1, std::vector<float>(8000 * 30, 0.1f));
    }
    for (const char* clip : {"click", "cry_a", "cry_b", "caw_a", "caw_b"}) {
      Assets::Make<AudioClip>(clip, 8000, 1, std::vector<float>(800, 0.1f));
    }
    for (const char* name : {"idle1", "idle2", "idle3", "fly", "inAirDeathGoToFall", "groundedDeath"}) {
      auto clip = std::make_unique<AnimationClip>(name, 1.0f);
      // Live clips loop; a death clip holds its last pose.
      if (std::string(name).find("Death") == std::string::npos) {
        clip->loop = true;
      } else {
        clip->wrapMode = AnimationClip::WrapMode::kClamp;
      }
      Assets::Add(std::move(clip));
    }
    for (const char* sky : {"sky_a", "sky_b", "sky_c"}) {
      auto material = std::make_unique<Material>(sky);
      material->shader = "skybox";
      Assets::Add(std::move(material));
    }
    const Texture& pixels = Assets::Make<Texture>("test_pixels", 4, 4, std::vector<uint8_t>(64, 255));
    for (const char* sprite : {"locked", "open_1", "open_2", "open_3", "open_4", "open_5", "open_6"}) {
      Assets::Make<Sprite>(sprite, &pixels, Rect{0, 0, 4, 4});
    }
    return true;
  }();
  (void)done;
}

class GameWorldTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  GameWorldTest() {
    SetLogToStderr(false);
    RegisterGameOnce();
    ResetServices();
    Prefs::Install(std::make_unique<PrefsStore>());
    MakeWorld();
  }
  ~GameWorldTest() override {
    EndWorld();
    ResetProcessState();
    SetLogToStderr(true);
  }

  // As a new process starts, with no preferences store: headless, seeded,
  // the ads configured with short latencies.
  static void ResetServices() {
    ResetProcessState();
    Application::SetHeadless(true);
    // Fixed steps, as in a drive run: the ads answer on the game clock.
    ServiceClock::UseGameClock(true);
    Random::InitState(1);
    AdsConfig ads;
    ads.bannerUnitId = "ca-app-pub-0000000000000000/1111111111";
    ads.interstitialUnitId = "ca-app-pub-0000000000000000/2222222222";
    ads.latencyMs = 5;
    ads.initLatencyMs = 1;
    AdsSdk::Configure(ads);
  }

  // A new world with the program's frame and the test scenes, as a program
  // start would make it.
  void MakeWorld() {
    world_ = std::make_unique<World>();
    InstallFrame(*world_);
    BuildList builds;
    for (const char* name : {"Splash", "PrivacyPolicyScene", "All_In_One"}) {
      builds.Add({name, static_cast<int>(builds.Scenes().size()), kGameAssets + "/scenes/" + name + ".yaml"});
    }
    scenes_ = std::make_unique<SceneManager>(*world_, std::move(builds), kGameAssets);
    driveScenes_ = std::make_unique<SceneManagerDriveScenes>(*scenes_);
  }
  void EndWorld() {
    if (world_) {
      for (GameObject* root : world_->Roots()) world_->DestroyImmediate(*root);
    }
    driveScenes_.reset();
    scenes_.reset();
    world_.reset();
    AdsSdk::Reset();
    MainLoop::Clear();
  }

  void Load(const std::string& scene) { ASSERT_TRUE(scenes_->LoadSceneNow(scene)) << scene; }

  void Frame() { world_->RunFrame(kStep); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }
  // Frames until the SDK is ready, a few at its latencies here.
  void WaitForAds() {
    for (int i = 0; i < 60 && !AdsManager::isAdmobInit; ++i) Frame();
    ASSERT_TRUE(AdsManager::isAdmobInit);
  }

  DriveHost Host() {
    return DriveHost{[this] { Frame(); }, kStep, driveScenes_.get()};
  }
  // Runs a script the way the game does: its leading `pref` lines first,
  // then `scene` loads, then the rest. The lines it printed come back.
  std::vector<std::string> Drive(const std::string& text, const std::string& scene, int* status) {
    DriveParseResult parsed = DriveScript::Parse(text, "t.drive");
    if (!parsed.script) {
      ADD_FAILURE() << parsed.error;
      return {};
    }
    Driver driver(*parsed.script, Host());
    driver.ApplyLeadingPrefs();
    Load(scene);
    std::ostringstream out;
    *status = driver.Run(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // A script file of `folder`, started in the scene named on its first
  // line ("# scene: NAME"); every check must hold.
  void DriveFile(const std::string& path) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string first;
    std::getline(std::istringstream(text.str()) >> std::ws, first);
    const std::string tag = "# scene: ";
    ASSERT_EQ(first.rfind(tag, 0), 0u) << path << " must start with \"" << tag << "NAME\"";
    int status = 2;
    const std::vector<std::string> lines = Drive(text.str(), first.substr(tag.size()), &status);
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    if (std::getenv("ROOKSHOT_SHOW_DRIVE") != nullptr) std::fputs(all.c_str(), stderr);
    EXPECT_EQ(status, 0) << all;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" 0 failed"), std::string::npos) << all;
  }

  template <typename T>
  T& One() {
    T* found = world_->FindObjectOfType<T>();
    if (found == nullptr) throw std::runtime_error(std::string("no live ") + T::kTypeName);
    return *found;
  }
  // An object by its path from a root ("Canvas_Menu/Panel_Level"), active or not.
  GameObject& Obj(const std::string& path) {
    const std::string root = path.substr(0, path.find('/'));
    for (GameObject* obj : world_->Roots()) {
      if (obj->name() != root) continue;
      if (root == path) return *obj;
      if (Transform* t = obj->transform().Find(path.substr(root.size() + 1))) return t->gameObject();
    }
    throw std::runtime_error("no object " + path);
  }

  LogCapture log_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<SceneManagerDriveScenes> driveScenes_;
};

// The drive scripts of a folder, one test each.
inline std::vector<std::string> DriveScriptsIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".drive") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Test names from the script names.
inline std::string ScriptName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace rookshot::testing

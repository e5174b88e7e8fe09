// A folder of scene and prefab files written by the test, a build list, and
// a component type with a field of every kind.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets.h"
#include "platform/host/engine_types.h"
#include "platform/host/scene_manager.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace rookshot::testing {

// Gives scene tests a throwaway folder, two component types to name in YAML, and a world with a
// scene manager over it. Crow and Perch bind string names to their members in Declare, and the
// fixture's constructor adds both types to the registry so scene text can refer to them. A test
// writes its files, then calls Start, which builds the world and then the manager on top of it.
// Frames and FirstProblem dereference those two pointers, so they need Start, or the same setup by
// hand, first.
class Crow : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Crow";
  static void Declare(TypeDecl<Crow>& d) {
    d.Base<Behaviour>()
        .Field("speed", &Crow::speed)
        .Field("count", &Crow::count)
        .Field("alive", &Crow::alive)
        .Field("label", &Crow::label)
        .Field("home", &Crow::home)
        .Field("uv", &Crow::uv)
        .Field("facing", &Crow::facing)
        .Field("tint", &Crow::tint)
        .Field("target", &Crow::target)
        .Field("buddy", &Crow::buddy)
        .Field("flock", &Crow::flock)
        .Field("waypoints", &Crow::waypoints)
        .Field("skin", &Crow::skin)
        .Field("calls", &Crow::calls)
        .Field("egg", &Crow::egg)
        .Field("prices", &Crow::prices)
        .Field("onTap", &Crow::onTap)
        .Method("Caw", &Crow::Caw)
        .Method("Hop", &Crow::Hop)
        .Method("Glide", &Crow::Glide);
  }
  void Caw() {}
  // The int parameter lets a handler entry such as Crow.Hop(3) carry a whole number; Glide does
  // the same for a float.
  void Hop(int) {}
  void Glide(float) {}
  void Awake() override { awakeCount++; }

  float speed = 1;
  int count = 0;
  bool alive = true;
  std::string label;
  Vector3 home;
  Vector2 uv;
  Quaternion facing;
  Color tint;
  Ref<GameObject> target;
  Ref<Crow> buddy;
  std::vector<Ref<Crow>> flock;
  std::vector<Ref<Transform>> waypoints;
  AssetRef<Texture> skin;
  std::vector<AssetRef<AudioClip>> calls;
  AssetRef<Prefab> egg;
  std::vector<int> prices;
  std::vector<MethodBinding> onTap;
  // Shared by all Crow instances and kept between tests in one process, so the fixture sets it
  // back to 0.
  static inline int awakeCount = 0;
};

class Perch : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Perch";
  static void Declare(TypeDecl<Perch>& d) { d.Base<Behaviour>().Field("height", &Perch::height); }
  float height = 0;
};

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    SetLogToStderr(false);
    // mkdtemp writes the generated suffix over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/rookshot-scenes-XXXXXX";
    root_ = mkdtemp(dir);
    std::filesystem::create_directories(root_ + "/scenes");
    std::filesystem::create_directories(root_ + "/prefabs");
    RegisterEngineTypes(TypeRegistry::Get());
    TypeRegistry::Get().Add<Crow>();
    TypeRegistry::Get().Add<Perch>();
    Assets::Make<Texture>("crow_feathers", 4, 4);
    Assets::Make<AudioClip>("caw", 22050, 1);
    Assets::Make<AudioClip>("croak", 22050, 1);
    Crow::awakeCount = 0;
  }
  ~SceneTest() override {
    // The manager was built on a reference to the world, so it goes first; the assets are cleared
    // once neither is left.
    manager_.reset();
    world_.reset();
    Assets::Clear();
    std::filesystem::remove_all(root_);
    SetLogToStderr(true);
  }

  void Write(const std::string& relative, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight away.
    std::ofstream(root_ + "/" + relative) << text;
  }
  // The build list of the named scenes (scenes/NAME.yaml each), then the manager.
  SceneManager& Start(const std::vector<std::string>& scenes) {
    BuildList builds;
    for (const auto& name : scenes) {
      // The index is the list size before the add, so Start({"Small", "Big"}) gives Small 0 and
      // Big 1.
      builds.Add({name, static_cast<int>(builds.Scenes().size()), root_ + "/scenes/" + name + ".yaml"});
    }
    world_ = std::make_unique<World>();
    manager_ = std::make_unique<SceneManager>(*world_, std::move(builds), root_);
    return *manager_;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->RunFrame(1.0 / 60.0);
  }
  // The first problem the check finds, without the folder prefix.
  std::string FirstProblem() {
    auto problem = manager_->CheckAll();
    if (!problem) return "";
    std::string text = *problem;
    const std::string prefix = root_ + "/";
    // Strips the folder at the very start of the text only; a full path later in the message
    // stays.
    if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
    return text;
  }

  std::string root_;
  LogCapture log_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneManager> manager_;
};

}  // namespace rookshot::testing

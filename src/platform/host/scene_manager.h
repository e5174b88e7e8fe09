// The scene manager and the build list, as the host makes and drives them:
// the build list read at start-up, the check of every content file, loads
// at once (start-up, tools) and the scene-loads phase of the frame.
// Components load scenes through the shortcuts of platform/scene_manager.h.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_manager.h"

namespace rookshot {

class GameObject;
class Prefab;
class World;

// Scene, prefab and build list files are read whole up to this size, a
// hundred times the largest the game ships.
inline constexpr size_t kMaxContentFileBytes = size_t{16} << 20;

struct SceneEntry {
  std::string name;
  int index = 0;
  std::string file;  // full path
};

// assets/build.yaml: every scene of the game with its index.
class BuildList {
 public:
  // Reads the list; problems come back as "file:line:column: message".
  static std::optional<BuildList> Load(const std::string& path, std::string* error);
  const SceneEntry* Find(std::string_view name) const;
  const SceneEntry* At(int index) const;
  const std::vector<SceneEntry>& Scenes() const { return scenes_; }
  // The scene the game starts in ("startup:" in the file; else the first),
  // and the one --classic starts in ("classic:"; empty when there is none).
  const std::string& Startup() const { return startup_; }
  const std::string& Classic() const { return classic_; }
  void Add(SceneEntry entry) { scenes_.push_back(std::move(entry)); }
  // "list:line:column" where the list names a scene's file, for problems
  // with the file itself; empty for an entry added in code.
  std::string FilePlace(std::string_view name) const;

 private:
  std::vector<SceneEntry> scenes_;
  std::map<std::string, std::string, std::less<>> filePlaces_;
  std::string startup_;
  std::string classic_;
};

class SceneManager {
 public:
  // Uses `world` for objects and the build list for names; installs itself
  // as the world's scene-loads phase. One at a time.
  SceneManager(World& world, BuildList buildList, std::string assetRoot);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  static SceneManager* Current();

  // Reads every scene and prefab of the build list and checks them against
  // the component declarations; the first problem as "file:line:column:
  // message", or nothing. A scene file that does not exist is a problem at
  // its line in the build list.
  std::optional<std::string> CheckAll() const;
  std::vector<std::string> CheckAllProblems() const;
  // The first scene or prefab file that is there but cannot be read (a
  // folder, a pipe, a device, too large) as "cannot read FILE: why", or
  // nothing. Cheap: nothing is read. A missing file is the check's to report.
  std::optional<std::string> UnreadableFile() const;

  // Loads at the next frame boundary. An unknown name or index is logged and
  // the current scene stays; false then.
  bool LoadScene(std::string_view name);
  bool LoadScene(int index);
  // The same, at once (start-up and tools; not from inside a frame).
  bool LoadSceneNow(std::string_view name);
  // A background load; null (and logged) for an unknown name or index.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

  // The active scene ("" before the first load) and its build index (-1).
  const std::string& ActiveSceneName() const;
  int ActiveSceneIndex() const;
  // Times a scene finished loading this run.
  int LoadCount(std::string_view name) const;
  const BuildList& Builds() const;
  const std::string& AssetRoot() const;

  // While held, loads read and build but none switches scenes: each waits,
  // nearly done, until they are let go (a start-up check still deciding).
  // LoadSceneNow is never held.
  void HoldActivations(bool held);

  // Runs in the world's scene-loads phase.
  void FinishPendingLoads();
  // The dormant template a prefab's instances are cloned from (made once).
  GameObject* PrefabTemplate(const Prefab& prefab);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rookshot

// Scenes as components see them: loading by name or index, synchronously
// or in the background, and prefab instances. The scene manager and the
// build list themselves are the host's (platform/host/scene_manager.h).
//
// A synchronous load switches scenes at the next frame boundary. An
// asynchronous load reads, parses and builds the new scene in slices over
// several frames (progress follows that work), then activates it on a frame
// boundary: the old scene's objects are destroyed, except the persistent set,
// and the new ones wake. Both finish in the "scene loads" phase of a frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rookshot {

class GameObject;
class Prefab;
struct Quaternion;
struct Vector3;

// A background scene load.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  // 0 when started, 1 once the scene is active.
  virtual float progress() const = 0;
  // Finished: the scene is active, or the load gave up.
  virtual bool isDone() const = 0;
  // The load gave up (and logged why); progress stays where it stopped.
  virtual bool failed() const = 0;
};

// A new, awake instance of a prefab in the active scene; null (and logged)
// when the prefab file cannot be used.
GameObject* Instantiate(const Prefab& prefab);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation);

// How game code asks for scenes: shortcuts on the running scene manager
// (the host makes it, platform/host/scene_manager.h).
namespace Scenes {
// A scene manager runs (not in bare tests and tools).
bool Available();
// Load at the next frame boundary; an unknown name or index is logged and
// the current scene stays.
void LoadScene(std::string_view name);
void LoadScene(int index);
// A background load; null (and logged) for an unknown name or index.
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
int GetActiveSceneIndex();
std::string GetActiveSceneName();
// The scene --classic starts in; empty when the build has none.
std::string ClassicSceneName();
}  // namespace Scenes

}  // namespace rookshot

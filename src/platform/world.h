// The world: every live object, the lifecycle hooks, the game clock, the
// scheduled calls, the routines and the frame.
//
// Index
//   - Creating objects: CreateGameObject, Instantiate, Awaken
//   - Destroying:       Destroy, DestroyImmediate, DontDestroyOnLoad
//   - Finding:          Find, FindWithTag, FindObjectOfType
//   - The frame:        RunFrame, SetPhaseHandler (the host's)
//   - Free functions:   Destroy(), Instantiate(), DontDestroyOnLoad(), FindObjectOfType<T>()
//
// One world is current at a time (the last one made); the static finders and
// the free functions use it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/coroutine.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/transform.h"

namespace rookshot {

// The frame's phases a host fills (platform/host/frame.h).
enum class FramePhase;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world. There must be one.
  static World& Current();
  static World* CurrentOrNull();

  // -- Creating ----------------------------------------------------------------
  // A new empty object under `parent` (null: a root of the active scene). A
  // dormant object runs no hooks and is not found until Awaken; the scene
  // loader builds a whole file dormant, then wakes it, and prefab templates
  // stay dormant for good.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr, bool dormant = false);
  // Wakes dormant roots and everything under them: Awake and OnEnable for
  // each component of each active object, depth first in order; Start is
  // queued for the next Start phase in the same order.
  void Awaken(const std::vector<GameObject*>& roots);
  // Clones an object with its children and components (declared fields are
  // copied, references inside the clone point into the clone). The clone
  // wakes at once; Start runs before its first Update.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);

  // -- Destroying ----------------------------------------------------------------
  // Takes effect at the end of the frame: OnDisable, OnDestroy, then the
  // object and its children are gone with their scheduled calls and
  // routines. With a delay, the mark is made that many scaled seconds later.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component, float delay = 0);
  // The same at once. The memory is kept to the end of the frame, so a
  // behaviour may destroy its own object from inside a hook.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  // The object's root survives scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // Puts a root into a scene (scene loads build into a new scene id).
  void MoveToScene(GameObject& root, int scene);
  // Destroys at once every root of that scene (scene loads use it).
  void DestroyScene(int scene);

  // -- Scenes ----------------------------------------------------------------
  int activeScene() const { return activeScene_; }
  void SetActiveScene(int scene) { activeScene_ = scene; }
  // Live roots, in creation order.
  std::vector<GameObject*> Roots() const;
  std::vector<GameObject*> Roots(int scene) const;

  // -- Finding (active objects only) ---------------------------------------------
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // The first live component of `type` (or derived) on an active object.
  Component* FindObjectOfType(const TypeInfo& type) const;
  std::vector<Component*> FindObjectsOfType(const TypeInfo& type) const;
  // The same into `found`, keeping its memory (for callers that look often).
  void FindObjectsOfType(const TypeInfo& type, std::vector<Component*>& found) const;
  // Changes whenever the finders could answer differently: an object or
  // component made, woken, switched on or off in the hierarchy, destroyed
  // or freed, in any world. A found list may be kept while it holds.
  static uint64_t FindVersion();
  template <typename T>
  T* FindObjectOfType() const {
    for (const auto& obj : objects_) {
      if (Findable(*obj)) {
        if (T* hit = obj->GetComponent<T>()) return hit;
      }
    }
    return nullptr;
  }

  // -- The frame: the host's (main, backends, tests; platform/host/frame.h) --------
  // Runs one frame of `frameSeconds` real time (scaled by Time::timeScale).
  void RunFrame(double frameSeconds);
  void SetPhaseHandler(FramePhase phase, std::function<void()> handler);
  // How many phases there are (world.cpp checks it against FramePhase).
  static constexpr size_t kPhaseCount = 7;
  // Calls OnGUI on every live, started behaviour that has it (the GUI phase
  // handler calls this inside its pass).
  void DispatchOnGUI();
  // OnApplicationPause on every live behaviour.
  void ApplicationPause(bool paused);
  // Runs the queued Start calls now (the loop does this in the frame; tests
  // and tools may call it between frames).
  void RunPendingStarts();

  // -- Scheduled calls and routines (Behaviour's members call these) ---------------
  void Invoke(Behaviour& target, std::string_view method, double delay, double interval);
  void CancelInvoke(const Behaviour& target, std::string_view method);  // empty: all
  bool IsInvoking(const Behaviour& target, std::string_view method) const;
  RoutineHandle StartRoutine(Behaviour& owner, Coroutine routine, const MethodInfo* method);
  RoutineHandle StartRoutine(Behaviour& owner, std::string_view method, const MethodArg& arg);
  void StopRoutines(const Behaviour& owner, std::string_view method);  // empty: all
  void StopRoutine(RoutineHandle routine);
  size_t RoutineCount() const;
  // Logs "<what>" once per distinct text; used for unknown method names.
  void LogOnce(const std::string& text);
  // LogOnce on the current world; with none (start-up, tests) a plain log line.
  static void LogOnceInCurrent(const std::string& text);

  // Objects alive now (not yet swept).
  size_t ObjectCount() const;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  struct ScheduledCall {
    double due;
    uint64_t seq;
    double interval;  // <= 0: once
    Behaviour* target;
    const MethodInfo* method;
  };
  struct DelayedDestroy {
    double due = 0;
    ObjectId target;
  };
  struct Routine {
    Coroutine::Handle handle;
    Behaviour* owner = nullptr;
    const MethodInfo* method = nullptr;  // null when started directly
    uint64_t id = 0;
    bool stopped = false;
  };

  static bool Findable(const GameObject& obj) { return !obj.destroyed_ && !obj.dormant_ && obj.activeInHierarchy_; }

  // Lifecycle steps.
  void AttachComponent(GameObject& object, Component& component);
  void WakeComponent(Behaviour& b);
  void MakeLive(Behaviour& b);
  void MakeDead(Behaviour& b);
  void RefreshActive(GameObject& object);
  void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const;
  void MarkForDestroy(Object& target, bool& pending, bool gone, float delay);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void ForgetBehaviour(Behaviour& b);
  void ForgetDestroyed();
  void Sweep();
  GameObject& CloneAndWake(const GameObject& original, Transform* parent, const std::pair<Vector3, Quaternion>* pose);
  GameObject& CloneTree(const GameObject& original, Transform* parent, IdRemap& remap,
                        std::vector<std::pair<Component*, const Component*>>& pairs);

  // Frame steps.
  void AdvanceClock(double frameSeconds);
  void RunPhysics();
  void RunFixedUpdates();
  void RunUpdates(bool late);
  void RunScheduledCalls();
  void RunRoutines();
  void ResumeRoutine(size_t index);
  void CompactRoutines();
  void CallPhase(FramePhase phase);

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Behaviour*> updateList_;
  std::vector<Behaviour*> lateUpdateList_;
  std::vector<Behaviour*> fixedUpdateList_;
  std::vector<Behaviour*> guiList_;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<ObjectId> destroyQueue_;
  bool listsDirty_ = false;

  std::vector<ScheduledCall> calls_;      // a heap on (due, seq)
  std::vector<ScheduledCall> newCalls_;   // scheduled while calls run; join after
  bool runningCalls_ = false;
  const ScheduledCall* currentCall_ = nullptr;
  bool currentCallCancelled_ = false;
  uint64_t nextCallSeq_ = 1;
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<Routine> routines_;
  uint64_t nextRoutineId_ = 1;
  bool routinesDirty_ = false;

  std::mutex loggedOnceMutex_;  // the animation phase logs from its workers
  std::unordered_set<std::string> loggedOnce_;
  std::array<std::function<void()>, kPhaseCount> phases_;
  double physicsAccumulator_ = 0;
  int activeScene_ = 1;
  World* previous_ = nullptr;
};

// -- Free functions on the current world -------------------------------------------
inline void Destroy(GameObject& object, float delay = 0) { World::Current().Destroy(object, delay); }
inline void Destroy(Component& component, float delay = 0) { World::Current().Destroy(component, delay); }
inline void DestroyImmediate(GameObject& object) { World::Current().DestroyImmediate(object); }
inline void DontDestroyOnLoad(GameObject& object) { World::Current().DontDestroyOnLoad(object); }
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
  return World::Current().Instantiate(original, parent);
}
inline GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
  return World::Current().Instantiate(original, position, rotation, parent);
}
template <typename T>
T* FindObjectOfType() {
  return World::Current().FindObjectOfType<T>();
}

}  // namespace rookshot

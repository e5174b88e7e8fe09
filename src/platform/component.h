// Components and behaviours.
//
// A Component lives on one GameObject. A Behaviour is a component with an
// enabled flag and the hooks the world calls; game components derive from
// Behaviour and override the hooks they need (keep the overrides public).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/type_info.h"

namespace rookshot {

class Collider;
struct Collision;
class GameObject;
class Transform;

// Whether a message must find a method to call.
enum class SendMessageOptions { kRequireReceiver, kDontRequireReceiver };

class Component : public Object {
 public:
  static constexpr const char* kTypeName = "Component";
  static void Declare(TypeDecl<Component>&) {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const TypeInfo& Type() const { return *type_; }

  template <typename T>
  T* GetComponent() const;

  // Messages to the methods of this component's object (see GameObject).
  void SendMessage(std::string_view method, SendMessageOptions options = SendMessageOptions::kRequireReceiver) const;
  void SendMessage(std::string_view method, int value,
                   SendMessageOptions options = SendMessageOptions::kRequireReceiver) const;
  void SendMessage(std::string_view method, std::string_view value,
                   SendMessageOptions options = SendMessageOptions::kRequireReceiver) const;

 protected:
  GameObject* gameObject_ = nullptr;
  bool destroyed_ = false;

 private:
  friend class World;
  friend class GameObject;
  const TypeInfo* type_ = nullptr;
  bool pendingDestroy_ = false;
};

class Behaviour : public Component {
 public:
  static constexpr const char* kTypeName = "Behaviour";
  static void Declare(TypeDecl<Behaviour>& d) { d.Base<Component>(); }

  // Which per-frame hooks D overrides; read once per type.
  template <typename D>
  static constexpr HookSet HooksOf() {
    return {!std::is_same_v<decltype(&D::Update), void (Behaviour::*)()>,
            !std::is_same_v<decltype(&D::LateUpdate), void (Behaviour::*)()>,
            !std::is_same_v<decltype(&D::OnGUI), void (Behaviour::*)()>,
            !std::is_same_v<decltype(&D::FixedUpdate), void (Behaviour::*)()>};
  }

  // -- Hooks --------------------------------------------------------------
  // Once, when the component is created on an object active in the hierarchy
  // (scene load, Instantiate, AddComponent), else at the object's first
  // activation; also for a disabled behaviour.
  virtual void Awake() {}
  // Each time the behaviour becomes enabled with its object active in the
  // hierarchy; right after Awake the first time.
  virtual void OnEnable() {}
  // Once, before the first Update, if the behaviour is enabled then.
  virtual void Start() {}
  // Before each fixed physics step while enabled and active (none while the
  // time scale is 0, several in a long frame).
  virtual void FixedUpdate() {}
  // Every frame while enabled and active, after physics.
  virtual void Update() {}
  // Every frame while enabled and active, after scheduled calls and routines.
  virtual void LateUpdate() {}
  // Every immediate-mode GUI pass (one a frame) while enabled and active.
  virtual void OnGUI() {}
  // When the behaviour is disabled or its object leaves the hierarchy's
  // active set, and before OnDestroy.
  virtual void OnDisable() {}
  // When the object or component is destroyed, if Awake ran.
  virtual void OnDestroy() {}
  // A collider entered this object's trigger (physics step).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // A collision began on this object (physics step).
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  // The application was paused or resumed (focus lost or gained on desktop).
  virtual void OnApplicationPause(bool /*paused*/) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, with its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // -- Scheduled calls by method name, on the scaled clock -----------------
  // They go on while the behaviour is disabled or its object inactive and
  // end when it is destroyed. An unknown name is logged once.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float firstDelay, float interval);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  // -- Routines ------------------------------------------------------------
  // Runs at once up to the first wait. Not started (and logged) when the
  // object is inactive. Deactivation and destruction stop them.
  RoutineHandle StartCoroutine(Coroutine routine);
  RoutineHandle StartCoroutine(std::string_view method);
  RoutineHandle StartCoroutine(std::string_view method, int value);
  RoutineHandle StartCoroutine(std::string_view method, std::string_view value);
  // Stops the routines started by that method name.
  void StopCoroutine(std::string_view method);
  void StopCoroutine(RoutineHandle routine);
  void StopAllCoroutines();

 private:
  friend class World;
  RoutineHandle StartNamed(std::string_view method, const MethodArg& arg);

  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace rookshot

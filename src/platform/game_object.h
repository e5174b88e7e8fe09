// GameObject: a named, tagged thing in a scene with a Transform and
// components. Created, cloned and destroyed through the World.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace rookshot {

// The scene id of objects that survive scene loads.
inline constexpr int kPersistentScene = 0;
// The scene id of prefab templates: never active, never found, never unloaded.
inline constexpr int kTemplateScene = -1;

class GameObject final : public Object {
 public:
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // The object's own flag; activeInHierarchy also needs every parent active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs Awake where it never ran, OnEnable, and queues Start;
  // deactivation runs OnDisable and stops routines. Scheduled calls go on.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  // The scene the object's root belongs to (kPersistentScene after
  // DontDestroyOnLoad).
  int scene() const;

  // Adds a component; on an awake, active object it runs Awake and OnEnable
  // at once.
  template <typename T>
  T& AddComponent() {
    auto component = TypeOf<T>().Create();
    return static_cast<T&>(Attach(std::move(component), TypeOf<T>()));
  }
  Component& AddComponent(const TypeInfo& type) { return Attach(type.Create(), type); }

  // The first component of type T (or derived from it), or null.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* hit = Live<T>(c.get())) return hit;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* hit = Live<T>(c.get())) out.push_back(hit);
    }
    return out;
  }
  // This object's, then its children's depth first; active objects only
  // unless includeInactive.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children()) {
      if (T* hit = child->gameObject().GetComponentInChildren<T>(includeInactive)) return hit;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The first component whose declared type is `type` or derives from it.
  Component* GetComponent(const TypeInfo& type) const;

  // Calls the named method on every component of this object that declares
  // it (enabled or not). A method without a parameter ignores the value.
  void SendMessage(std::string_view method, SendMessageOptions options = SendMessageOptions::kRequireReceiver);
  void SendMessage(std::string_view method, int value,
                   SendMessageOptions options = SendMessageOptions::kRequireReceiver);
  void SendMessage(std::string_view method, std::string_view value,
                   SendMessageOptions options = SendMessageOptions::kRequireReceiver);
  // The same, for this object and its active descendants.
  void BroadcastMessage(std::string_view method, SendMessageOptions options = SendMessageOptions::kRequireReceiver);
  void BroadcastMessage(std::string_view method, int value,
                        SendMessageOptions options = SendMessageOptions::kRequireReceiver);
  void BroadcastMessage(std::string_view method, std::string_view value,
                        SendMessageOptions options = SendMessageOptions::kRequireReceiver);

  // Objects of the current world; inactive objects are never found.
  // Find also takes a path from a root ("/Canvas/Panel" or "Canvas/Panel").
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  bool pendingDestroy() const { return pendingDestroy_; }

 private:
  friend class World;
  friend class Transform;
  GameObject() = default;

  template <typename T>
  static T* Live(Component* c) {
    if (c->destroyed_) return nullptr;
    return dynamic_cast<T*>(c);
  }
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* hit = Live<T>(c.get())) out.push_back(hit);
    }
    for (Transform* child : transform_->children()) child->gameObject().CollectInChildren(out, includeInactive);
  }
  Component& Attach(std::unique_ptr<Component> component, const TypeInfo& type);
  void Message(std::string_view method, const MethodArg& arg, SendMessageOptions options, bool broadcast);

  World* world_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dormant_ = false;  // built but not yet woken (scene construction)
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
  int scene_ = 1;  // meaningful on roots only
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace rookshot

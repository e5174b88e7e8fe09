// The world: object lifetimes, hook dispatch, scheduled calls, routines and
// the frame.
//
// Index
//   [creation]     CreateGameObject, AttachComponent, Awaken, Instantiate
//   [activation]   WakeComponent, MakeLive, MakeDead, RefreshActive
//   [destruction]  Destroy, DestroyImmediate, DestroyNow, Sweep
//   [finding]      Find, FindWithTag, FindObjectOfType
//   [calls]        Invoke, CancelInvoke, IsInvoking, RunScheduledCalls
//   [routines]     StartRoutine, StopRoutines, RunRoutines
//   [frame]        RunFrame
#include "platform/world.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <span>

#include "platform/host/frame.h"
#include "platform/host/service_clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/time.h"

namespace rookshot {

// phases_ is indexed by the phase's number, so a phase added without a slot would index past the
// end.
static_assert(World::kPhaseCount == static_cast<size_t>(FramePhase::kCount), "one handler slot a phase");

namespace {

// The newest world. Each world remembers the one before it in previous_ and puts it back when it
// ends.
World* gCurrent = nullptr;
// Rises whenever objects or components are made, woken, switched or destroyed, so a find result
// kept with its number can be recognised as stale. It is shared by all worlds and is not reset
// with a new one.
uint64_t gFindVersion = 0;

// Due times and waits compare with this slack, so a 0.2 s delay written as a
// float lands on the frame a player would count.
constexpr double kDueSlack = 1e-6;
// At most this many physics steps a frame; beyond it the game slows down
// instead of spiralling.
constexpr int kMaxPhysicsSteps = 16;

// Runs a game hook; a throwing hook is logged and the frame goes on.
template <typename F>
void Guard(const Component& component, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log(component.Type().Name(), ".", hook, " failed: ", e.what());
  } catch (...) {
    Log(component.Type().Name(), ".", hook, " failed");
  }
}

// Null for a component that is not a Behaviour; callers use that to skip components without hooks.
Behaviour* AsBehaviour(Component* c) { return dynamic_cast<Behaviour*>(c); }

// Calls `visit` with the live GameObject or Component behind `id`, if any.
template <typename F>
void VisitTarget(ObjectId id, F&& visit) {
  // Casting a null target gives null, so an id that resolves to nothing visits nothing. That is
  // why the destroy queues hold ids and not pointers.
  Object* target = detail::ObjectTable::Resolve(id);
  if (auto* obj = dynamic_cast<GameObject*>(target)) {
    visit(*obj);
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    visit(*component);
  }
}

}  // namespace

// Time and Input are static, so a new world starts them afresh for the whole process. The thread
// that makes the world becomes the main thread.
World::World() : previous_(gCurrent) {
  gCurrent = this;
  ++gFindVersion;
  Time::Reset();
  Input::Reset();
  MainLoop::MarkMainThread();
}

World::~World() {
  // The game is quitting: everything gets its OnDisable and OnDestroy.
  for (GameObject* root : Roots()) DestroyNow(*root);
  // routines_ owns the coroutine handles. CompactRoutines removes each entry it destroys, so what
  // is left here, stopped or not, is destroyed exactly once.
  for (auto& routine : routines_) routine.handle.destroy();
  routines_.clear();
  // Anything a final hook made still holds a slot; no Ref may outlive us.
  for (auto& obj : objects_) {
    for (auto& c : obj->components_) detail::ObjectTable::Release(c->id_);
    detail::ObjectTable::Release(obj->id_);
  }
  // Posted actions may point into this world.
  MainLoop::Clear();
  if (gCurrent == this) gCurrent = previous_;
}

// Needs a world to exist. Code that may run without one uses CurrentOrNull.
World& World::Current() { return *gCurrent; }
uint64_t World::FindVersion() { return gFindVersion; }
World* World::CurrentOrNull() { return gCurrent; }

// ---------------------------------------------------------------------------
// [creation]
// ---------------------------------------------------------------------------

GameObject& World::CreateGameObject(std::string name, Transform* parent, bool dormant) {
  ++gFindVersion;
  std::unique_ptr<GameObject> owned(new GameObject());
  GameObject& obj = *owned;
  obj.world_ = this;
  obj.name_ = std::move(name);
  obj.id_ = detail::ObjectTable::Register(&obj);
  // A child made under a dormant parent is dormant too, so its hooks wait until Awaken has reached
  // the tree.
  obj.dormant_ = dormant || (parent != nullptr && parent->gameObject().dormant_);
  obj.scene_ = activeScene_;
  // The vector may grow and move its pointers, but the object itself stays put, so `obj` remains
  // valid.
  objects_.push_back(std::move(owned));

  // The Transform goes in first and so sits at index 0 of components_. CloneTree relies on this
  // when it starts copying at index 1, and a Transform cannot be destroyed apart from its object.
  auto transform = TypeOf<Transform>().Create();
  obj.transform_ = static_cast<Transform*>(transform.get());
  obj.transform_->type_ = &TypeOf<Transform>();
  obj.components_.push_back(std::move(transform));
  AttachComponent(obj, *obj.transform_);

  if (parent != nullptr) {
    obj.transform_->parent_ = parent;
    obj.transform_->Touch();
    parent->children_.push_back(obj.transform_);
  }
  // Taken from the parent and not from a hook pass: an object made under an inactive parent starts
  // inactive, and RefreshActive wakes its behaviours when the parent is switched on.
  obj.activeInHierarchy_ = parent == nullptr || parent->gameObject().activeInHierarchy_;
  return obj;
}

// The type must be set and the component stored before AttachComponent, which reads the type to
// choose the hook lists and may run Awake and OnEnable, where a hook can look the component up on
// its object.
Component& GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component& c = *component;
  c.type_ = &type;
  components_.push_back(std::move(component));
  world_->AttachComponent(*this, c);
  return c;
}

void World::AttachComponent(GameObject& object, Component& component) {
  ++gFindVersion;
  component.gameObject_ = &object;
  component.id_ = detail::ObjectTable::Register(&component);
  Behaviour* b = AsBehaviour(&component);
  if (b == nullptr) return;
  const TypeInfo& type = component.Type();
  // A behaviour joins just the lists of the hooks its type has, even while it is dormant or
  // inactive. The passes test live_ and started_, so switching a behaviour on or off never edits
  // these lists; Sweep removes the dead.
  if (type.hasUpdate) updateList_.push_back(b);
  if (type.hasLateUpdate) lateUpdateList_.push_back(b);
  if (type.hasFixedUpdate) fixedUpdateList_.push_back(b);
  if (type.hasOnGUI) guiList_.push_back(b);
  // On an awake, active object Awake and OnEnable run before the attaching call returns. Otherwise
  // they come later, from Awaken or RefreshActive.
  if (!object.dormant_ && object.activeInHierarchy_) {
    WakeComponent(*b);
    MakeLive(*b);
  }
}

// Lists a parent before its children, depth first. The result is a snapshot: children added by
// later hooks are not in it.
void World::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const {
  out.push_back(&object);
  for (Transform* child : object.transform_->children_) CollectSubtree(child->gameObject(), out);
}

void World::Awaken(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> order;
  for (GameObject* root : roots) CollectSubtree(*root, order);
  // Cleared for the whole tree before the first hook, because MakeLive refuses dormant objects and
  // a hook may attach a component to an object further down the list. Such a component is woken at
  // once, and the loop below passes over it harmlessly since awoken_ and live_ are already set.
  for (GameObject* obj : order) obj->dormant_ = false;
  ++gFindVersion;
  for (GameObject* obj : order) {
    // Index loops: a hook may add components or deactivate what comes next.
    for (size_t i = 0; i < obj->components_.size(); ++i) {
      // An inactive object is skipped but is no longer dormant, so RefreshActive wakes it when it
      // is first switched on.
      if (obj->destroyed_ || !obj->activeInHierarchy_) break;
      Behaviour* b = AsBehaviour(obj->components_[i].get());
      if (b == nullptr || b->destroyed_) continue;
      WakeComponent(*b);
      MakeLive(*b);
    }
  }
}

// Copies the structure, transforms and enabled flags, but no fields. Clones are made dormant so
// that no hook sees a half-built tree. `remap` leads from each original's slot to the id of its
// copy, and `pairs` lists the components whose fields CloneAndWake still has to copy.
GameObject& World::CloneTree(const GameObject& original, Transform* parent, IdRemap& remap,
                             std::vector<std::pair<Component*, const Component*>>& pairs) {
  GameObject& clone = CreateGameObject(original.name_, parent, true);
  clone.tag_ = original.tag_;
  clone.activeSelf_ = original.activeSelf_;
  // Worked out from the new parent and not copied: an object that was inactive only because of its
  // old parent becomes active when cloned to the root.
  clone.activeInHierarchy_ = clone.activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  remap[original.id_.slot] = clone.id_;
  const Transform& from = *original.transform_;
  clone.transform_->localPosition_ = from.localPosition_;
  clone.transform_->localRotation_ = from.localRotation_;
  clone.transform_->localScale_ = from.localScale_;
  clone.transform_->Touch();
  remap[from.id_.slot] = clone.transform_->id_;
  for (size_t i = 1; i < original.components_.size(); ++i) {
    const Component& source = *original.components_[i];
    if (source.destroyed_) continue;
    Component& copy = clone.AddComponent(source.Type());
    if (const auto* sourceBehaviour = dynamic_cast<const Behaviour*>(&source)) {
      // Set before Awaken runs, so a copy of a disabled behaviour gets Awake but no OnEnable.
      static_cast<Behaviour&>(copy).enabled_ = sourceBehaviour->enabled_;
    }
    remap[source.id_.slot] = copy.id_;
    pairs.emplace_back(&copy, &source);
  }
  for (Transform* child : from.children_) {
    if (!child->gameObject().destroyed_) CloneTree(child->gameObject(), clone.transform_, remap, pairs);
  }
  return clone;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  return CloneAndWake(original, parent, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  const std::pair<Vector3, Quaternion> pose{position, rotation};
  return CloneAndWake(original, parent, &pose);
}

GameObject& World::CloneAndWake(const GameObject& original, Transform* parent,
                                const std::pair<Vector3, Quaternion>* pose) {
  IdRemap remap;
  std::vector<std::pair<Component*, const Component*>> pairs;
  GameObject& clone = CloneTree(original, parent, remap, pairs);
  // Placed before Awaken, so the clone's first hooks already see the final pose. The local scale
  // stays as copied.
  if (pose != nullptr) clone.transform_->SetPositionAndRotation(pose->first, pose->second);
  // Fields are copied once the whole tree exists, so references can be
  // pointed into the clone.
  for (auto [copy, source] : pairs) {
    // The copy must come before the remap: it brings over references to the original's parts,
    // which remap then turns into references to the clone's. If the original's child had slot 5, a
    // copied reference to slot 5 becomes the id stored under remap[5].
    for (const FieldInfo& field : copy->Type().Fields()) {
      field.copy(*copy, *source);
      field.remap(*copy, remap);
    }
  }
  Awaken({&clone});
  return clone;
}

// ---------------------------------------------------------------------------
// [activation]
// ---------------------------------------------------------------------------

void World::WakeComponent(Behaviour& b) {
  // The flag is set before the call, so an Awake that switches its own object off and on does not
  // run twice. Enabled is not tested here: a disabled behaviour still gets Awake.
  if (b.awoken_) return;
  b.awoken_ = true;
  Guard(b, "Awake", [&] { b.Awake(); });
}

// The one gate to live_. Callers may ask at any time, since it does nothing unless every condition
// holds and the behaviour is not yet live.
void World::MakeLive(Behaviour& b) {
  const GameObject& obj = *b.gameObject_;
  if (b.live_ || !b.awoken_ || !b.enabled_ || b.destroyed_ || obj.destroyed_ || obj.dormant_ ||
      !obj.activeInHierarchy_) {
    return;
  }
  b.live_ = true;
  // Start runs once in a lifetime, while OnEnable may run often. startQueued_ keeps a behaviour
  // that is switched off and on again before its Start from entering the queue twice.
  if (!b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    pendingStarts_.push_back(&b);
  }
  Guard(b, "OnEnable", [&] { b.OnEnable(); });
}

void World::MakeDead(Behaviour& b) {
  if (!b.live_) return;
  // Cleared before the hook, so an OnDisable that leads back here finds nothing to do.
  b.live_ = false;
  Guard(b, "OnDisable", [&] { b.OnDisable(); });
}

void World::RefreshActive(GameObject& object) {
  const Transform* parent = object.transform_->parent_;
  const bool active = object.activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  // With the parent inactive, SetActive(true) on a child changes activeSelf_ but not the effective
  // state, so no hook runs. The child wakes when the parent does.
  if (active == object.activeInHierarchy_) return;
  ++gFindVersion;

  // Flip the flags of the whole affected subtree first, so hooks see a
  // consistent hierarchy; children that are off by themselves stay off.
  // A leaf (pooled one-shot sources, most props) flips with no scratch lists.
  GameObject* leaf[1] = {&object};
  std::vector<GameObject*> flipped;
  std::span<GameObject*> subtree(leaf);
  if (object.transform_->children_.empty()) {
    object.activeInHierarchy_ = active;
  } else {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
      GameObject* obj = stack.back();
      stack.pop_back();
      obj->activeInHierarchy_ = active;
      flipped.push_back(obj);
      const auto& children = obj->transform_->children_;
      // Pushed last to first because the stack reverses them: children A, B go in as B, A, and A
      // comes off first. Hooks below thus run depth first in child order.
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->gameObject().activeSelf_) stack.push_back(&(*it)->gameObject());
      }
    }
    subtree = flipped;
  }

  for (GameObject* obj : subtree) {
    // A dormant object takes the new flag without hooks; Awaken reads the flag later.
    if (obj->dormant_) continue;
    for (size_t i = 0; i < obj->components_.size(); ++i) {
      Behaviour* b = AsBehaviour(obj->components_[i].get());
      if (b == nullptr || b->destroyed_) continue;
      if (active) {
        // An earlier hook may have switched this object off again, in which case its remaining
        // components must not be woken.
        if (!obj->activeInHierarchy_) break;
        WakeComponent(*b);
        MakeLive(*b);
      } else {
        MakeDead(*b);
      }
    }
  }
  if (!active) {
    // Routines run only on active objects.
    for (auto& routine : routines_) {
      if (!routine.stopped && !routine.owner->gameObject_->activeInHierarchy_) {
        // Marked and not destroyed, since the routine may be the very code that switched its
        // object off. The stop is final: activating the object again does not resume it.
        routine.stopped = true;
        routinesDirty_ = true;
      }
    }
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  world_->RefreshActive(*this);
}

// Before the component is attached only the flag changes, and AttachComponent acts on it later.
// Disabling ends the per-frame hooks but leaves routines and scheduled calls running.
void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_ == nullptr) return;
  if (enabled) {
    gameObject_->world().MakeLive(*this);
  } else {
    gameObject_->world().MakeDead(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy() && !destroyed_;
}

// ---------------------------------------------------------------------------
// [destruction]
// ---------------------------------------------------------------------------

void World::MarkForDestroy(Object& target, bool& pending, bool gone, float delay) {
  // The delay counts in scaled time: a delay of 2 asked at 10 falls due at 12. `pending` is left
  // alone, so an undelayed Destroy in the meantime still works, and the later entry then finds no
  // target.
  if (delay > 0) {
    delayedDestroys_.push_back({Time::timeAsDouble + delay, target.id_});
    return;
  }
  if (pending || gone) return;
  // Keeps a target destroyed several times in one frame from being queued more than once.
  pending = true;
  destroyQueue_.push_back(target.id_);
}

void World::Destroy(GameObject& object, float delay) {
  MarkForDestroy(object, object.pendingDestroy_, object.destroyed_, delay);
}

void World::Destroy(Component& component, float delay) {
  if (&component == component.gameObject_->transform_) {
    LogLine("Destroy: a Transform goes only with its object; destroy the object instead");
    return;
  }
  MarkForDestroy(component, component.pendingDestroy_, component.destroyed_, delay);
}

// The hooks run before this returns and the object counts as destroyed, but its memory lasts until
// the next Sweep, so pointers held by passes in progress stay valid.
void World::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void World::DestroyImmediate(Component& component) {
  if (&component == component.gameObject_->transform_) {
    LogLine("DestroyImmediate: a Transform goes only with its object; destroy the object instead");
    return;
  }
  DestroyNow(component);
}

// An empty method name matches every call and every routine of the behaviour.
void World::ForgetBehaviour(Behaviour& b) {
  CancelInvoke(b, {});
  StopRoutines(b, {});
}

void World::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  ++gFindVersion;
  std::vector<GameObject*> tree;
  // The pointers in `tree` outlast the hooks below, because destroying something frees no memory
  // before Sweep.
  CollectSubtree(object, tree);
  // OnDisable for all first, then OnDestroy, both depth first.
  for (GameObject* obj : tree) {
    for (size_t i = 0; i < obj->components_.size(); ++i) {
      if (Behaviour* b = AsBehaviour(obj->components_[i].get())) MakeDead(*b);
    }
  }
  for (GameObject* obj : tree) {
    for (size_t i = 0; i < obj->components_.size(); ++i) {
      Behaviour* b = AsBehaviour(obj->components_[i].get());
      // Only a behaviour whose Awake ran gets OnDestroy, so one on an object that was never active
      // ends without it.
      if (b == nullptr || b->destroyed_ || !b->awoken_) continue;
      b->awoken_ = false;  // OnDestroy once
      Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
  }
  // Collect again: a hook may have added children to the dying tree.
  tree.clear();
  CollectSubtree(object, tree);
  for (GameObject* obj : tree) {
    for (auto& c : obj->components_) {
      if (c->destroyed_) continue;
      // A hook may have attached a behaviour that went live during the teardown. It is shut off
      // here without an OnDisable.
      if (Behaviour* b = AsBehaviour(c.get())) b->live_ = false;
      c->destroyed_ = true;
      detail::ObjectTable::Release(c->id_);
      c->id_ = {};
    }
    obj->destroyed_ = true;
    obj->activeInHierarchy_ = false;
    detail::ObjectTable::Release(obj->id_);
    obj->id_ = {};
  }
  // Has to follow the loop above, since it finds calls and routines by their target's destroyed_
  // flag.
  ForgetDestroyed();
  // Only the top of the tree is unlinked from a survivor. Links inside the tree may stay, as all
  // of it is freed together.
  if (Transform* parent = object.transform_->parent_) {
    std::erase(parent->children_, object.transform_);
    object.transform_->parent_ = nullptr;
    object.transform_->Touch();
  }
  // Asks Sweep to clear the hook lists and free the memory.
  listsDirty_ = true;
}

// The same order as for an object: OnDisable, OnDestroy, then the flags. With a single behaviour
// to forget, its calls and routines are dropped by owner and not by the destroyed_ flag.
void World::DestroyNow(Component& component) {
  if (component.destroyed_) return;
  ++gFindVersion;
  if (Behaviour* b = AsBehaviour(&component)) {
    MakeDead(*b);
    if (b->awoken_) {
      b->awoken_ = false;
      Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    b->live_ = false;
    ForgetBehaviour(*b);
  }
  component.destroyed_ = true;
  detail::ObjectTable::Release(component.id_);
  component.id_ = {};
  listsDirty_ = true;
}

// The scene is written on the root even when a child is passed, because Roots(scene), and through
// it DestroyScene, looks at roots alone.
void World::DontDestroyOnLoad(GameObject& object) { object.transform_->root().gameObject().scene_ = kPersistentScene; }

void World::MoveToScene(GameObject& root, int scene) { root.transform_->root().gameObject().scene_ = scene; }

void World::DestroyScene(int scene) {
  // Roots returns a copy, so the hooks may create and destroy objects meanwhile. A root already
  // destroyed by another's hook is skipped inside DestroyNow, and one created by a hook is not in
  // the copy.
  for (GameObject* root : Roots(scene)) DestroyNow(*root);
}

void World::Sweep() {
  // The queue is swapped out because an OnDestroy may call Destroy again and grow it. Such
  // additions go in the next round of this same loop, before anything is freed.
  while (!destroyQueue_.empty()) {
    std::vector<ObjectId> queue;
    queue.swap(destroyQueue_);
    for (ObjectId id : queue) {
      VisitTarget(id, [this](auto& target) { DestroyNow(target); });
    }
  }
  // Comes before the freeing below, since each stopped routine still holds a pointer to its owner.
  if (routinesDirty_) CompactRoutines();
  if (!listsDirty_) return;
  listsDirty_ = false;
  ++gFindVersion;

  auto dead = [](const Behaviour* b) { return b->destroyed_; };
  std::erase_if(updateList_, dead);
  std::erase_if(lateUpdateList_, dead);
  std::erase_if(fixedUpdateList_, dead);
  std::erase_if(guiList_, dead);
  std::erase_if(pendingStarts_, dead);
  // Free the memory only now, after every list let go of it.
  std::vector<std::unique_ptr<Component>> deadComponents;
  std::vector<std::unique_ptr<GameObject>> deadObjects;
  // Dead entries are moved out, which leaves null pointers for the two erase calls to remove.
  // Destructors then run at the end of the function, when the world's own lists are whole again.
  for (auto& obj : objects_) {
    if (obj->destroyed_) {
      deadObjects.push_back(std::move(obj));
      continue;
    }
    auto& comps = obj->components_;
    for (auto& c : comps) {
      if (c->destroyed_) deadComponents.push_back(std::move(c));
    }
    std::erase(comps, nullptr);
  }
  std::erase(objects_, nullptr);
}

// ---------------------------------------------------------------------------
// [finding]
// ---------------------------------------------------------------------------

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& obj : objects_) {
    if (!obj->destroyed_ && obj->transform_->parent_ == nullptr) roots.push_back(obj.get());
  }
  return roots;
}

std::vector<GameObject*> World::Roots(int scene) const {
  std::vector<GameObject*> roots;
  for (GameObject* root : Roots()) {
    if (root->scene_ == scene) roots.push_back(root);
  }
  return roots;
}

// With a slash the path starts at a root: "A/B/C" takes each findable root named A and looks for
// "B/C" below it until one matches, and "/A" matches roots only. Without a slash an object at any
// depth matches, and the one created first wins.
GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    const size_t cut = path.find('/');
    const std::string_view rootName = path.substr(0, cut);
    for (GameObject* root : Roots()) {
      if (root->name_ != rootName || !Findable(*root)) continue;
      if (cut == std::string_view::npos) return root;
      Transform* hit = root->transform_->Find(path.substr(cut + 1));
      if (hit != nullptr && Findable(hit->gameObject())) return &hit->gameObject();
    }
    return nullptr;
  }
  for (const auto& obj : objects_) {
    if (Findable(*obj) && obj->name_ == nameOrPath) return obj.get();
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& obj : objects_) {
    if (Findable(*obj) && obj->tag_ == tag) return obj.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& obj : objects_) {
    if (Findable(*obj) && obj->tag_ == tag) found.push_back(obj.get());
  }
  return found;
}

Component* World::FindObjectOfType(const TypeInfo& type) const {
  for (const auto& obj : objects_) {
    if (!Findable(*obj)) continue;
    if (Component* hit = obj->GetComponent(type)) return hit;
  }
  return nullptr;
}

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type) const {
  std::vector<Component*> found;
  FindObjectsOfType(type, found);
  return found;
}

void World::FindObjectsOfType(const TypeInfo& type, std::vector<Component*>& found) const {
  // Emptied first, so a caller can pass the same vector again and reuse its storage.
  found.clear();
  for (const auto& obj : objects_) {
    if (!Findable(*obj)) continue;
    for (const auto& c : obj->components_) {
      if (!c->destroyed_ && c->Type().IsA(type)) found.push_back(c.get());
    }
  }
}

size_t World::ObjectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(),
                                           [](const auto& obj) { return !obj->destroyed_; }));
}

// The text itself is the key, so messages that differ in any character are each logged. The mutex
// allows calls from several threads.
void World::LogOnce(const std::string& text) {
  std::lock_guard lock(loggedOnceMutex_);
  if (loggedOnce_.insert(text).second) LogLine(text);
}

void World::LogOnceInCurrent(const std::string& text) {
  if (World* world = CurrentOrNull()) {
    world->LogOnce(text);
  } else {
    // With no world there is nothing to remember the text in, so it is logged each time.
    LogLine(text);
  }
}

// ---------------------------------------------------------------------------
// [calls]
// ---------------------------------------------------------------------------

namespace {
// std::push_heap keeps the largest on top; "larger" here means due later.
struct LaterCall {
  template <typename Call>
  bool operator()(const Call& a, const Call& b) const {
    // Of two calls due at the same time, the lower sequence number runs first, so calls run in the
    // order they were scheduled.
    return a.due > b.due || (a.due == b.due && a.seq > b.seq);
  }
};
}  // namespace

void World::Invoke(Behaviour& target, std::string_view method, double delay, double interval) {
  const TypeInfo& type = target.Type();
  const MethodInfo* info = type.FindMethod(method);
  // A negative interval means a single call. Zero counts as repeating so that the check below can
  // refuse it, and an accepted single call is stored with interval 0.
  const bool repeating = interval >= 0;
  const char* verb = repeating ? "InvokeRepeating" : "Invoke";
  if (info == nullptr) {
    LogOnce(std::string(verb) + ": " + type.Name() + " has no method named \"" + std::string(method) + "\"");
    return;
  }
  if (info->arg != ArgKind::kNone) {
    LogOnce(std::string(verb) + ": " + type.Name() + "." + info->name + " takes an argument and cannot be invoked");
    return;
  }
  if (repeating && interval <= 0) {
    LogOnce(std::string(verb) + ": " + type.Name() + "." + info->name + " needs an interval above 0");
    return;
  }
  if (target.destroyed_) return;
  // A negative delay counts as none: asked at time 10 with delay -1, the call is due at 10.
  const ScheduledCall call{Time::timeAsDouble + std::max(0.0, delay), nextCallSeq_++, repeating ? interval : 0.0,
                           &target, info};
  if (runningCalls_) {
    newCalls_.push_back(call);
  } else {
    calls_.push_back(call);
    std::push_heap(calls_.begin(), calls_.end(), LaterCall{});
  }
}

void World::CancelInvoke(const Behaviour& target, std::string_view method) {
  auto matches = [&](const ScheduledCall& call) {
    return call.target == &target && (method.empty() || call.method->name == method);
  };
  const size_t before = calls_.size();
  std::erase_if(calls_, matches);
  // Erasing from the middle breaks the heap order that RunScheduledCalls depends on, so it is
  // rebuilt whenever something was removed.
  if (calls_.size() != before) std::make_heap(calls_.begin(), calls_.end(), LaterCall{});
  std::erase_if(newCalls_, matches);
  // The running call has been taken off the heap, so it cannot be erased. The flag keeps a
  // repeating call from being scheduled again when its own method cancels it.
  if (currentCall_ != nullptr && matches(*currentCall_)) currentCallCancelled_ = true;
}

// One pass over the scheduled calls and routines for a whole dying tree; a
// pass per behaviour made tearing down a large crow group quadratic. Every
// call and running routine belongs to a live or just destroyed behaviour.
void World::ForgetDestroyed() {
  auto gone = [](const ScheduledCall& call) { return call.target->destroyed_; };
  const size_t before = calls_.size();
  std::erase_if(calls_, gone);
  if (calls_.size() != before) std::make_heap(calls_.begin(), calls_.end(), LaterCall{});
  std::erase_if(newCalls_, gone);
  if (currentCall_ != nullptr && gone(*currentCall_)) currentCallCancelled_ = true;
  for (auto& routine : routines_) {
    if (routine.stopped || !routine.owner->destroyed_) continue;
    routine.stopped = true;
    routinesDirty_ = true;
  }
}

bool World::IsInvoking(const Behaviour& target, std::string_view method) const {
  auto matches = [&](const ScheduledCall& call) {
    return call.target == &target && (method.empty() || call.method->name == method);
  };
  // A repeating call counts while its method runs, as it will be scheduled again. A single call no
  // longer counts once it has begun.
  if (currentCall_ != nullptr && currentCall_->interval > 0 && !currentCallCancelled_ && matches(*currentCall_)) {
    return true;
  }
  return std::any_of(calls_.begin(), calls_.end(), matches) || std::any_of(newCalls_.begin(), newCalls_.end(), matches);
}

void World::RunScheduledCalls() {
  // A delay of 0.2f is about 0.200000003 as a double. Without the slack, a clock standing at 0.2
  // would miss it and the call would come a frame late.
  const double now = Time::timeAsDouble + kDueSlack;
  // Calls scheduled while these run wait in newCalls_ for the next frame, so
  // a call that schedules itself with no delay cannot starve the frame.
  runningCalls_ = true;
  while (!calls_.empty() && calls_.front().due <= now) {
    std::pop_heap(calls_.begin(), calls_.end(), LaterCall{});
    // A copy, because the method may cancel calls or destroy behaviours and so rearrange calls_.
    // currentCall_ points at this copy while the method runs.
    ScheduledCall call = calls_.back();
    calls_.pop_back();
    currentCall_ = &call;
    currentCallCancelled_ = false;
    Behaviour& target = *call.target;
    if (call.method->isRoutine) {
      StartRoutine(target, call.method->make(target, MethodArg::None()), call.method);
    } else {
      Guard(target, call.method->name.c_str(), [&] { call.method->call(target, MethodArg::None()); });
    }
    currentCall_ = nullptr;
    if (call.interval > 0 && !currentCallCancelled_ && !target.destroyed_) {
      // Counts from the planned time and not from now, so lateness does not add up: due at 1.0 and
      // run at 1.02 with interval 0.5, the next is due at 1.5. It waits in newCalls_, so after a
      // long frame a repeating call catches up by one run a frame.
      call.due += call.interval;
      call.seq = nextCallSeq_++;
      newCalls_.push_back(call);
    }
  }
  runningCalls_ = false;
  for (const ScheduledCall& call : newCalls_) {
    calls_.push_back(call);
    std::push_heap(calls_.begin(), calls_.end(), LaterCall{});
  }
  newCalls_.clear();

  if (!delayedDestroys_.empty()) {
    std::vector<ObjectId> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      if (d.due > now) return false;
      due.push_back(d.target);
      return true;
    });
    for (ObjectId id : due) {
      // The target is queued and goes in this frame's Sweep, so it still takes part in the
      // routines and LateUpdate before that.
      VisitTarget(id, [this](auto& target) { Destroy(target); });
    }
  }
}

// ---------------------------------------------------------------------------
// [routines]
// ---------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Behaviour& owner, Coroutine routine, const MethodInfo* method) {
  if (!routine.Valid()) return {};
  if (owner.destroyed_ || !owner.gameObject_->activeInHierarchy_) {
    Log("StartCoroutine: ", owner.Type().Name(), " on \"", owner.gameObject_->name_,
        "\" cannot start a routine while its object is inactive");
    return {};
  }
  const uint64_t id = nextRoutineId_++;
  // Release hands the coroutine's handle to routines_, which from here on is responsible for
  // destroying it.
  routines_.push_back({routine.Release(), &owner, method, id, false});
  // The routine runs to its first wait before StartRoutine returns, so it may already have
  // finished when the caller gets the handle.
  ResumeRoutine(routines_.size() - 1);
  return {id};
}

RoutineHandle World::StartRoutine(Behaviour& owner, std::string_view method, const MethodArg& arg) {
  const TypeInfo& type = owner.Type();
  const MethodInfo* info = type.FindMethod(method);
  if (info == nullptr || !info->isRoutine) {
    LogOnce("StartCoroutine: " + type.Name() + " has no routine named \"" + std::string(method) + "\"");
    return {};
  }
  if (!info->Accepts(arg.kind)) {
    LogOnce("StartCoroutine: " + type.Name() + "." + info->name + " needs an argument of another kind");
    return {};
  }
  // Passing `info` along is what lets StopRoutines find this routine by its method name.
  return StartRoutine(owner, info->make(owner, arg), info);
}

void World::ResumeRoutine(size_t index) {
  // Copy the handle: the routine may start others and grow routines_.
  const Coroutine::Handle handle = routines_[index].handle;
  // The routine may stop itself or others here, but that only marks entries. Nothing is erased
  // before CompactRoutines, so `index` still names this routine and its handle is still valid
  // afterwards.
  handle.resume();
  auto& promise = handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(std::exchange(promise.error, nullptr));
    } catch (const std::exception& e) {
      Log("routine of ", routines_[index].owner->Type().Name(), " failed: ", e.what());
    } catch (...) {
      Log("routine of ", routines_[index].owner->Type().Name(), " failed");
    }
  }
  // A routine that threw is done as well, so it is logged once and then removed.
  if (handle.done()) {
    routines_[index].stopped = true;
    routinesDirty_ = true;
  }
}

void World::StopRoutines(const Behaviour& owner, std::string_view method) {
  for (auto& routine : routines_) {
    if (routine.owner != &owner || routine.stopped) continue;
    // A routine started from a Coroutine object has no method recorded, so a stop by name passes
    // it over. A stop with an empty name takes it too.
    if (!method.empty() && (routine.method == nullptr || routine.method->name != method)) continue;
    routine.stopped = true;
    routinesDirty_ = true;
  }
}

void World::StopRoutine(RoutineHandle handle) {
  for (auto& routine : routines_) {
    // Matched by id because compacting moves entries, which would make a stored index wrong.
    if (routine.id == handle.id && !routine.stopped) {
      routine.stopped = true;
      routinesDirty_ = true;
    }
  }
}

size_t World::RoutineCount() const {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const Routine& r) { return !r.stopped; }));
}

void World::RunRoutines() {
  const int64_t frame = Time::frameCount;
  const double now = Time::timeAsDouble + kDueSlack;
  // A routine started during this pass has already run its first part in StartRoutine, so it waits
  // for the next frame.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    const Routine& routine = routines_[i];
    if (routine.stopped) continue;
    const auto& promise = routine.handle.promise();
    // Both the frame and the scaled time must have come, so a timed wait stands still while
    // timeScale is 0. `routine` and `promise` are not used after the call, since resuming may grow
    // routines_ and move its entries.
    if (promise.resumeFrame <= frame && promise.resumeTime <= now) ResumeRoutine(i);
  }
  if (routinesDirty_) CompactRoutines();
}

// Must not run while a routine is executing, because destroying a coroutine that is not suspended
// is undefined behaviour. That is why stopping only sets a mark. The remaining routines keep their
// order.
void World::CompactRoutines() {
  routinesDirty_ = false;
  std::erase_if(routines_, [](Routine& r) {
    if (!r.stopped) return false;
    r.handle.destroy();
    return true;
  });
}

// ---------------------------------------------------------------------------
// [frame]
// ---------------------------------------------------------------------------

void World::SetPhaseHandler(FramePhase phase, std::function<void()> handler) {
  phases_[static_cast<size_t>(phase)] = std::move(handler);
}

void World::CallPhase(FramePhase phase) {
  // A phase without a handler is an empty function and is skipped.
  if (const auto& handler = phases_[static_cast<size_t>(phase)]) handler();
}

// With a frame of 0.02 s and timeScale 0.5, unscaled time grows by 0.02, scaled time and the
// physics accumulator by 0.01. Sums are kept in double and the float fields are copied from them,
// so rounding to float does not build up.
void World::AdvanceClock(double frameSeconds) {
  if (!(Time::timeScale >= 0)) Time::timeScale = 0;  // also catches NaN
  const double scaled = frameSeconds * Time::timeScale;
  Time::frameCount += 1;
  Time::unscaledDeltaTime = static_cast<float>(frameSeconds);
  Time::unscaledTimeAsDouble += frameSeconds;
  Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
  Time::deltaTime = static_cast<float>(scaled);
  Time::timeAsDouble += scaled;
  Time::time = static_cast<float>(Time::timeAsDouble);
  physicsAccumulator_ += scaled;
}

void World::RunPendingStarts() {
  // Starts queued by these Starts run in the same pass, before any Update.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i];
    // Cleared even when Start is skipped below, so a behaviour that was switched off in the
    // meantime is queued again when it next goes live.
    b->startQueued_ = false;
    if (!b->live_ || b->started_ || b->destroyed_) continue;
    b->started_ = true;
    Guard(*b, "Start", [&] { b->Start(); });
  }
  pendingStarts_.clear();
}

void World::RunPhysics() {
  const double step = Time::fixedDeltaTime;
  if (!phases_[static_cast<size_t>(FramePhase::kPhysics)] || step <= 0) {
    // Without a physics handler or a positive step FixedUpdate does not run either. The time is
    // dropped, so no backlog of steps builds up for later.
    physicsAccumulator_ = 0;
    return;
  }
  // With a step of 0.02 the cap is 0.32 s: after a frame of one second, 16 steps run and the other
  // 0.68 s are lost to the simulation.
  physicsAccumulator_ = std::min(physicsAccumulator_, step * kMaxPhysicsSteps);
  // What is left carries over: 0.05 s at a step of 0.02 gives two steps and leaves 0.01. The slack
  // lets a sum just short of a step count as one, and the tiny negative rest is made up next
  // frame.
  while (physicsAccumulator_ + kDueSlack >= step) {
    physicsAccumulator_ -= step;
    RunFixedUpdates();
    CallPhase(FramePhase::kPhysics);
  }
}

void World::RunFixedUpdates() {
  // Entries leave the list only in Sweep, so the indexes hold during the pass even when a hook
  // destroys behaviours.
  const size_t count = fixedUpdateList_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = fixedUpdateList_[i];
    if (b->live_ && b->started_) Guard(*b, "FixedUpdate", [b] { b->FixedUpdate(); });
  }
}

namespace {
// Counted in list entries ahead of the one being updated.
constexpr size_t kPrefetchAhead = 8;
}  // namespace

void World::RunUpdates(bool late) {
  std::vector<Behaviour*>& list = late ? lateUpdateList_ : updateList_;
  // Behaviours added during the pass have not started, so a fixed count is enough.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    // Thousands of crows: ask for the next ones' memory before it is needed.
    if (i + kPrefetchAhead < count) {
      // A prefetch is only a hint and does not change what runs.
      const auto* ahead = reinterpret_cast<const char*>(list[i + kPrefetchAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    Behaviour* b = list[i];
    // Tested at each turn, since an earlier behaviour in this pass may have disabled or destroyed
    // this one.
    if (!b->live_ || !b->started_) continue;
    if (late) {
      Guard(*b, "LateUpdate", [b] { b->LateUpdate(); });
    } else {
      Guard(*b, "Update", [b] { b->Update(); });
    }
  }
}

void World::DispatchOnGUI() {
  const size_t count = guiList_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = guiList_[i];
    if (b->live_ && b->started_) Guard(*b, "OnGUI", [b] { b->OnGUI(); });
  }
}

void World::ApplicationPause(bool paused) {
  // Collected before any hook runs, because a hook may create objects and so disturb a loop over
  // objects_. The Refs let the second loop pass over behaviours that were destroyed on the way.
  std::vector<Ref<Behaviour>> live;
  for (const auto& obj : objects_) {
    for (const auto& c : obj->components_) {
      Behaviour* b = AsBehaviour(c.get());
      if (b != nullptr && b->live_) live.emplace_back(b);
    }
  }
  for (const auto& ref : live) {
    if (Behaviour* b = ref.Get()) Guard(*b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
  }
}

void World::RunFrame(double frameSeconds) {
  // The frame, in order (this is the one place it is written down), with
  // who fills each phase (app/wiring.cpp installs the game's, Backend::Install
  // the backend's; the phases are platform/host/frame.h):
  //   1. input, and actions posted from other threads (MainLoop::Post)
  //                                              FramePhase::kInput: the window
  //      backend polls SDL (the headless one takes none); then the ad
  //      overlay's capture holds what it takes
  //   2. finish pending scene loads              FramePhase::kSceneLoads: SceneManager
  //   3. Start of behaviours that became live
  //   4. physics: fixed steps of Time::fixedDeltaTime scaled seconds, each
  //      FixedUpdate, then the step with its trigger and collision hooks
  //                                              FramePhase::kPhysics: InstallPhysics
  //   5. Update
  //   6. due scheduled calls, then delayed destroys
  //   7. routines
  //   8. LateUpdate
  //   9. animation                               FramePhase::kAnimation: InstallAnimation
  //  10. render 3D                               FramePhase::kRender: the window backend
  //      (none headless), which may only mark the scene due and draw it in
  //      step 11, around the widgets that cover it
  //  11. UI events and drawing, OnGUI            FramePhase::kGui (or OnGUI alone): UiUpdate,
  //      then GuiPass::Run
  //  12. end-of-frame destruction
  //  13. on the game clock, the services' answers now due: they run on their
  //      own threads while the frame waits, and what they post runs at 1.
  //      of the next frame (ServiceClock)
  //  14. the frame's end: what it wrote is kept  FramePhase::kFrameEnd: Prefs::Save
  AdvanceClock(frameSeconds);
  CallPhase(FramePhase::kInput);
  Input::BeginFrame();
  MainLoop::RunPosted();
  CallPhase(FramePhase::kSceneLoads);
  RunPendingStarts();
  RunPhysics();
  RunUpdates(false);
  RunScheduledCalls();
  RunRoutines();
  RunUpdates(true);
  CallPhase(FramePhase::kAnimation);
  CallPhase(FramePhase::kRender);
  // A handler for this phase takes over the OnGUI calls as well, so DispatchOnGUI runs only when
  // there is none.
  if (phases_[static_cast<size_t>(FramePhase::kGui)]) {
    CallPhase(FramePhase::kGui);
  } else {
    DispatchOnGUI();
  }
  // Objects queued with Destroy stay whole up to this point, so every earlier step of the frame
  // can still reach them.
  Sweep();
  ServiceClock::RunDue();
  CallPhase(FramePhase::kFrameEnd);
}

}  // namespace rookshot

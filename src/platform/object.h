// Objects and the weak handles that point at them.
//
// Every GameObject and component gets a slot in one table when it joins a
// world. A Ref<T> keeps the slot and the slot's generation; the generation
// moves on when the object is destroyed, so an old Ref reads as absent
// instead of touching freed memory.
#pragma once

#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace rookshot {

class World;

// Slot 0 is never used, so a zero id means "nothing".
struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
  explicit operator bool() const { return slot != 0; }
};

// Base of everything a Ref can point at.
class Object {
 public:
  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Zero until the object joins a world; zero again once destroyed.
  ObjectId Id() const { return id_; }

 private:
  friend class World;
  ObjectId id_;
};

namespace detail {

struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// The one slot table. Only the world writes it; Ref reads it.
class ObjectTable {
 public:
  static ObjectId Register(Object* object);
  static void Release(ObjectId id);
  static Object* Resolve(ObjectId id) {
    if (id.slot < slots_.size()) {
      const ObjectSlot& slot = slots_[id.slot];
      if (slot.generation == id.generation) return slot.object;
    }
    return nullptr;
  }

 private:
  static inline std::vector<ObjectSlot> slots_{ObjectSlot{}};
  static inline std::vector<uint32_t> free_;
};

}  // namespace detail

// A weak handle to a GameObject or a component. The only way one object
// remembers another across frames.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
  Ref(T* target) : id_(target ? target->Id() : ObjectId{}) {}  // NOLINT(google-explicit-constructor)
  Ref(T& target) : id_(target.Id()) {}                         // NOLINT(google-explicit-constructor)
  template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

  // The target, or null once it is gone.
  T* Get() const {
    // Checked here, not on the class: a component may hold a Ref to its own type.
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an Object type");
    return static_cast<T*>(detail::ObjectTable::Resolve(id_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  ObjectId Id() const { return id_; }
  // Same target, alive or not.
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  static Ref FromId(ObjectId id) {
    Ref ref;
    ref.id_ = id;
    return ref;
  }

 private:
  ObjectId id_;
};

}  // namespace rookshot

// Component declarations: each component type says once which fields the
// scene configures and which methods can be reached by name. Scheduled calls,
// messages, routines, button bindings, the scene loader, the automation
// commands and the inspector all read the same declaration.
//
//   class Crow : public Behaviour {
//    public:
//     static constexpr const char* kTypeName = "Crow";
//     static void Declare(TypeDecl<Crow>& d) {
//       d.Field("speed", &Crow::speed).Method("Fly", &Crow::Fly);
//     }
//     float speed = 2;
//     void Fly();
//   };
//
// The default of a field is its member initialiser: TypeInfo keeps a
// prototype instance to read defaults from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace rookshot {

class Component;
class Coroutine;
class GameObject;
class TypeInfo;

template <typename T>
const TypeInfo& TypeOf();

// ----------------------------------------------------------------------------
// Field types
// ----------------------------------------------------------------------------

enum class FieldKind {
  kBool,
  kInt,
  kFloat,
  kString,
  kVector2,
  kVector3,
  kQuaternion,
  kColor,
  kObjectRef,     // Ref<GameObject>
  kComponentRef,  // Ref<SomeComponent>; FieldType::refType says which
  kAsset,         // an asset handle; FieldType::assetKind says which
  kBinding,       // a MethodBinding (a button's handler)
};

struct FieldType {
  FieldKind kind = FieldKind::kInt;
  bool isArray = false;
  // For kComponentRef: the declared component type (resolved lazily).
  const TypeInfo& (*refType)() = nullptr;
  // For kAsset: "texture", "clip", "mesh", "material", "prefab", ...
  std::string_view assetKind;
};

class Asset;

enum class ArgKind { kNone, kInt, kFloat, kString };

// A handler named in a scene: a method of the live component of a type,
// reached by name through the type's declaration, with an optional
// argument of the kind the method takes ("MenuController.playBtnClick(2)").
struct MethodBinding {
  std::string type;
  std::string method;
  ArgKind arg = ArgKind::kNone;
  int intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  friend bool operator==(const MethodBinding&, const MethodBinding&) = default;
};

// A field's value without its C++ type: what a scene file sets, what the
// automation and the inspector read. Only the member matching `type` counts.
struct FieldValue {
  FieldType type;
  bool boolean = false;
  int integer = 0;
  float number = 0;
  std::string text;
  Vector2 vector2;
  Vector3 vector3;
  Quaternion quaternion;
  Color color;
  ObjectId ref;                  // kObjectRef, kComponentRef
  const Asset* asset = nullptr;  // kAsset
  MethodBinding binding;         // kBinding
  std::vector<FieldValue> items;  // arrays
};

// Maps old ids to new ones when a hierarchy is cloned, so references inside
// the clone point into the clone.
using IdRemap = std::unordered_map<uint32_t, ObjectId>;  // keyed by old slot

// FieldTraits<M> describes how a member of type M is declared. Asset handle
// types add their own specialisations next to their definitions.
template <typename M>
struct FieldTraits;

// Type is a template argument and cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ROOKSHOT_PLAIN_FIELD(Type, Kind, member)                                   \
  template <>                                                                       \
  struct FieldTraits<Type> {                                                        \
    static FieldType Describe() {                                                   \
      FieldType type;                                                               \
      type.kind = Kind;                                                             \
      return type;                                                                  \
    }                                                                               \
    static void Remap(Type&, const IdRemap&) {}                                     \
    static void Assign(Type& field, const FieldValue& value) { field = value.member; } \
    static FieldValue Read(const Type& field) {                                     \
      FieldValue value;                                                             \
      value.type = Describe();                                                      \
      value.member = field;                                                         \
      return value;                                                                 \
    }                                                                               \
  };
ROOKSHOT_PLAIN_FIELD(bool, FieldKind::kBool, boolean)
ROOKSHOT_PLAIN_FIELD(int, FieldKind::kInt, integer)
ROOKSHOT_PLAIN_FIELD(float, FieldKind::kFloat, number)
ROOKSHOT_PLAIN_FIELD(std::string, FieldKind::kString, text)
ROOKSHOT_PLAIN_FIELD(Vector2, FieldKind::kVector2, vector2)
ROOKSHOT_PLAIN_FIELD(Vector3, FieldKind::kVector3, vector3)
ROOKSHOT_PLAIN_FIELD(Quaternion, FieldKind::kQuaternion, quaternion)
ROOKSHOT_PLAIN_FIELD(Color, FieldKind::kColor, color)
ROOKSHOT_PLAIN_FIELD(MethodBinding, FieldKind::kBinding, binding)
#undef ROOKSHOT_PLAIN_FIELD
// NOLINTEND(bugprone-macro-parentheses)

template <typename T>
struct FieldTraits<Ref<T>> {
  static FieldType Describe() {
    FieldType type;
    if constexpr (std::is_same_v<T, GameObject>) {
      type.kind = FieldKind::kObjectRef;
    } else {
      type.kind = FieldKind::kComponentRef;
      type.refType = &TypeOf<T>;
    }
    return type;
  }
  static void Remap(Ref<T>& ref, const IdRemap& remap) {
    auto it = remap.find(ref.Id().slot);
    if (it != remap.end() && ref.Get() != nullptr) ref = Ref<T>::FromId(it->second);
  }
  static void Assign(Ref<T>& ref, const FieldValue& value) { ref = Ref<T>::FromId(value.ref); }
  static FieldValue Read(const Ref<T>& ref) {
    FieldValue value;
    value.type = Describe();
    value.ref = ref.Id();
    return value;
  }
};

template <typename E>
struct FieldTraits<std::vector<E>> {
  static FieldType Describe() {
    FieldType type = FieldTraits<E>::Describe();
    type.isArray = true;
    return type;
  }
  // Element by element through a local: std::vector<bool> hands out proxies.
  static void Remap(std::vector<E>& values, const IdRemap& remap) {
    for (size_t i = 0; i < values.size(); ++i) {
      E item = values[i];
      FieldTraits<E>::Remap(item, remap);
      values[i] = item;
    }
  }
  static void Assign(std::vector<E>& values, const FieldValue& value) {
    values.clear();
    values.reserve(value.items.size());
    for (const FieldValue& itemValue : value.items) {
      E item{};
      FieldTraits<E>::Assign(item, itemValue);
      values.push_back(std::move(item));
    }
  }
  static FieldValue Read(const std::vector<E>& values) {
    FieldValue value;
    value.type = Describe();
    for (size_t i = 0; i < values.size(); ++i) value.items.push_back(FieldTraits<E>::Read(E(values[i])));
    return value;
  }
};

struct FieldInfo {
  std::string name;
  FieldType type;
  // Address of the member inside a component of the declaring type.
  std::function<void*(Component&)> address;
  // dst.field = src.field
  std::function<void(Component& dst, const Component& src)> copy;
  std::function<void(Component&, const IdRemap&)> remap;
  std::function<void(Component&, const FieldValue&)> assign;
  std::function<FieldValue(const Component&)> read;

  template <typename M>
  M& Get(Component& c) const { return *static_cast<M*>(address(c)); }
};

// A static field shared by every instance (a kill counter, a countdown),
// reachable by "Type.name" from the automation.
struct StaticInfo {
  std::string owner;
  std::string name;
  FieldType type;
  void* address = nullptr;
  std::function<void(const FieldValue&)> assign;
  std::function<FieldValue()> read;

  template <typename M>
  M& Get() const { return *static_cast<M*>(address); }
};

template <typename M>
StaticInfo MakeStatic(std::string_view owner, std::string_view name, M* address) {
  StaticInfo info;
  info.owner = std::string(owner);
  info.name = std::string(name);
  info.type = FieldTraits<M>::Describe();
  info.address = address;
  info.assign = [address](const FieldValue& value) { FieldTraits<M>::Assign(*address, value); };
  info.read = [address] { return FieldTraits<M>::Read(*address); };
  return info;
}

// ----------------------------------------------------------------------------
// Methods reachable by name
// ----------------------------------------------------------------------------

// The argument of a call by name: nothing, an int, a float or a string. The
// string is only borrowed for the length of the call.
struct MethodArg {
  ArgKind kind = ArgKind::kNone;
  int i = 0;
  float f = 0;
  std::string_view s;

  static MethodArg None() { return {}; }
  static MethodArg Int(int v) { return {ArgKind::kInt, v, static_cast<float>(v), {}}; }
  static MethodArg Float(float v) { return {ArgKind::kFloat, IntTowardZero(v), v, {}}; }
  static MethodArg String(std::string_view v) { return {ArgKind::kString, 0, 0, v}; }

  // Held to an int's range (NaN: 0): a cast past it is undefined.
  static int IntTowardZero(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(v);
  }
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::kNone;
  bool isRoutine = false;
  // Plain methods: runs the method. Routines: null.
  std::function<void(Component&, const MethodArg&)> call;
  // Routines: makes the routine (not yet started). Plain methods: null.
  std::function<Coroutine(Component&, const MethodArg&)> make;

  // Whether a call with `given` can reach this method. A method without a
  // parameter takes any argument and ignores it; an int fills a float.
  bool Accepts(ArgKind given) const;
};

// ----------------------------------------------------------------------------
// TypeInfo
// ----------------------------------------------------------------------------

class TypeInfo {
 public:
  TypeInfo();
  ~TypeInfo();
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  const std::string& Name() const { return name_; }
  const TypeInfo* Base() const { return base_; }
  // True when this type is `other` or derives from it (by declaration).
  bool IsA(const TypeInfo& other) const;

  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const std::vector<MethodInfo>& Methods() const { return methods_; }
  const std::vector<StaticInfo>& Statics() const { return statics_; }
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;

  // A new, unattached instance with every field at its default.
  std::unique_ptr<Component> Create() const;
  // A default instance to read defaults from; never joins a world.
  const Component& Prototype() const;

  // Which per-frame hooks the type overrides; the world only walks the
  // behaviours that have them.
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasOnGUI = false;
  bool hasFixedUpdate = false;

 private:
  template <typename T>
  friend class TypeDecl;
  template <typename T>
  friend const TypeInfo& TypeOf();

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void Index();

  std::string name_;
  const TypeInfo* base_ = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  std::vector<StaticInfo> statics_;
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> fieldIndex_;
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> methodIndex_;
  std::function<std::unique_ptr<Component>()> create_;
  mutable std::unique_ptr<Component> prototype_;
};

// The builder handed to T::Declare.
template <typename T>
class TypeDecl {
 public:
  explicit TypeDecl(TypeInfo& info) : info_(info) {}

  // Takes over everything the base type declared.
  template <typename B>
  TypeDecl& Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo& base = TypeOf<B>();
    info_.base_ = &base;
    for (const auto& field : base.Fields()) info_.fields_.push_back(field);
    for (const auto& method : base.Methods()) info_.methods_.push_back(method);
    return *this;
  }

  template <typename M>
  TypeDecl& Field(std::string_view name, M T::*member) {
    FieldInfo field;
    field.name = std::string(name);
    field.type = FieldTraits<M>::Describe();
    field.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    field.copy = [member](Component& dst, const Component& src) {
      static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
    };
    field.remap = [member](Component& c, const IdRemap& remap) {
      FieldTraits<M>::Remap(static_cast<T&>(c).*member, remap);
    };
    field.assign = [member](Component& c, const FieldValue& value) {
      FieldTraits<M>::Assign(static_cast<T&>(c).*member, value);
    };
    field.read = [member](const Component& c) { return FieldTraits<M>::Read(static_cast<const T&>(c).*member); };
    info_.fields_.push_back(std::move(field));
    return *this;
  }

  template <typename M>
  TypeDecl& Static(std::string_view name, M* address) {
    info_.statics_.push_back(MakeStatic(info_.name_, name, address));
    return *this;
  }

  TypeDecl& Method(std::string_view name, void (T::*method)()) {
    return Add(name, ArgKind::kNone, [method](Component& c, const MethodArg&) { (static_cast<T&>(c).*method)(); });
  }
  TypeDecl& Method(std::string_view name, void (T::*method)(int)) {
    return Add(name, ArgKind::kInt, [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(a.i); });
  }
  TypeDecl& Method(std::string_view name, void (T::*method)(float)) {
    return Add(name, ArgKind::kFloat, [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(a.f); });
  }
  TypeDecl& Method(std::string_view name, void (T::*method)(std::string)) {
    return Add(name, ArgKind::kString,
               [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(std::string(a.s)); });
  }
  TypeDecl& Method(std::string_view name, void (T::*method)(const std::string&)) {
    return Add(name, ArgKind::kString,
               [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(std::string(a.s)); });
  }
  TypeDecl& Method(std::string_view name, Coroutine (T::*method)()) {
    return AddRoutine(name, ArgKind::kNone,
                      [method](Component& c, const MethodArg&) { return (static_cast<T&>(c).*method)(); });
  }
  TypeDecl& Method(std::string_view name, Coroutine (T::*method)(int)) {
    return AddRoutine(name, ArgKind::kInt,
                      [method](Component& c, const MethodArg& a) { return (static_cast<T&>(c).*method)(a.i); });
  }
  TypeDecl& Method(std::string_view name, Coroutine (T::*method)(std::string)) {
    return AddRoutine(name, ArgKind::kString, [method](Component& c, const MethodArg& a) {
      return (static_cast<T&>(c).*method)(std::string(a.s));
    });
  }

 private:
  TypeDecl& Add(std::string_view name, ArgKind arg, std::function<void(Component&, const MethodArg&)> call) {
    MethodInfo method;
    method.name = std::string(name);
    method.arg = arg;
    method.call = std::move(call);
    Replace(std::move(method));
    return *this;
  }
  TypeDecl& AddRoutine(std::string_view name, ArgKind arg,
                       std::function<Coroutine(Component&, const MethodArg&)> make) {
    MethodInfo method;
    method.name = std::string(name);
    method.arg = arg;
    method.isRoutine = true;
    method.make = std::move(make);
    Replace(std::move(method));
    return *this;
  }
  // A derived type may redeclare a base method under the same name.
  void Replace(MethodInfo method) {
    for (auto& existing : info_.methods_) {
      if (existing.name == method.name) {
        existing = std::move(method);
        return;
      }
    }
    info_.methods_.push_back(std::move(method));
  }

  TypeInfo& info_;
};

// Which per-frame hooks a behaviour type overrides (see Behaviour::HooksOf).
struct HookSet {
  bool update = false;
  bool lateUpdate = false;
  bool onGUI = false;
  bool fixedUpdate = false;
};

// The declaration of T, built on first use from T::kTypeName and T::Declare.
template <typename T>
const TypeInfo& TypeOf() {
  static const TypeInfo* info = [] {
    auto* built = new TypeInfo();  // lives for the whole run, like the type itself
    built->name_ = T::kTypeName;
    built->create_ = [] { return std::unique_ptr<Component>(new T()); };
    TypeDecl<T> decl(*built);
    T::Declare(decl);
    if constexpr (requires { T::template HooksOf<T>(); }) {
      constexpr HookSet kHooks = T::template HooksOf<T>();
      built->hasUpdate = kHooks.update;
      built->hasLateUpdate = kHooks.lateUpdate;
      built->hasOnGUI = kHooks.onGUI;
      built->hasFixedUpdate = kHooks.fixedUpdate;
    }
    built->Index();
    return built;
  }();
  return *info;
}

// The list of component types the scene loader and the automation know by
// name. Filled from explicit lists (platform types first, then the game's).
class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <typename T>
  void Add() { Add(TypeOf<T>()); }
  void Add(const TypeInfo& info);
  const TypeInfo* Find(std::string_view name) const;
  const std::vector<const TypeInfo*>& All() const { return types_; }

  // Statics of classes that are not components (Time.timeScale, ...).
  template <typename M>
  void AddStatic(std::string_view owner, std::string_view name, M* address) {
    statics_.push_back(MakeStatic(owner, name, address));
  }
  // "Owner.name", from components' declarations and AddStatic.
  const StaticInfo* FindStatic(std::string_view owner, std::string_view name) const;

 private:
  std::vector<const TypeInfo*> types_;
  std::vector<StaticInfo> statics_;
};

}  // namespace rookshot

/*
 * Describes component types at run time and finds them, their fields, methods and statics by name.
 * Index turns the field and method lists into name-to-position maps, and FindField and FindMethod
 * see nothing that was added after it last ran. The registry holds plain pointers, so a TypeInfo
 * must outlive its use there. Unknown names give null throughout.
 */
#include "platform/type_info.h"

#include "platform/component.h"

namespace rookshot {

// An int may stand in for a float, but not the reverse. A method without an argument accepts any
// kind.
bool MethodInfo::Accepts(ArgKind given) const {
  if (arg == ArgKind::kNone || arg == given) return true;
  return arg == ArgKind::kFloat && given == ArgKind::kInt;
}

TypeInfo::TypeInfo() = default;
TypeInfo::~TypeInfo() = default;

std::unique_ptr<Component> TypeInfo::Create() const { return create_(); }

// Types are compared by address, so each needs a single TypeInfo.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    if (t == &other) return true;
  }
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  auto it = fieldIndex_.find(name);
  return it == fieldIndex_.end() ? nullptr : &fields_[it->second];
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  auto it = methodIndex_.find(name);
  return it == methodIndex_.end() ? nullptr : &methods_[it->second];
}

const Component& TypeInfo::Prototype() const {
  if (!prototype_) prototype_ = create_();
  return *prototype_;
}

void TypeInfo::Index() {
  // With duplicate names the later entry wins.
  for (size_t i = 0; i < fields_.size(); ++i) fieldIndex_[fields_[i].name] = i;
  for (size_t i = 0; i < methods_.size(); ++i) methodIndex_[methods_[i].name] = i;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(const TypeInfo& info) {
  for (const TypeInfo* existing : types_) {
    if (existing == &info) return;
  }
  types_.push_back(&info);
}

const StaticInfo* TypeRegistry::FindStatic(std::string_view owner, std::string_view name) const {
  for (const StaticInfo& info : statics_) {
    if (info.owner == owner && info.name == name) return &info;
  }
  // With no direct entry, the owner's own statics come first, then its bases', so a derived static
  // hides a base one.
  if (const TypeInfo* type = Find(owner)) {
    for (const TypeInfo* t = type; t != nullptr; t = t->Base()) {
      for (const StaticInfo& info : t->Statics()) {
        if (info.name == name) return &info;
      }
    }
  }
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  for (const TypeInfo* type : types_) {
    if (type->Name() == name) return type;
  }
  return nullptr;
}

}  // namespace rookshot

// Reading and checking scene and prefab files.
//
// Index
//   [yaml]      ParseYaml: syntax errors with places
//   [values]    one field value from a node, by the field's declared kind
//   [objects]   objects, components, prefab instances and their overrides
//   [check]     object paths and component references across the tree
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/assets.h"
#include "platform/host/file_io.h"
#include "platform/host/scene_manager.h"
#include "platform/scene_manager.h"
#include "platform/scenes/scene_doc.h"

namespace rookshot::scenes {
namespace {

// Checked by ReadObject as it goes down through "children". The count starts again at 0 in each
// prefab file, so it bounds the nesting written in one file, not that of the finished tree.
constexpr int kMaxDepth = yaml::kMaxDepth;
// Objects one scene or prefab file may make, its prefab instances' trees
// included. The largest shipped scene makes under a thousand; instances of
// instances a dozen deep would make millions and fill memory before the
// check ends.
constexpr size_t kMaxObjectsPerFile = 100000;

// The phrase completes "field ... wants ...". For a list field it describes one element, since
// ReadFields puts "a list of" in front. The return after the switch answers for a kind that has no
// case.
std::string KindName(const FieldType& type) {
  switch (type.kind) {
    case FieldKind::kBool: return "true or false";
    case FieldKind::kInt: return "a whole number";
    case FieldKind::kFloat: return "a number";
    case FieldKind::kString: return "a text";
    case FieldKind::kVector2: return "[x, y]";
    case FieldKind::kVector3: return "[x, y, z]";
    case FieldKind::kQuaternion: return "Euler angles [x, y, z]";
    case FieldKind::kColor: return "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])";
    case FieldKind::kObjectRef:
    case FieldKind::kComponentRef: return "an object path";
    case FieldKind::kAsset: return std::string("a ") + std::string(type.assetKind) + " name";
    case FieldKind::kBinding: return "a handler \"Type.method\" or \"Type.method(argument)\"";
  }
  return "a value";
}

// The "not ..." half of a message. A scalar is quoted as written; a list or mapping is only named,
// so a large one does not flood the message.
std::string Shown(const yaml::Node& node) {
  if (node.IsScalar()) return "\"" + node.Scalar() + "\"";
  if (node.IsSequence()) return "a list";
  if (node.IsMap()) return "a mapping";
  return "nothing";
}

}  // namespace

std::string Problem::Text() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

Problem At(const std::string& file, const yaml::Node& node, std::string message) {
  const yaml::Mark mark = node.GetMark();
  // Marks are 0-based; a node built in code has -1.
  return Problem{file, std::max(0, mark.line) + 1, std::max(0, mark.column) + 1, std::move(message)};
}

// ---------------------------------------------------------------------------
// [yaml]
// ---------------------------------------------------------------------------

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* why) {
  // Files past kMaxContentFileBytes are left to ReadFileText to refuse. `why` may be null and is
  // written only on failure, so a caller must look at the result before using it.
  FileText file = ReadFileText(path, kMaxContentFileBytes);
  if (!file.ok()) {
    if (why != nullptr) *why = file.why;
    return std::nullopt;
  }
  return std::move(file.text);
}

// Turns the parser's own exception into LoadError, so callers meet a syntax error in the same form
// as a wrong value. The mark is 0-based here too, hence the + 1.
yaml::Node ParseYaml(const std::string& file, const std::string& text) {
  try {
    return yaml::Load(text);
  } catch (const yaml::ParseError& e) {
    throw LoadError(Problem{file, e.mark.line + 1, e.mark.column + 1, e.what()});
  }
}

// ---------------------------------------------------------------------------
// [values]
// ---------------------------------------------------------------------------

namespace {

// Past this a number read into a float would be infinity: a crow scaled by
// it is never hit.
bool FitsAFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }

// Returns the error rather than throwing it, so the `throw` stands at the caller and the end of
// the path is visible there. ReadBinding uses it too, with the argument's text instead of the
// whole node's.
LoadError PastAFloat(const std::string& file, const yaml::Node& node, std::string_view text) {
  return LoadError(At(file, node, "the number " + std::string(text) + " is too large (at most about 3.4e38)"));
}

// False when the node is not a number; throws when it is one no float holds.
bool ToDouble(const std::string& file, const yaml::Node& node, double& out) {
  if (!node.IsScalar()) return false;
  const std::string& s = node.Scalar();
  // An empty scalar has to leave before *begin is read below.
  if (s.empty()) return false;
  const char* begin = s.data();
  const char* end = begin + s.size();
  // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, out);
  // The whole text must be used up: "1.5m" stops at the m and is refused. from_chars also reads
  // "inf" and "nan", which isfinite turns away.
  if (ec != std::errc() || ptr != end || !std::isfinite(out)) return false;
  // The value is parsed as a double first so that 1e39, a fine double but past any float, gets its
  // own message instead of "wants a number".
  if (!FitsAFloat(out)) throw PastAFloat(file, node, s);
  return true;
}

// Takes whole numbers only: "1.5" stops at the point, so ptr is not at the end. A value outside
// int's range comes back as an error code and not as a wrapped number.
bool ToInt(const yaml::Node& node, int& out) {
  if (!node.IsScalar()) return false;
  const std::string& s = node.Scalar();
  const char* begin = s.data();
  const char* end = begin + s.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && begin != end;
}

// `out` needs room for maxCount floats. Entries past the node's size keep what the caller put
// there, which the colour case in ReadElement relies on. After a false return, some of the first
// entries may already be written.
bool ToFloats(const std::string& file, const yaml::Node& node, size_t minCount, size_t maxCount, float* out) {
  if (!node.IsSequence() || node.size() < minCount || node.size() > maxCount) return false;
  for (size_t i = 0; i < node.size(); ++i) {
    double d = 0;
    if (!ToDouble(file, node[i], d)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

// A key that is absent and one written as null count the same: no target, asset or handler.
bool IsNone(const yaml::Node& node) { return !node.IsDefined() || node.IsNull(); }

}  // namespace

// The context of one document being read: its file and the prefab
// instance its paths are relative to (0: the scene).
struct DocReader::Context {
  // The name is held through a shared pointer because fields outlive this Context, which is a
  // local of the method reading the file. Fields copied from a prefab into a scene go on naming
  // the prefab's file in later errors.
  Context(const std::string& f, int s) : file(f), scope(s), fileName(std::make_shared<const std::string>(f)) {}
  std::string file;
  int scope = 0;
  std::shared_ptr<const std::string> fileName;  // shared by every field of the file
  size_t objects = 0;  // made so far, every prefab instance's whole tree included
};

DocReader::DocReader() = default;
DocReader::~DocReader() = default;

namespace {

// "Type.method" or "Type.method(argument)": the type must be registered and
// declare the method, and the argument must fit its parameter.
MethodBinding ReadBinding(const yaml::Node& node, const std::string& file) {
  // The node must be a scalar already; ReadElement checks that before calling.
  const std::string& text = node.Scalar();
  auto fail = [&](const std::string& why) { return LoadError(At(file, node, why)); };
  // With no parenthesis `open` is npos and substr gives the whole text. The dot is then searched
  // in `call` only, so the point in "Lamp.dim(1.5)" is not taken for the one between type and
  // method.
  const size_t open = text.find('(');
  const std::string call = text.substr(0, open);
  const size_t dot = call.find('.');
  // Refuses a missing dot as well as an empty type (".dim") or an empty method ("Lamp.").
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
    throw fail("a handler is written \"Type.method\" or \"Type.method(argument)\", not \"" + text + "\"");
  }
  MethodBinding binding;
  binding.type = call.substr(0, dot);
  binding.method = call.substr(dot + 1);
  const TypeInfo* type = TypeRegistry::Get().Find(binding.type);
  if (type == nullptr) throw fail("unknown component type \"" + binding.type + "\"");
  const MethodInfo* method = type->FindMethod(binding.method);
  if (method == nullptr) throw fail(binding.type + " has no method \"" + binding.method + "\" reachable by name");
  // No parentheses at all is the one way to name a method without a parameter; even an empty pair
  // goes on to the kNone case below and is refused.
  if (open == std::string::npos) {
    if (method->arg != ArgKind::kNone) throw fail(binding.type + "." + binding.method + " needs an argument");
    return binding;
  }
  if (text.back() != ')') throw fail("the argument of \"" + text + "\" is not closed with )");
  // For "Lamp.dim(12)" open is 8 and the size 12, so this takes 12 - 8 - 2 = 2 characters from
  // index 9: "12". The check above makes the last character a ")", so it lies after the "(" and
  // the length cannot go below zero.
  std::string arg = text.substr(open + 1, text.size() - open - 2);
  binding.arg = method->arg;
  switch (method->arg) {
    case ArgKind::kNone:
      throw fail(binding.type + "." + binding.method + " takes no argument");
    case ArgKind::kInt: {
      // Stricter than ToInt: a leading plus is not skipped here, so "+3" is refused. An empty
      // argument is refused as well.
      auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), binding.intArg);
      if (ec != std::errc() || ptr != arg.data() + arg.size() || arg.empty()) {
        throw fail(binding.type + "." + binding.method + " takes a whole number, not \"" + arg + "\"");
      }
      break;
    }
    case ArgKind::kFloat: {
      double d = 0;
      auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), d);
      if (ec != std::errc() || ptr != arg.data() + arg.size() || arg.empty() || !std::isfinite(d)) {
        throw fail(binding.type + "." + binding.method + " takes a number, not \"" + arg + "\"");
      }
      if (!FitsAFloat(d)) throw PastAFloat(file, node, arg);
      binding.floatArg = static_cast<float>(d);
      break;
    }
    case ArgKind::kString:
      // Quotes around a text argument are optional.
      if (arg.size() >= 2 && (arg.front() == '"' || arg.front() == '\'') && arg.back() == arg.front()) {
        // The size test keeps a lone quote character from counting as both its opening and closing
        // quote. One outer pair is taken off; quotes further in stay part of the text.
        arg = arg.substr(1, arg.size() - 2);
      }
      binding.stringArg = arg;
      break;
  }
  return binding;
}

}  // namespace

// Reference targets are left to the check, once the whole tree is known.
FieldValue ReadElement(const yaml::Node& node, const FieldType& type, const std::string& file,
                       const std::string& fieldName) {
  // Reads a single value; for a list field ReadFields calls it once per item. That is why isArray
  // is cleared in the value's own copy of the type, while the list as a whole keeps it.
  FieldValue value;
  value.type = type;
  value.type.isArray = false;
  auto wrong = [&] {
    return LoadError(At(file, node, "field \"" + fieldName + "\" wants " + KindName(type) + ", not " + Shown(node)));
  };
  switch (type.kind) {
    case FieldKind::kBool:
      // Just these two spellings count, so "yes" or "1" is an error and not a silent false.
      if (!node.IsScalar() || (node.Scalar() != "true" && node.Scalar() != "false")) throw wrong();
      value.boolean = node.Scalar() == "true";
      break;
    case FieldKind::kInt:
      if (!ToInt(node, value.integer)) throw wrong();
      break;
    case FieldKind::kFloat: {
      double d = 0;
      if (!ToDouble(file, node, d)) throw wrong();
      value.number = static_cast<float>(d);
      break;
    }
    case FieldKind::kString:
      if (!node.IsScalar()) throw wrong();
      value.text = node.Scalar();
      break;
    case FieldKind::kVector2: {
      float v[2];
      if (!ToFloats(file, node, 2, 2, v)) throw wrong();
      value.vector2 = {v[0], v[1]};
      break;
    }
    case FieldKind::kVector3: {
      float v[3];
      if (!ToFloats(file, node, 3, 3, v)) throw wrong();
      value.vector3 = {v[0], v[1], v[2]};
      break;
    }
    case FieldKind::kQuaternion: {
      float v[3];
      if (!ToFloats(file, node, 3, 3, v)) throw wrong();
      // Files hold the three Euler angles; the value keeps the quaternion made from them.
      value.quaternion = Quaternion::Euler(v[0], v[1], v[2]);
      break;
    }
    case FieldKind::kColor: {
      if (node.IsScalar()) {
        auto color = Color::FromHex(node.Scalar());
        if (!color) throw wrong();
        value.color = *color;
      } else {
        // Alpha is set to 1 beforehand: a list of three, such as [0.2, 0.4, 0.6], fills v[0] to
        // v[2] and leaves the colour opaque.
        float v[4] = {0, 0, 0, 1};
        if (!ToFloats(file, node, 3, 4, v)) throw wrong();
        value.color = Color{v[0], v[1], v[2], v[3]};
      }
      break;
    }
    case FieldKind::kObjectRef:
      // For both reference kinds only the shape of the node is checked here. The path itself is
      // taken up by refOf in ReadFields and followed by Resolver::Target.
      if (!IsNone(node) && !node.IsScalar()) throw wrong();
      break;
    case FieldKind::kComponentRef:
      if (!IsNone(node) && !node.IsScalar() && !node.IsMap()) throw wrong();
      break;
    case FieldKind::kBinding:
      if (IsNone(node)) break;
      if (!node.IsScalar()) throw wrong();
      value.binding = ReadBinding(node, file);
      break;
    case FieldKind::kAsset: {
      if (IsNone(node)) break;
      if (!node.IsScalar()) throw wrong();
      // Assets are looked up at once, unlike references, because they do not depend on the rest of
      // the tree. A none node has left before this, with no asset set.
      value.asset = Assets::Find(type.assetKind, node.Scalar());
      if (value.asset == nullptr) {
        throw LoadError(At(file, node, "no " + std::string(type.assetKind) + " named \"" + node.Scalar() + "\""));
      }
      break;
    }
  }
  return value;
}

// Works for a new component and for an override on a copied one alike, as it adds to whatever
// `into` holds. Fields that are not named in the mapping are left out of it or keep the earlier
// entry.
void DocReader::ReadFields(const yaml::Node& fields, const TypeInfo& type, Context& ctx, ComponentDoc& into) {
  if (!fields.IsMap()) throw LoadError(At(ctx.file, fields, "\"fields\" wants a mapping of field names to values"));
  for (const auto& entry : fields.Entries()) {
    const std::string name = entry.first.Scalar();
    const FieldInfo* info = type.FindField(name);
    if (info == nullptr) throw LoadError(At(ctx.file, entry.first, type.Name() + " has no field \"" + name + "\""));
    FieldDoc field;
    field.info = info;
    field.file = ctx.fileName;
    // The scope is that of the file the value is written in, not of the component it lands on. A
    // path in a scene's override therefore starts at the scene's roots, though the component came
    // from a prefab.
    field.scope = ctx.scope;
    const bool isRef = info->type.kind == FieldKind::kObjectRef || info->type.kind == FieldKind::kComponentRef;
    // Runs after ReadElement has accepted the same node, so what arrives is none, a scalar or, for
    // a component reference, a mapping. The marks are kept because the nodes are not at hand when
    // the check later reports a bad path or type.
    auto refOf = [&](const yaml::Node& node) {
      RefSpec ref;
      if (IsNone(node)) return ref;
      ref.none = false;
      yaml::Node pathNode = node;
      if (node.IsMap()) {
        pathNode = node["path"];
        const yaml::Node typeNode = node["type"];
        // The mapping form needs both keys. Without a type of its own, a plain path does the same
        // job and the field's declared type is used.
        if (!pathNode || !pathNode.IsScalar() || !typeNode || !typeNode.IsScalar()) {
          throw LoadError(At(ctx.file, node, "a component reference is a path or {path: ..., type: ...}"));
        }
        ref.type = typeNode.Scalar();
        ref.typeMark = typeNode.GetMark();
      }
      ref.path = pathNode.Scalar();
      ref.pathMark = pathNode.GetMark();
      return ref;
    };
    if (info->type.isArray) {
      if (!entry.second.IsSequence()) {
        throw LoadError(At(ctx.file, entry.second, "field \"" + name + "\" wants a list of " + KindName(info->type)));
      }
      field.value.type = info->type;
      for (const auto& item : entry.second.Items()) {
        field.value.items.push_back(ReadElement(item, info->type, ctx.file, name));
        // A none item still adds its RefSpec, so refs[i] belongs to items[i]; Resolver::Check
        // keeps the same order in the targets.
        if (isRef) field.refs.push_back(refOf(item));
      }
    } else {
      field.value = ReadElement(entry.second, info->type, ctx.file, name);
      if (isRef) field.refs.push_back(refOf(entry.second));
    }
    // A later entry for the same field (an override) replaces the earlier.
    auto same = [&](const FieldDoc& f) { return f.info == info; };
    // The old FieldDoc goes as a whole, with its file, scope and refs. Overriding a list thus
    // replaces the list and does not merge items. Sameness is the address of the FieldInfo, not
    // the name.
    std::erase_if(into.fields, same);
    into.fields.push_back(std::move(field));
  }
}

// ---------------------------------------------------------------------------
// [objects]
// ---------------------------------------------------------------------------

namespace {

void RequireMap(const std::string& file, const yaml::Node& node, const char* what) {
  if (!node.IsMap()) throw LoadError(At(file, node, std::string(what) + " wants a mapping"));
}

bool ReadBool(const std::string& file, const yaml::Node& node, const char* key) {
  if (!node.IsScalar() || (node.Scalar() != "true" && node.Scalar() != "false")) {
    throw LoadError(At(file, node, std::string("\"") + key + "\" wants true or false, not " + Shown(node)));
  }
  return node.Scalar() == "true";
}

std::string ReadText(const std::string& file, const yaml::Node& node, const char* key) {
  if (!node.IsScalar()) throw LoadError(At(file, node, std::string("\"") + key + "\" wants a text"));
  return node.Scalar();
}

// Writes just the keys that are present. On a prefab instance, a transform with only "position"
// keeps the prefab's rotation and scale.
void ReadTransform(const std::string& file, const yaml::Node& node, ObjectDoc& obj) {
  RequireMap(file, node, "\"transform\"");
  for (const auto& entry : node.Entries()) {
    const std::string key = entry.first.Scalar();
    float v[3];
    if (key != "position" && key != "rotation" && key != "scale") {
      throw LoadError(At(file, entry.first, "unknown transform key \"" + key + "\" (position, rotation, scale)"));
    }
    if (!ToFloats(file, entry.second, 3, 3, v)) {
      throw LoadError(At(file, entry.second, "\"" + key + "\" wants [x, y, z], not " + Shown(entry.second)));
    }
    if (key == "position") obj.position = {v[0], v[1], v[2]};
    if (key == "rotation") obj.rotation = Quaternion::Euler(v[0], v[1], v[2]);
    if (key == "scale") obj.scale = {v[0], v[1], v[2]};
  }
}

// Counts the object itself too: a leaf gives 1, a root with two leaves 3.
size_t CountObjects(const ObjectDoc& obj) {
  size_t n = 1;
  for (const auto& c : obj.children) n += CountObjects(c);
  return n;
}

// A deep copy of a prefab's tree with fresh instance ids, so two instances
// of one prefab (or nested ones) never share a scope.
ObjectDoc CopyWithFreshInstances(const ObjectDoc& source, std::map<int, int>& renumber, int& next) {
  // Two passes follow. The first gives the whole tree its new ids, the second maps the fields'
  // scopes, so the result does not hang on the order in which objects are visited. The stacked
  // pointers stay good because no list of children changes size meanwhile.
  ObjectDoc copy = source;
  std::vector<ObjectDoc*> stack{&copy};
  while (!stack.empty()) {
    ObjectDoc* obj = stack.back();
    stack.pop_back();
    auto fresh = [&](int& id) {
      // emplace leaves an existing entry alone, so one old id maps to one new id wherever it turns
      // up. With next at 7, id 3 becomes 7 and next moves to 8; meeting 3 again gives 7 once more.
      auto [it, added] = renumber.emplace(id, next);
      if (added) ++next;
      id = it->second;
    };
    // 0 marks an object that is not the root of a prefab instance, so it must not be given a
    // number.
    if (obj->instance != 0) fresh(obj->instance);
    for (auto& outer : obj->outerScopes) fresh(outer.first);
    for (auto& c : obj->children) stack.push_back(&c);
  }
  stack.push_back(&copy);
  while (!stack.empty()) {
    ObjectDoc* obj = stack.back();
    stack.pop_back();
    for (auto& component : obj->components) {
      for (auto& field : component.fields) {
        // Without this a copied field would look its path up in the source's instance, or in none.
        // A scope that has no entry in the map stays as it is.
        if (auto it = renumber.find(field.scope); it != renumber.end()) field.scope = it->second;
      }
    }
    for (auto& c : obj->children) stack.push_back(&c);
  }
  return copy;
}

}  // namespace

ComponentDoc DocReader::ReadComponent(const yaml::Node& node, Context& ctx) {
  RequireMap(ctx.file, node, "a component");
  // Fetched ahead of the loop because "fields" can be read only against a known type, and the
  // mapping may list its keys in any order.
  const yaml::Node typeNode = node["type"];
  if (!typeNode) throw LoadError(At(ctx.file, node, "a component needs a \"type\""));
  const std::string typeName = ReadText(ctx.file, typeNode, "type");
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (type == nullptr) throw LoadError(At(ctx.file, typeNode, "unknown component type \"" + typeName + "\""));
  // Resolver::Target counts on this: it takes a Transform as present on any object without looking
  // through the components.
  if (type->Name() == "Transform") {
    throw LoadError(At(ctx.file, typeNode, "every object has its Transform; set it with \"transform\""));
  }
  ComponentDoc component;
  component.type = type;
  for (const auto& entry : node.Entries()) {
    const std::string key = entry.first.Scalar();
    if (key == "type") continue;
    if (key == "enabled") {
      component.enabled = ReadBool(ctx.file, entry.second, "enabled");
    } else if (key == "fields") {
      ReadFields(entry.second, *type, ctx, component);
    } else {
      throw LoadError(At(ctx.file, entry.first, "unknown component key \"" + key + "\" (type, enabled, fields)"));
    }
  }
  return component;
}

void DocReader::ApplyOverrides(const yaml::Node& overrides, ObjectDoc& instance, Context& ctx) {
  if (!overrides.IsSequence()) throw LoadError(At(ctx.file, overrides, "\"overrides\" wants a list"));
  for (const auto& entry : overrides.Items()) {
    RequireMap(ctx.file, entry, "an override");
    // The walk starts at the instance's root, and the path does not name that root: "Arm/Hand"
    // goes to its child Arm, then to Hand. Empty parts are skipped, so "/Arm/Hand" is the same.
    // With no path the override is for the root itself.
    ObjectDoc* target = &instance;
    if (const yaml::Node path = entry["path"]; path && !path.IsNull()) {
      std::stringstream parts(ReadText(ctx.file, path, "path"));
      std::string part;
      while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        // Takes the first child of that name; unlike Resolver::Find it does not look for a second
        // one.
        auto it = std::find_if(target->children.begin(), target->children.end(),
                               [&](const ObjectDoc& c) { return c.name == part; });
        if (it == target->children.end()) {
          throw LoadError(At(ctx.file, path, "the prefab has no object \"" + path.Scalar() + "\""));
        }
        target = &*it;
      }
    }
    const yaml::Node typeNode = entry["type"];
    if (!typeNode) throw LoadError(At(ctx.file, entry, "an override needs the component \"type\""));
    const std::string typeName = ReadText(ctx.file, typeNode, "type");
    // The type name must match exactly, so naming a base type does not reach a derived component.
    // Where an object has two of one type, the first is changed.
    auto it = std::find_if(target->components.begin(), target->components.end(),
                           [&](const ComponentDoc& c) { return c.type->Name() == typeName; });
    if (it == target->components.end()) {
      throw LoadError(At(ctx.file, typeNode, "\"" + target->name + "\" has no component " + typeName));
    }
    for (const auto& key : entry.Entries()) {
      const std::string name = key.first.Scalar();
      if (name == "path" || name == "type") continue;
      if (name == "enabled") {
        it->enabled = ReadBool(ctx.file, key.second, "enabled");
      } else if (name == "fields") {
        // `ctx` belongs to the file holding the override, so the new fields carry its name and
        // scope, while the component's other fields keep the prefab's.
        ReadFields(key.second, *it->type, ctx, *it);
      } else {
        throw LoadError(At(ctx.file, key.first, "unknown override key \"" + name + "\" (path, type, enabled, fields)"));
      }
    }
  }
}

// Builds one object and, through "children", the tree below it. A prefab instance starts as a copy
// of the prefab's tree and the node's own keys are then laid over it; any other object starts
// empty. The first problem found ends the read with a LoadError.
ObjectDoc DocReader::ReadObject(const yaml::Node& node, Context& ctx, int depth) {
  RequireMap(ctx.file, node, "an object");
  if (depth > kMaxDepth) throw LoadError(At(ctx.file, node, "nesting too deep"));
  ObjectDoc obj;
  const yaml::Node prefab = node["prefab"];
  if (prefab) {
    const std::string name = ReadText(ctx.file, prefab, "prefab");
    // The Problem passed along is just a place; Prefab fills in the message if the name is unknown
    // or includes itself. The reference stays valid while more prefabs are read, since the cache
    // holds each tree by pointer.
    const ObjectDoc& source = Prefab(name, At(ctx.file, prefab, ""));
    // Instances of instances multiply: counted before the copy is made.
    const size_t made = CountObjects(source);
    // ctx.objects cannot be above the limit here, as going past it throws, so the subtraction does
    // not wrap. With 99990 made, an instance of 10 objects still fits and one of 11 is refused.
    if (made > kMaxObjectsPerFile - ctx.objects) {
      throw LoadError(At(ctx.file, prefab, "this instance of \"" + name + "\" takes the file past " +
                                               std::to_string(kMaxObjectsPerFile) + " objects"));
    }
    ctx.objects += made;
    std::map<int, int> renumber;
    // nextInstance_ is passed by reference and moves on with each new id, so later copies made by
    // this reader get other numbers.
    obj = CopyWithFreshInstances(source, renumber, nextInstance_);
  } else if (++ctx.objects > kMaxObjectsPerFile) {
    throw LoadError(At(ctx.file, node, "this object takes the file past " + std::to_string(kMaxObjectsPerFile) +
                                           " objects"));
  }
  // An instance already has the name from its prefab, so "name" is optional for it and required
  // for the rest.
  bool named = prefab.IsDefined();
  for (const auto& entry : node.Entries()) {
    const std::string key = entry.first.Scalar();
    const yaml::Node& value = entry.second;
    if (key == "name") {
      // Renaming an instance leaves prefabRootName alone, so paths written inside the prefab still
      // find their root.
      obj.name = ReadText(ctx.file, value, "name");
      named = true;
    } else if (key == "tag") {
      obj.tag = ReadText(ctx.file, value, "tag");
    } else if (key == "active") {
      obj.active = ReadBool(ctx.file, value, "active");
    } else if (key == "transform") {
      ReadTransform(ctx.file, value, obj);
    } else if (key == "prefab") {
      continue;
    } else if (key == "overrides" && prefab) {
      ApplyOverrides(value, obj, ctx);
    } else if (key == "components" && !prefab) {
      if (!value.IsSequence()) throw LoadError(At(ctx.file, value, "\"components\" wants a list"));
      for (const auto& c : value.Items()) obj.components.push_back(ReadComponent(c, ctx));
    } else if (key == "children" && !prefab) {
      if (!value.IsSequence()) throw LoadError(At(ctx.file, value, "\"children\" wants a list"));
      for (const auto& c : value.Items()) obj.children.push_back(ReadObject(c, ctx, depth + 1));
    } else {
      // The list depends on the kind of object: "components" and "children" beside "prefab" end up
      // here, since an instance is changed through "overrides".
      const char* allowed = prefab ? "prefab, name, tag, active, transform, overrides"
                                   : "name, tag, active, transform, components, children, prefab";
      throw LoadError(At(ctx.file, entry.first, "unknown object key \"" + key + "\" (" + allowed + ")"));
    }
  }
  if (!named) throw LoadError(At(ctx.file, node, "an object needs a \"name\""));
  return obj;
}

// Reads a prefab file once and hands out the kept tree from then on. ReadObject calls this for a
// "prefab" key and is called from here in turn, so nested prefabs are read from the inside out.
// The tree is returned unchecked: callers copy it, and the references are resolved in the copy.
const ObjectDoc& DocReader::Prefab(const std::string& name, const Problem& where) {
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return *it->second;
  // reading_ holds the prefabs now being read, outermost first. If A holds an instance of B and B
  // one of A, the second request for A finds it here and throws instead of recursing without end.
  if (std::find(reading_.begin(), reading_.end(), name) != reading_.end()) {
    Problem p = where;
    p.message = "prefab \"" + name + "\" includes itself";
    throw LoadError(p);
  }
  const Asset* asset = Assets::Find(Prefab::kKind, name);
  if (asset == nullptr) {
    Problem p = where;
    p.message = "no prefab named \"" + name + "\"";
    throw LoadError(p);
  }
  const std::string& file = static_cast<const class Prefab*>(asset)->file;
  std::string why;
  const std::optional<std::string> text = ReadWholeFile(file, &why);
  // Reported against the prefab file and not against `where`, since the name was found and the
  // file is what failed.
  if (!text) throw LoadError(Problem{file, 1, 1, "cannot read the prefab file: " + why});

  reading_.push_back(name);
  // Takes the name off again on a throw as well. Otherwise one bad prefab would stay in reading_
  // and a later try would claim that it includes itself.
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{reading_};

  const yaml::Node root = ParseYaml(file, *text);
  if (!root.IsMap() || !root["objects"]) throw LoadError(At(file, root, "a prefab file holds \"objects\": one object"));
  const yaml::Node objects = root["objects"];
  if (!objects.IsSequence() || objects.size() != 1) {
    throw LoadError(At(file, objects, "a prefab file holds exactly one object under \"objects\""));
  }
  // The prefab's own scope id is taken before its content is read, so the fields inside can carry
  // it. A new Context also means that this file's objects are counted from 0.
  Context ctx{file, nextInstance_++};
  auto doc = std::make_unique<ObjectDoc>(ReadObject(objects[0], ctx, 0));
  // Non-zero when the file's one object is itself an instance of another prefab. Say B's file
  // holds {prefab: A, name: Big}: `instance` and prefabRootName already serve A's paths, so B's
  // scope goes to outerScopes with the name "Big". One object is then the root of both scopes.
  if (doc->instance != 0) {
    doc->outerScopes.emplace_back(ctx.scope, doc->name);
  } else {
    doc->instance = ctx.scope;
    doc->prefabRootName = doc->name;
  }
  // Stored only once the read has succeeded, so a prefab that threw is read afresh the next time.
  return *prefabs_.emplace(name, std::move(doc)).first->second;
}

// ---------------------------------------------------------------------------
// [check]
// ---------------------------------------------------------------------------

namespace {

// Follows the references of a finished tree. Index must have seen the whole tree before Check
// starts, because a path may lead to an object that comes later. The map and the targets hold
// addresses inside the doc, so its objects must not move or be copied elsewhere in between.
struct Resolver {
  // The root a prefab scope's paths start at, and the name they spell it by.
  struct Scope {
    const ObjectDoc* root;
    const std::string* rootName;
  };
  const SceneDoc& doc;
  std::map<int, Scope> instances;

  // An object can be entered under several ids, one for each prefab it is the root of, each with
  // the name that prefab's file uses.
  void Index(const ObjectDoc& obj) {
    if (obj.instance != 0) instances.emplace(obj.instance, Scope{&obj, &obj.prefabRootName});
    for (const auto& [id, name] : obj.outerScopes) instances.emplace(id, Scope{&obj, &name});
    for (const auto& c : obj.children) Index(c);
  }

  // Names the file the field was written in, so a bad path inside a prefab is reported there even
  // when the scene is what is being read.
  static LoadError Error(const FieldDoc& field, yaml::Mark mark, std::string message) {
    return LoadError(Problem{*field.file, mark.line + 1, mark.column + 1, std::move(message)});
  }

  // The one object at `path` in the field's scope.
  const ObjectDoc& Find(const FieldDoc& field, const RefSpec& ref) const {
    // Walks down one name at a time, with `level` holding the objects the next name may match.
    const std::string& path = ref.path;
    if (path.empty() || path[0] != '/') {
      throw Error(field, ref.pathMark, "an object path starts with \"/\", not \"" + path + "\"");
    }
    std::vector<const ObjectDoc*> level;
    const std::string* scopeRootName = nullptr;
    // Scope 0 may start at any root of the scene; a prefab's scope has a single root, so a path in
    // a prefab cannot reach objects outside its instance.
    if (field.scope == 0) {
      for (const auto& root : doc.roots) level.push_back(&root);
    } else if (auto scope = instances.find(field.scope); scope != instances.end()) {
      level.push_back(scope->second.root);
      scopeRootName = scope->second.rootName;
    } else {
      throw Error(field, ref.pathMark, "no object at path \"" + path + "\"");
    }
    std::vector<std::string_view> parts;
    // "/A/B" gives A and B, and a trailing slash adds nothing. A doubled slash does count: "/A//B"
    // has an empty part in the middle, which is looked up as a name, unlike in an override's path.
    for (std::string_view rest = std::string_view(path).substr(1); !rest.empty();) {
      const size_t cut = rest.find('/');
      parts.push_back(rest.substr(0, cut));
      rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }
    if (parts.empty()) throw Error(field, ref.pathMark, "no object at path \"" + path + "\"");

    const ObjectDoc* at = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
      std::vector<const ObjectDoc*> hits;
      for (const ObjectDoc* candidate : level) {
        // Inside a prefab the root keeps the name the prefab file gave it.
        const std::string& name = (i == 0 && scopeRootName != nullptr) ? *scopeRootName : candidate->name;
        if (name == parts[i]) hits.push_back(candidate);
      }
      if (hits.empty()) throw Error(field, ref.pathMark, "no object at path \"" + path + "\"");
      // Siblings may share a name as long as no path goes through it; only a reference that would
      // have to pick one of them is an error.
      if (hits.size() > 1) throw Error(field, ref.pathMark, "path \"" + path + "\" names more than one object");
      at = hits[0];
      level.clear();
      for (const auto& c : at->children) level.push_back(&c);
    }
    return *at;
  }

  // Gives the object plus the component type to take from it; the type is null for an object
  // reference, and both are empty for none.
  RefTarget Target(const FieldDoc& field, const RefSpec& ref) const {
    if (ref.none) return {};
    const FieldType& type = field.info->type;
    const ObjectDoc& obj = Find(field, ref);
    if (type.kind == FieldKind::kObjectRef) return {&obj, nullptr};
    const TypeInfo& wanted = type.refType();
    const TypeInfo* take = &wanted;
    // A reference may ask for a narrower type than the field declares, but never an unrelated one:
    // it has to be the declared type or derive from it.
    if (!ref.type.empty()) {
      take = TypeRegistry::Get().Find(ref.type);
      if (take == nullptr) throw Error(field, ref.typeMark, "unknown component type \"" + ref.type + "\"");
      if (!take->IsA(wanted)) throw Error(field, ref.typeMark, ref.type + " is not a " + wanted.Name());
    }
    // Transform is not among the components, as ReadComponent refuses it, so it is granted by
    // name. For the others a derived component satisfies a request for its base.
    const bool has = take->Name() == "Transform" ||
                     std::any_of(obj.components.begin(), obj.components.end(),
                                 [&](const ComponentDoc& c) { return c.type->IsA(*take); });
    if (!has) throw Error(field, ref.pathMark, "the object at \"" + ref.path + "\" has no " + take->Name());
    return {&obj, take};
  }

  void Check(ObjectDoc& obj, std::set<std::string>& prefabsUsed) {
    for (auto& component : obj.components) {
      for (auto& field : component.fields) {
        const FieldType& type = field.info->type;
        // prefabsUsed gathers the prefabs that fields point to as assets. Those placed through a
        // "prefab" key are not noted here, since their objects are already in the tree. For a list
        // the assets are in the items, so both places are looked at.
        if (type.kind == FieldKind::kAsset && type.assetKind == Prefab::kKind) {
          auto note = [&](const FieldValue& v) {
            if (v.asset != nullptr) prefabsUsed.insert(v.asset->name());
          };
          note(field.value);
          for (const auto& item : field.value.items) note(item);
        }
        // Emptied first because copied fields may bring targets along; afterwards there is one
        // target per ref, in the same order.
        field.targets.clear();
        for (const RefSpec& ref : field.refs) field.targets.push_back(Target(field, ref));
      }
    }
    for (auto& c : obj.children) Check(c, prefabsUsed);
  }
};

}  // namespace

void DocReader::Check(SceneDoc& doc) {
  Resolver resolver{doc, {}};
  // Every root is indexed before the first is checked, so that scopes are known whichever root
  // they lie under.
  for (const auto& root : doc.roots) resolver.Index(root);
  for (auto& root : doc.roots) resolver.Check(root, doc.prefabsUsed);
  doc.objectCount = 0;
  for (const auto& root : doc.roots) doc.objectCount += CountObjects(root);
}

// The path from text to finished scene: parse, read each root into a tree with prefabs copied in,
// then resolve references over the whole. A throw at any step leaves the caller without a
// half-read scene.
SceneDoc DocReader::ReadScene(const std::string& file, const std::string& text) {
  SceneDoc doc;
  doc.file = file;
  const yaml::Node root = ParseYaml(file, text);
  if (!root.IsMap()) throw LoadError(At(file, root, "a scene file is a mapping with \"objects\""));
  for (const auto& entry : root.Entries()) {
    if (entry.first.Scalar() != "objects") {
      throw LoadError(At(file, entry.first, "unknown scene key \"" + entry.first.Scalar() + "\" (objects)"));
    }
  }
  const yaml::Node objects = root["objects"];
  if (!objects) throw LoadError(At(file, root, "a scene file is a mapping with \"objects\""));
  // A null "objects" is let through beside a list; a missing key has been refused just above.
  if (!objects.IsSequence() && !objects.IsNull()) throw LoadError(At(file, objects, "\"objects\" wants a list"));
  // One Context serves all roots, so the object limit counts for the file as a whole. Scope 0
  // makes the paths written here start at the scene's roots.
  Context ctx{file, 0};
  for (const auto& node : objects.Items()) doc.roots.push_back(ReadObject(node, ctx, 0));
  Check(doc);
  return doc;
}

SceneDoc DocReader::ReadSceneFile(const std::string& file) {
  std::string why;
  const std::optional<std::string> text = ReadWholeFile(file, &why);
  if (!text) throw LoadError(Problem{file, 1, 1, "cannot read the scene file: " + why});
  return ReadScene(file, *text);
}

// Makes a scene whose single root is the prefab, so a prefab can be checked by the same code as a
// scene file.
SceneDoc DocReader::ReadPrefabScene(const std::string& name) {
  SceneDoc doc;
  // No file refers to the prefab here, so its name stands where a file would in an unknown-name
  // error. This call has to come before the lookup below, which uses the found asset's file
  // without a null test.
  const ObjectDoc& prefab = Prefab(name, Problem{name, 1, 1, ""});
  doc.file = static_cast<const class Prefab*>(Assets::Find(Prefab::kKind, name))->file;
  std::map<int, int> renumber;
  // The check writes targets into the tree it is given. Working on a copy keeps them out of the
  // stored prefab, which later instances are copied from.
  doc.roots.push_back(CopyWithFreshInstances(prefab, renumber, nextInstance_));
  Check(doc);
  return doc;
}

}  // namespace rookshot::scenes

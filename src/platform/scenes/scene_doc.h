// Scene and prefab files as read from disk, checked, before any object
// exists. Internal to the scene loader.
#pragma once


#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scenes/yaml.h"
#include "platform/type_info.h"

namespace rookshot::scenes {

// "file:line:column: message", 1-based.
struct Problem {
  std::string file;
  int line = 1;
  int column = 1;
  std::string message;
  std::string Text() const;
};

class LoadError : public std::runtime_error {
 public:
  explicit LoadError(Problem problem) : std::runtime_error(problem.Text()), problem_(std::move(problem)) {}
  const Problem& problem() const { return problem_; }

 private:
  Problem problem_;
};

struct ObjectDoc;

// One value of a reference field, once checked: the object it names (and,
// for a component reference, the component type to take from it).
struct RefTarget {
  const ObjectDoc* object = nullptr;  // null: "none"
  const TypeInfo* component = nullptr;
};

// A reference as written: a path, or {path, type} for a component of a
// more precise type. Kept as text and places: yaml-cpp nodes share their
// data on assignment, so none are kept past reading.
struct RefSpec {
  bool none = true;
  std::string path;
  std::string type;
  yaml::Mark pathMark;
  yaml::Mark typeMark;
};

struct FieldDoc {
  const FieldInfo* info = nullptr;
  std::shared_ptr<const std::string> file;  // where it was written, for problems
  FieldValue value;            // references still empty
  std::vector<RefSpec> refs;   // reference fields: one per element
  int scope = 0;  // 0: paths start at the scene's roots; else a prefab instance id
  std::vector<RefTarget> targets;  // filled by the check, one per element
};

struct ComponentDoc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldDoc> fields;
};

struct ObjectDoc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();
  std::vector<ComponentDoc> components;
  std::vector<ObjectDoc> children;
  // Set on the root of a prefab instance: the id its own references use and
  // the root name they spell.
  int instance = 0;
  std::string prefabRootName;
  // A prefab whose root is itself an instance of another prefab: the ids and
  // root names of the outer files' own references, besides the inner one.
  std::vector<std::pair<int, std::string>> outerScopes;
};

struct SceneDoc {
  std::string file;
  std::vector<ObjectDoc> roots;
  size_t objectCount = 0;
  // Prefabs named by fields, so their templates can be made before binding.
  std::set<std::string> prefabsUsed;
};

// Reads and checks scene and prefab files. Prefabs are found through their
// assets (Prefab::file), read once and kept.
class DocReader {
 public:
  DocReader();
  ~DocReader();

  // Throws LoadError with the first problem.
  SceneDoc ReadScene(const std::string& file, const std::string& text);
  SceneDoc ReadSceneFile(const std::string& file);
  // A prefab as a one-root scene (templates are built from it).
  SceneDoc ReadPrefabScene(const std::string& name);

 private:
  struct Context;
  const ObjectDoc& Prefab(const std::string& name, const Problem& where);
  ObjectDoc ReadObject(const yaml::Node& node, Context& ctx, int depth);
  ComponentDoc ReadComponent(const yaml::Node& node, Context& ctx);
  void ReadFields(const yaml::Node& fields, const TypeInfo& type, Context& ctx, ComponentDoc& into);
  void ApplyOverrides(const yaml::Node& overrides, ObjectDoc& instance, Context& ctx);
  void Check(SceneDoc& doc);

  std::map<std::string, std::unique_ptr<ObjectDoc>> prefabs_;
  std::vector<std::string> reading_;  // prefabs being read, to catch one including itself
  int nextInstance_ = 1;
};

// The whole of a file as text; nullopt, with `why`, when it is missing, not a
// regular file, over kMaxContentFileBytes or unreadable.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* why = nullptr);

// Parses YAML text into a node; failures become problems with places.
yaml::Node ParseYaml(const std::string& file, const std::string& text);

Problem At(const std::string& file, const yaml::Node& node, std::string message);

// One element of a field (not a whole array) as a value; reference targets
// are left for the builder. Throws LoadError when the node does not fit.
FieldValue ReadElement(const yaml::Node& node, const FieldType& type, const std::string& file,
                       const std::string& fieldName);

}  // namespace rookshot::scenes

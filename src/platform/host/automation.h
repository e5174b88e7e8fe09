// Drive scripts: the game drives itself from a text file, one command a line,
// for tests, quality checks and benchmarks (`rookshot --drive FILE`).
//
//   DriveParseResult parsed = DriveScript::Parse(text, "menu.drive");
//   if (!parsed.script) { print parsed.error; exit 2; }
//   Driver driver(*parsed.script, host);
//   driver.ApplyLeadingPrefs();      // before the start-up scene loads
//   ... load the start-up scene ...
//   return driver.Run(std::cout);    // 0 all passed, 1 anything failed
//
// Commands and EXPR functions live in a DriveTable. DriveTable::Global()
// holds the built-ins and the names of modules that plug in later (input,
// audio, physics, renderer, ads): a module gives those names their handler
// with SetHandler / SetEvaluator at start-up. A name nobody handled still
// parses; its line fails with "<name>: not available in this build".
//
// Values are text. How a value renders:
//   int      decimal                       3, -12
//   float    shortest text that reads back 1, 0.5, 0.016666668, 1e+20
//   bool     true / false
//   string   as it is
//   Vector2  x,y    Vector3 x,y,z    Quaternion x,y,z,w  (floats as above)
//   Color    #rrggbbaa (lower-case hex, channels clamped to 0..1)
//   Ref      the target object's name (a component: its object's), or none
//   asset    its name, or none
//   array    [a, b, c]; element i with [i]
// Two values compare as numbers when both read as decimal numbers, else as
// exact text; < and > hold only between numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/scene_manager.h"
#include "platform/scene_manager.h"
#include "platform/type_info.h"

namespace rookshot {

class Component;
class Driver;
class DriveTable;
class GameObject;
class World;

// A line that cannot run, or a script line that does not parse. The message
// never carries the file and line; the driver and parser add them.
class DriveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// -- Parsed pieces ---------------------------------------------------------------

// Where a value lives: a shared static (Type.name), a field of the one live
// component of a type on an active object (@Type.field), or of the i-th live
// component in scene order (Type[i].field); element of an array with [i].
struct DrivePlace {
  enum class Kind { kStatic, kOneField, kNthField };
  Kind kind = Kind::kStatic;
  std::string type;
  std::string member;
  int instance = 0;  // kNthField
  int element = -1;  // -1: the whole value
};

// REF: a scene path (/Canvas/Panel, inactive objects too), an active object
// by name (#Name), a Ref field (@Type.field[2]), or the object of the i-th
// live component of a type (Type[0]).
struct DriveRef {
  enum class Kind { kPath, kName, kField, kNth };
  Kind kind = Kind::kPath;
  std::string text;  // as written, for messages
  std::string name;  // kPath: the path without its leading '/'; kName: the name; kNth: the type
  int instance = 0;  // kNth
  DrivePlace place;  // kField
};

enum class DriveArgKind {
  kNone,         // scene, busy
  kRef,          // active(REF)
  kType,         // count(Type)
  kPlace,        // len(@Type.field)
  kText,         // log(TEXT), pref(KEY)
  kNameOrPlace,  // played(CLIP): a name, or a place when it starts with '@'
};

struct DriveFunction;

// EXPR: a place, or a function of the table with its argument.
struct DriveExpr {
  std::string text;  // as written
  bool isPlace = false;
  DrivePlace place;
  std::string function;
  const DriveFunction* definition = nullptr;  // points into the parsing table
  std::string argText;                        // inside the parentheses, trimmed
  std::optional<DriveRef> ref;                // kRef
  std::optional<DrivePlace> argPlace;         // kPlace, kNameOrPlace with '@'
};

// VALUE: the rest of a line. `$NAME` stands for a remembered value; `A + B`
// and `A - B` (numbers or $NAMEs, spaces around the sign) are computed: two
// whole numbers give a whole number, anything else the shortest double text.
// Other text, "Game + Watch" say, stays as it is.
struct DriveValue {
  std::string text;  // as written, trimmed
  bool arithmetic = false;
  char sign = '+';
  std::string left;
  std::string right;
};

enum class DriveOp { kEqual, kNotEqual, kLess, kGreater };

struct DriveCheck {
  DriveExpr expr;
  DriveOp op = DriveOp::kEqual;
  DriveValue value;
};

struct DriveCommandDef;

// One parsed line. What each field holds depends on the command; the
// command's syntax fills it and its handler reads it.
struct DriveCommand {
  std::string file;
  int line = 0;
  std::string name;
  std::string text;                             // the whole line, trimmed
  const DriveCommandDef* definition = nullptr;  // points into the parsing table
  std::vector<std::string> words;
  std::vector<double> numbers;
  std::optional<DriveCheck> check;
  std::optional<DriveRef> ref;
  std::optional<DriveExpr> expr;
  std::optional<DriveValue> value;
};

// Reads the arguments of one line for a command's syntax. Every read that
// finds the line too short, and End() on a line too long, throws the
// command's usage error.
class DriveReader {
 public:
  DriveReader(std::string_view args, std::string_view usage);
  bool AtEnd() const;
  // The next whitespace-separated word.
  std::string Word();
  // The next EXPR or REF token: spaces are allowed inside () and [].
  std::string Token();
  // Everything left, trimmed; at least one character.
  std::string Rest();
  void End() const;
  [[noreturn]] void Usage() const;

 private:
  void SkipSpace();
  std::string_view args_;
  std::string_view usage_;
  size_t pos_ = 0;
};

// Parse helpers for command syntaxes; they throw DriveError.
DriveRef ParseDriveRef(std::string_view text);
DrivePlace ParseDrivePlace(std::string_view text);
DriveExpr ParseDriveExpr(std::string_view text, const DriveTable& table);
DriveValue ParseDriveValue(std::string_view text);
DriveOp ParseDriveOp(std::string_view text);
std::string_view DriveOpText(DriveOp op);
double ParseDriveNumber(std::string_view text);  // "bad number" unless a decimal number
int64_t ParseDriveInt(std::string_view text);    // "bad number" unless an integer

// The place as a script writes it ("@Crow.speed", "Crow[2].hp[0]").
std::string DrivePlaceText(const DrivePlace& place);

// -- Values ----------------------------------------------------------------------

// The rendering rules at the top of this file.
std::string RenderDriveFloat(double value, bool single);  // single: float precision
// True when `text` is a decimal number (no inf, nan or hex); sets *value.
bool ReadDriveNumber(std::string_view text, double* value);
// The same for a float: false too past its range, where it would turn to infinity.
bool ReadDriveFloat(std::string_view text, float* value);
bool DriveCompare(std::string_view actual, DriveOp op, std::string_view expected);

// The object a REF names, and the component when it names one.
struct DriveTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

// A place's value (Driver::Locate), with the element already picked when
// the place named one.
struct DriveSlot {
  FieldValue value;
  std::string where;  // the place as written, for messages
};

std::string RenderDriveValue(const FieldValue& value);
// An array's length; a DriveError for anything else.
size_t DriveSlotLength(const DriveSlot& slot);
// The object or component a Ref value points at; object null when none.
DriveTarget DriveSlotTarget(const DriveSlot& slot);
// A bool, int, float, string, Vector2 or Vector3 of `type` from its text
// (the way it renders); `what` names it in errors.
FieldValue ParseDriveFieldValue(const FieldType& type, std::string_view text, std::string_view what);

// -- Tables ----------------------------------------------------------------------

// What one line did.
struct DriveResult {
  enum class Kind { kDone, kPassed, kFailed };
  Kind kind = Kind::kDone;
  std::string message;  // kFailed: the reason, without file and line

  static DriveResult Done() { return {}; }
  static DriveResult Passed() { return {Kind::kPassed, {}}; }
  static DriveResult Failed(std::string why) { return {Kind::kFailed, std::move(why)}; }
};

// Fills `command` from the words after the command name; throws DriveError.
using DriveSyntax = std::function<void(DriveReader& reader, DriveCommand& command, const DriveTable& table)>;
// Runs a line; throws DriveError when it cannot.
using DriveHandler = std::function<DriveResult(Driver& driver, const DriveCommand& command)>;
// The value of an EXPR as text; throws DriveError when there is none.
using DriveEvaluator = std::function<std::string(Driver& driver, const DriveExpr& expr)>;

struct DriveCommandDef {
  std::string usage;  // "frames N": quoted when a line does not fit
  DriveSyntax syntax;
  DriveHandler run;  // null: not available in this build
  // Commands that run frames end the leading `pref` lines.
  bool runsFrames = false;
};

struct DriveFunction {
  DriveArgKind arg = DriveArgKind::kNone;
  DriveEvaluator evaluate;  // null: not available in this build
};

class DriveTable {
 public:
  // The built-in commands and functions, and the names other modules handle.
  static DriveTable Standard();
  // Standard() and what modules set at start-up; scripts parse against it
  // unless given another table.
  static DriveTable& Global();

  // Adds a command or replaces one of the same name.
  void AddCommand(std::string name, DriveCommandDef command);
  // Gives a known command its handler; false when the name is unknown.
  bool SetHandler(std::string_view name, DriveHandler run);
  void AddFunction(std::string name, DriveFunction function);
  bool SetEvaluator(std::string_view name, DriveEvaluator evaluate);

  const DriveCommandDef* FindCommand(std::string_view name) const;
  const DriveFunction* FindFunction(std::string_view name) const;

 private:
  // Node-based maps: parsed lines keep pointers to the entries.
  std::map<std::string, DriveCommandDef, std::less<>> commands_;
  std::map<std::string, DriveFunction, std::less<>> functions_;
};

struct DriveParseResult;

// A parsed script. It points into the table it was parsed with, which must
// outlive it.
class DriveScript {
 public:
  const std::string& FileName() const { return fileName_; }
  const std::vector<DriveCommand>& Commands() const { return commands_; }

  // The script, or the first problem as "file:line: message".
  static DriveParseResult Parse(std::string_view text, std::string fileName,
                                const DriveTable& table = DriveTable::Global());

 private:
  std::string fileName_;
  std::vector<DriveCommand> commands_;
};

struct DriveParseResult {
  std::optional<DriveScript> script;
  std::string error;
};

// -- Running -----------------------------------------------------------------------

// What the driver needs of the scene manager. SceneManagerDriveScenes below
// adapts the real one; tests may fake it.
class DriveScenes {
 public:
  virtual ~DriveScenes() = default;
  // Queues a load for the next frame boundary; false for a scene not in the
  // build list.
  virtual bool LoadScene(std::string_view name) = 0;
  virtual bool LoadScene(int index) = 0;
  // The name at a build index, "" when there is none.
  virtual std::string SceneNameAt(int index) const = 0;
  virtual std::string ActiveSceneName() const = 0;
  virtual int ActiveSceneIndex() const = 0;
  virtual int LoadCount(std::string_view name) const = 0;
};

// The real scene manager as DriveScenes. A template, so only the code that
// names it (the app) instantiates it and links the scene manager; the driver
// itself does not depend on it.
template <typename Manager = SceneManager>
class SceneManagerDriveScenesOf final : public DriveScenes {
 public:
  explicit SceneManagerDriveScenesOf(Manager& scenes) : scenes_(scenes) {}
  bool LoadScene(std::string_view name) override { return scenes_.LoadScene(name); }
  bool LoadScene(int index) override { return scenes_.LoadScene(index); }
  std::string SceneNameAt(int index) const override {
    const SceneEntry* entry = scenes_.Builds().At(index);
    return entry != nullptr ? entry->name : std::string();
  }
  std::string ActiveSceneName() const override { return scenes_.ActiveSceneName(); }
  int ActiveSceneIndex() const override { return scenes_.ActiveSceneIndex(); }
  int LoadCount(std::string_view name) const override { return scenes_.LoadCount(name); }

 private:
  Manager& scenes_;
};
using SceneManagerDriveScenes = SceneManagerDriveScenesOf<>;

// What the app (or a window backend, or a test) lends the driver.
struct DriveHost {
  // Runs one whole frame of the game loop.
  std::function<void()> runFrame;
  // The frame step; `seconds S` runs ceil(S / frameSeconds) frames.
  double frameSeconds = 1.0 / 60.0;
  // Null: load, scene, sceneindex and loaded fail their line.
  DriveScenes* scenes = nullptr;
};

class Driver {
 public:
  // Listens to the log from here on, for log(TEXT).
  Driver(const DriveScript& script, DriveHost host);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Runs the `pref` lines before the first command that runs frames; Run
  // then skips them (and reports a failure among them in its place).
  void ApplyLeadingPrefs();
  // Runs every line in order: `ok` for an expect that holds (a wait-until
  // that holds prints nothing), `FAIL file:line: ...` for a check that
  // failed or a line that could not run, then `N passed, N failed`.
  // Returns 1 when anything failed, else 0.
  int Run(std::ostream& out);
  // One line, as Run would run it; errors come back as a failed result.
  DriveResult RunCommand(const DriveCommand& command);

  // -- For command handlers and evaluators ------------------------------------
  const DriveHost& Host() const { return host_; }
  // The current world; a DriveError when there is none.
  World& CurrentWorld() const;
  void RunFrames(int64_t frames);
  // ceil(seconds / frameSeconds), never fewer than 0.
  int64_t FramesFor(double seconds) const;
  std::string Evaluate(const DriveExpr& expr);
  DriveTarget Resolve(const DriveRef& ref);
  DriveSlot Locate(const DrivePlace& place);
  // The text a VALUE stands for now.
  std::string Expand(const DriveValue& value) const;
  void Remember(const std::string& name, std::string text) { remembered_[name] = std::move(text); }
  // Log lines containing `text` since this driver was made.
  int LogCount(std::string_view text) const;
  // A registered component type by name.
  const TypeInfo& TypeNamed(std::string_view name) const;
  // Scene order: roots in creation order, each object's components before
  // its children's; prefab templates and scenes still loading are left out.
  // The one live component of a type on an active object (an error when
  // there is none or several).
  Component& OneLive(const TypeInfo& type) const;
  // The i-th live component of a type, inactive objects included.
  Component& NthLive(const TypeInfo& type, int index) const;
  // Live components of a type on active objects.
  int CountLive(const TypeInfo& type) const;

 private:
  const DriveScript& script_;
  DriveHost host_;
  std::map<std::string, std::string, std::less<>> remembered_;
  // Sinks may run on any thread that logs.
  mutable std::mutex logMutex_;
  std::vector<std::string> logLines_;
  int logSink_ = 0;
  // Leading `pref` lines already run, by command index, with their result.
  std::map<size_t, DriveResult> applied_;
};

}  // namespace rookshot

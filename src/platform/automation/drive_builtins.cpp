// The standard drive table: the commands and EXPR functions the engine core
// runs itself, and the names other modules give a handler later.
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/automation.h"
#include "platform/prefs.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Builds the standard drive table: it pairs command names with syntax functions and run functions,
// and EXPR function names with evaluators. At parse time a syntax function fills slots of a
// DriveCommand (words, numbers, check, value, expr, ref), and the run function later reads those
// slots by position, so the two must change together. Text with $ names or arithmetic is expanded
// at run time, so some checks made while parsing are repeated there. Bad input and failed lookups
// are thrown as DriveError, while an expect or wait-until that does not hold returns a Failed
// result. Entries with a null handler parse as usual and get their code through the table's
// setters.
constexpr double kDefaultWaitSeconds = 10;
// A pref value no script writes, to tell a string key from an int key.
constexpr std::string_view kNotAString = "\x01not-a-string";

// -- Syntaxes ------------------------------------------------------------------------

void NoArguments(DriveReader& reader, DriveCommand&, const DriveTable&) { reader.End(); }

// "Type.member" into words {Type, member}.
void TypeAndMember(DriveReader& reader, DriveCommand& command) {
  const std::string word = reader.Word();
  std::optional<DrivePlace> place;
  try {
    // The parser's own message is dropped, so every malformed word ends in the one error below.
    place = ParseDrivePlace(word);
  } catch (const DriveError&) {
  }
  // ParseDrivePlace also takes @Type.field, Type[0].field and Type.list[2]. None of them is a bare
  // type and member, so they are refused; element is -1 when there is no trailing index.
  if (!place || place->kind != DrivePlace::Kind::kStatic || place->element >= 0) {
    throw DriveError("expected Type.name, got \"" + word + "\"");
  }
  command.words = {place->type, place->member};
}

// Reads EXPR OP VALUE, and the three reads differ on purpose. For "active(#Big Door) == true",
// Token keeps the space inside the brackets and gives "active(#Big Door)", Word gives "==", and
// Rest takes what is left, so a VALUE may hold spaces but must not be missing.
void Check(DriveReader& reader, DriveCommand& command, const DriveTable& table) {
  DriveCheck check;
  check.expr = ParseDriveExpr(reader.Token(), table);
  check.op = ParseDriveOp(reader.Word());
  check.value = ParseDriveValue(reader.Rest());
  command.check = std::move(check);
}

void FramesSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  const std::string word = reader.Word();
  const int64_t frames = ParseDriveInt(word);
  // Zero is accepted. The upper bound keeps the count exact as a double in numbers, so
  // RunFramesCommand gets the same integer back from its cast.
  if (frames < 0 || frames > INT32_MAX) throw DriveError("bad number \"" + word + "\"");
  reader.End();
  command.numbers = {static_cast<double>(frames)};
}

void SecondsSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  const std::string word = reader.Word();
  const double seconds = ParseDriveNumber(word);
  if (seconds < 0) throw DriveError("bad number \"" + word + "\"");
  reader.End();
  command.numbers = {seconds};
}

// Check takes the whole tail as VALUE, so the bound is cut off afterwards. "count(Enemy) == 0 max
// 5" first gives the value "0 max 5"; its words are 0, max and 5, so seconds becomes 5 and the
// value is parsed again from "0 ".
void WaitSyntax(DriveReader& reader, DriveCommand& command, const DriveTable& table) {
  Check(reader, command, table);
  // A trailing "max S" bounds the wait; it is not part of the VALUE.
  DriveValue& value = command.check->value;
  double seconds = kDefaultWaitSeconds;
  std::istringstream in(value.text);
  const std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
  // Any VALUE whose second to last word is max is read as having a bound, so a last word that is
  // not a number is an error here, not part of the text.
  if (words.size() >= 2 && words[words.size() - 2] == "max") {
    seconds = ParseDriveNumber(words.back());
    if (seconds < 0) throw DriveError("bad number \"" + words.back() + "\"");
    // The last word has just been read as a number, so the last "max" in the text is the keyword,
    // even if an earlier word contains those letters.
    const size_t cut = value.text.rfind("max");
    // Only "max S" was given, so there is no VALUE left to compare with. Usage throws.
    if (words.size() == 2) reader.Usage();
    // Parsing again matters for arithmetic: "$n + 1 max 5" has five words and was taken as plain
    // text, while "$n + 1" has the three words that make a sum.
    value = ParseDriveValue(value.text.substr(0, cut));
  }
  command.numbers = {seconds};
}

// The characters allowed here are the ones IsRememberedName accepts after the $, so a stored name
// can also be an operand in a VALUE.
void RememberSyntax(DriveReader& reader, DriveCommand& command, const DriveTable& table) {
  const std::string name = reader.Word();
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
      throw DriveError("bad name \"" + name + "\" (letters, digits and _)");
    }
  }
  command.words = {name};
  // Token ends at the first space outside brackets, so End can refuse anything after the
  // expression.
  command.expr = ParseDriveExpr(reader.Token(), table);
  reader.End();
}

void MethodSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  TypeAndMember(reader, command);
  // The method is not looked up while parsing, so an argument of any form is stored. An unset
  // value means none was given, which RunCall tests against the method's kind.
  if (!reader.AtEnd()) command.value = ParseDriveValue(reader.Rest());
}

void SetSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  TypeAndMember(reader, command);
  command.value = ParseDriveValue(reader.Rest());
}

// A target made of digits alone is an index, anything else a name: "12" gives numbers {12}, "Level
// 2" leaves numbers empty. RunLoad tells the two cases apart by whether numbers is empty, so a
// scene named only with digits must be loaded by its index.
void LoadSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  command.words = {reader.Rest()};
  const std::string& target = command.words.front();
  if (target.find_first_not_of("0123456789") == std::string::npos) {
    const int64_t index = ParseDriveInt(target);
    // The target has no sign character, so the index cannot be negative and only the upper bound
    // needs a test.
    if (index > INT32_MAX) throw DriveError("bad number \"" + target + "\"");
    command.numbers = {static_cast<double>(index)};
  }
}

// Leaves words as {"clear"} or {"set", key, kind}, the layout RunPref indexes into. The key is a
// single word, while the value takes the rest of the line and may hold spaces.
void PrefSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  const std::string action = reader.Word();
  if (action == "clear") {
    reader.End();
    command.words = {action};
    return;
  }
  if (action != "set") throw DriveError("pref: expected set or clear, got \"" + action + "\"");
  std::string key = reader.Word();
  std::string kind = reader.Word();
  if (kind != "int" && kind != "string") throw DriveError("pref set: expected int or string, got \"" + kind + "\"");
  command.value = ParseDriveValue(reader.Rest());
  const DriveValue& value = *command.value;
  // A literal int is checked now, so a bad one stops the script before it runs. A sum or a text
  // with a $ in it has no known value yet, and RunPref checks it after expansion.
  if (kind == "int" && !value.arithmetic && value.text.find('$') == std::string::npos) {
    const int64_t number = ParseDriveInt(value.text);
    if (number < INT32_MIN || number > INT32_MAX) throw DriveError("bad number \"" + value.text + "\"");
  }
  command.words = {action, std::move(key), std::move(kind)};
}

// Decides between a point and a REF by reading the same text twice. "120 45.5" starts with a
// number and has more words, so it becomes numbers {120, 45.5}; "/Canvas/Play Button" does not
// start with a number, so the whole text goes to ParseDriveRef.
void TapSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  const std::string rest = reader.Rest();
  DriveReader words(rest, "");
  const std::string first = words.Word();
  double number = 0;
  // A single number is not a point: it falls through to ParseDriveRef, which refuses it.
  if (!words.AtEnd() && ReadDriveNumber(first, &number)) {
    const std::string second = words.Word();
    // The point is taken in float pixels.
    float x = 0;
    float y = 0;
    if (!ReadDriveFloat(first, &x)) throw DriveError("bad number \"" + first + "\"");
    if (!ReadDriveFloat(second, &y)) throw DriveError("bad number \"" + second + "\"");
    // The outer reader reports this because it holds the command's usage text; the inner one was
    // given an empty one.
    if (!words.AtEnd()) reader.Usage();
    command.numbers = {x, y};
    return;
  }
  command.ref = ParseDriveRef(rest);
}

// drag X1 Y1 X2 Y2 [frames N]: numbers {x1, y1, x2, y2, N}.
void DragSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  for (int i = 0; i < 4; ++i) {
    const std::string word = reader.Word();
    float v = 0;
    if (!ReadDriveFloat(word, &v)) throw DriveError("bad number \"" + word + "\"");
    command.numbers.push_back(v);
  }
  double frames = 1;
  if (!reader.AtEnd()) {
    if (reader.Word() != "frames") reader.Usage();
    const std::string word = reader.Word();
    const int64_t n = ParseDriveInt(word);
    if (n < 1 || n > 100000) throw DriveError("bad number \"" + word + "\"");
    frames = static_cast<double>(n);
  }
  reader.End();
  command.numbers.push_back(frames);
}

void KeySyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  command.words = {reader.Word()};
  reader.End();
}

void ShootSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) {
  // With no argument ref stays unset, and a handler must test for that before using it. Both shoot
  // and aim use this syntax.
  if (!reader.AtEnd()) command.ref = ParseDriveRef(reader.Rest());
}

void FileSyntax(DriveReader& reader, DriveCommand& command, const DriveTable&) { command.words = {reader.Rest()}; }

// -- Commands ------------------------------------------------------------------------

std::string CheckText(const DriveCheck& check, const std::string& expected) {
  // The expanded text is passed in because check.value still holds what the script wrote, such as
  // "$n + 1".
  return check.expr.text + " " + std::string(DriveOpText(check.op)) + " " + expected;
}

DriveResult RunFramesCommand(Driver& driver, const DriveCommand& command) {
  driver.RunFrames(static_cast<int64_t>(command.numbers.front()));
  return DriveResult::Done();
}

DriveResult RunSeconds(Driver& driver, const DriveCommand& command) {
  driver.RunFrames(driver.FramesFor(command.numbers.front()));
  return DriveResult::Done();
}

// Compares once, in the current frame. An error from Evaluate or Expand is not caught here, so a
// missing object is thrown as an error and not returned as a failed check.
DriveResult RunExpect(Driver& driver, const DriveCommand& command) {
  const DriveCheck& check = *command.check;
  const std::string expected = driver.Expand(check.value);
  const std::string actual = driver.Evaluate(check.expr);
  if (DriveCompare(actual, check.op, expected)) return DriveResult::Passed();
  return DriveResult::Failed("expected " + CheckText(check, expected) + ", got " + actual);
}

// Tests the condition, and runs one frame after each test that does not hold, until it holds or
// the limit is reached.
DriveResult RunWaitUntil(Driver& driver, const DriveCommand& command) {
  const DriveCheck& check = *command.check;
  const double seconds = command.numbers.front();
  const int64_t limit = driver.FramesFor(seconds);
  // Expanded once and outside the try below: VALUE stays fixed while frames run, and an error in
  // it ends the command at once instead of being retried until the limit.
  const std::string expected = driver.Expand(check.value);
  std::string actual;
  // What is waited for may not exist yet: an error only means "not yet".
  auto holds = [&] {
    try {
      actual = driver.Evaluate(check.expr);
      return DriveCompare(actual, check.op, expected);
    } catch (const DriveError& e) {
      // The error text stands in for the value, so a failure at the limit shows why nothing could
      // be read.
      actual = "(" + std::string(e.what()) + ")";
      return false;
    }
  };
  // The test comes before the first frame, so a condition that already holds costs no frames. With
  // a limit of 3 there are up to four tests and three frames, the last test being made after the
  // last frame.
  for (int64_t frame = 0; !holds(); ++frame) {
    if (frame == limit) {
      return DriveResult::Failed("expected " + CheckText(check, expected) + " within " +
                                 RenderDriveFloat(seconds, false) + " s, got " + actual);
    }
    driver.RunFrames(1);
  }
  return DriveResult::Done();
}

DriveResult RunRemember(Driver& driver, const DriveCommand& command) {
  // The expression is evaluated now and its result is stored, so later changes in the world do not
  // alter the remembered value.
  driver.Remember(command.words.front(), driver.Evaluate(*command.expr));
  return DriveResult::Done();
}

// Looks up the type, the method and the component at run time, converts the argument to the kind
// the method declares, then calls it directly or starts it as a routine.
DriveResult RunCall(Driver& driver, const DriveCommand& command) {
  const TypeInfo& type = driver.TypeNamed(command.words[0]);
  const std::string what = type.Name() + "." + command.words[1];
  const MethodInfo* method = type.FindMethod(command.words[1]);
  if (method == nullptr) throw DriveError(type.Name() + " has no method \"" + command.words[1] + "\"");
  Component& component = driver.OneLive(type);

  const std::string text = command.value ? driver.Expand(*command.value) : std::string();
  MethodArg arg;
  auto need = [&](const char* kind) {
    // Tests the command's value and not the expanded text, because text is also an empty string
    // when no argument was given.
    if (!command.value) throw DriveError(what + " needs " + kind + " argument");
  };
  switch (method->arg) {
    case ArgKind::kNone:
      break;
    case ArgKind::kInt: {
      need("an int");
      int64_t value = 0;
      try {
        value = ParseDriveInt(text);
      } catch (const DriveError&) {
        // This lies outside the int range, so text that is not an integer meets the same error as
        // one that is too large: "2.5" throws in ParseDriveInt and is then refused by the range
        // test.
        value = INT64_MAX;
      }
      if (value < INT32_MIN || value > INT32_MAX) throw DriveError(what + " takes an int, got \"" + text + "\"");
      arg = MethodArg::Int(static_cast<int>(value));
      break;
    }
    case ArgKind::kFloat: {
      need("a number");
      float value = 0;
      if (!ReadDriveFloat(text, &value)) throw DriveError(what + " takes a number, got \"" + text + "\"");
      arg = MethodArg::Float(value);
      break;
    }
    case ArgKind::kString:
      need("a string");
      arg = MethodArg::String(text);
      break;
  }
  // A plain method is finished when the call returns. A routine goes through the world instead and
  // needs a Behaviour as its owner.
  if (!method->isRoutine) {
    method->call(component, arg);
    return DriveResult::Done();
  }
  auto* owner = dynamic_cast<Behaviour*>(&component);
  if (owner == nullptr) throw DriveError(what + " is a routine on a component that cannot run routines");
  if (!component.gameObject().world().StartRoutine(*owner, method->name, arg)) {
    throw DriveError(what + ": the routine did not start");
  }
  // No frames are run here, so a script that depends on the routine's later steps has to wait for
  // them itself.
  return DriveResult::Done();
}

// The host may have no scene manager. Callers pass their command or function name, which leads the
// error message.
DriveScenes& ScenesOf(Driver& driver, std::string_view what) {
  DriveScenes* scenes = driver.Host().scenes;
  if (scenes == nullptr) throw DriveError(std::string(what) + ": no scene manager in this run");
  return *scenes;
}

// Requests the load and then runs frames until the scene's load count rises, so the next command
// starts after the switch.
DriveResult RunLoad(Driver& driver, const DriveCommand& command) {
  DriveScenes& scenes = ScenesOf(driver, "load");
  const std::string& target = command.words.front();
  const bool byIndex = !command.numbers.empty();
  const int index = byIndex ? static_cast<int>(command.numbers.front()) : -1;
  const std::string name = byIndex ? scenes.SceneNameAt(index) : target;
  // The count must be read before the request. Comparing counts also detects a reload of the scene
  // that is already active, where comparing names would show no change.
  const int before = name.empty() ? 0 : scenes.LoadCount(name);
  const bool queued = byIndex ? scenes.LoadScene(index) : scenes.LoadScene(std::string_view(name));
  // An index can fail in two ways: the request is refused or no name is found for it. Without a
  // name there would be no count to watch.
  if (!queued || name.empty()) throw DriveError("load: no scene \"" + target + "\" in the build list");
  const int64_t limit = driver.FramesFor(kDefaultWaitSeconds);
  // A frame is run before each look at the count. Unlike wait-until, running out of frames here is
  // a thrown error.
  for (int64_t frame = 0; frame < limit; ++frame) {
    driver.RunFrames(1);
    if (scenes.LoadCount(name) > before) return DriveResult::Done();
  }
  throw DriveError("load " + target + ": the scene did not switch within " +
                   RenderDriveFloat(kDefaultWaitSeconds, false) + " s");
}

DriveResult RunSet(Driver& driver, const DriveCommand& command) {
  const std::string& owner = command.words[0];
  const std::string& name = command.words[1];
  const StaticInfo* info = TypeRegistry::Get().FindStatic(owner, name);
  if (info == nullptr) throw DriveError("unknown static " + owner + "." + name);
  // The static's registered type decides how the expanded text is converted, so the same VALUE can
  // be valid for one static and an error for another.
  info->assign(ParseDriveFieldValue(info->type, driver.Expand(*command.value), owner + "." + name));
  return DriveResult::Done();
}

DriveResult RunPref(Driver& driver, const DriveCommand& command) {
  if (command.words[0] == "clear") {
    Prefs::DeleteAll();
  } else {
    const std::string& key = command.words[1];
    const std::string text = driver.Expand(*command.value);
    if (command.words[2] == "int") {
      // Starts out of range so that a swallowed parse error is caught by the test below. This
      // relies on ParseDriveInt throwing before anything is assigned.
      int64_t value = INT64_MAX;
      try {
        value = ParseDriveInt(text);
      } catch (const DriveError&) {
      }
      if (value < INT32_MIN || value > INT32_MAX) throw DriveError("pref set " + key + ": bad int \"" + text + "\"");
      Prefs::SetInt(key, static_cast<int32_t>(value));
    } else {
      Prefs::SetString(key, text);
    }
  }
  // Saving is part of both set and clear, so a store that cannot be written stops the script at
  // this command.
  if (!Prefs::Save()) throw DriveError("pref: the preferences store could not be saved");
  return DriveResult::Done();
}

// -- Functions -----------------------------------------------------------------------

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Active(Driver& driver, const DriveExpr& expr) {
  try {
    return Bool(driver.Resolve(*expr.ref).object->activeInHierarchy());
  } catch (const DriveError&) {
    // #Name finds active objects only: not finding one is the answer.
    if (expr.ref->kind == DriveRef::Kind::kName) return Bool(false);
    // For a path, a field or an indexed ref, a failed lookup stays an error, so a mistyped path is
    // not mistaken for an inactive object.
    throw;
  }
}

// One evaluator serves x, y and z: the member pointer is captured by value and picks the
// coordinate on each call, so Axis(&Vector3::y) renders position().y.
DriveEvaluator Axis(float Vector3::*axis) {
  return [axis](Driver& driver, const DriveExpr& expr) {
    return RenderDriveFloat(driver.Resolve(*expr.ref).object->transform().position().*axis, true);
  };
}

std::string Count(Driver& driver, const DriveExpr& expr) {
  // The parser only checked that the argument is shaped like an identifier; the type itself is
  // looked up here.
  return std::to_string(driver.CountLive(driver.TypeNamed(expr.argText)));
}

std::string Len(Driver& driver, const DriveExpr& expr) {
  // argPlace is set by the parser for functions declared with kPlace, so it can be read without a
  // test.
  return std::to_string(DriveSlotLength(driver.Locate(*expr.argPlace)));
}

std::string Enabled(Driver& driver, const DriveExpr& expr) {
  const DriveTarget target = driver.Resolve(*expr.ref);
  // The cast gives null both for a component that is not a Behaviour and for a target without a
  // component, so one test covers both.
  const auto* behaviour = dynamic_cast<const Behaviour*>(target.component);
  if (behaviour == nullptr) throw DriveError("enabled(" + expr.argText + "): not a behaviour");
  return Bool(behaviour->enabled());
}

// An int key renders as its number, a string key as its text, a missing key
// as none.
std::string Pref(Driver&, const DriveExpr& expr) {
  std::string text = Prefs::GetString(expr.argText, kNotAString);
  if (text != kNotAString) return text;
  // A string pref whose text is "none" renders the same as a missing key; haspref tells them
  // apart.
  if (!Prefs::HasKey(expr.argText)) return "none";
  return std::to_string(Prefs::GetInt(expr.argText));
}

std::string HasPref(Driver&, const DriveExpr& expr) { return Bool(Prefs::HasKey(expr.argText)); }

std::string Scene(Driver& driver, const DriveExpr&) { return ScenesOf(driver, "scene").ActiveSceneName(); }

std::string SceneIndex(Driver& driver, const DriveExpr&) {
  return std::to_string(ScenesOf(driver, "sceneindex").ActiveSceneIndex());
}

std::string Loaded(Driver& driver, const DriveExpr& expr) {
  // Reads the same counter RunLoad watches, so a script can tell that a scene was loaded again.
  return std::to_string(ScenesOf(driver, "loaded").LoadCount(expr.argText));
}

std::string LogLines(Driver& driver, const DriveExpr& expr) { return std::to_string(driver.LogCount(expr.argText)); }

}  // namespace

// Returns a fresh table by value; DriveTable::Global keeps one of them. SetHandler and
// SetEvaluator accept only names that are already present, so a name handled by another module
// must be declared here first, with the syntax or argument kind its scripts are parsed by.
DriveTable DriveTable::Standard() {
  DriveTable t;
  // Built in.
  t.AddCommand("frames", {"frames N", FramesSyntax, RunFramesCommand, true});
  t.AddCommand("seconds", {"seconds S", SecondsSyntax, RunSeconds, true});
  t.AddCommand("wait-until", {"wait-until EXPR OP VALUE [max S]", WaitSyntax, RunWaitUntil, true});
  // Uses Check directly, so a trailing "max 5" is part of the VALUE here, unlike in wait-until.
  t.AddCommand("expect", {"expect EXPR OP VALUE", Check, RunExpect, false});
  t.AddCommand("remember", {"remember NAME EXPR", RememberSyntax, RunRemember, false});
  t.AddCommand("call", {"call Type.method [arg]", MethodSyntax, RunCall, false});
  t.AddCommand("load", {"load NAME|INDEX", LoadSyntax, RunLoad, true});
  t.AddCommand("set", {"set Type.static VALUE", SetSyntax, RunSet, false});
  t.AddCommand("pref", {"pref set KEY int|string VALUE, or pref clear", PrefSyntax, RunPref, false});
  // Handled by input, UI, the shooting kit, the renderer and the ads.
  t.AddCommand("press", {"press Type.method [arg]", MethodSyntax, nullptr, true});
  t.AddCommand("tap", {"tap REF, or tap X Y", TapSyntax, nullptr, true});
  t.AddCommand("key", {"key NAME", KeySyntax, nullptr, true});
  t.AddCommand("drag", {"drag X1 Y1 X2 Y2 [frames N]", DragSyntax, nullptr, true});
  t.AddCommand("close-ad", {"close-ad", NoArguments, nullptr, true});
  t.AddCommand("shoot", {"shoot [REF]", ShootSyntax, nullptr, true});
  t.AddCommand("aim", {"aim [REF]", ShootSyntax, nullptr, true});
  t.AddCommand("kill-all", {"kill-all", NoArguments, nullptr, true});
  t.AddCommand("screenshot", {"screenshot FILE", FileSyntax, nullptr, false});

  t.AddFunction("active", {DriveArgKind::kRef, Active});
  t.AddFunction("x", {DriveArgKind::kRef, Axis(&Vector3::x)});
  t.AddFunction("y", {DriveArgKind::kRef, Axis(&Vector3::y)});
  t.AddFunction("z", {DriveArgKind::kRef, Axis(&Vector3::z)});
  t.AddFunction("count", {DriveArgKind::kType, Count});
  t.AddFunction("len", {DriveArgKind::kPlace, Len});
  t.AddFunction("enabled", {DriveArgKind::kRef, Enabled});
  t.AddFunction("pref", {DriveArgKind::kText, Pref});
  t.AddFunction("haspref", {DriveArgKind::kText, HasPref});
  t.AddFunction("scene", {DriveArgKind::kNone, Scene});
  t.AddFunction("sceneindex", {DriveArgKind::kNone, SceneIndex});
  t.AddFunction("loaded", {DriveArgKind::kText, Loaded});
  t.AddFunction("log", {DriveArgKind::kText, LogLines});
  // The argument kind is fixed here, so scripts using these names parse before any evaluator is
  // set.
  for (const char* name : {"text", "alpha", "sprite", "colour", "value", "ux", "uy", "clip", "muted"}) {
    t.AddFunction(name, {DriveArgKind::kRef, nullptr});
  }
  t.AddFunction("drawn", {DriveArgKind::kText, nullptr});
  // An argument starting with @ is read as a place, anything else is kept as text.
  t.AddFunction("played", {DriveArgKind::kNameOrPlace, nullptr});
  for (const char* name :
       {"busy", "quitting", "music", "skybox", "skyboxes", "banner", "interstitial", "interstitials"}) {
    t.AddFunction(name, {DriveArgKind::kNone, nullptr});
  }
  return t;
}

}  // namespace rookshot

// Drive scripts: reading lines, places, REFs, EXPRs and VALUEs, and the
// command table. Nothing here touches the world.
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/host/automation.h"
#include "platform/host/text.h"

namespace rookshot {
namespace {

// Turns drive script text into a list of commands and holds the table that names are looked up in.
// DriveScript::Parse cuts the text into lines, finds each command's definition and hands the rest
// of the line, through a DriveReader, to that command's syntax function, which builds its pieces
// with the ParseDrive functions. Those report bad input by throwing DriveError, and Parse turns
// the first one into a "file:line: why" result. Parsed commands and expressions keep pointers to
// table entries, so the table must outlive the script.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }


std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The cast is needed because the cctype functions are undefined for negative char values, which
// bytes outside ASCII can be.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool IsIdent(std::string_view s) {
  if (s.empty() || !IsIdentStart(s.front())) return false;
  for (char c : s) {
    if (!IsIdentChar(c)) return false;
  }
  return true;
}

// Cuts an identifier off the front of `s`; empty when there is none.
std::string_view TakeIdent(std::string_view& s) {
  // On failure `s` is left as it was, so a caller can go on to test another form. "Door[2].open"
  // gives "Door" and leaves "[2].open".
  if (s.empty() || !IsIdentStart(s.front())) return {};
  size_t n = 1;
  while (n < s.size() && IsIdentChar(s[n])) ++n;
  std::string_view ident = s.substr(0, n);
  s.remove_prefix(n);
  return ident;
}

// Cuts "[digits]" off the front of `s`; -1 when it is not there, -2 when it
// is there but broken.
int TakeIndex(std::string_view& s) {
  // `s` is shortened only on success: "[2].open" gives 2 and leaves ".open". "[]", "[x]", "[-1]",
  // an unclosed "[2" and a number too large for int all give -2, so callers must treat -1 and -2
  // differently.
  if (s.empty() || s.front() != '[') return -1;
  const size_t close = s.find(']');
  if (close == std::string_view::npos || close == 1) return -2;
  const std::string_view digits = s.substr(1, close - 1);
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars may stop early or accept a minus sign, so the end position and the sign are tested
  // as well as the error code.
  if (ec != std::errc() || end != digits.data() + digits.size() || value < 0) return -2;
  s.remove_prefix(close + 1);
  return value;
}

// Reads the three place forms and returns nothing on any mismatch, leaving the error to the
// caller. "Enemy[2].parts[0]" gives type Enemy, instance 2, member parts, element 0 and kind
// kNthField; without "[2]" it would be kStatic.
std::optional<DrivePlace> TryPlace(std::string_view s) {
  DrivePlace place;
  const bool one = !s.empty() && s.front() == '@';
  if (one) s.remove_prefix(1);
  place.type = std::string(TakeIdent(s));
  if (place.type.empty()) return std::nullopt;
  place.kind = one ? DrivePlace::Kind::kOneField : DrivePlace::Kind::kStatic;
  // After an @ no instance index is read, so "@Enemy[2].hp" fails at the test for the dot.
  if (!one) {
    const int instance = TakeIndex(s);
    if (instance == -2) return std::nullopt;
    if (instance >= 0) {
      place.kind = DrivePlace::Kind::kNthField;
      place.instance = instance;
    }
  }
  if (s.empty() || s.front() != '.') return std::nullopt;
  s.remove_prefix(1);
  place.member = std::string(TakeIdent(s));
  if (place.member.empty()) return std::nullopt;
  place.element = TakeIndex(s);
  // Text after the member or its index makes the whole place invalid, so "Game.score x" is not cut
  // down to "Game.score".
  if (place.element == -2 || !s.empty()) return std::nullopt;
  return place;
}

// Checks the form only, not that the name was ever stored. Digits may come first, so "$1" is a
// name.
bool IsRememberedName(std::string_view s) {
  if (s.size() < 2 || s.front() != '$') return false;
  for (char c : s.substr(1)) {
    if (!IsIdentChar(c)) return false;
  }
  return true;
}

}  // namespace

// -- Reader ----------------------------------------------------------------------

DriveReader::DriveReader(std::string_view args, std::string_view usage) : args_(args), usage_(usage) {}

void DriveReader::SkipSpace() {
  while (pos_ < args_.size() && IsSpace(args_[pos_])) ++pos_;
}

// Scans with its own index, so asking does not move the reader.
bool DriveReader::AtEnd() const {
  size_t p = pos_;
  while (p < args_.size() && IsSpace(args_[p])) ++p;
  return p == args_.size();
}

// Always throws, which is why callers use it as a statement with no return after it.
void DriveReader::Usage() const { throw DriveError("wrong number of arguments (usage: " + std::string(usage_) + ")"); }

std::string DriveReader::Word() {
  SkipSpace();
  if (pos_ == args_.size()) Usage();
  const size_t start = pos_;
  while (pos_ < args_.size() && !IsSpace(args_[pos_])) ++pos_;
  return std::string(args_.substr(start, pos_ - start));
}

// Like Word, but spaces inside brackets belong to the token. In "active(#Big Door) == true" the
// depth is 1 after "(", so the space is taken, and the token ends at the space after ")".
std::string DriveReader::Token() {
  SkipSpace();
  if (pos_ == args_.size()) Usage();
  const size_t start = pos_;
  int depth = 0;
  while (pos_ < args_.size() && (depth > 0 || !IsSpace(args_[pos_]))) {
    const char c = args_[pos_];
    if (c == '(' || c == '[') ++depth;
    // A closing bracket with none open is kept as an ordinary character; the guard stops depth
    // from going below zero.
    if ((c == ')' || c == ']') && depth > 0) --depth;
    ++pos_;
  }
  const std::string_view token = args_.substr(start, pos_ - start);
  // With a bracket still open the loop has run to the end of the line, taking the operator and
  // value with it, so this is reported before they are found missing.
  if (depth > 0) throw DriveError("unbalanced brackets in " + Quoted(TrimText(token)));
  return std::string(token);
}

std::string DriveReader::Rest() {
  SkipSpace();
  if (pos_ == args_.size()) Usage();
  std::string rest(TrimText(args_.substr(pos_)));
  // Everything counts as read now, so a later End passes and a later Word throws.
  pos_ = args_.size();
  return rest;
}

void DriveReader::End() const {
  if (!AtEnd()) Usage();
}

// -- Pieces ----------------------------------------------------------------------

double ParseDriveNumber(std::string_view text) {
  double value = 0;
  if (!ReadDriveNumber(text, &value)) throw DriveError("bad number " + Quoted(text));
  return value;
}

// The whole text must be the number: "12x", "2.5", " 3", "+3", empty text and values beyond int64
// all throw. Callers add their own narrower ranges.
int64_t ParseDriveInt(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    throw DriveError("bad number " + Quoted(text));
  }
  return value;
}

// The operator must be a word of its own; "<=" and ">=" are refused like any other unknown text.
DriveOp ParseDriveOp(std::string_view text) {
  if (text == "==") return DriveOp::kEqual;
  if (text == "!=") return DriveOp::kNotEqual;
  if (text == "<") return DriveOp::kLess;
  if (text == ">") return DriveOp::kGreater;
  throw DriveError("bad operator " + Quoted(text) + " (use ==, !=, < or >)");
}

std::string_view DriveOpText(DriveOp op) {
  switch (op) {
    case DriveOp::kEqual:
      return "==";
    case DriveOp::kNotEqual:
      return "!=";
    case DriveOp::kLess:
      return "<";
    case DriveOp::kGreater:
      return ">";
  }
  // Reached only if op holds a value outside the enum.
  return "?";
}

// The reverse of TryPlace, giving text that parses back to the same place. An element of -1 means
// no index, so nothing is appended for it.
std::string DrivePlaceText(const DrivePlace& place) {
  std::string text;
  switch (place.kind) {
    case DrivePlace::Kind::kStatic:
      text = place.type + "." + place.member;
      break;
    case DrivePlace::Kind::kOneField:
      text = "@" + place.type + "." + place.member;
      break;
    case DrivePlace::Kind::kNthField:
      text = place.type + "[" + std::to_string(place.instance) + "]." + place.member;
      break;
  }
  if (place.element >= 0) text += "[" + std::to_string(place.element) + "]";
  return text;
}

DrivePlace ParseDrivePlace(std::string_view text) {
  text = TrimText(text);
  if (auto place = TryPlace(text)) return *place;
  throw DriveError("bad place " + Quoted(text) + " (expected @Type.field, Type[i].field or Type.static)");
}

// The first character picks the form. Names after / or # are not checked as identifiers, so they
// may hold spaces and dots, while the type and field forms may not.
DriveRef ParseDriveRef(std::string_view text) {
  text = TrimText(text);
  DriveRef ref;
  ref.text = std::string(text);
  auto bad = [&](std::string_view why) {
    return DriveError("bad reference " + Quoted(text) + " (" + std::string(why) + ")");
  };
  if (text.empty()) throw DriveError("missing reference");
  if (text.front() == '/') {
    ref.kind = DriveRef::Kind::kPath;
    ref.name = std::string(text.substr(1));
    // Refuses "/", "/Root/" and "/Root//Child", each of which has an empty name in it. The stored
    // name lacks the leading slash: "/Root/Child" becomes "Root/Child".
    if (ref.name.empty() || ref.name.back() == '/' || ref.name.find("//") != std::string::npos) {
      throw bad("a path names every object from the root: /Root/Child");
    }
    return ref;
  }
  if (text.front() == '#') {
    ref.kind = DriveRef::Kind::kName;
    ref.name = std::string(TrimText(text.substr(1)));
    if (ref.name.empty()) throw bad("#Name needs a name");
    return ref;
  }
  // A copy is consumed here because `text` must still be whole for TryPlace. "Door[3]" is used up
  // completely and is an indexed ref; "Door[3].key" leaves ".key" and is tried as a place below.
  std::string_view rest = text;
  if (rest.front() != '@') {
    const std::string_view type = TakeIdent(rest);
    const int instance = TakeIndex(rest);
    if (!type.empty() && instance >= 0 && rest.empty()) {
      ref.kind = DriveRef::Kind::kNth;
      ref.name = std::string(type);
      ref.instance = instance;
      return ref;
    }
  }
  // Takes every place form, so a static such as "Game.player" also becomes a field ref.
  if (auto place = TryPlace(text)) {
    ref.kind = DriveRef::Kind::kField;
    ref.place = *place;
    return ref;
  }
  throw bad("expected /Path, #Name, @Type.field or Type[i]");
}

// Decides between a place and a function call, then parses the argument by the kind the table
// declares. Syntax errors and unknown functions are thrown here; whether a type, field or object
// exists is left for evaluation.
DriveExpr ParseDriveExpr(std::string_view text, const DriveTable& table) {
  text = TrimText(text);
  DriveExpr expr;
  expr.text = std::string(text);
  auto bad = [&](const std::string& why) { return DriveError("bad expression " + Quoted(text) + ": " + why); };
  if (text.empty()) throw DriveError("missing expression");
  if (text.front() == '@' || text.find('.') != std::string_view::npos) {
    // A place unless it is a function whose argument has a dot in it.
    std::string_view head = text;
    // Only what follows the identifier matters. "pref(a.b)" leaves "(a.b)" and is a function;
    // "Game.score" leaves ".score" and "@Door.open" is untouched, so both are places.
    TakeIdent(head);
    if (head.empty() || head.front() != '(') {
      auto place = TryPlace(text);
      if (!place) throw bad("expected @Type.field, Type[i].field, Type.static or a function");
      expr.isPlace = true;
      expr.place = *place;
      return expr;
    }
  }
  std::string_view rest = text;
  expr.function = std::string(TakeIdent(rest));
  if (expr.function.empty()) throw bad("expected @Type.field, Type[i].field, Type.static or a function");
  const bool hasArg = !rest.empty();
  if (hasArg) {
    // A lone "(" fails the second test, so rest has at least two characters when the size minus 2
    // is taken below.
    if (rest.front() != '(' || rest.back() != ')') throw bad("expected name(argument)");
    expr.argText = std::string(TrimText(rest.substr(1, rest.size() - 2)));
  }
  expr.definition = table.FindFunction(expr.function);
  if (expr.definition == nullptr) throw DriveError("unknown function " + Quoted(expr.function));
  const DriveArgKind kind = expr.definition->arg;
  if (kind == DriveArgKind::kNone) {
    // Empty brackets count as an argument, so "scene()" is refused and "scene" is the only form.
    if (hasArg) throw bad(expr.function + " takes no argument");
    return expr;
  }
  // Covers "count" as well as "count()", and lets the cases below rely on text being present, as
  // the call to front() does.
  if (!hasArg || expr.argText.empty()) throw bad(expr.function + " needs an argument: " + expr.function + "(...)");
  switch (kind) {
    case DriveArgKind::kRef:
      expr.ref = ParseDriveRef(expr.argText);
      break;
    case DriveArgKind::kType:
      if (!IsIdent(expr.argText)) throw bad("expected a type name");
      break;
    case DriveArgKind::kPlace:
      expr.argPlace = ParseDrivePlace(expr.argText);
      break;
    case DriveArgKind::kNameOrPlace:
      if (expr.argText.front() == '@') expr.argPlace = ParseDrivePlace(expr.argText);
      break;
    case DriveArgKind::kText:
    case DriveArgKind::kNone:
      break;
  }
  return expr;
}

// Marks text as arithmetic only when it is an operand, a sign and an operand parted by spaces.
// "$hp - 10" gives left "$hp", sign '-' and right "10". "-5" is one word and "Rock - Paper" has no
// valid operands, so both stay plain text.
DriveValue ParseDriveValue(std::string_view text) {
  DriveValue value;
  value.text = std::string(TrimText(text));
  // A + B: exactly three words, the middle one a sign.
  std::vector<std::string_view> words;
  std::string_view rest = value.text;
  // Stops after a fourth word, which is enough to know there are not exactly three.
  while (!rest.empty() && words.size() <= 3) {
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    words.push_back(rest.substr(0, end));
    rest = TrimText(rest.substr(end));
  }
  if (words.size() != 3 || (words[1] != "+" && words[1] != "-")) return value;
  double ignored = 0;
  // The number itself is not kept: operands are stored as text, since a remembered name has no
  // value until the script runs.
  auto operand = [&](std::string_view w) { return IsRememberedName(w) || ReadDriveNumber(w, &ignored); };
  if (!operand(words[0]) || !operand(words[2])) return value;
  value.arithmetic = true;
  value.left = std::string(words[0]);
  value.sign = words[1].front();
  value.right = std::string(words[2]);
  return value;
}

// -- Table -------------------------------------------------------------------------

DriveTable& DriveTable::Global() {
  // Built on first use and then shared, so a handler set through this reference is seen by every
  // user of the global table.
  static DriveTable table = Standard();
  return table;
}

void DriveTable::AddCommand(std::string name, DriveCommandDef command) {
  // Assigning keeps the map node, so lines parsed earlier stay valid.
  commands_[std::move(name)] = std::move(command);
}

// Changes the entry in place, so commands parsed earlier, which point at it, get the new handler
// too. An unknown name returns false and adds nothing.
bool DriveTable::SetHandler(std::string_view name, DriveHandler run) {
  auto it = commands_.find(name);
  if (it == commands_.end()) return false;
  it->second.run = std::move(run);
  return true;
}

void DriveTable::AddFunction(std::string name, DriveFunction function) {
  // As with commands, a name that is already present is overwritten.
  functions_[std::move(name)] = std::move(function);
}

bool DriveTable::SetEvaluator(std::string_view name, DriveEvaluator evaluate) {
  auto it = functions_.find(name);
  if (it == functions_.end()) return false;
  it->second.evaluate = std::move(evaluate);
  return true;
}

// The pointer refers to the entry inside the map, not to a copy, and is null for an unknown name,
// which Parse reports.
const DriveCommandDef* DriveTable::FindCommand(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

const DriveFunction* DriveTable::FindFunction(std::string_view name) const {
  auto it = functions_.find(name);
  return it == functions_.end() ? nullptr : &it->second;
}

// -- Script ------------------------------------------------------------------------

DriveParseResult DriveScript::Parse(std::string_view text, std::string fileName, const DriveTable& table) {
  DriveParseResult result;
  DriveScript script;
  script.fileName_ = std::move(fileName);
  int lineNumber = 0;
  text = SkipByteOrderMark(text);
  while (!text.empty()) {
    const std::string_view raw = TakeLine(text);
    // Counted before blank lines and comments are skipped, so error messages match the line
    // numbers in the file.
    ++lineNumber;
    const std::string_view line = TrimText(raw);
    // A # starts a comment only as the first character of a line; later on it belongs to a #Name
    // reference.
    if (line.empty() || line.front() == '#') continue;

    size_t cut = 0;
    while (cut < line.size() && !IsSpace(line[cut])) ++cut;
    DriveCommand command;
    command.file = script.fileName_;
    command.line = lineNumber;
    command.name = std::string(line.substr(0, cut));
    command.text = std::string(line);
    command.definition = table.FindCommand(command.name);
    auto fail = [&](const std::string& why) {
      // result.script is left unset, so a failed parse does not hand out the commands read so far.
      result.error = script.fileName_ + ":" + std::to_string(lineNumber) + ": " + why;
      return result;
    };
    if (command.definition == nullptr) return fail("unknown command " + Quoted(command.name));
    DriveReader reader(line.substr(cut), command.definition->usage);
    try {
      if (command.definition->syntax) {
        command.definition->syntax(reader, command, table);
      } else {
        // A definition with no syntax function takes no arguments, so anything after the name is
        // an error.
        reader.End();
      }
    } catch (const DriveError& e) {
      return fail(e.what());
    }
    script.commands_.push_back(std::move(command));
  }
  // Set only after every line has parsed. A text with no commands still gives a script, just an
  // empty one.
  result.script = std::move(script);
  return result;
}

}  // namespace rookshot

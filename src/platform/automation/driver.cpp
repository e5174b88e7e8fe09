// The driver: runs a parsed script against the current world, line by line.
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/host/automation.h"
#include "platform/log.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// A frame count like 1 / (1/60) may come out a hair above 60.
constexpr double kFrameSlack = 1e-9;
// Far past any script's patience, and well inside what an int64 holds exactly.
constexpr double kMaxFrames = 1e12;

// Commands that merely did something leave no line; checks print and raise the caller's counters.
// The flush after each command lets a reader follow a long run as it happens.
void Report(std::ostream& out, const DriveCommand& command, const DriveResult& result, int& passed, int& failed) {
  switch (result.kind) {
    case DriveResult::Kind::kDone:
      break;
    case DriveResult::Kind::kPassed:
      ++passed;
      out << "ok\n";
      break;
    case DriveResult::Kind::kFailed:
      ++failed;
      out << "FAIL " << command.file << ":" << command.line << ": " << result.message << "\n";
      break;
  }
  out.flush();
}

// Depth first from `object`: the first object accepted by `match`.
template <typename F>
GameObject* FindInTree(GameObject& object, F& match) {
  // Parents are tested before their children, and inactive objects are walked too, so `match` has
  // to turn them down itself if they are unwanted.
  if (match(object)) return &object;
  for (Transform* child : object.transform().children()) {
    if (GameObject* hit = FindInTree(child->gameObject(), match)) return hit;
  }
  return nullptr;
}

// Roots of the running scene and the persistent set: prefab templates and
// scenes still being built in the background are not part of the game yet.
std::vector<GameObject*> LiveRoots(const World& world) {
  // Roots() fills a local vector, so the erase below trims this list and leaves the world alone.
  std::vector<GameObject*> roots = world.Roots();
  std::erase_if(roots, [&](const GameObject* root) {
    return root->scene() != world.activeScene() && root->scene() != kPersistentScene;
  });
  return roots;
}

// Whether a component's type is `base` or derives from it. A world holds
// few distinct types, so the ones that do not match are remembered: most
// components then cost one compare instead of a walk up their bases.
class TypeTest {
 public:
  explicit TypeTest(const TypeInfo& base) : base_(base) {}
  bool operator()(const TypeInfo& type) {
    // Types are told apart by address, here and in the loops below, so this relies on one TypeInfo
    // object per type.
    if (&type == &base_) return true;
    for (const TypeInfo* miss : misses_) {
      if (miss == &type) return false;
    }
    for (const TypeInfo* t = type.Base(); t != nullptr; t = t->Base()) {
      if (t == &base_) return true;
    }
    // The slots are reused in turn: the fifth miss overwrites the first. A forgotten type costs
    // another walk up its bases, never a wrong answer.
    misses_[next_++ % misses_.size()] = &type;
    return false;
  }

 private:
  const TypeInfo& base_;
  std::array<const TypeInfo*, 4> misses_{};
  size_t next_ = 0;
};

// Live components of `type` under `object` in scene order (each object's
// own, then its children's); `activeOnly` skips inactive subtrees. `visit`
// returns false to stop; so does this then.
template <typename F>
bool VisitTree(GameObject& object, TypeTest& test, bool activeOnly, F& visit) {
  // True here means "carry on with the siblings", not "found"; returning false would end the whole
  // walk.
  if (activeOnly && !object.activeInHierarchy()) return true;
  for (const auto& c : object.components()) {
    // A destroyed component has given its id back.
    if (test(c->Type()) && c->Id() && !visit(*c)) return false;
  }
  for (Transform* child : object.transform().children()) {
    if (!VisitTree(child->gameObject(), test, activeOnly, visit)) return false;
  }
  return true;
}

template <typename F>
void VisitLive(const World& world, const TypeInfo& type, bool activeOnly, F&& visit) {
  // One test serves all the roots, so types ruled out under the first need no new walk under the
  // next.
  TypeTest test(type);
  for (GameObject* root : LiveRoots(world)) {
    if (!VisitTree(*root, test, activeOnly, visit)) return;
  }
}

// Meant for text that ReadDriveNumber has accepted, where a dot or an exponent is all that sets a
// non-integer spelling apart: "10" passes, "2.0" and "1e3" do not.
bool IsIntegerText(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

}  // namespace

Driver::Driver(const DriveScript& script, DriveHost host) : script_(script), host_(std::move(host)) {
  // The sink captures `this`, so the driver must stay at one address while registered. Lines count
  // from construction on, and the mutex guards the list that LogCount reads.
  logSink_ = AddLogSink([this](std::string_view line) {
    std::lock_guard lock(logMutex_);
    logLines_.emplace_back(line);
  });
}

// Unregistering here keeps later log lines from reaching a destroyed driver.
Driver::~Driver() { RemoveLogSink(logSink_); }

// Runs the "pref" commands that stand before the first frame-running command, ahead of Run,
// passing over other commands on the way. For pref, check, wait, pref, only the first is applied;
// the last waits its turn in Run. Results are stored by command index, so a second call does not
// repeat them.
void Driver::ApplyLeadingPrefs() {
  const auto& commands = script_.Commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].definition->runsFrames) break;
    if (commands[i].name == "pref" && !applied_.contains(i)) applied_[i] = RunCommand(commands[i]);
  }
}

int Driver::Run(std::ostream& out) {
  int passed = 0;
  int failed = 0;
  const auto& commands = script_.Commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    auto it = applied_.find(i);
    // A command applied early is reported from its stored result at its own place in the script,
    // not run twice.
    Report(out, commands[i], it != applied_.end() ? it->second : RunCommand(commands[i]), passed, failed);
  }
  out << passed << " passed, " << failed << " failed\n";
  out.flush();
  // A failed command does not end the script; all the rest still run, and one failure is enough to
  // return 1.
  return failed > 0 ? 1 : 0;
}

// Turns exceptions into a failed result, so a throwing line costs that line and not the run.
// DriveError messages are passed on as they are; other exceptions get the command's name in front.
DriveResult Driver::RunCommand(const DriveCommand& command) {
  if (command.definition == nullptr || !command.definition->run) {
    return DriveResult::Failed(command.name + ": not available in this build");
  }
  try {
    return command.definition->run(*this, command);
  } catch (const DriveError& e) {
    return DriveResult::Failed(e.what());
  } catch (const std::exception& e) {
    // Game code called from the line threw.
    return DriveResult::Failed(command.name + ": " + e.what());
  }
}

World& Driver::CurrentWorld() const {
  World* world = World::CurrentOrNull();
  if (world == nullptr) throw DriveError("no world is running");
  return *world;
}

void Driver::RunFrames(int64_t frames) {
  // Zero frames need no loop, so a wait that comes to nothing works even in a host without
  // runFrame.
  if (frames > 0 && !host_.runFrame) throw DriveError("no frame loop in this run");
  for (int64_t i = 0; i < frames; ++i) host_.runFrame();
}

int64_t Driver::FramesFor(double seconds) const {
  // Written as a negated "greater than" so that a NaN step is refused along with zero and negative
  // ones.
  if (!(host_.frameSeconds > 0)) throw DriveError("the frame step is not set");
  // Rounds up, so the wait is never cut short by a partial frame: with a step of 1/60 s, 0.02 s is
  // 1.2 frames and becomes 2. The slack keeps 60.0000000001 from becoming 61.
  const double frames = std::ceil(seconds / host_.frameSeconds - kFrameSlack);
  // Checked while still a double, since converting a value too big for int64_t is undefined.
  if (frames > kMaxFrames) throw DriveError(RenderDriveFloat(seconds, false) + " s is too long");
  return frames > 0 ? static_cast<int64_t>(frames) : 0;
}

// A place is read at the moment of the call and rendered as text; anything else is a function,
// handed to its definition.
std::string Driver::Evaluate(const DriveExpr& expr) {
  if (expr.isPlace) return RenderDriveValue(Locate(expr.place).value);
  if (expr.definition == nullptr || !expr.definition->evaluate) {
    throw DriveError(expr.function + ": not available in this build");
  }
  return expr.definition->evaluate(*this, expr);
}

const TypeInfo& Driver::TypeNamed(std::string_view name) const {
  const TypeInfo* type = TypeRegistry::Get().Find(name);
  if (type == nullptr) throw DriveError("unknown type \"" + std::string(name) + "\"");
  return *type;
}

// Wants exactly one match on active objects. With none or several it throws, so a script cannot
// read from an arbitrary instance by accident.
Component& Driver::OneLive(const TypeInfo& type) const {
  Component* found = nullptr;
  int count = 0;
  VisitLive(CurrentWorld(), type, true, [&](Component& c) {
    found = &c;
    // The second match stops the walk, as that already proves the choice is unclear. CountLive
    // then makes a full pass with the same filter, just for the message.
    return ++count < 2;
  });
  if (count == 0) throw DriveError("no live " + type.Name() + " on an active object");
  if (count > 1)
    throw DriveError(std::to_string(CountLive(type)) + " live " + type.Name() + " on active objects, expected one");
  return *found;
}

// Counts from zero in scene order and, unlike OneLive, includes components on inactive objects, so
// a script can reach those by index.
Component& Driver::NthLive(const TypeInfo& type, int index) const {
  Component* found = nullptr;
  int seen = 0;
  VisitLive(CurrentWorld(), type, false, [&](Component& c) {
    // For index 2 the first two matches are passed over and the third is taken. If the walk runs
    // out, `seen` is the full count, which the error reports.
    if (seen++ < index) return true;
    found = &c;
    return false;
  });
  if (found == nullptr) {
    throw DriveError(type.Name() + "[" + std::to_string(index) + "]: there are " + std::to_string(seen) + " live " +
                     type.Name());
  }
  return *found;
}

int Driver::CountLive(const TypeInfo& type) const {
  int count = 0;
  VisitLive(CurrentWorld(), type, true, [&](Component&) {
    ++count;
    return true;
  });
  return count;
}

// Reads a static or a component's field into a slot of its own, then narrows it to one element if
// the place asks for that. `where` is set first, as the errors further down quote it.
DriveSlot Driver::Locate(const DrivePlace& place) {
  DriveSlot slot;
  slot.where = DrivePlaceText(place);
  if (place.kind == DrivePlace::Kind::kStatic) {
    const StaticInfo* info = TypeRegistry::Get().FindStatic(place.type, place.member);
    if (info == nullptr) throw DriveError("unknown static " + place.type + "." + place.member);
    slot.value = info->read();
  } else {
    const TypeInfo& type = TypeNamed(place.type);
    const FieldInfo* field = type.FindField(place.member);
    if (field == nullptr) throw DriveError(type.Name() + " has no field \"" + place.member + "\"");
    const Component& component =
        place.kind == DrivePlace::Kind::kOneField ? OneLive(type) : NthLive(type, place.instance);
    slot.value = field->read(component);
  }
  // A negative element stands for the whole value. DriveSlotLength throws if the value is not an
  // array.
  if (place.element >= 0) {
    const size_t length = DriveSlotLength(slot);
    if (static_cast<size_t>(place.element) >= length) {
      throw DriveError(slot.where + ": index out of range, length " + std::to_string(length));
    }
    // The element lives inside slot.value, so it is moved out to a local first; assigning it
    // directly would overwrite the container it is being taken from.
    FieldValue element = std::move(slot.value.items[static_cast<size_t>(place.element)]);
    slot.value = std::move(element);
  }
  return slot;
}

DriveTarget Driver::Resolve(const DriveRef& ref) {
  World& world = CurrentWorld();
  switch (ref.kind) {
    case DriveRef::Kind::kPath: {
      const size_t cut = ref.name.find('/');
      // "Canvas/Menu/Play" splits into the root "Canvas" and the rest "Menu/Play". With no slash
      // `cut` is npos, and substr takes the whole name.
      const std::string_view rootName = std::string_view(ref.name).substr(0, cut);
      for (GameObject* root : LiveRoots(world)) {
        if (root->name() != rootName) continue;
        if (cut == std::string::npos) return {root, nullptr};
        // Several roots may share a name, so a miss here goes on to the next one. Activity is not
        // checked on this route, unlike the search by name below.
        if (Transform* hit = root->transform().Find(std::string_view(ref.name).substr(cut + 1))) {
          return {&hit->gameObject(), nullptr};
        }
      }
      throw DriveError("no object at " + ref.text);
    }
    case DriveRef::Kind::kName: {
      auto match = [&](GameObject& object) { return object.activeInHierarchy() && object.name() == ref.name; };
      for (GameObject* root : LiveRoots(world)) {
        if (GameObject* hit = FindInTree(*root, match)) return {hit, nullptr};
      }
      throw DriveError("no active object named \"" + ref.name + "\"");
    }
    case DriveRef::Kind::kField: {
      DriveTarget target = DriveSlotTarget(Locate(ref.place));
      // An empty reference becomes an error here, so whoever calls Resolve gets a target with an
      // object in it.
      if (target.object == nullptr) throw DriveError(ref.text + " is none");
      return target;
    }
    case DriveRef::Kind::kNth: {
      Component& component = NthLive(TypeNamed(ref.name), ref.instance);
      return {&component.gameObject(), &component};
    }
  }
  throw DriveError("bad reference " + ref.text);
}

std::string Driver::Expand(const DriveValue& value) const {
  // Names that were never remembered throw rather than expand to nothing, so a typo in a script
  // fails its line.
  auto recall = [&](std::string_view name) -> const std::string& {
    auto it = remembered_.find(name);
    if (it == remembered_.end()) throw DriveError("unknown $" + std::string(name) + " (remember it first)");
    return it->second;
  };
  if (value.arithmetic) {
    auto operand = [&](const std::string& word, double* number) -> std::string {
      // Either "$name" or a literal. The text is returned beside the number because the integer
      // test further down goes by spelling, not by value.
      const std::string text = word.front() == '$' ? recall(std::string_view(word).substr(1)) : word;
      if (!ReadDriveNumber(text, number)) {
        throw DriveError("\"" + value.text + "\" needs numbers, " + word + " is \"" + text + "\"");
      }
      return text;
    };
    double a = 0;
    double b = 0;
    const std::string left = operand(value.left, &a);
    const std::string right = operand(value.right, &b);
    const double sum = value.sign == '+' ? a + b : a - b;
    // Whole numbers stay whole; 2^53 is where doubles stop counting by one.
    if (IsIntegerText(left) && IsIntegerText(right) && std::fabs(sum) < 9007199254740992.0) {
      return std::to_string(static_cast<int64_t>(sum));
    }
    return RenderDriveFloat(sum, false);
  }
  if (value.text.find('$') == std::string::npos) return value.text;
  std::string out;
  const std::string_view text = value.text;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t end = i + 1;
    // Only a '$' lets `end` advance; for other characters it stays at i + 1. The name takes as
    // many letters, digits and underscores as it can, so "$hp_max" never means "$hp" followed by
    // "_max".
    while (text[i] == '$' && end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_')) {
      ++end;
    }
    // Ordinary characters are copied, and so is a '$' with no name after it.
    if (text[i] != '$' || end == i + 1) {
      out += text[i];
      continue;
    }
    // The remembered text goes in as it is and is not scanned again, so a '$' inside it stays a
    // plain character.
    out += recall(text.substr(i + 1, end - i - 1));
    // The loop's own ++i then lands on `end`. In "a$b!" the name ends at 3, i becomes 2, and the
    // next character looked at is "!".
    i = end - 1;
  }
  return out;
}

int Driver::LogCount(std::string_view text) const {
  std::lock_guard lock(logMutex_);
  int n = 0;
  // Counts lines, not occurrences: a line that holds the text twice adds one.
  for (const auto& line : logLines_) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace rookshot

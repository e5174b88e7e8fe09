// The animator switch: its text declaration, its state machine and its tracks.
#include <sstream>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Splits on whitespace. A blank line gives an empty vector, so callers check the size before they
// read words[0].
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// "1", "1,2" or "1,2,3"; false when a part is not a number.
bool ReadNumbers(const std::string& text, std::vector<float>& out) {
  // On failure out may hold the parts read so far, so callers look at it after a true result.
  out.clear();
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    try {
      size_t used = 0;
      out.push_back(std::stof(part, &used));
      // std::stof stops at the first character it can't use, so "1x" reads as 1 with used at 1;
      // comparing with the full length rejects it. An empty part, as in "1,,2", makes std::stof
      // throw and ends in false too.
      if (used != part.size()) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return !out.empty() && out.size() <= 3;
}

// Walks up the parents and puts each name in front, giving for example "/Menu/Panel/Button".
std::string PathOf(const GameObject& object) {
  std::string path = "/" + object.name();
  for (Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    path = "/" + t->gameObject().name() + path;
  }
  return path;
}

}  // namespace

void AnimatorSwitch::Problem(const std::string& line, const std::string& why) const {
  Log("AnimatorSwitch on ", PathOf(gameObject()), ": \"", line, "\": ", why);
}

// Returns the first match, or nullptr. The pointer goes into params_, so it holds until that
// vector grows, which happens in the first loop of Build.
AnimatorSwitch::Param* AnimatorSwitch::FindParam(std::string_view name) {
  for (Param& p : params_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

const AnimatorSwitch::Param* AnimatorSwitch::FindParam(std::string_view name) const {
  // The cast lets both overloads share one search, which changes nothing.
  return const_cast<AnimatorSwitch*>(this)->FindParam(name);
}

// Turns the text lists into indexed tables. Parameters and states come first because transitions
// and tracks look their names up in them and keep indices. A line that can't be read is reported
// and skipped, and the rest still loads.
void AnimatorSwitch::Build() {
  built_ = true;
  for (const std::string& line : parameters) {
    Param p;
    std::string text = line;
    if (const size_t colon = text.find(':'); colon != std::string::npos) {
      if (text.substr(colon + 1) != "trigger") {
        Problem(line, "a parameter is name, name=true or name:trigger");
        continue;
      }
      p.trigger = true;
      text.resize(colon);
    } else if (const size_t eq = text.find('='); eq != std::string::npos) {
      // Any text after '=' other than "true" gives false, without a report.
      p.value = text.substr(eq + 1) == "true";
      text.resize(eq);
    }
    p.name = text;
    params_.push_back(std::move(p));
  }
  for (const std::string& line : states) {
    const auto words = Words(line);
    if (words.empty() || words.size() > 2) {
      Problem(line, "a state is NAME [SECONDS]");
      continue;
    }
    // Without SECONDS the length is 0: Sample then shows the end values at once, and a transition
    // without conditions can leave on the next Update.
    State s{words[0], 0};
    std::vector<float> length;
    if (words.size() == 2) {
      if (!ReadNumbers(words[1], length) || length.size() != 1 || length[0] < 0) {
        Problem(line, "the clip length is a number of seconds");
        continue;
      }
      s.length = length[0];
    }
    states_.push_back(std::move(s));
  }
  // Returns -2 for an unknown name because -1 already stands for "any" in Transition::from. With
  // duplicate names the first state wins.
  auto stateIndex = [&](const std::string& name) {
    for (size_t i = 0; i < states_.size(); ++i) {
      if (states_[i].name == name) return static_cast<int>(i);
    }
    return -2;
  };
  for (const std::string& line : transitions) {
    const auto words = Words(line);
    // "A -> B" has three words and passes; "A -> B if" has four and is refused, since a condition
    // must follow "if".
    if (words.size() < 3 || words[1] != "->" || (words.size() > 3 && (words[3] != "if" || words.size() == 4))) {
      Problem(line, "a transition is FROM -> TO [if CONDITION [and CONDITION]...]");
      continue;
    }
    Transition t;
    t.from = words[0] == "any" ? -1 : stateIndex(words[0]);
    t.to = stateIndex(words[2]);
    if (t.from == -2 || t.to < 0) {
      Problem(line, "unknown state");
      continue;
    }
    bool ok = true;
    // Conditions start at word 4, after FROM, "->", TO and "if". They are all required together,
    // so "and" is just skipped.
    for (size_t i = 4; i < words.size() && ok; ++i) {
      if (words[i] == "and") continue;
      Condition c;
      std::string name = words[i];
      if (name.front() == '!') {
        c.want = false;
        name.erase(0, 1);
      }
      const Param* p = FindParam(name);
      if (p == nullptr || (p->trigger && !c.want)) {
        Problem(line, p == nullptr ? "unknown parameter \"" + name + "\"" : "a trigger cannot be negated");
        ok = false;
        break;
      }
      // Stored as an index: for the third parameter the pointer difference is 2.
      c.param = static_cast<int>(p - params_.data());
      t.conditions.push_back(c);
    }
    // One bad condition drops the whole transition; kept with fewer conditions, it would fire too
    // easily.
    if (ok) transitions_.push_back(std::move(t));
  }
  for (const std::string& line : tracks) {
    const auto words = Words(line);
    Track track;
    track.state = words.empty() ? -2 : stateIndex(words[0]);
    if (words.size() < 3 || track.state < 0) {
      Problem(line, "a track is STATE PROPERTY FROM TO [CHILD/PATH], or STATE active true|false [CHILD/PATH]");
      continue;
    }
    const std::string& property = words[1];
    // Index of the optional child path: 4 in "Open alpha 0 1 Panel", but 3 in "Open active true
    // Panel", which has one value instead of two.
    size_t pathAt = 4;
    std::vector<float> from, to;
    if (property == "active") {
      if (words[2] != "true" && words[2] != "false") {
        Problem(line, "active is true or false");
        continue;
      }
      track.property = Property::kActive;
      // With equal ends the interpolation gives the same value at any time, and Sample reads x !=
      // 0 as active.
      track.from = track.to = Vector3(words[2] == "true" ? 1.0f : 0.0f, 0, 0);
      pathAt = 3;
    } else {
      if (property == "alpha") {
        track.property = Property::kAlpha;
      } else if (property == "position") {
        track.property = Property::kPosition;
      } else if (property == "scale") {
        track.property = Property::kScale;
      } else {
        Problem(line, "unknown property \"" + property + "\" (alpha, position, scale, active)");
        continue;
      }
      if (words.size() < 4 || !ReadNumbers(words[2], from) || !ReadNumbers(words[3], to) ||
          from.size() != to.size()) {
        Problem(line, "FROM and TO are numbers of the same shape");
        continue;
      }
      // A single scale number applies to x and y: "2" becomes (2, 2, 1) and "2,3" becomes (2, 3,
      // 1). A position of "5" becomes (5, 0, 1), whose z Sample ignores; alpha uses x alone.
      auto vec = [&](const std::vector<float>& v) {
        if (track.property == Property::kScale && v.size() == 1) return Vector3(v[0], v[0], 1);
        return Vector3(v[0], v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 1);
      };
      track.from = vec(from);
      track.to = vec(to);
    }
    if (words.size() > pathAt + 1) {
      Problem(line, "too many words");
      continue;
    }
    // Without a path the track drives the animator's own object.
    GameObject* target = &gameObject();
    if (words.size() == pathAt + 1) {
      Transform* found = transform().Find(words[pathAt]);
      if (found == nullptr) {
        Problem(line, "no child at " + words[pathAt]);
        continue;
      }
      target = &found->gameObject();
    }
    track.target = target;
    tracks_.push_back(std::move(track));
  }
}

// SetBool or SetTrigger may have built the tables already, and building twice would append every
// entry again. The first state that was read is the entry state.
void AnimatorSwitch::Awake() {
  if (!built_) Build();
  if (current_ < 0 && !states_.empty()) Enter(0);
}

void AnimatorSwitch::OnEnable() {
  // Coming back plays the entry state again, the parameters as they were.
  if (built_ && current_ > 0) Enter(0);
}

void AnimatorSwitch::SetBool(std::string_view name, bool value) {
  // Lets a script set parameters before Awake has run.
  if (!built_) Build();
  Param* p = FindParam(name);
  if (p == nullptr || p->trigger) {
    gameObject().world().LogOnce("AnimatorSwitch on " + PathOf(gameObject()) + ": no bool parameter \"" +
                                 std::string(name) + "\"");
    return;
  }
  p->value = value;
}

// An unknown name reads as false; a trigger reads as true while it is pending.
bool AnimatorSwitch::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  return p != nullptr && p->value;
}

void AnimatorSwitch::SetTrigger(std::string_view name) {
  if (!built_) Build();
  Param* p = FindParam(name);
  if (p == nullptr || !p->trigger) {
    gameObject().world().LogOnce("AnimatorSwitch on " + PathOf(gameObject()) + ": no trigger \"" +
                                 std::string(name) + "\"");
    return;
  }
  // Stays set until a transition that tests it is taken or ResetTrigger clears it, so it can wait
  // through several updates or states.
  p->value = true;
}

void AnimatorSwitch::ResetTrigger(std::string_view name) {
  Param* p = FindParam(name);
  if (p != nullptr && p->trigger) p->value = false;
}

const std::string& AnimatorSwitch::CurrentState() const {
  // The function returns a reference, so the empty name needs storage that outlives the call.
  static const std::string kNone;
  return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNone;
}

bool AnimatorSwitch::Holds(const Transition& t) const {
  if (t.from >= 0 && t.from != current_) return false;
  // Without this an "any" transition whose conditions stay true would re-enter its own target on
  // every update and hold its clock at 0. An explicit "A -> A" is still allowed.
  if (t.from < 0 && t.to == current_) return false;
  if (t.conditions.empty()) {
    // No conditions means "when the clip is over"; a transition with conditions doesn't wait for
    // the clip.
    return stateTime_ >= states_[static_cast<size_t>(current_)].length;
  }
  for (const Condition& c : t.conditions) {
    if (params_[static_cast<size_t>(c.param)].value != c.want) return false;
  }
  return true;
}

void AnimatorSwitch::Enter(int state) {
  current_ = state;
  // Must be 0 before Sample runs, since active tracks are applied just at time 0.
  stateTime_ = 0;
  Sample();
}

void AnimatorSwitch::Update() {
  if (current_ < 0) return;
  // The first transition that holds, in declaration order, wins, and one update takes at most one.
  // Time is added after this check, so a clip shows its last pose before it is left: with length
  // 0.5 and steps of 0.2 the time reaches 0.6, is drawn at the end values, and the next update
  // moves on.
  for (const Transition& t : transitions_) {
    if (!Holds(t)) continue;
    // Taking the transition uses up its own triggers; triggers tested by other transitions stay
    // pending.
    for (const Condition& c : t.conditions) {
      Param& p = params_[static_cast<size_t>(c.param)];
      if (p.trigger) p.value = false;
    }
    Enter(t.to);
    return;
  }
  stateTime_ += useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  Sample();
}

void AnimatorSwitch::Sample() {
  const State& state = states_[static_cast<size_t>(current_)];
  // A length of 0 goes straight to the end and avoids a division by zero. Otherwise, 0.5 s into a
  // 2 s clip gives t = 0.25, so alpha from 0 to 1 shows 0.25.
  const float t = state.length > 0 ? Mathf::Clamp01(stateTime_ / state.length) : 1.0f;
  for (const Track& track : tracks_) {
    // Tracks of other states are not undone: a value set by the previous state stays unless this
    // state has a track for it too.
    if (track.state != current_) continue;
    GameObject* target = track.target.Get();
    if (target == nullptr) continue;
    const Vector3 v = Vector3::Lerp(track.from, track.to, t);
    switch (track.property) {
      case Property::kAlpha:
        if (auto* g = target->GetComponent<Graphic>()) g->color.a = v.x;
        break;
      case Property::kPosition:
        if (auto* rt = target->GetComponent<RectTransform>()) rt->anchoredPosition = {v.x, v.y};
        break;
      case Property::kScale:
        target->transform().SetLocalScale(v);
        break;
      case Property::kActive:
        // Once, as the state starts: a script may change it afterwards.
        if (stateTime_ == 0 && target->activeSelf() != (v.x != 0)) target->SetActive(v.x != 0);
        break;
    }
  }
}

}  // namespace rookshot

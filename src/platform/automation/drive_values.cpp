// Values as text: rendering declared fields, reading numbers, comparing, and
// reading a static's new value from a script.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/host/automation.h"

namespace rookshot {
namespace {

// Turns field values into text and script text back into values, so the two can be compared.
// RenderDriveValue picks a form by field type, and its floats go through Float, the
// single-precision case of RenderDriveFloat. The other way, ReadDriveNumber is the strict base
// under ReadDriveFloat, Floats and DriveCompare, and ParseDriveFieldValue builds on them for the
// types a script may set. Nothing is kept between calls; text that does not parse comes back as
// false from the readers and as a DriveError from Floats and ParseDriveFieldValue.
std::string Float(float v) { return RenderDriveFloat(v, true); }

std::string ColorText(const Color& c) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#";
  for (float channel : {c.r, c.g, c.b, c.a}) {
    // The clamp keeps the result within 0 to 255, so both table lookups stay inside the 16 digits.
    // A channel of 0.5 gives 127.5, rounds to 128 and prints as "80".
    const int byte = static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

// A component id yields both the component and its object, an object id just the object. An id
// that resolves to neither gives an empty target, which callers test through `object`.
DriveTarget TargetOf(ObjectId id) {
  Object* target = detail::ObjectTable::Resolve(id);
  if (auto* object = dynamic_cast<GameObject*>(target)) return {object, nullptr};
  if (auto* component = dynamic_cast<Component*>(target)) return {&component->gameObject(), component};
  return {};
}

// "x,y" and "x,y,z", the way they render.
template <size_t N>
std::array<float, N> Floats(std::string_view text, std::string_view what) {
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const size_t comma = text.find(',');
    // A comma must follow each number but the last, which rejects both too few and too many. With
    // N = 2, "1,2,3" fails at the second number because a comma is still there. Spaces fail too,
    // since ReadDriveNumber wants a digit, dot or minus first.
    if ((comma == std::string_view::npos) != (i + 1 == N) || !ReadDriveFloat(text.substr(0, comma), &out[i])) {
      throw DriveError(std::string(what) + " takes " + std::to_string(N) + " numbers separated by commas");
    }
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

// The default to_chars form is the shortest text that reads back as the same value. `single`
// matters for that: 0.1f prints as "0.1", but widened to double it would print as
// 0.10000000149011612.
std::string RenderDriveFloat(double value, bool single) {
  char buffer[64];
  auto [end, ec] = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                          : std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

bool ReadDriveNumber(std::string_view text, double* value) {
  // Digits must start it (after a minus), so inf, nan and names stay text.
  const size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  if (first >= text.size()) return false;
  const char c = text[first];
  if (!(c >= '0' && c <= '9') && c != '.') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The whole text must be used up, so "12abc" is no number. *value may already hold 12 by then;
  // use it only after a true result.
  return ec == std::errc() && end == text.data() + text.size();
}

bool ReadDriveFloat(std::string_view text, float* value) {
  double number = 0;
  // The range check comes before the narrowing: 1e39 is a fine double but does not fit a float,
  // and is refused.
  if (!ReadDriveNumber(text, &number) || std::fabs(number) > std::numeric_limits<float>::max()) return false;
  *value = static_cast<float>(number);
  return true;
}

bool DriveCompare(std::string_view actual, DriveOp op, std::string_view expected) {
  double a = 0;
  double b = 0;
  // Both sides must read as numbers to compare as numbers: "1.0" equals "1", while "1.0" and "one"
  // compare as text. Less and greater have no text form and are false unless both are numbers.
  const bool numbers = ReadDriveNumber(actual, &a) && ReadDriveNumber(expected, &b);
  switch (op) {
    case DriveOp::kEqual:
      return numbers ? a == b : actual == expected;
    case DriveOp::kNotEqual:
      return numbers ? a != b : actual != expected;
    case DriveOp::kLess:
      return numbers && a < b;
    case DriveOp::kGreater:
      return numbers && a > b;
  }
  return false;
}

std::string RenderDriveValue(const FieldValue& value) {
  if (value.type.isArray) {
    std::string text = "[";
    for (size_t i = 0; i < value.items.size(); ++i) {
      if (i > 0) text += ", ";
      // Elements go through the same rendering, so an array of two ints prints as "[1, 2]".
      text += RenderDriveValue(value.items[i]);
    }
    return text + "]";
  }
  switch (value.type.kind) {
    case FieldKind::kBool:
      return value.boolean ? "true" : "false";
    case FieldKind::kInt:
      return std::to_string(value.integer);
    case FieldKind::kFloat:
      return Float(value.number);
    case FieldKind::kString:
      return value.text;
    case FieldKind::kVector2:
      return Float(value.vector2.x) + "," + Float(value.vector2.y);
    case FieldKind::kVector3:
      return Float(value.vector3.x) + "," + Float(value.vector3.y) + "," + Float(value.vector3.z);
    case FieldKind::kQuaternion: {
      const Quaternion& q = value.quaternion;
      return Float(q.x) + "," + Float(q.y) + "," + Float(q.z) + "," + Float(q.w);
    }
    case FieldKind::kColor:
      return ColorText(value.color);
    case FieldKind::kObjectRef:
    case FieldKind::kComponentRef: {
      // A reference shows the name of the object it leads to, also when it points at a component;
      // an id that no longer resolves shows as "none".
      const DriveTarget target = TargetOf(value.ref);
      return target.object != nullptr ? target.object->name() : "none";
    }
    case FieldKind::kAsset:
      return value.asset != nullptr ? value.asset->name() : "none";
    case FieldKind::kBinding: {
      const MethodBinding& b = value.binding;
      // An empty type marks an unset binding. Otherwise the argument is added for int, float and
      // string kinds, giving a shape like "Type.Method(3)"; other kinds print without parentheses.
      if (b.type.empty()) return "none";
      std::string text = b.type + "." + b.method;
      if (b.arg == ArgKind::kInt) text += "(" + std::to_string(b.intArg) + ")";
      if (b.arg == ArgKind::kFloat) text += "(" + Float(b.floatArg) + ")";
      if (b.arg == ArgKind::kString) text += "(" + b.stringArg + ")";
      return text;
    }
  }
  return "?";
}

size_t DriveSlotLength(const DriveSlot& slot) {
  if (!slot.value.type.isArray) throw DriveError(slot.where + " is not an array");
  return slot.value.items.size();
}

// Does not fail on an empty reference: the target then has a null object, and the caller decides
// what that means. Driver::Resolve turns it into an error.
DriveTarget DriveSlotTarget(const DriveSlot& slot) {
  const FieldType& type = slot.value.type;
  if (type.isArray) throw DriveError(slot.where + " is an array; pick one element with [i]");
  if (type.kind != FieldKind::kObjectRef && type.kind != FieldKind::kComponentRef) {
    throw DriveError(slot.where + " is not a reference to an object");
  }
  return TargetOf(slot.value.ref);
}

FieldValue ParseDriveFieldValue(const FieldType& type, std::string_view text, std::string_view what) {
  FieldValue value;
  value.type = type;
  auto bad = [&](const char* expected) {
    return DriveError(std::string(what) + " takes " + expected + ", got \"" + std::string(text) + "\"");
  };
  // Arrays are sent to a kind that has no case below, so they end in the same "cannot be set"
  // error as assets, references, colors, quaternions and bindings.
  switch (type.isArray ? FieldKind::kAsset : type.kind) {
    case FieldKind::kBool:
      if (text != "true" && text != "false") throw bad("true or false");
      value.boolean = text == "true";
      return value;
    case FieldKind::kInt: {
      int64_t integer = 0;
      // Read as 64 bits so that the limits can be checked before narrowing: 3000000000 parses here
      // and is then refused. "1.5" stops at the dot, short of the end, and is refused as well.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), integer);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() || integer < INT32_MIN ||
          integer > INT32_MAX) {
        throw bad("an int");
      }
      value.integer = static_cast<int>(integer);
      return value;
    }
    case FieldKind::kFloat:
      if (!ReadDriveFloat(text, &value.number)) throw bad("a number");
      return value;
    case FieldKind::kString:
      value.text = std::string(text);
      return value;
    case FieldKind::kVector2: {
      const auto v = Floats<2>(text, what);
      value.vector2 = {v[0], v[1]};
      return value;
    }
    case FieldKind::kVector3: {
      const auto v = Floats<3>(text, what);
      value.vector3 = {v[0], v[1], v[2]};
      return value;
    }
    default:
      break;
  }
  throw DriveError(std::string(what) + " cannot be set from a script");
}

}  // namespace rookshot

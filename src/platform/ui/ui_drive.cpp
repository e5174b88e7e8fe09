// The widget UI's drive-script commands and values.
#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/host/automation.h"
#include "platform/host/event_system.h"
#include "platform/host/register.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Down, a frame, up, a frame: through the real input queue, so whatever is
// on top at that point gets it.
void TapAt(Driver& driver, Vector2 point) {
  // Both halves use the same point, so a widget that moves away from it after the press gets no
  // click. The second frame lets the release be handled before the script goes on.
  Input::QueueMouseButton(0, true, point);
  driver.RunFrames(1);
  Input::QueueMouseButton(0, false, point);
  driver.RunFrames(1);
}

// Asked only when the script names an argument, hence a binding without one does not match. Whole
// numbers are compared as text, so 3 matches but 03 does not; a float is read first and must then
// be exactly equal.
bool ArgMatches(const MethodBinding& binding, const std::string& text) {
  switch (binding.arg) {
    case ArgKind::kNone: return false;
    case ArgKind::kInt: return text == std::to_string(binding.intArg);
    case ArgKind::kFloat: {
      float v = 0;
      return ReadDriveFloat(text, &v) && v == binding.floatArg;
    }
    case ArgKind::kString: return text == binding.stringArg;
  }
  return false;
}

DriveResult RunPress(Driver& driver, const DriveCommand& command) {
  World& world = driver.CurrentWorld();
  const std::string& type = command.words[0];
  const std::string& method = command.words[1];
  const bool withArg = command.value.has_value();
  const std::string arg = withArg ? driver.Expand(*command.value) : std::string();
  const std::string what = type + "." + method + (withArg ? " " + arg : "");

  // Null accepts a binding with any argument or none. The search also runs a layout, which the
  // rectangle and the handler test below rely on.
  const Button* chosen = FindBoundButton(world, type, method, withArg ? &arg : nullptr);
  if (chosen == nullptr) throw DriveError("press " + what + ": no active, visible button is bound to it");
  // The search passes over buttons without a RectTransform, so the pointer is not null here.
  const Rect rect = chosen->GetComponent<RectTransform>()->ScreenRect();
  const Vector2 centre = rect.center();
  // Neither case stops the tap; the log only explains why the button may not react. A disabled
  // button is still the handler at its centre, so it gets past the first test and reaches the
  // second.
  if (EventSystem::Get().HandlerAt(centre) != chosen) {
    Log("press ", what, ": ", chosen->gameObject().name(), " is covered; the tap goes to what is on top");
  } else if (!chosen->interactable) {
    Log("press ", what, ": ", chosen->gameObject().name(), " is disabled; the tap does nothing");
  }
  TapAt(driver, centre);
  return DriveResult::Done();
}

DriveResult RunTap(Driver& driver, const DriveCommand& command) {
  // Two numbers are a point in screen pixels from the top-left and need no widget.
  if (command.numbers.size() == 2) {
    TapAt(driver, {static_cast<float>(command.numbers[0]), static_cast<float>(command.numbers[1])});
    return DriveResult::Done();
  }
  GameObject* object = driver.Resolve(*command.ref).object;
  const auto* rect = object->GetComponent<RectTransform>();
  if (rect == nullptr) throw DriveError("tap " + command.ref->text + ": not a widget (no RectTransform)");
  // Widgets may have moved or been switched on since the last pass, and the tap needs the current
  // rectangle.
  UiLayout(driver.CurrentWorld());
  if (!object->activeInHierarchy()) throw DriveError("tap " + command.ref->text + ": the widget is inactive");
  TapAt(driver, rect->ScreenRect().center());
  return DriveResult::Done();
}

GameObject& Target(Driver& driver, const DriveExpr& expr) { return *driver.Resolve(*expr.ref).object; }

// Looks on the object itself only, not its children, and throws with the expression's text when
// the component is absent.
template <typename T>
T& Need(Driver& driver, const DriveExpr& expr, const char* kind) {
  GameObject& object = Target(driver, expr);
  if (T* own = object.GetComponent<T>()) return *own;
  throw DriveError(expr.function + "(" + expr.argText + "): " + object.name() + " has no " + kind);
}

// The Image, else the Text, of the object.
Graphic& GraphicOf(Driver& driver, const DriveExpr& expr) {
  GameObject& object = Target(driver, expr);
  if (Graphic* g = object.GetComponent<Image>()) return *g;
  if (Graphic* g = object.GetComponent<Text>()) return *g;
  throw DriveError(expr.function + "(" + expr.argText + "): " + object.name() + " has no Image or Text");
}

// x, y and z of a widget: where the layout puts it, not the Transform the
// layout leaves alone. Anything else by its Transform.
DriveEvaluator WorldAxis(float Vector3::*axis) {
  // The member pointer picks the axis, so x, y and z share this one body.
  return [axis](Driver& driver, const DriveExpr& expr) {
    GameObject& object = Target(driver, expr);
    const auto* rect = object.GetComponent<RectTransform>();
    const std::string what = expr.function + "(" + expr.argText + "): " + object.name();
    if (rect == nullptr) {
      // Layout stops at an object without a rectangle, so nothing below it gets a place. Reading
      // its Transform instead would give a number unrelated to the screen, so any widget further
      // up makes this an error.
      for (const Transform* up = object.transform().parent(); up != nullptr; up = up->parent()) {
        if (up->gameObject().GetComponent<RectTransform>() != nullptr) {
          throw DriveError(what + " has no RectTransform of its own under the widget " + up->gameObject().name() +
                           ", so no place is laid out for it");
        }
      }
      return RenderDriveFloat(object.transform().position().*axis, true);
    }
    // LaidOut compares with the latest pass, so a fresh one must come first. On a screen 600 high,
    // a pivot 100 pixels below the top then reads as y 500.
    UiLayout(driver.CurrentWorld());
    if (!rect->LaidOut()) {
      throw DriveError(what + " is a widget that is not laid out (inactive, or under no active canvas)");
    }
    return RenderDriveFloat(rect->LaidOutPosition().*axis, true);
  };
}

std::string TextOf(Driver& driver, const DriveExpr& expr) {
  GameObject& object = Target(driver, expr);
  // A button's label is usually its child.
  if (const Text* text = object.GetComponent<Text>()) return text->text;
  // Reached only when the object has no Text of its own.
  if (const Text* text = object.GetComponentInChildren<Text>(true)) return text->text;
  throw DriveError("text(" + expr.argText + "): " + object.name() + " has no Text");
}

}  // namespace

// Returns the topmost match or null. A button that is covered or not interactable can still be
// returned; RunPress logs those cases.
Button* FindBoundButton(World& world, std::string_view type, std::string_view method, const std::string* arg) {
  UiLayout(world);
  // The last bound button in draw order is the topmost one.
  Button* chosen = nullptr;
  for (const Graphic* graphic : EventSystem::Get().DrawList()) {
    // Climbs from the graphic to the nearest object with a Button, and that one alone decides:
    // each path after finding it leaves the loop.
    for (Transform* t = &graphic->transform(); t != nullptr; t = t->parent()) {
      auto* button = t->gameObject().GetComponent<Button>();
      if (button == nullptr) continue;
      // The graphic must be the button's target, so a label drawn above it does not count for the
      // button. The target's alpha also decides whether the button is visible.
      if (button->Target() != graphic || !button->isActiveAndEnabled() || graphic->ShownColor().a <= 0 ||
          button->transform().gameObject().GetComponent<RectTransform>() == nullptr) {
        break;
      }
      // One fitting binding is enough, whatever else the button calls.
      const bool bound = std::any_of(button->onClick.begin(), button->onClick.end(), [&](const MethodBinding& b) {
        return b.type == type && b.method == method && (arg == nullptr || ArgMatches(b, *arg));
      });
      // Overwrites an earlier find, while a button that is not bound leaves it in place.
      if (bound) chosen = button;
      break;
    }
  }
  return chosen;
}

void RegisterUiDrive(DriveTable& table) {
  table.SetEvaluator("x", WorldAxis(&Vector3::x));
  table.SetEvaluator("y", WorldAxis(&Vector3::y));
  table.SetEvaluator("z", WorldAxis(&Vector3::z));
  table.SetHandler("press", RunPress);
  table.SetHandler("tap", RunTap);
  table.SetEvaluator("text", TextOf);
  // The alpha as shown, with the tint included: a colour alpha of 0.8 under a tint alpha of 0.5
  // reads 0.4.
  table.SetEvaluator("alpha", [](Driver& driver, const DriveExpr& expr) {
    return RenderDriveFloat(GraphicOf(driver, expr).ShownColor().a, true);
  });
  table.SetEvaluator("colour", [](Driver& driver, const DriveExpr& expr) {
    return GraphicOf(driver, expr).ShownColor().ToHex();
  });
  table.SetEvaluator("sprite", [](Driver& driver, const DriveExpr& expr) {
    const Image& image = Need<Image>(driver, expr, "Image");
    return image.sprite ? image.sprite->name() : std::string("none");
  });
  // The slider's value in its own range, not a fraction: halfway between 0 and 200 reads 100.
  table.SetEvaluator("value", [](Driver& driver, const DriveExpr& expr) {
    return RenderDriveFloat(Need<Slider>(driver, expr, "Slider").value, true);
  });
  // ux and uy read the anchoredPosition field as it stands, in canvas units and without a layout,
  // whereas x and y give the laid out place in pixels.
  table.SetEvaluator("ux", [](Driver& driver, const DriveExpr& expr) {
    return RenderDriveFloat(Need<RectTransform>(driver, expr, "RectTransform").anchoredPosition.x, true);
  });
  table.SetEvaluator("uy", [](Driver& driver, const DriveExpr& expr) {
    return RenderDriveFloat(Need<RectTransform>(driver, expr, "RectTransform").anchoredPosition.y, true);
  });
}

}  // namespace rookshot

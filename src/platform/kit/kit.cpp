/*
 * Keeps the hooks a game sets on the shooting kit, and the aiming arithmetic that goes with them.
 * Gates, target finder and wind share one process-wide record, so a setting holds until it is
 * replaced or reset. Without hooks, both gates read as open and targets come from a scan of the
 * current world. The lead calculation reads the wind from that record, so it must be set before
 * aiming.
 */
#include "platform/kit.h"

#include <algorithm>
#include <utility>

#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/host/event_system.h"
#include "platform/host/gui_pass.h"
#include "platform/host/register.h"
#include "platform/kit/kit_internal.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/type_info.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

struct Hooks {
  std::function<bool()> input;
  std::function<bool()> sound;
  std::function<std::vector<GameObject*>()> targets;
  Vector3 wind = Vector3::Zero();
  bool windShown = false;
};

Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void Kit::SetInputGate(std::function<bool()> gate) { TheHooks().input = std::move(gate); }
bool Kit::InputOpen() { return !TheHooks().input || TheHooks().input(); }
void Kit::SetSoundGate(std::function<bool()> gate) { TheHooks().sound = std::move(gate); }
bool Kit::SoundOn() { return !TheHooks().sound || TheHooks().sound(); }
void Kit::SetTargetFinder(std::function<std::vector<GameObject*>()> finder) {
  TheHooks().targets = std::move(finder);
}

std::vector<GameObject*> Kit::LiveTargets() {
  // A finder replaces the scan outright: its list is returned as is, without the hp and enabled
  // checks below.
  if (TheHooks().targets) return TheHooks().targets();
  std::vector<GameObject*> out;
  World* world = World::CurrentOrNull();
  if (world == nullptr) return out;
  for (Component* c : world->FindObjectsOfType(TypeOf<Damage>())) {
    auto* damage = static_cast<Damage*>(c);
    if (damage->hp >= 1 && damage->isActiveAndEnabled()) out.push_back(&damage->gameObject());
  }
  return out;
}

bool Kit::PlayEffectAt(const AudioClip* clip, const Vector3& point, float volume) {
  if (clip == nullptr || !SoundOn()) return false;
  return AudioSource::PlayClipAtPoint(*clip, point, volume) != nullptr;
}

void Kit::Reset() { TheHooks() = {}; }

// Even a zero wind counts as shown, until ClearWind or Reset.
void Kit::SetWind(const Vector3& air) {
  TheHooks().wind = air;
  TheHooks().windShown = true;
}
void Kit::ClearWind() {
  TheHooks().wind = Vector3::Zero();
  TheHooks().windShown = false;
}
Vector3 Kit::Wind() { return TheHooks().wind; }
bool Kit::WindShown() { return TheHooks().windShown; }

bool Kit::PointerOnControls(Vector2 screen) {
  if (EventSystem::Get().HandlerAt(screen) != nullptr) return true;
  for (const GuiControl& control : GuiPass::Controls()) {
    if (control.kind == GuiControl::Kind::kButton && control.rect.Contains(screen)) return true;
  }
  return false;
}

Vector3 Kit::AimPoint(const GameObject& target) {
  auto centre = [](const Collider& c) { return c.transform().TransformPoint(c.center); };
  // A hit zone wins over other colliders, but only if it has a collider on its own object;
  // otherwise the search moves on.
  for (HitReceiver* zone : target.GetComponentsInChildren<HitReceiver>()) {
    if (const auto* c = zone->GetComponent<Collider>()) return centre(*c);
  }
  if (const auto* c = target.GetComponentInChildren<Collider>()) return centre(*c);
  return target.transform().position();
}

Vector3 Kit::LeadPoint(const Gun& gun, const Vector3& origin, const std::function<Vector3(float)>& where) {
  // Gravity and the wind push alike: a steady acceleration over the flight.
  const Vector3 fall = Physics::gravity() * gun.gravityScale + Wind() * kWindPush;
  Vector3 point = where(0);
  // A few rounds settle the time of flight to the led point.
  for (int i = 0; i < 4; ++i) {
    // The floor of 1 keeps a zero muzzle speed from dividing by zero.
    const float t = Vector3::Distance(origin, point) / std::max(gun.muzzleSpeed, 1.0f);
    // Aims against the fall by the sum for stepped motion, where velocity changes before position:
    // at t = 0.5 and a 0.02 step the factor is 0.13, not the smooth 0.125. Each round starts again
    // from where(t), so corrections don't pile up.
    point = where(t) - fall * (0.5f * t * (t + Time::fixedDeltaTime));
  }
  return point;
}

Vector3 Kit::LeadPoint(const Gun& gun, const Vector3& origin, const Vector3& at, const Vector3& velocity) {
  return LeadPoint(gun, origin, [&](float t) { return at + velocity * t; });
}

void RegisterKitTypes(TypeRegistry& registry) {
  registry.Add<FPSController>();
  registry.Add<MouseLook>();
  registry.Add<Gun>();
  registry.Add<GunHandler>();
  registry.Add<Bullet>();
  registry.Add<HitReceiver>();
  registry.Add<Damage>();
  registry.Add<ImpactSurface>();
  registry.Add<ImpactEffect>();
  registry.Add<ActionCamera>();
}

namespace kit {

float WrapDegrees(float angle) {
  // The result lies above -180 and up to 180, so a turn takes the short way: 350 becomes 170 - 180
  // = -10, while 540 gives -180 and is returned as 180.
  const float wrapped = Mathf::Repeat(angle + 180.0f, 360.0f) - 180.0f;
  return wrapped == -180.0f ? 180.0f : wrapped;
}

}  // namespace kit
}  // namespace rookshot

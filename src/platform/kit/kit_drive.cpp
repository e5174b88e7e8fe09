// `shoot [REF]`, `aim [REF]` and `kill-all`: the automation aims the rig and
// fires real bullets through the gun handler, the way a player would.
#include <cmath>
#include <limits>
#include <string>

#include "platform/game_object.h"
#include "platform/host/automation.h"
#include "platform/host/register.h"
#include "platform/kit.h"
#include "platform/kit/kit_internal.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

GunHandler& TheGun(Driver& driver, const std::string& command) {
  auto* gun = driver.CurrentWorld().FindObjectOfType<GunHandler>();
  if (gun == nullptr) throw DriveError(command + ": no gun in the scene");
  return *gun;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Null when no target is anywhere a shot can be aimed.
GameObject* Nearest(const std::vector<GameObject*>& targets, const Vector3& from) {
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (GameObject* t : targets) {
    if (t == nullptr) continue;
    const float d = Vector3::Distance(t->transform().position(), from);
    if (d < bestDistance && Finite(Kit::AimPoint(*t))) {
      bestDistance = d;
      best = t;
    }
  }
  return best;
}

// Runs frames while `busy` holds, at most `seconds` worth; false on timeout.
template <typename Busy>
bool RunWhile(Driver& driver, double seconds, Busy busy) {
  for (int64_t left = driver.FramesFor(seconds); busy(); --left) {
    if (left <= 0) return false;
    driver.RunFrames(1);
  }
  return true;
}

// `mayFollow`: whether the action camera may take the shot in slow motion.
// `fire` false only aims (a picture of the target through the scope).
DriveResult ShootAt(Driver& driver, GunHandler& handler, GameObject& target, const std::string& command,
                    bool mayFollow, bool fire = true) {
  Ref<GunHandler> gun(&handler);
  Ref<GameObject> aimed(&target);
  auto gone = [&] { return !gun || !aimed; };
  // A bolt or reload in progress finishes first.
  if (!RunWhile(driver, 10, [&] { return gun && gun->state() != GunState::kReady; }) || gone()) {
    return DriveResult::Failed(command + ": the gun never came ready");
  }
  if (const Gun* g = gun->CurrentGun(); g != nullptr && g->ammo <= 0) {
    gun->Reload();
    if (!RunWhile(driver, 10, [&] { return gun && gun->state() != GunState::kReady; }) || gone()) {
      return DriveResult::Failed(command + ": the gun never reloaded");
    }
  }
  // One frame apart tells how the target moves.
  const Vector3 before = Kit::AimPoint(*aimed);
  driver.RunFrames(1);
  if (gone()) return DriveResult::Failed(command + ": the target went away before the shot");
  const Vector3 now = Kit::AimPoint(*aimed);
  const Vector3 drift = Time::deltaTime > 0 ? (now - before) / Time::deltaTime : Vector3::Zero();

  const Gun* g = gun->CurrentGun();
  if (g == nullptr) return DriveResult::Failed(command + ": the gun handler has no gun");
  if (!Kit::InputOpen()) return DriveResult::Failed(command + ": the game is not taking play input now");
  FPSController* look = gun->Controller();
  if (look == nullptr) return DriveResult::Failed(command + ": no first-person controller on the rig");

  const Vector3 origin = gun->MuzzlePosition();
  const Vector3 point = Kit::LeadPoint(*g, origin, now, drift);
  const Vector3 direction = (point - origin).Normalized();
  if (!Finite(before) || !Finite(point)) {
    return DriveResult::Failed(command + ": " + aimed->name() + " is where no shot can be aimed");
  }
  // The sway moves the aim off the look; correct until they agree.
  for (int i = 0; i < 4; ++i) {
    const Vector2 want = look->AnglesFacing(direction);
    const Vector2 got = look->AnglesFacing(gun->AimDirection());
    FPSController::yaw += kit::WrapDegrees(want.x - got.x);
    FPSController::pitch += want.y - got.y;
    look->Apply();
  }
  if (!fire) return DriveResult::Done();
  if (!gun->TryFire(mayFollow)) return DriveResult::Failed(command + ": the gun did not fire");
  Ref<GameObject> bullet(gun->LastBullet());
  // Slow motion may stretch the flight; the action camera gives the clock back.
  RunWhile(driver, 60, [&] { return static_cast<bool>(bullet); });
  // The target's own bookkeeping runs on the frame after the hit.
  driver.RunFrames(1);
  return DriveResult::Done();
}

DriveResult ShootOrAim(Driver& driver, const DriveCommand& command, const std::string& name, bool fire) {
  GunHandler& gun = TheGun(driver, name);
  GameObject* target = nullptr;
  if (command.ref) {
    target = driver.Resolve(*command.ref).object;
    if (target == nullptr) throw DriveError(name + ": " + command.ref->text + " names no object");
  } else {
    const std::vector<GameObject*> targets = Kit::LiveTargets();
    if (targets.empty()) return DriveResult::Failed(name + ": no live target");
    target = Nearest(targets, gun.MuzzlePosition());
    if (target == nullptr) return DriveResult::Failed(name + ": no live target where a shot can be aimed");
  }
  return ShootAt(driver, gun, *target, name, true, fire);
}

DriveResult Shoot(Driver& driver, const DriveCommand& command) { return ShootOrAim(driver, command, "shoot", true); }

DriveResult Aim(Driver& driver, const DriveCommand& command) { return ShootOrAim(driver, command, "aim", false); }

// Every shot without slow motion, and a slow view still running from an
// earlier shot skipped, so the frames a script counts after it run at the
// normal time scale.
DriveResult KillAll(Driver& driver, const DriveCommand&) {
  if (auto* gun = driver.CurrentWorld().FindObjectOfType<GunHandler>()) {
    if (ActionCamera* action = gun->actionCamera.Get()) action->Skip();
  }
  const size_t initial = Kit::LiveTargets().size();
  // A miss, or a target that takes two hits, still leaves room.
  const size_t bound = initial * 4 + 8;
  for (size_t shots = 0;; ++shots) {
    const std::vector<GameObject*> targets = Kit::LiveTargets();
    if (targets.empty()) return DriveResult::Done();
    if (shots >= bound) {
      return DriveResult::Failed("kill-all: " + std::to_string(targets.size()) + " live targets left after " +
                                 std::to_string(shots) + " shots");
    }
    GunHandler& gun = TheGun(driver, "kill-all");
    GameObject* target = Nearest(targets, gun.MuzzlePosition());
    if (target == nullptr) {
      return DriveResult::Failed("kill-all: " + std::to_string(targets.size()) +
                                 " live targets left, none where a shot can be aimed");
    }
    DriveResult shot = ShootAt(driver, gun, *target, "kill-all", false);
    if (shot.kind == DriveResult::Kind::kFailed) return shot;
  }
}

}  // namespace

void RegisterKitDrive(DriveTable& table) {
  table.SetHandler("shoot", Shoot);
  table.SetHandler("aim", Aim);
  table.SetHandler("kill-all", KillAll);
}

}  // namespace rookshot

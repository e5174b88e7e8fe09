/*
 * Small prop behaviours that share no state with each other. Enemy does its work every frame,
 * heading for a random point until a countdown runs out; the others act on a key press, a contact
 * or their start.
 */
#include "legacy/props.h"

#include "platform/anim.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr float kRunFade = 0.3f;
constexpr int kWanderMin = -200;
constexpr int kWanderMax = 200;  // excluded
constexpr int kThinkMin = 100;
constexpr int kThinkMax = 500;  // excluded

void Flip(MouseLook* look) {
  if (look != nullptr) look->SetEnabled(!look->enabled());
}

}  // namespace

void Enemy::Declare(TypeDecl<Enemy>& d) {
  d.Base<Behaviour>()
      .Field("Myself", &Enemy::Myself)
      .Field("Speed", &Enemy::Speed)
      .Field("targetPosition", &Enemy::targetPosition)
      .Field("timethink", &Enemy::timethink);
}

// The animation is looked up on Myself, but Update moves this object's own transform, so without a
// body or an Animation it still travels.
void Enemy::Run() {
  if (Transform* body = Myself.Get()) {
    if (auto* anim = body->gameObject().GetComponent<Animation>()) anim->CrossFade("Run", kRunFade);
  }
}

void Enemy::Start() { Run(); }

void Enemy::Update() {
  Run();
  // timethink starts at 0, so the first Update picks a target. A draw of 100 lasts 101 frames: the
  // one that draws it and 100 that count down.
  if (timethink <= 0) {
    const int x = Random::Range(kWanderMin, kWanderMax);
    const int z = Random::Range(kWanderMin, kWanderMax);
    targetPosition = {static_cast<float>(x), 0, static_cast<float>(z)};
    timethink = Random::Range(kThinkMin, kThinkMax);
  } else {
    timethink -= 1;
  }
  Transform& self = transform();
  // Taking its own height first keeps the look direction and the movement level.
  targetPosition.y = self.position().y;
  self.LookAt(targetPosition);
  // MoveTowards does not overshoot, so an early arrival waits at the point until the countdown
  // ends.
  self.SetPosition(Vector3::MoveTowards(self.position(), targetPosition, Speed * Time::deltaTime));
}

void DisableMouse::Declare(TypeDecl<DisableMouse>& d) {
  d.Base<Behaviour>().Field("mouse", &DisableMouse::mouse).Field("fps", &DisableMouse::fps);
}

void DisableMouse::Update() {
  // True only in the frame the key goes down, so holding P flips once.
  if (!Input::GetKeyDown("p")) return;
  Flip(mouse.Get());
  Flip(fps.Get());
}

void ActivateEnemies::OnCollisionEnter(const Collision&) { Log("Box on Collision"); }

void collisionDetect::OnTriggerEnter(Collider&) { Log("OnTrigger Enter on CollisionDetect"); }

void collisionDetect::OnCollisionEnter(const Collision&) { Log("Collision Detect on CollisionDetect"); }

void WeaponPickUpButtonController::Declare(TypeDecl<WeaponPickUpButtonController>& d) {
  d.Base<Behaviour>().Field("UseWeaponButton", &WeaponPickUpButtonController::UseWeaponButton);
}

// Looked up once; a button that appears later is not picked up.
void WeaponPickUpButtonController::Start() { UseWeaponButton = World::Current().Find("UseWeaponButton"); }

void changeBtnAnim::Declare(TypeDecl<changeBtnAnim>& d) { d.Base<Behaviour>().Field("clip_1", &changeBtnAnim::clip_1); }

}  // namespace rookshot

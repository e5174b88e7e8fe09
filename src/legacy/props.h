// Small behaviours that scenes put on props: a wandering runner, the P key
// switch of two mouse looks, colliders that log, a button lookup and a clip
// holder.
#pragma once

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace rookshot {

// Runs towards random points of the square -200..199 (x and z) round the
// world origin, keeping each for 101 to 500 frames.
class Enemy final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Enemy";
  static void Declare(TypeDecl<Enemy>& d);

  // Its Animation plays "Run".
  Ref<Transform> Myself;
  float Speed = 3;
  Vector3 targetPosition;
  int timethink = 0;  // frames left on this target

  void Start() override;
  void Update() override;

 private:
  void Run();
};

// P flips each mouse look on or off, each on its own.
class DisableMouse final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DisableMouse";
  static void Declare(TypeDecl<DisableMouse>& d);

  Ref<MouseLook> mouse;
  Ref<MouseLook> fps;

  void Update() override;
};

class ActivateEnemies final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ActivateEnemies";
  static void Declare(TypeDecl<ActivateEnemies>& d) { d.Base<Behaviour>(); }
  void OnCollisionEnter(const Collision& collision) override;
};

class collisionDetect final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "collisionDetect";
  static void Declare(TypeDecl<collisionDetect>& d) { d.Base<Behaviour>(); }
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;
};

class WeaponPickUpButtonController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WeaponPickUpButtonController";
  static void Declare(TypeDecl<WeaponPickUpButtonController>& d);

  // The active object named "UseWeaponButton" when this started, if any.
  Ref<GameObject> UseWeaponButton;

  void Start() override;
};

class changeBtnAnim final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "changeBtnAnim";
  static void Declare(TypeDecl<changeBtnAnim>& d);

  AssetRef<AnimationClip> clip_1;
};

}  // namespace rookshot

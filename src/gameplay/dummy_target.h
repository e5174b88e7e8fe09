// A crow: a bullet entering its trigger kills it (or, once, startles it);
// the frame after, it falls with a death clip, its kill is counted once and
// it is removed 10 s later.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace rookshot {

class DummyTarget final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DummyTarget";
  static void Declare(TypeDecl<DummyTarget>& d);

  // Shared by every crow of the run.
  static inline int noOfDeath = 0;
  static inline int TotalNoOfCrow = 0;
  // The older score: 25 a counted kill, never reset here.
  static inline int score = 0;

  // What stands for the crow: its pose is recorded and it is what removal
  // destroys. Without it the crow is never counted.
  Ref<GameObject> Target;
  // Never cleared once a bullet has killed the crow.
  bool isDead = false;
  bool flyBird = false;
  // The first bullet sends the crow on to its next patrol point instead.
  bool MoveWhenHit = false;

  // Scheduled by name.
  void DestroyBird();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void DeathHandling();
  // True the first time this bullet reaches the crow.
  bool FirstEntry(GameObject& bullet);

  Vector3 positionTemp;
  Quaternion rotationTemp;
  float timeTemp = 0;
  bool hited = false;
  int chk02 = 0;  // kill latch: 1 once counted
  bool isMoveWhenHit = false;
  // The frame the killing bullet arrived; the death handling waits for a
  // later one.
  int hitFrame = -1;
  // Bullets already answered: one crossing the trigger and the hit zones
  // enters several colliders of this crow, and is still one bullet.
  std::vector<Ref<GameObject>> bulletsIn;
};

}  // namespace rookshot

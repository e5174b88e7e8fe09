// Flies a crow round a loop of patrol points at a constant speed, with
// gravity held off while it runs.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace rookshot {

class Rigidbody;

class PatrolBehavior final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PatrolBehavior";
  static void Declare(TypeDecl<PatrolBehavior>& d);

  enum class PatrolBehaviorState : int { MovingToNextPatrolPoint = 0, WaitingForNextMove = 1 };

  std::vector<Ref<Transform>> patrolPoints;
  float patrolWalkSpeed = 8.0f;
  std::vector<AssetRef<AnimationClip>> patrolWalkAnimationList;

  // Abandon the current point and head for the next one (a startled crow).
  void moveNextPoint();

  PatrolBehaviorState state() const { return patrolBehaviorState; }
  int pointIndex() const { return patrolPointIndex; }

  void Start() override;
  void Update() override;

 private:
  void PlayRandomWalkAnimation();
  Vector3 GetCurrentDestination() const;
  void ChooseNextDestination();
  void UpdateMovingToNextPatrolPoint();
  void UpdateWaitingForNextMove();

  // Nothing sets these, so the wait at a point is always 0 s.
  float delayAtPatrolPointMin = 0;
  float delayAtPatrolPointMax = 0;
  PatrolBehaviorState patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
  int patrolPointIndex = 0;
  float timeToWaitBeforeNextMove = -1.0f;
  // The last frame waited; a new flying clip starts only then.
  bool isMove = true;
  // Found once rather than asked for among the crow's components each frame.
  Ref<Rigidbody> body_;
};

}  // namespace rookshot

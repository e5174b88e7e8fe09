/*
 * Flies an object round a loop of patrol points as a two-state machine. While moving it turns
 * straight to the current point and steps forward; on arrival it draws a random wait, and when
 * that runs out it picks the next point and may fade to another walk clip. moveNextPoint forces
 * the waiting state from outside.
 */
#include "gameplay/patrol_behavior.h"

#include "platform/anim.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"

namespace rookshot {
namespace {

constexpr float kArrivalDistance = 0.5f;
constexpr float kWalkFadeSeconds = 0.2f;

}  // namespace

void PatrolBehavior::Declare(TypeDecl<PatrolBehavior>& d) {
  d.Base<Behaviour>()
      .Field("patrolPoints", &PatrolBehavior::patrolPoints)
      .Field("patrolWalkSpeed", &PatrolBehavior::patrolWalkSpeed)
      .Field("patrolWalkAnimationList", &PatrolBehavior::patrolWalkAnimationList)
      .Field("patrolPointIndex", &PatrolBehavior::patrolPointIndex)
      .Method("moveNextPoint", &PatrolBehavior::moveNextPoint);
}

// In flight the wait left over from before is already negative, so the next update heads for the
// following point at once. During a wait the remaining time still runs out.
void PatrolBehavior::moveNextPoint() { patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove; }

void PatrolBehavior::Start() {
  patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
  patrolPointIndex = 0;
  timeToWaitBeforeNextMove = -1.0f;
  PlayRandomWalkAnimation();
}

void PatrolBehavior::Update() {
  Rigidbody* body = body_.Get();
  if (body == nullptr) {
    body = GetComponent<Rigidbody>();
    body_ = body;
  }
  // Repeated every update, so gravity stays off for as long as this behaviour runs.
  if (body != nullptr) body->useGravity = false;
  if (patrolBehaviorState == PatrolBehaviorState::WaitingForNextMove) {
    UpdateWaitingForNextMove();
    isMove = true;
  } else {
    UpdateMovingToNextPatrolPoint();
    isMove = false;
  }
}

// Does no checking; the caller has already tested the index and the point.
Vector3 PatrolBehavior::GetCurrentDestination() const {
  return patrolPoints[static_cast<size_t>(patrolPointIndex)]->position();
}

void PatrolBehavior::UpdateMovingToNextPatrolPoint() {
  // With no points, a bad index or an empty point the flyer stays where it is.
  if (patrolPointIndex < 0 || patrolPointIndex >= static_cast<int>(patrolPoints.size()) ||
      !patrolPoints[static_cast<size_t>(patrolPointIndex)]) {
    return;
  }
  const Vector3 destination = GetCurrentDestination();
  Transform& self = transform();
  // Turn and step worked out first and set once: thousands of flyers, each
  // pose set a walk up the hierarchy.
  const Vector3 here = self.position();
  const Vector3 toward = destination - here;
  // Exactly on the point there is no direction to look in, so the old rotation is kept.
  const Quaternion facing = toward.SqrMagnitude() > 0 ? Quaternion::LookRotation(toward) : self.rotation();
  // The step is not cut short at the point. At speed 4 and a 0.02 s frame it is 0.08 units, well
  // inside the 0.5 arrival radius.
  const Vector3 next = here + facing * Vector3::Forward() * (patrolWalkSpeed * Time::deltaTime);
  self.SetPositionAndRotation(next, facing);
  if (Vector3::Distance(next, destination) < kArrivalDistance) {
    timeToWaitBeforeNextMove = Random::Range(delayAtPatrolPointMin, delayAtPatrolPointMax);
    patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
  }
}

void PatrolBehavior::UpdateWaitingForNextMove() {
  timeToWaitBeforeNextMove -= Time::deltaTime;
  if (timeToWaitBeforeNextMove < 0) {
    ChooseNextDestination();
    patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    PlayRandomWalkAnimation();
  }
}

void PatrolBehavior::ChooseNextDestination() {
  patrolPointIndex += 1;
  // With three points, index 2 goes to 3 and wraps to 0; an empty list stays at 0.
  if (patrolPointIndex >= static_cast<int>(patrolPoints.size())) patrolPointIndex = 0;
}

void PatrolBehavior::PlayRandomWalkAnimation() {
  // Update sets isMove after the waiting step, so here it tells whether the previous update was
  // also a waiting one. A wait that ends in its first update keeps the current clip.
  if (!isMove || patrolWalkAnimationList.empty()) return;
  const auto& clip =
      patrolWalkAnimationList[static_cast<size_t>(Random::Range(0, static_cast<int>(patrolWalkAnimationList.size())))];
  auto* anim = GetComponent<Animation>();
  if (anim != nullptr && clip) anim->CrossFade(clip->name(), kWalkFadeSeconds);
}

}  // namespace rookshot

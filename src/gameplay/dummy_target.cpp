#include "gameplay/dummy_target.h"

#include "audio/play_sound.h"
#include "gameplay/change_anim.h"
#include "gameplay/kill_label.h"
#include "gameplay/patrol_behavior.h"
#include "gameplay/run_stats.h"
#include "platform/anim.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr float kRemoveAfterDeath = 10;
constexpr float kRemoveAfterTerrain = 4;

// Which death clip follows which live clip; the first playing row wins.
struct DeathClip {
  const char* playing;
  const char* death;
};
constexpr DeathClip kDeathClips[] = {
    {"fly", "inAirDeathGoToFall"},
    {"idle1", "groundedDeath"},
    {"idle2", "inAirDeathGoToFall"},
    {"idle3", "groundedDeath"},
};

}  // namespace

void DummyTarget::Declare(TypeDecl<DummyTarget>& d) {
  d.Base<Behaviour>()
      .Field("Target", &DummyTarget::Target)
      .Field("isDead", &DummyTarget::isDead)
      .Field("flyBird", &DummyTarget::flyBird)
      .Field("MoveWhenHit", &DummyTarget::MoveWhenHit)
      .Field("hited", &DummyTarget::hited)
      .Field("chk02", &DummyTarget::chk02)
      .Static("noOfDeath", &noOfDeath)
      .Static("TotalNoOfCrow", &TotalNoOfCrow)
      .Static("score", &score)
      .Method("DestroyBird", &DummyTarget::DestroyBird);
}

void DummyTarget::Start() {
  if (GameObject* target = Target.Get()) {
    positionTemp = target->transform().position();
    rotationTemp = target->transform().rotation();
  }
  timeTemp = Time::time;
  RefreshKillLabel();
}

void DummyTarget::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.name() == Bullet::kInstanceName) {
    if (!FirstEntry(entering)) return;
    // The crow's own trigger is larger than its hit zones: a bullet through
    // it is a hit even when it struck neither zone.
    if (!isDead) RunStats::NoteStrike(entering, false);
    if (MoveWhenHit && !isMoveWhenHit) {
      isMoveWhenHit = true;
      if (auto* patrol = GetComponent<PatrolBehavior>()) patrol->moveNextPoint();
      return;
    }
    if (!isDead) hitFrame = Time::frameCount;
    isDead = true;
    if (!flyBird) {
      if (auto* cycler = GetComponent<changeAnim>()) cycler->SetEnabled(false);
    } else if (auto* patrol = GetComponent<PatrolBehavior>()) {
      patrol->SetEnabled(false);
    }
    Destroy(entering);
    if (PlaySound* sound = PlaySound::instance.Get()) sound->PlayDeathSound();
  } else if (entering.CompareTag("terrain")) {
    // Only a fallen crow goes: a live one brushing the ground stays
    // shootable, or the level could not be finished.
    if (isDead) Invoke("DestroyBird", kRemoveAfterTerrain);
  }
}

bool DummyTarget::FirstEntry(GameObject& bullet) {
  // Bullets gone since drop out, so the list stays as short as the bullets
  // in flight.
  std::erase_if(bulletsIn, [](const Ref<GameObject>& seen) { return !seen; });
  for (const Ref<GameObject>& seen : bulletsIn) {
    if (seen.Get() == &bullet) return false;
  }
  bulletsIn.emplace_back(&bullet);
  return true;
}

void DummyTarget::Update() {
  // A live crow has nothing to do: settled before the target is looked up.
  if (!hited && !(isDead && Time::frameCount > hitFrame)) return;
  GameObject* target = Target.Get();
  if (target == nullptr) return;
  if (hited) {
    // Meant for a crow that outlived its removal; a frozen game (scale 0)
    // leaves a fallen crow where it lies.
    if (Time::timeScale > 0 && Time::time > timeTemp + 1000.0f * Time::timeScale) {
      target->transform().SetPositionAndRotation(positionTemp, rotationTemp);
      hited = false;
    }
    return;
  }
  if (isDead && Time::frameCount > hitFrame) DeathHandling();
}

void DummyTarget::DeathHandling() {
  hited = true;
  timeTemp = Time::time;
  if (auto* body = GetComponent<Rigidbody>()) body->useGravity = true;
  if (auto* anim = GetComponent<Animation>()) {
    for (const DeathClip& row : kDeathClips) {
      if (anim->IsPlaying(row.playing)) {
        anim->Stop(row.playing);
        anim->Play(row.death);
        break;
      }
    }
  }
  if (chk02 == 0) {
    score += 25;
    noOfDeath += 1;
    chk02 = 1;
    RefreshKillLabel();
  }
  Invoke("DestroyBird", kRemoveAfterDeath);
}

void DummyTarget::DestroyBird() {
  if (GameObject* target = Target.Get()) Destroy(*target);
}

}  // namespace rookshot

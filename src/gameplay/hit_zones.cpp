#include "gameplay/hit_zones.h"

#include "gameplay/run_stats.h"
#include "platform/game_object.h"
#include "platform/random.h"

namespace rookshot {
namespace {

// Damage on the root, the hit sound, then the base's own hit. The draws
// come in the order the zone lists them: push speed, then dead body.
template <typename Draw>
void Strike(HitReceiver& zone, const RaycastHit& hit, Bullet& bullet, int damage, Draw draw) {
  if (auto* target = zone.Root().GetComponent<Damage>()) {
    const Vector3 direction = bullet.transform().forward();
    int deadIndex = 0;
    const int speed = draw(deadIndex);
    target->ApplyDamage(damage, direction * static_cast<float>(speed), deadIndex);
  }
  zone.PlayHitSound(hit.point);
  zone.HitReceiver::OnHit(hit, bullet);
}

}  // namespace

void Hit_Body::OnHit(const RaycastHit& hit, Bullet& bullet) {
  RunStats::NoteStrike(bullet.gameObject(), false);
  Strike(*this, hit, bullet, 1, [](int& deadIndex) {
    const int speed = Random::Range(50, 150);
    deadIndex = Random::Range(0, 2);
    return speed;
  });
}

void Hit_Head::OnHit(const RaycastHit& hit, Bullet& bullet) {
  RunStats::NoteStrike(bullet.gameObject(), true);
  Strike(*this, hit, bullet, 10000, [](int& deadIndex) {
    deadIndex = 2;
    return Random::Range(0, 20);
  });
}

}  // namespace rookshot

// Queries: rays and sphere sweeps against a scene, and gravity.
//
//   Scene side   Ray, Sweep, the nearest hit of each collider, gravity
//   Physics      the game's calls, their hits resolved to components
#include "platform/physics/physics_internal.h"

namespace rookshot {
namespace detail {

// -- Scene side ------------------------------------------------------------------

Vector3 PhysicsScene::gravity_ = {0, -9.81f, 0};

// Keeps each collider's nearest hit, nearest first.
void NearestPerCollider(std::vector<RawHit>& hits) {
  // Sorting by serial first puts a collider's hits side by side with its nearest in front, which
  // is the one std::unique keeps. Hits (serial 2, 5), (1, 7), (2, 3) become (1, 7), (2, 3), (2,
  // 5), then lose (2, 5).
  std::sort(hits.begin(), hits.end(), [](const RawHit& a, const RawHit& b) {
    if (a.owner->serial != b.owner->serial) return a.owner->serial < b.owner->serial;
    return a.fraction < b.fraction;
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const RawHit& a, const RawHit& b) { return a.owner->serial == b.owner->serial; }),
             hits.end());
  // Back to distance order; being stable, it leaves equal distances in serial order, so ties come
  // out the same each time.
  std::stable_sort(hits.begin(), hits.end(), [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
}

std::vector<RawHit> PhysicsScene::Ray(const Vector3& origin, const Vector3& direction, float maxDistance, bool all,
                                      bool triggers) {
  const Vector3 dir = direction.Normalized();
  // Written as a negation so that a NaN distance is turned away too.
  if (dir == Vector3::Zero() || !(maxDistance > 0)) return {};
  // An infinite distance is allowed, but multiplied by a zero component of dir it would give NaN,
  // so it is cut to a finite reach.
  const float reach = std::min(maxDistance, 1e6f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCollector cb(from, to, all, triggers, 0);
  dynamics_.rayTest(from, to, cb);
  // Turns the share of the segment into a distance, as dir has unit length: 0.25 of a reach of 40
  // becomes 10.
  for (RawHit& h : cb.hits) h.fraction *= reach;
  if (all) NearestPerCollider(cb.hits);
  return cb.hits;
}

std::vector<RawHit> PhysicsScene::Sweep(const Vector3& from, const Vector3& to, float radius, bool all, bool triggers,
                                        uint32_t exclude) {
  const float length = Vector3::Distance(from, to);
  // Too short to sweep: nothing is reported, even if the sphere already overlaps a collider.
  if (length < 1e-6f) return {};
  std::vector<RawHit> hits;
  // A sphere this thin is cast as a ray, so a zero radius never reaches Bullet as a shape.
  if (radius <= 1e-4f) {
    RayCollector cb(ToBt(from), ToBt(to), all, triggers, exclude);
    dynamics_.rayTest(ToBt(from), ToBt(to), cb);
    hits = std::move(cb.hits);
  } else {
    btSphereShape sphere(radius);
    SweepCollector cb(all, triggers, exclude);
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    dynamics_.convexSweepTest(&sphere, a, b, cb, 0);
    hits = std::move(cb.hits);
  }
  // From here fraction is the distance the sphere's centre travelled, not the distance to the
  // contact point.
  for (RawHit& h : hits) h.fraction *= length;
  if (all) NearestPerCollider(hits);
  return hits;
}

void PhysicsScene::SetGravity(const Vector3& g) {
  dynamics_.setGravity(ToBt(g));
  for (Rigidbody* r : bodies_) {
    // ApplyFields clamps mass to at least 1e-4, so -1 never matches: its next run redoes the mass
    // and, through it, the gravity read from dynamics_.
    if (r != nullptr) r->state_->mass = -1;  // reapply per-body gravity
  }
}

}  // namespace detail

using detail::PhysicsScene;

// -- Physics ---------------------------------------------------------------------

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.Get();
  return c != nullptr ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
  Collider* c = collider.Get();
  return c != nullptr ? &c->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.Get();
  // The body may sit on a parent of the collider's object; null when there is none up to the root.
  return c != nullptr ? c->attachedRigidbody() : nullptr;
}

namespace {

// Null both without a current world and for a world that has no scene, so callers need one check.
PhysicsScene* CurrentScene() { return PhysicsScene::For(World::CurrentOrNull()); }

RaycastHit Resolve(const detail::RawHit& h) {
  RaycastHit hit;
  hit.collider = Ref<Collider>::FromId(h.owner->collider);
  hit.point = detail::FromBt(h.point);
  // A zero normal is passed on as it is, since normalizing it would divide by zero.
  hit.normal = detail::FromBt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
  // Ray and Sweep have already scaled fraction to a distance.
  hit.distance = h.fraction;
  return hit;
}

std::vector<RaycastHit> ResolveAll(const std::vector<detail::RawHit>& raw) {
  std::vector<RaycastHit> out;
  out.reserve(raw.size());
  for (const auto& h : raw) out.push_back(Resolve(h));
  return out;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                      bool includeTriggers) {
  PhysicsScene* scene = CurrentScene();
  if (scene == nullptr) return false;
  // Hands moved transforms to Bullet before the cast. It runs once per frame and step, so a move
  // made after the first query goes unseen by later ones until either count changes.
  scene->SyncForQuery();
  auto raw = scene->Ray(origin, direction, maxDistance, false, includeTriggers);
  if (raw.empty()) return false;
  if (hit != nullptr) *hit = Resolve(raw.front());
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            bool includeTriggers) {
  PhysicsScene* scene = CurrentScene();
  if (scene == nullptr) return {};
  scene->SyncForQuery();
  return ResolveAll(scene->Ray(origin, direction, maxDistance, true, includeTriggers));
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                         float maxDistance, bool includeTriggers) {
  PhysicsScene* scene = CurrentScene();
  const Vector3 dir = direction.Normalized();
  if (scene == nullptr || dir == Vector3::Zero()) return false;
  // Sweep takes end points, so the capped distance becomes one here; a distance of 0 then finds
  // nothing.
  const Vector3 to = origin + dir * std::min(maxDistance, 1e6f);
  scene->SyncForQuery();
  auto raw = scene->Sweep(origin, to, radius, false, includeTriggers);
  if (raw.empty()) return false;
  if (hit != nullptr) *hit = Resolve(raw.front());
  return true;
}

std::vector<RaycastHit> Physics::SweepSphere(const Vector3& from, const Vector3& to, float radius,
                                             bool includeTriggers) {
  PhysicsScene* scene = CurrentScene();
  if (scene == nullptr) return {};
  scene->SyncForQuery();
  return ResolveAll(scene->Sweep(from, to, radius, true, includeTriggers));
}

Vector3 Physics::gravity() { return PhysicsScene::gravity_; }

void Physics::SetGravity(const Vector3& g) {
  // Kept even without a current scene, because a new PhysicsScene reads its gravity from here.
  PhysicsScene::gravity_ = g;
  if (PhysicsScene* scene = CurrentScene()) scene->SetGravity(g);
}
}  // namespace rookshot

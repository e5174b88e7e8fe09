// Pair events: which colliders touch or cross in a step, against the step
// before, and the hooks that hear of it.
//
//   Sphere test   a fast mover's sweep against one candidate, in closed
//                 form for two spheres
//   Pairs         contacts and crossings gathered after a step
//   Delivery      enter and exit hooks, resolved again before each call
//   Crossings     the sweeps of fast movers, by pairs or by group
#include "platform/physics/physics_internal.h"

namespace rookshot::detail {

// -- Sphere test -----------------------------------------------------------------

namespace {

// Whether a sphere of radius `ra` moving by `motion` from `from` touches a
// still sphere of radius `rb` at `center`. The conservative advancement of
// Bullet's sweep (btContinuousConvexCollision) step by step, with the exact
// sphere distance in place of GJK, so both decide alike.
bool SphereMeetsSphere(const btVector3& from, const btVector3& motion, btScalar ra, const btVector3& center,
                       btScalar rb) {
  constexpr btScalar kTolerance = 0.001f;  // close enough to count as touching
  constexpr int kMaxSteps = 64;
  btScalar lambda = 0, dist = 0;
  btVector3 normal;  // from the still sphere toward the mover
  auto measure = [&] {
    const btVector3 gap = from + motion * lambda - center;
    const btScalar length = gap.length();
    if (!(length > 0)) return false;  // centres meet: no normal to advance along
    dist = length - ra - rb;
    normal = gap / length;
    return true;
  };
  if (!measure()) return false;
  // Moving away from (or along) the other sphere never touches it, even when
  // starting inside.
  if (-motion.dot(normal) <= SIMD_EPSILON) return false;
  for (int steps = 0; dist > kTolerance;) {
    const btScalar inward = -motion.dot(normal);
    if (inward <= SIMD_EPSILON) return false;
    const btScalar next = lambda + dist / inward;
    if (next > 1 || next <= lambda) return false;
    lambda = next;
    if (!measure()) return false;
    if (++steps > kMaxSteps) return false;
  }
  return lambda < 1;  // a touch exactly at the end is not kept
}

}  // namespace

bool PhysicsScene::CrossingTest::process(const btBroadphaseProxy* proxy) {
  auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
  if (!Wanted(o, true, sw_.mover->group)) return true;
  const Owner* owner = OwnerOf(o);
  // Two solids crossing is a contact, which the sweep does not report.
  if (!sw_.mover->trigger && !owner->trigger) return true;
  const btCollisionShape* shape = o->getCollisionShape();
  bool met = false;
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    // Most fast crossings are bullets through crows: closed form, no GJK.
    met = SphereMeetsSphere(sw_.from, sw_.to - sw_.from, sw_.radius, o->getWorldTransform().getOrigin(),
                            static_cast<const btSphereShape*>(shape)->getRadius());
  } else {
    general_.hits.clear();
    const btTransform a(btQuaternion::getIdentity(), sw_.from), b(btQuaternion::getIdentity(), sw_.to);
    btCollisionWorld::objectQuerySingle(&sphere_, a, b, o, shape, o->getWorldTransform(), general_, 0);
    met = !general_.hits.empty();
  }
  if (met) out_.push_back(owner);
  return true;
}

// -- Pairs -----------------------------------------------------------------------

PhysicsScene::Pair PhysicsScene::MakePair(const Owner& x, const Owner& y) {
  Pair p;
  const bool xFirst = x.serial < y.serial;
  const Owner& a = xFirst ? x : y;
  const Owner& b = xFirst ? y : x;
  p.key = (static_cast<uint64_t>(a.serial) << 32) | b.serial;
  p.a = a.collider;
  p.b = b.collider;
  p.trigger = a.trigger || b.trigger;
  return p;
}

void PhysicsScene::Gather() {
  current_.clear();
  const int count = dispatcher_.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const Owner* o0 = OwnerOf(m->getBody0());
    const Owner* o1 = OwnerOf(m->getBody1());
    if (o0 == nullptr || o1 == nullptr || !o0->collider || !o1->collider) continue;
    int deepest = -1;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btScalar d = m->getContactPoint(j).getDistance();
      if (d <= kTouch && (deepest < 0 || d < m->getContactPoint(deepest).getDistance())) deepest = j;
    }
    if (deepest < 0) continue;
    Pair p = MakePair(*o0, *o1);
    // Solid contacts count only where something moves by the simulation.
    if (!p.trigger && m->getBody0()->isStaticOrKinematicObject() && m->getBody1()->isStaticOrKinematicObject()) {
      continue;
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    const bool aIs0 = p.a == o0->collider;
    const btVector3 v0 = o0->velocity, v1 = o1->velocity;
    p.point = pt.getPositionWorldOnB();
    // The normal on B points from B toward A (body 0).
    p.normal = aIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
    p.relative = aIs0 ? v0 - v1 : v1 - v0;
    current_.push_back(p);
  }
  // Fast movers: every trigger crossed on the way counts as touched this step.
  // A body's colliders move together, so their sweeps go in one run.
  std::sort(sweeps_.begin(), sweeps_.end(), ByMover);
  CrossedByPairs();
  for (size_t i = 0; i < sweeps_.size();) {
    size_t end = i + 1;
    while (end < sweeps_.size() && sweeps_[end].group == sweeps_[i].group) ++end;
    CrossedGroup(std::span(sweeps_).subspan(i, end - i));
    i = end;
  }
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  current_.erase(
      std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
      current_.end());

  events_.clear();
  enters_.clear();
  size_t i = 0, j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
      if (previous_[i].trigger) events_.push_back({EventKind::kTriggerExit, previous_[i]});
      ++i;
    } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
      enters_.push_back({current_[j].trigger ? EventKind::kTriggerEnter : EventKind::kCollisionEnter, current_[j]});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  // After the exits: trigger enters, then collision enters.
  for (EventKind kind : {EventKind::kTriggerEnter, EventKind::kCollisionEnter}) {
    for (const Event& e : enters_) {
      if (e.kind == kind) events_.push_back(e);
    }
  }
  std::swap(previous_, current_);
}

// -- Delivery --------------------------------------------------------------------

void PhysicsScene::Targets(const Collider& c, std::vector<Ref<Behaviour>>& out) {
  out.clear();
  for (Behaviour* b : c.gameObject().GetComponents<Behaviour>()) out.emplace_back(b);
  if (Rigidbody* r = c.attachedRigidbody(); r != nullptr && &r->gameObject() != &c.gameObject()) {
    for (Behaviour* b : r->gameObject().GetComponents<Behaviour>()) out.emplace_back(b);
  }
}

// Hooks of `self`'s objects about `other`; everything is resolved again
// before each call, since any hook may destroy anything.
void PhysicsScene::DeliverSide(EventKind kind, ObjectId self, ObjectId other, const Pair& p, bool flip,
                               std::vector<Ref<Behaviour>>& targets) {
  Collider* me = Ref<Collider>::FromId(self).Get();
  if (me == nullptr) return;
  Targets(*me, targets);
  for (const Ref<Behaviour>& ref : targets) {
    Behaviour* b = ref.Get();
    Collider* them = Ref<Collider>::FromId(other).Get();
    if (them == nullptr) return;
    if (b == nullptr) continue;
    switch (kind) {
      case EventKind::kTriggerEnter:
        GuardHook(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*them); });
        break;
      case EventKind::kTriggerExit:
        if (auto* receiver = dynamic_cast<TriggerExitReceiver*>(b)) {
          GuardHook(*b, "OnTriggerExit", [&] { receiver->OnTriggerExit(*them); });
        }
        break;
      case EventKind::kCollisionEnter: {
        Collision hit;
        hit.collider = them;
        hit.gameObject = &them->gameObject();
        hit.point = FromBt(p.point);
        hit.normal = FromBt(flip ? -p.normal : p.normal);
        hit.relativeVelocity = FromBt(flip ? -p.relative : p.relative);
        GuardHook(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(hit); });
        break;
      }
    }
  }
}

void PhysicsScene::Deliver() {
  // Taken out, since a hook may step the world again; the buffer goes back
  // for the next step when none did.
  std::vector<Event> events;
  events.swap(events_);
  std::vector<Ref<Behaviour>> targets;
  for (const Event& e : events) {
    if (!Ref<Collider>::FromId(e.pair.a) || !Ref<Collider>::FromId(e.pair.b)) continue;
    DeliverSide(e.kind, e.pair.a, e.pair.b, e.pair, false, targets);
    DeliverSide(e.kind, e.pair.b, e.pair.a, e.pair, true, targets);
  }
  if (events_.empty()) {
    events.clear();
    events.swap(events_);
  }
}

// -- Crossings -------------------------------------------------------------------

// Everything a sweep's sphere can touch lies in the box around its path.
btDbvtVolume PhysicsScene::PathBox(const SweepRequest& sw) {
  const btVector3 reach(sw.radius, sw.radius, sw.radius);
  btVector3 lo = sw.from, hi = sw.from;
  lo.setMin(sw.to);
  hi.setMax(sw.to);
  return btDbvtVolume::FromMM(lo - reach, hi + reach);
}

bool PhysicsScene::ByMover(const SweepRequest& x, const SweepRequest& y) {
  return x.group != y.group ? x.group < y.group : x.mover < y.mover;
}

bool PhysicsScene::Within(const btDbvtVolume& inner, const btCollisionObject& o) {
  return BoxOf(*o.getBroadphaseHandle()).Contain(inner);
}

// A path that lies inside its mover's own broadphase box can only meet
// proxies whose boxes meet that box: the mover's pairs, the filter having
// dropped none a sweep would keep (same body, or scenery with scenery).
// One walk over the pairs serves every such sweep.
void PhysicsScene::CrossedByPairs() {
  EachOf(sweeps_.size(), [&](int i) {
    SweepRequest& sw = sweeps_[static_cast<size_t>(i)];
    sw.byPairs = sw.radius > 1e-4f && Within(PathBox(sw), *sw.object);
  });
  if (std::none_of(sweeps_.begin(), sweeps_.end(), [](const SweepRequest& sw) { return sw.byPairs; })) return;
  const btBroadphasePairArray& pairs = broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    CrossedByPair(*pairs[i].m_pProxy0, *pairs[i].m_pProxy1);
    CrossedByPair(*pairs[i].m_pProxy1, *pairs[i].m_pProxy0);
  }
}

void PhysicsScene::CrossedByPair(const btBroadphaseProxy& mine, const btBroadphaseProxy& other) {
  const Owner* mover = OwnerOf(static_cast<btCollisionObject*>(mine.m_clientObject));
  if (mover == nullptr || !mover->swept) return;
  SweepRequest key;
  key.mover = mover;
  key.group = mover->group;
  const auto [first, last] = std::equal_range(sweeps_.begin(), sweeps_.end(), key, ByMover);
  const btDbvtVolume theirs = BoxOf(other);
  for (auto it = first; it != last; ++it) {
    if (!it->byPairs || !Intersect(theirs, PathBox(*it))) continue;
    crossed_.clear();
    CrossingTest test(*it, crossed_);
    test.process(&other);
    for (const Owner* o : crossed_) current_.push_back(MakePair(*it->mover, *o));
  }
}

// Pairs for what the sweeps of one group crossed, but for those done by
// pairs. A broadphase query costs far more than its answer here, so the
// group asks once, for the box round all its paths; each sweep then tests
// the proxies its own box meets, the same ones a query of its own would
// have given.
void PhysicsScene::CrossedGroup(std::span<const SweepRequest> group) {
  bool any = false;
  btDbvtVolume all;
  for (const SweepRequest& sw : group) {
    if (sw.radius <= 1e-4f) {
      crossed_.clear();
      for (const RawHit& h : Sweep(FromBt(sw.from), FromBt(sw.to), 0, true, true, sw.mover->group)) {
        if (sw.mover->trigger || h.owner->trigger) crossed_.push_back(h.owner);
      }
      for (const Owner* o : crossed_) current_.push_back(MakePair(*sw.mover, *o));
      continue;
    }
    if (sw.byPairs) continue;
    if (any) {
      Merge(btDbvtVolume(all), PathBox(sw), all);
    } else {
      all = PathBox(sw);
    }
    any = true;
  }
  if (!any) return;
  candidates_.clear();
  ProxyList list(candidates_);
  broadphase_.aabbTest(all.Mins(), all.Maxs(), list);
  for (const SweepRequest& sw : group) {
    if (sw.radius <= 1e-4f || sw.byPairs) continue;
    crossed_.clear();
    CrossingTest test(sw, crossed_);
    const btDbvtVolume box = PathBox(sw);
    for (const btBroadphaseProxy* proxy : candidates_) {
      if (Intersect(BoxOf(*proxy), box)) test.process(proxy);
    }
    for (const Owner* o : crossed_) current_.push_back(MakePair(*sw.mover, *o));
  }
}

}  // namespace rookshot::detail

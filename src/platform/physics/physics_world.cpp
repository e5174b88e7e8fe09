// The physics world behind platform/physics.h, on Bullet. The only code that
// includes Bullet's headers.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/physics/grid_broadphase.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/type_info.h"
#include "platform/world.h"

namespace rookshot {
namespace detail {

namespace {

// Broadphase groups: static scenery never pairs with static scenery.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
// A manifold point this close counts as touching.
constexpr btScalar kTouch = 0.001f;
// A collider that moved more than this share of its radius in a step sweeps
// its path for triggers.
constexpr float kFastShare = 0.5f;
// A moving object's broadphase box gets room on every side of this many
// times how far it went since its box was last fitted, up to kMaxRoom: one
// that keeps leaving its box gets more room.
constexpr btScalar kRoomSteps = 4;
constexpr btScalar kMaxRoom = 1;
// Broadphase cells: a crow's box with all its room is well inside one.
constexpr float kBroadphaseCell = 8;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

Vector3 AbsScale(const Transform& t) {
  const Vector3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

template <typename F>
void GuardHook(const Component& c, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log(c.Type().Name(), ".", hook, " failed: ", e.what());
  } catch (...) {
    Log(c.Type().Name(), ".", hook, " failed");
  }
}

}  // namespace

// What a Bullet object stands for (its user pointer).
struct Owner {
  ObjectId collider;  // none: a rigid body without a collider
  uint32_t serial = 0;
  uint32_t group = 0;  // object slot of the body, or of the collider; one group never touches itself
  bool trigger = false;
  mutable bool swept = false;  // has a move in PhysicsScene::sweeps_
  int movedAt = -1;  // in DynamicsWorld's lists of moved colliders
  int movedRange = 0;
  btVector3 velocity{0, 0, 0};  // before the step, for relative velocities
  btVector3 fitAt{0, 0, 0};  // origin when the broadphase box was last fitted (DynamicsWorld)
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the shape's box at the last update (DynamicsWorld)
  int touchedAt = 0;  // the last solve that found it in a contact or a joint (DynamicsWorld)
  // What the object's bounds were last worked out from (DynamicsWorld).
  struct Bounds {
    btTransform pose = btTransform::getIdentity(), from = btTransform::getIdentity();
    const btCollisionShape* shape = nullptr;
    int flags = -1;  // none yet
  } bounds;
};

struct ColliderState {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  std::vector<float> heights;
  btTransform offset = btTransform::getIdentity();  // shape in the object's frame
  float radius = 0;                                // bounding sphere, for sweeps
  std::unique_ptr<btCollisionObject> object;       // own object; null while it is a body's shape
  Owner owner;
  size_t slot = 0;  // in PhysicsScene::colliders_
  bool attached = false;
  bool isStatic = false;  // no Rigidbody anywhere above: scenery
  btVector3 lastOrigin{0, 0, 0};
  uint64_t synced = 0;  // Transform stamp when the pose was last given to Bullet
  // The pose at the first sync since the last step (see PhysicsScene::window_).
  uint64_t window = 0;
  btTransform windowStart = btTransform::getIdentity();
};

struct BodyState {
  std::unique_ptr<btRigidBody> body;
  btEmptyShape empty;
  Owner owner;  // used while the body has no collider
  Collider* primary = nullptr;
  size_t slot = 0;  // in PhysicsScene::bodies_
  // Field values last applied.
  float mass = -1;
  bool kinematic = false;
  bool gravity = false;
  bool freeze = false;
  float drag = -1;
  float angularDrag = -1;
  // The transform when it last agreed with the body (the body wrote it, or
  // took it); anything else was set by the game.
  Vector3 lastPos;
  Quaternion lastRot;
  bool written = false;
  btTransform writtenPose = btTransform::getIdentity();  // Bullet's pose then
  uint64_t writtenStamp = 0;  // Transform stamp right after they last agreed
  btVector3 preStep{0, 0, 0};
  uint64_t window = 0;
  btTransform windowStart = btTransform::getIdentity();
};

namespace {
Owner* OwnerOf(const btCollisionObject* o) { return static_cast<Owner*>(o->getUserPointer()); }

btDbvtVolume BoxOf(const btBroadphaseProxy& proxy) { return btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax); }

// Objects per range of a parallel pass over colliders or bodies, and the
// fewest worth waking the workers for.
constexpr int kPerRange = 256;
constexpr int kParallelFrom = 1024;
constexpr size_t kCandidatesUpFront = 256;

// The list one range of a parallel pass adds to: a cache line each, so
// threads adding to neighbouring ranges do not fight over one.
template <typename T>
struct alignas(64) RangeList {
  std::vector<T> items;
};

// What a parallel pass leaves for the main thread (Bullet's shared lists, the
// broadphase), in the order a single pass would have found it.
template <typename T>
class Found {
 public:
  void Begin(size_t count) {
    ranges_ = (count + kPerRange - 1) / kPerRange;
    // Each range can hold all it may find, so no frame grows one.
    while (lists_.size() < ranges_) lists_.emplace_back().items.reserve(kPerRange);
    for (size_t r = 0; r < ranges_; ++r) lists_[r].items.clear();
  }
  // From the range holding `index`.
  void Add(int index, const T& item) { lists_[static_cast<size_t>(index / kPerRange)].items.push_back(item); }
  template <typename F>
  void ForEach(F&& f) {
    for (size_t r = 0; r < ranges_; ++r) {
      for (T& item : lists_[r].items) f(item);
    }
  }

 private:
  std::vector<RangeList<T>> lists_;
  size_t ranges_ = 0;
};

// Runs f(i) for i in [0, count) over the pool's threads.
template <typename F>
void EachOf(size_t count, F&& f) {
  Jobs::For(static_cast<int>(count), kPerRange, kParallelFrom, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) f(i);
  });
}

struct GroupFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
      return false;
    }
    const Owner* oa = OwnerOf(static_cast<btCollisionObject*>(a->m_clientObject));
    const Owner* ob = OwnerOf(static_cast<btCollisionObject*>(b->m_clientObject));
    return oa == nullptr || ob == nullptr || oa->group != ob->group;
  }
};

// One hit of a query before it is resolved to components.
struct RawHit {
  btScalar fraction;
  const Owner* owner;
  btVector3 point;
  btVector3 normal;
};

bool Wanted(const btCollisionObject* o, bool includeTriggers, uint32_t excludeGroup) {
  const Owner* owner = OwnerOf(o);
  if (owner == nullptr || !owner->collider) return false;
  if (owner->trigger && !includeTriggers) return false;
  return excludeGroup == 0 || owner->group != excludeGroup;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const btVector3& from, const btVector3& to, bool all, bool triggers, uint32_t exclude)
      : from_(from), to_(to), all_(all), triggers_(triggers), exclude_(exclude) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Wanted(static_cast<btCollisionObject*>(proxy->m_clientObject), triggers_, exclude_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const btVector3 point = from_.lerp(to_, r.m_hitFraction);
    if (!all_) {
      hits.clear();
      m_closestHitFraction = r.m_hitFraction;
    }
    hits.push_back({r.m_hitFraction, OwnerOf(r.m_collisionObject), point, normal});
    return m_closestHitFraction;
  }
  std::vector<RawHit> hits;

 private:
  btVector3 from_, to_;
  bool all_, triggers_;
  uint32_t exclude_;
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(bool all, bool triggers, uint32_t exclude) : all_(all), triggers_(triggers), exclude_(exclude) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Wanted(static_cast<btCollisionObject*>(proxy->m_clientObject), triggers_, exclude_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (!all_) {
      hits.clear();
      m_closestHitFraction = r.m_hitFraction;
    }
    hits.push_back({r.m_hitFraction, OwnerOf(r.m_hitCollisionObject), r.m_hitPointLocal, normal});
    return m_closestHitFraction;
  }
  std::vector<RawHit> hits;

 private:
  bool all_, triggers_;
  uint32_t exclude_;
};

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

// Keeps each collider's nearest hit, nearest first.
void NearestPerCollider(std::vector<RawHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const RawHit& a, const RawHit& b) {
    if (a.owner->serial != b.owner->serial) return a.owner->serial < b.owner->serial;
    return a.fraction < b.fraction;
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const RawHit& a, const RawHit& b) { return a.owner->serial == b.owner->serial; }),
             hits.end());
  std::stable_sort(hits.begin(), hits.end(), [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
}

// Bullet works out new bounds for every awake object each step, and every
// crow is awake. Most of them sit still between two steps, so bounds are
// worked out again only for objects whose pose, shape or kind changed.
//
// A broadphase box that a mover leaves costs a cell change and a search for
// its pairs, so a moving object's box gets room for a few steps of its
// motion and is left alone while the shape stays inside it. The exact tests
// after the broadphase decide every contact and hit as before.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // No body has a motion state: transforms hear of their bodies' poses from
  // PhysicsScene::WriteBackAll, so Bullet's pass over every body for motion
  // states is skipped.
  void synchronizeMotionStates() override {}

  // A collider without a body moves only when the game sets its pose, so
  // those set since the last step are listed rather than every object
  // asked at each step. They are listed by the collider's slot in ranges of
  // kPerRange, so each range of a parallel pass marks its own.
  void MarkMoved(btCollisionObject& o, size_t slot) {
    Owner& owner = *OwnerOf(&o);
    if (owner.movedAt >= 0) return;
    std::vector<btCollisionObject*>& list = moved_[slot / kPerRange].items;
    owner.movedRange = static_cast<int>(slot / kPerRange);
    owner.movedAt = static_cast<int>(list.size());
    list.push_back(&o);
  }
  // Room for every collider up front, so a frame never grows the list.
  void ReserveMoved(size_t colliders) {
    const size_t ranges = (colliders + kPerRange - 1) / kPerRange;
    while (moved_.size() < ranges) moved_.emplace_back().items.reserve(kPerRange);
  }
  void ForgetMoved(btCollisionObject& o) {
    Owner& owner = *OwnerOf(&o);
    if (owner.movedAt < 0) return;
    moved_[static_cast<size_t>(owner.movedRange)].items[static_cast<size_t>(owner.movedAt)] = nullptr;
    owner.movedAt = -1;
  }

  void updateAabbs() override {
    // Boxes are worked out on every thread; the broadphase takes the ones
    // that left their room here.
    escaped_.Begin(moved_.size() * kPerRange);
    Jobs::For(static_cast<int>(moved_.size()), 1, kParallelFrom / kPerRange, [&](int begin, int end) {
      for (int r = begin; r < end; ++r) {
        for (btCollisionObject* o : moved_[static_cast<size_t>(r)].items) {
          if (o == nullptr) continue;
          OwnerOf(o)->movedAt = -1;
          if (!Fits(*o)) escaped_.Add(r * kPerRange, o);
        }
      }
    });
    escaped_.ForEach([&](btCollisionObject* o) { Refit(*o); });
    for (RangeList<btCollisionObject*>& list : moved_) list.items.clear();
    escaped_.Begin(static_cast<size_t>(m_nonStaticRigidBodies.size()));
    EachOf(static_cast<size_t>(m_nonStaticRigidBodies.size()), [&](int i) {
      btRigidBody* o = m_nonStaticRigidBodies[i];
      if (!m_forceUpdateAllAabbs && !o->isActive()) return;
      Owner::Bounds& b = OwnerOf(o)->bounds;
      if (b.flags == o->getCollisionFlags() && b.shape == o->getCollisionShape() && b.pose == o->getWorldTransform() &&
          b.from == o->getInterpolationWorldTransform()) {
        return;
      }
      if (!Fits(*o)) escaped_.Add(i, o);
      b = {o->getWorldTransform(), o->getInterpolationWorldTransform(), o->getCollisionShape(), o->getCollisionFlags()};
    });
    escaped_.ForEach([&](btCollisionObject* o) { Refit(*o); });
  }

  // Motion of dynamic bodies, on every thread.
  void predictUnconstraintMotion(btScalar dt) override {
    EachBody([&](btRigidBody& b) {
      if (b.isStaticOrKinematicObject()) return;
      if (Still(b) && Unpushed(b)) {
        b.setInterpolationWorldTransform(b.getWorldTransform());
        return;
      }
      b.applyDamping(dt);
      b.predictIntegratedTransform(dt, b.getInterpolationWorldTransform());
    });
  }
  void createPredictiveContacts(btScalar dt) override {
    releasePredictiveContacts();
    ByBody([&](btRigidBody** b, int n) { createPredictiveContactsInternal(b, n, dt); });
  }
  void integrateTransforms(btScalar dt) override {
    if (m_applySpeculativeContactRestitution) {
      btDiscreteDynamicsWorld::integrateTransforms(dt);
      return;
    }
    ByBody([&](btRigidBody** b, int n) {
      if (Still(**b)) {
        (*b)->setHitFraction(1);
        return;
      }
      integrateTransformsInternal(b, n, dt);
    });
  }

 private:
  // Bullet's per-body passes, on every thread.
  void saveKinematicState(btScalar dt) override {
    EachOf(static_cast<size_t>(m_collisionObjects.size()), [&](int i) {
      btRigidBody* b = btRigidBody::upcast(m_collisionObjects[i]);
      if (b != nullptr && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(dt);
    });
  }
  void applyGravity() override {
    EachBody([](btRigidBody& b) {
      if (b.isActive()) b.applyGravity();
    });
  }
  void clearForces() override {
    EachBody([](btRigidBody& b) { b.clearForces(); });
  }

  // The solver leaves a body that is still, unpushed and touching nothing
  // as it was, so it sits out: its island is put to sleep for the solve.
  void solveConstraints(btContactSolverInfo& info) override {
    const int serial = ++solveSerial_;
    auto mark = [serial](const btCollisionObject* o) {
      if (Owner* owner = o != nullptr ? OwnerOf(o) : nullptr) owner->touchedAt = serial;
    };
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
      const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
      mark(m->getBody0());
      mark(m->getBody1());
    }
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
      mark(m_predictiveManifolds[i]->getBody0());
      mark(m_predictiveManifolds[i]->getBody1());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
      mark(&m_constraints[i]->getRigidBodyA());
      mark(&m_constraints[i]->getRigidBodyB());
    }
    resting_.Begin(static_cast<size_t>(m_nonStaticRigidBodies.size()));
    EachOf(static_cast<size_t>(m_nonStaticRigidBodies.size()), [&](int i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->isStaticOrKinematicObject() || b->getActivationState() != DISABLE_DEACTIVATION ||
          OwnerOf(b)->touchedAt == serial || !Still(*b) || !Unpushed(*b)) {
        return;
      }
      b->forceActivationState(ISLAND_SLEEPING);
      resting_.Add(i, b);
    });
    btDiscreteDynamicsWorld::solveConstraints(info);
    resting_.ForEach([](btRigidBody* b) { b->forceActivationState(DISABLE_DEACTIVATION); });
  }

  static bool Still(const btRigidBody& b) { return b.getLinearVelocity().isZero() && b.getAngularVelocity().isZero(); }
  static bool Unpushed(const btRigidBody& b) { return b.getTotalForce().isZero() && b.getTotalTorque().isZero(); }

  template <typename F>
  void EachBody(F&& f) {
    EachOf(static_cast<size_t>(m_nonStaticRigidBodies.size()), [&](int i) { f(*m_nonStaticRigidBodies[i]); });
  }
  // A body that may sweep (a CCD threshold) reads the whole world and bumps
  // Bullet's counters, so those take their step one at a time after the
  // rest, in order.
  template <typename F>
  void ByBody(F&& step) {
    const auto count = static_cast<size_t>(m_nonStaticRigidBodies.size());
    sweepers_.Begin(count);
    EachOf(count, [&](int i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->getCcdSquareMotionThreshold() != 0) {
        sweepers_.Add(i, b);
      } else {
        step(&b, 1);
      }
    });
    sweepers_.ForEach([&](btRigidBody* b) { step(&b, 1); });
  }

  // updateSingleAabb, with room round a moving object's box: whether the
  // shape is still inside the box it has (any thread) ...
  bool Fits(btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    if (o.getInternalType() == btCollisionObject::CO_RIGID_BODY && !o.isStaticOrKinematicObject()) {
      // A dynamic body's box covers its motion over the step.
      btVector3 lo2, hi2;
      o.getCollisionShape()->getAabb(o.getInterpolationWorldTransform(), lo2, hi2);
      lo.setMin(lo2);
      hi.setMax(hi2);
    }
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    Owner& owner = *OwnerOf(&o);
    owner.lo = lo - threshold;
    owner.hi = hi + threshold;
    return BoxOf(*o.getBroadphaseHandle()).Contain(btDbvtVolume::FromMM(owner.lo, owner.hi));
  }

  // ... and a new box for one that left it (this thread).
  void Refit(btCollisionObject& o) {
    Owner& owner = *OwnerOf(&o);
    // Bullet's own path for a box too large to be sane.
    if ((owner.hi - owner.lo).length2() >= btScalar(1e12)) {
      updateSingleAabb(&o);
      return;
    }
    const btVector3 origin = o.getWorldTransform().getOrigin();
    const btScalar room = std::min((origin - owner.fitAt).length() * kRoomSteps, kMaxRoom);
    owner.fitAt = origin;
    const btVector3 pad(room, room, room);
    getBroadphase()->setAabb(o.getBroadphaseHandle(), owner.lo - pad, owner.hi + pad, getDispatcher());
  }

  Found<btCollisionObject*> escaped_;
  Found<btRigidBody*> sweepers_;
  Found<btRigidBody*> resting_;
  int solveSerial_ = 0;
  std::vector<RangeList<btCollisionObject*>> moved_;  // by range of collider slots
};

std::unordered_map<const World*, PhysicsScene*>& Scenes() {
  static std::unordered_map<const World*, PhysicsScene*> scenes;
  return scenes;
}

}  // namespace

namespace {

// A few hundred pairs touch at once at most here; Bullet's default pools of
// 4096 would keep megabytes resident, and past the pools it uses the heap.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

class PhysicsScene {
 public:
  explicit PhysicsScene(World& world)
      : world_(world),
        config_(SmallPools()),
        dispatcher_(&config_),
        dynamics_(&dispatcher_, &broadphase_, &solver_, &config_) {
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    // Scenery sleeps and gets its bounds only when it moves (SyncCollider),
    // instead of every step.
    dynamics_.setForceUpdateAllAabbs(false);
    // A sweep's broadphase candidates, kept between steps.
    candidates_.reserve(kCandidatesUpFront);
    dynamics_.setGravity(ToBt(gravity_));
    Scenes()[&world_] = this;
  }
  ~PhysicsScene() {
    // The world may outlive us (a new handler): leave every component clean.
    while (!colliders_.empty()) {
      if (colliders_.back() != nullptr) RemoveCollider(*colliders_.back());
      if (!colliders_.empty() && colliders_.back() == nullptr) colliders_.pop_back();
    }
    while (!bodies_.empty()) {
      if (bodies_.back() != nullptr) RemoveBody(*bodies_.back());
      if (!bodies_.empty() && bodies_.back() == nullptr) bodies_.pop_back();
    }
    Scenes().erase(&world_);
  }

  static PhysicsScene* For(const World* world) {
    if (world == nullptr) return nullptr;
    auto it = Scenes().find(world);
    return it == Scenes().end() ? nullptr : it->second;
  }

  static Vector3 gravity_;

  // -- Membership -------------------------------------------------------------
  void AddCollider(Collider& c) {
    if (c.scene_ != nullptr) return;
    auto state = BuildShape(c);
    if (!state) return;
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    state->owner.collider = c.Id();
    state->owner.serial = c.serial_;
    state->slot = colliders_.size();
    c.state_ = std::move(state);
    c.scene_ = this;
    colliders_.push_back(&c);
    dynamics_.ReserveMoved(colliders_.size());
    if (Rigidbody* r = c.GetComponent<Rigidbody>(); r != nullptr && r->scene_ == this) {
      Reattach(c.gameObject());  // it may become the body's shape
    } else {
      Attach(c);
    }
  }

  void RemoveCollider(Collider& c) {
    if (c.scene_ != this) return;
    Detach(c);
    Vacate(colliders_, c.state_->slot, deadColliders_);
    c.state_.reset();
    c.scene_ = nullptr;
    if (Rigidbody* r = c.GetComponent<Rigidbody>(); r != nullptr && r->scene_ == this) Reattach(c.gameObject());
  }

  void AddBody(Rigidbody& r) {
    if (r.scene_ != nullptr) return;
    auto state = std::make_unique<BodyState>();
    state->owner.group = r.gameObject().Id().slot;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &state->empty);
    state->body = std::make_unique<btRigidBody>(info);
    state->body->setUserPointer(&state->owner);
    state->body->setActivationState(DISABLE_DEACTIVATION);
    state->body->setWorldTransform(PoseOf(r.transform()));
    state->slot = bodies_.size();
    r.state_ = std::move(state);
    r.scene_ = this;
    bodies_.push_back(&r);
    ApplyFields(r);
    btRigidBody& body = *r.state_->body;
    body.setLinearVelocity(ToBt(r.velocity_));
    body.setAngularVelocity(ToBt(r.angularVelocity_));
    body.applyCentralForce(ToBt(r.force_));
    r.force_ = Vector3::Zero();
    AddToWorld(body, kMovingGroup);
    Reattach(r.gameObject());
  }

  void RemoveBody(Rigidbody& r) {
    if (r.scene_ != this) return;
    std::vector<Collider*> moved = DetachUnder(r.gameObject());
    BodyState& s = *r.state_;
    r.velocity_ = FromBt(s.body->getLinearVelocity());
    r.angularVelocity_ = FromBt(s.body->getAngularVelocity());
    dynamics_.removeRigidBody(s.body.get());
    Vacate(bodies_, s.slot, deadBodies_);
    r.state_.reset();
    r.scene_ = nullptr;
    for (Collider* c : moved) Attach(*c);
  }

  // -- The step ---------------------------------------------------------------
  void Step(float dt) {
    if (dt <= 0) return;
    for (Collider* c : colliders_) {
      if (c != nullptr && c->state_->owner.trigger != c->isTrigger) {
        Detach(*c);
        Attach(*c);
      }
    }
    SyncTransforms(dt);
    dynamics_.stepSimulation(dt, 0, dt);
    WriteBackAll();
    Gather();
    for (const SweepRequest& sw : sweeps_) sw.mover->swept = false;
    sweeps_.clear();
    ++window_;
    Deliver();
  }

  // Objects moved by their transform move their colliders. Runs at each step
  // and before a query, so a query sees what the game sees now; moves made
  // between two syncs of one step add up. Poses are read and handed to
  // Bullet's objects on every thread; the broadphase and the list of sweeps
  // hear of the moves afterwards, in order.
  void SyncTransforms(float dt) {
    moves_.Begin(bodies_.size());
    EachOf(bodies_.size(), [&](int i) {
      if (Rigidbody* r = bodies_[static_cast<size_t>(i)]) SyncBody(*r, dt, i);
    });
    moves_.ForEach([&](const Move& m) { NoteMove(*m.state, *m.object, m.from, m.to); });
    moves_.Begin(colliders_.size());
    EachOf(colliders_.size(), [&](int i) {
      if (Collider* c = colliders_[static_cast<size_t>(i)]) SyncCollider(*c, dt, i);
    });
    moves_.ForEach([&](const Move& m) {
      if (m.state->isStatic && !m.state->owner.trigger) dynamics_.updateSingleAabb(m.object);
      NoteMove(*m.state, *m.object, m.from, m.to);
    });
  }

  // Once per frame and step: queries of one pass (every bullet's sweep in a
  // fixed update) share the sync.
  void SyncForQuery() {
    const float dt = Time::fixedDeltaTime;
    if (dt <= 0 || (queryFrame_ == Time::frameCount && queryWindow_ == window_)) return;
    queryFrame_ = Time::frameCount;
    queryWindow_ = window_;
    SyncTransforms(dt);
  }

  // -- Queries ---------------------------------------------------------------
  std::vector<RawHit> Ray(const Vector3& origin, const Vector3& direction, float maxDistance, bool all,
                          bool triggers) {
    const Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return {};
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCollector cb(from, to, all, triggers, 0);
    dynamics_.rayTest(from, to, cb);
    for (RawHit& h : cb.hits) h.fraction *= reach;
    if (all) NearestPerCollider(cb.hits);
    return cb.hits;
  }

  std::vector<RawHit> Sweep(const Vector3& from, const Vector3& to, float radius, bool all, bool triggers,
                            uint32_t exclude = 0) {
    const float length = Vector3::Distance(from, to);
    if (length < 1e-6f) return {};
    std::vector<RawHit> hits;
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
    for (RawHit& h : hits) h.fraction *= length;
    if (all) NearestPerCollider(hits);
    return hits;
  }

  void SetGravity(const Vector3& g) {
    dynamics_.setGravity(ToBt(g));
    for (Rigidbody* r : bodies_) {
      if (r != nullptr) r->state_->mass = -1;  // reapply per-body gravity
    }
  }

 private:
  struct Pair {
    uint64_t key;  // lower serial << 32 | higher serial
    ObjectId a, b;  // a has the lower serial
    bool trigger;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};  // toward a
    btVector3 relative{0, 0, 0};  // a's velocity minus b's
  };
  enum class EventKind { kTriggerExit, kTriggerEnter, kCollisionEnter };
  struct Event {
    EventKind kind;
    Pair pair;
  };

  void AddToWorld(btCollisionObject& o, int group) {
    // Bullet works out the bounds as it adds the object.
    if (Owner* owner = OwnerOf(&o)) {
      owner->bounds = {};
      owner->fitAt = o.getWorldTransform().getOrigin();
    }
    const int mask = group == kStaticGroup ? kMovingGroup : (kMovingGroup | kStaticGroup);
    if (auto* body = btRigidBody::upcast(&o)) {
      dynamics_.addRigidBody(body, group, mask);
    } else {
      dynamics_.addCollisionObject(&o, group, mask);
    }
  }

  static Rigidbody* BodyAbove(const Collider& c, PhysicsScene* scene) {
    for (Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
      if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>(); r != nullptr && r->scene_ == scene) return r;
    }
    return nullptr;
  }

  void Attach(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.attached) return;
    s.attached = true;
    s.owner.trigger = c.isTrigger;
    Rigidbody* r = BodyAbove(c, this);
    s.isStatic = r == nullptr;
    s.owner.group = r != nullptr ? r->gameObject().Id().slot : c.gameObject().Id().slot;
    if (r != nullptr && &r->gameObject() == &c.gameObject() && r->state_->primary == nullptr) {
      // The first collider of a body is its shape.
      BodyState& b = *r->state_;
      b.primary = &c;
      dynamics_.removeRigidBody(b.body.get());
      b.body->setCollisionShape(s.shape.get());
      b.body->setUserPointer(&s.owner);
      b.body->setWorldTransform(b.body->getWorldTransform() * s.offset);
      SetResponse(*b.body, c.isTrigger);
      b.mass = -1;  // inertia follows the shape
      ApplyFields(*r);
      AddToWorld(*b.body, kMovingGroup);
      return;
    }
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setUserPointer(&s.owner);
    const btTransform pose = PoseOf(c.transform()) * s.offset;
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    s.lastOrigin = pose.getOrigin();
    s.synced = Transform::LatestStamp();
    const bool scenery = s.isStatic && !c.isTrigger;
    o.setCollisionFlags(scenery ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT);
    o.setActivationState(scenery ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    SetResponse(o, c.isTrigger);
    AddToWorld(o, scenery ? kStaticGroup : kMovingGroup);
  }

  void Detach(Collider& c) {
    ColliderState& s = *c.state_;
    // A move noted before a query must not outlive its collider.
    if (s.owner.swept) std::erase_if(sweeps_, [&](const SweepRequest& sw) { return sw.mover == &s.owner; });
    s.owner.swept = false;
    if (!s.attached) return;
    s.attached = false;
    if (s.object) {
      dynamics_.ForgetMoved(*s.object);
      dynamics_.removeCollisionObject(s.object.get());
      s.object.reset();
      return;
    }
    // A body's shape is always a collider on the body's own object.
    for (Rigidbody* r : c.gameObject().GetComponents<Rigidbody>()) {
      if (r->scene_ != this || r->state_->primary != &c) continue;
      BodyState& b = *r->state_;
      b.primary = nullptr;
      dynamics_.removeRigidBody(b.body.get());
      b.body->setWorldTransform(b.body->getWorldTransform() * s.offset.inverse());
      b.body->setCollisionShape(&b.empty);
      b.body->setUserPointer(&b.owner);
      SetResponse(*b.body, false);
      b.mass = -1;
      ApplyFields(*r);
      AddToWorld(*b.body, kMovingGroup);
    }
  }

  // Colliders on `root` and below, detached, in enable order. Walks the
  // subtree rather than every collider: a crow group torn down at once
  // would otherwise cost colliders times bodies.
  std::vector<Collider*> DetachUnder(GameObject& root) {
    std::vector<Collider*> out;
    CollidersUnder(root.transform(), out);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->state_->slot < b->state_->slot; });
    // The body's shape last, so the others stay where they were.
    for (Collider* c : out) Detach(*c);
    return out;
  }

  void CollidersUnder(const Transform& t, std::vector<Collider*>& out) const {
    for (const auto& component : t.gameObject().components()) {
      auto* c = dynamic_cast<Collider*>(component.get());
      if (c != nullptr && c->scene_ == this) out.push_back(c);
    }
    for (const Transform* child : t.children()) CollidersUnder(*child, out);
  }

  // Removal leaves a hole, so the rest keep their enable order; the holes
  // are closed once they are half the list.
  template <typename T>
  static void Vacate(std::vector<T*>& list, size_t slot, size_t& holes) {
    list[slot] = nullptr;
    if (++holes * 2 < list.size()) return;
    std::erase(list, nullptr);
    holes = 0;
    for (size_t i = 0; i < list.size(); ++i) list[i]->state_->slot = i;
  }

  void Reattach(GameObject& root) {
    for (Collider* c : DetachUnder(root)) Attach(*c);
  }

  static void SetResponse(btCollisionObject& o, bool trigger) {
    int flags = o.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
  }

 public:
  // Reads the Rigidbody's fields into Bullet when they changed.
  void ApplyFields(Rigidbody& r) {
    BodyState& s = *r.state_;
    btRigidBody& b = *s.body;
    const float mass = std::max(r.mass, 1e-4f);
    if (s.mass != mass || s.kinematic != r.isKinematic) {
      s.mass = mass;
      s.kinematic = r.isKinematic;
      if (r.isKinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
      } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        b.getCollisionShape()->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
        // Fast bodies sweep their motion against solid scenery. A trigger
        // body's sweep could never stop it, so it does none.
        btVector3 center;
        btScalar radius = 0;
        b.getCollisionShape()->getBoundingSphere(center, radius);
        b.setCcdMotionThreshold(b.hasContactResponse() ? radius * 0.5f : 0);
        b.setCcdSweptSphereRadius(radius * 0.2f);
      }
      s.gravity = !r.useGravity;  // force the gravity branch below
      s.freeze = !r.freezeRotation;
    }
    if (s.gravity != r.useGravity) {
      s.gravity = r.useGravity;
      if (r.useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(dynamics_.getGravity());
      } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
      }
    }
    if (s.freeze != r.freezeRotation) {
      s.freeze = r.freezeRotation;
      b.setAngularFactor(r.freezeRotation ? 0.0f : 1.0f);
      if (r.freezeRotation) b.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (s.drag != r.drag || s.angularDrag != r.angularDrag) {
      s.drag = r.drag;
      s.angularDrag = r.angularDrag;
      b.setDamping(1 - std::exp(-std::max(r.drag, 0.0f)), 1 - std::exp(-std::max(r.angularDrag, 0.0f)));
    }
  }


 private:
  const btTransform& OffsetOf(const BodyState& s) const {
    static const btTransform kIdentity = btTransform::getIdentity();
    return s.primary != nullptr ? s.primary->state_->offset : kIdentity;
  }

  // Any thread: touches only the body, its own collider and its state.
  void SyncBody(Rigidbody& r, float dt, int index) {
    ApplyFields(r);
    BodyState& s = *r.state_;
    btRigidBody& b = *s.body;
    const Transform& t = r.transform();
    if (s.window != window_) {
      s.window = window_;
      s.windowStart = b.getWorldTransform();
    }
    if (r.isKinematic) {
      const btTransform pose = PoseOf(t) * OffsetOf(s);
      // Bullet takes a kinematic body's velocity from the interpolation pose
      // to the new one: the pose the step started from.
      const btVector3 from = b.getWorldTransform().getOrigin();
      b.setInterpolationWorldTransform(s.windowStart);
      b.setWorldTransform(pose);
      OwnerOf(&b)->velocity = (pose.getOrigin() - s.windowStart.getOrigin()) / dt;
      s.written = false;
      if (s.primary != nullptr) moves_.Add(index, {s.primary->state_.get(), &b, from, pose.getOrigin()});
    } else if (!s.written || t.ChangedSince(s.writtenStamp)) {
      // Untouched since the body wrote it: nothing for the body to learn.
      const Vector3 p = t.position();
      const Quaternion q = t.rotation();
      if (!s.written || !(p == s.lastPos) || !(q == s.lastRot)) {
        const btTransform pose = btTransform(ToBt(q), ToBt(p)) * OffsetOf(s);
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        // The transform holds this pose already: a body that stays put (a
        // crow on patrol, without gravity) need not write it back.
        s.lastPos = p;
        s.lastRot = q;
        s.written = true;
        s.writtenPose = pose;
      }
      s.writtenStamp = Transform::LatestStamp();
    }
    s.preStep = b.getWorldTransform().getOrigin();
    if (!r.isKinematic) OwnerOf(&b)->velocity = b.getLinearVelocity();
  }

  // Any thread, as SyncBody.
  void SyncCollider(Collider& c, float dt, int index) {
    ColliderState& s = *c.state_;
    if (!s.object) return;
    btCollisionObject& o = *s.object;
    if (s.window != window_) {
      s.window = window_;
      s.windowStart = o.getWorldTransform();
      s.owner.velocity.setZero();
    }
    // Most hit zones sit still between steps: skip working out their pose.
    if (!c.transform().ChangedSince(s.synced)) return;
    s.synced = Transform::LatestStamp();
    const btTransform pose = PoseOf(c.transform()) * s.offset;
    if (pose.getOrigin() == o.getWorldTransform().getOrigin() && pose.getBasis() == o.getWorldTransform().getBasis()) {
      return;
    }
    const btVector3 from = o.getWorldTransform().getOrigin();
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    s.owner.velocity = (pose.getOrigin() - s.windowStart.getOrigin()) / dt;
    // Scenery is refitted after the pass, on the calling thread; anything
    // else waits for the step's box update.
    const bool scenery = s.isStatic && !c.isTrigger;
    if (!scenery) dynamics_.MarkMoved(o, static_cast<size_t>(index));
    if (scenery || Sweeps(s, from, pose.getOrigin())) moves_.Add(index, {&s, &o, from, pose.getOrigin()});
  }

  static bool Sweeps(const ColliderState& s, const btVector3& from, const btVector3& to) {
    return (to - from).length() > s.radius * kFastShare;
  }

  void NoteMove(ColliderState& s, const btCollisionObject& o, const btVector3& from, const btVector3& to) {
    if (!Sweeps(s, from, to)) return;
    sweeps_.push_back({&s.owner, &o, from, to, s.radius, false, s.owner.group});
    s.owner.swept = true;
  }

  // Whether the body's pose must go back to its transform. Any thread; only
  // a write made before this one (to a transform above) can change the
  // answer, which WriteBackAll sees to.
  bool MustWrite(const Rigidbody& r) const {
    const BodyState& s = *r.state_;
    return !s.written || !(s.body->getWorldTransform() == s.writtenPose) || r.transform().ChangedSince(s.writtenStamp);
  }

  // Whether WriteBack will note a sweep for the body's own collider.
  static bool MustNote(const Rigidbody& r) {
    const BodyState& s = *r.state_;
    return s.primary != nullptr && Sweeps(*s.primary->state_, s.preStep, s.body->getWorldTransform().getOrigin());
  }

  void WriteBackAll() {
    writes_.Begin(bodies_.size());
    EachOf(bodies_.size(), [&](int i) {
      const Rigidbody* r = bodies_[static_cast<size_t>(i)];
      if (r != nullptr && !r->isKinematic && (MustWrite(*r) || MustNote(*r))) writes_.Add(i, i);
    });
    // Once a transform with children is written, a body below it may have
    // to follow: from there on every body is asked again (WriteBack asks).
    size_t askedUpTo = 0;
    bool deep = false;
    auto writeUpTo = [&](size_t end) {
      for (; askedUpTo < end; ++askedUpTo) {
        Rigidbody* r = bodies_[askedUpTo];
        if (r != nullptr && WriteBack(*r) && r->transform().childCount() > 0) deep = true;
      }
    };
    writes_.ForEach([&](int found) {
      if (!deep) askedUpTo = static_cast<size_t>(found);
      writeUpTo(static_cast<size_t>(found) + 1);
    });
    if (deep) writeUpTo(bodies_.size());
  }

  // True when it wrote the transform.
  bool WriteBack(Rigidbody& r) {
    BodyState& s = *r.state_;
    if (r.isKinematic) return false;
    Transform& t = r.transform();
    // The same pose written over an untouched transform would change
    // nothing, and its new stamp would wake every collider below it.
    const btTransform& now = s.body->getWorldTransform();
    const bool wrote = MustWrite(r);
    if (wrote) {
      const btTransform pose = now * OffsetOf(s).inverse();
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      s.lastPos = t.position();
      s.lastRot = t.rotation();
      s.written = true;
      s.writtenPose = now;
      s.writtenStamp = Transform::LatestStamp();
    }
    if (s.primary != nullptr) NoteMove(*s.primary->state_, *s.body, s.preStep, s.body->getWorldTransform().getOrigin());
    return wrote;
  }

  static Pair MakePair(const Owner& x, const Owner& y) {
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

  void Gather() {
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
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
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

  static void Targets(const Collider& c, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    for (Behaviour* b : c.gameObject().GetComponents<Behaviour>()) out.emplace_back(b);
    if (Rigidbody* r = c.attachedRigidbody(); r != nullptr && &r->gameObject() != &c.gameObject()) {
      for (Behaviour* b : r->gameObject().GetComponents<Behaviour>()) out.emplace_back(b);
    }
  }

  // Hooks of `self`'s objects about `other`; everything is resolved again
  // before each call, since any hook may destroy anything.
  void DeliverSide(EventKind kind, ObjectId self, ObjectId other, const Pair& p, bool flip,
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

  void Deliver() {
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

  std::unique_ptr<ColliderState> BuildShape(Collider& c) {
    auto s = std::make_unique<ColliderState>();
    const Vector3 scale = AbsScale(c.transform());
    btVector3 extra(0, 0, 0);  // shape origin beyond the centre
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
      const btVector3 half = ToBt(Vector3::Scale(box->size, scale) * 0.5f).absolute();
      auto shape = std::make_unique<btBoxShape>(half);
      // Thin boxes need a margin inside their thickness.
      shape->setMargin(std::min<btScalar>(0.04f, half[half.minAxis()] * 0.5f));
      s->shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
      const float k = std::max({scale.x, scale.y, scale.z});
      s->shape = std::make_unique<btSphereShape>(std::max(sphere->radius * k, 1e-4f));
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
      const int axis = std::clamp(capsule->direction, 0, 2);
      const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
      const float across = axis == 0 ? std::max(scale.y, scale.z)
                           : axis == 1 ? std::max(scale.x, scale.z)
                                       : std::max(scale.x, scale.y);
      const float radius = std::max(capsule->radius * across, 1e-4f);
      const float straight = std::max(capsule->height * along - 2 * radius, 0.0f);
      if (axis == 0) s->shape = std::make_unique<btCapsuleShapeX>(radius, straight);
      if (axis == 1) s->shape = std::make_unique<btCapsuleShape>(radius, straight);
      if (axis == 2) s->shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(&c)) {
      const Mesh* mesh = meshCollider->mesh.Get();
      if (mesh == nullptr || mesh->indices.size() < 3) return nullptr;
      auto point = [&](uint32_t i) { return ToBt(Vector3::Scale(mesh->positions.at(i), scale)); };
      const Rigidbody* r = c.GetComponent<Rigidbody>();
      if (r != nullptr && !r->isKinematic) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (size_t i = 0; i < mesh->positions.size(); ++i) hull->addPoint(point(static_cast<uint32_t>(i)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        s->shape = std::move(hull);
      } else {
        s->triangles = std::make_unique<btTriangleMesh>();
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
          s->triangles->addTriangle(point(mesh->indices[i]), point(mesh->indices[i + 1]), point(mesh->indices[i + 2]));
        }
        s->shape = std::make_unique<btBvhTriangleMeshShape>(s->triangles.get(), true);
      }
    } else if (auto* terrain = dynamic_cast<TerrainCollider*>(&c)) {
      const int res = std::max(terrain->resolution, 2);
      s->heights = terrain->heights;
      if (s->heights.size() != static_cast<size_t>(res) * res) {
        if (!terrain->heights.empty()) Log("TerrainCollider: ", terrain->heights.size(), " heights for resolution ", res, "; flat");
        s->heights.assign(static_cast<size_t>(res) * res, 0.0f);
      }
      for (float& h : s->heights) h *= scale.y;
      const auto [lo, hi] = std::minmax_element(s->heights.begin(), s->heights.end());
      const float minH = *lo, maxH = *hi;
      auto shape = std::make_unique<btHeightfieldTerrainShape>(res, res, s->heights.data(), minH, maxH, 1, false);
      const float w = terrain->width * scale.x, l = terrain->length * scale.z;
      shape->setLocalScaling(btVector3(w / static_cast<float>(res - 1), 1, l / static_cast<float>(res - 1)));
      // Bullet centres a height field on its bounds.
      extra = btVector3(w * 0.5f, (minH + maxH) * 0.5f, l * 0.5f);
      s->shape = std::move(shape);
    } else {
      return nullptr;
    }
    s->offset = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(c.center, scale)) + extra);
    btVector3 center;
    btScalar radius = 0;
    s->shape->getBoundingSphere(center, radius);
    s->radius = radius;
    return s;
  }

  struct SweepRequest {
    const Owner* mover = nullptr;
    const btCollisionObject* object = nullptr;  // the mover's own, in the broadphase
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    float radius = 0;
    bool byPairs = false;  // its path lies inside its mover's box
    uint32_t group = 0;    // the mover's, kept here so sorting reads no mover
  };

  // Tests the broadphase candidates of a fast mover's sweep one by one.
  class CrossingTest : public btBroadphaseAabbCallback {
   public:
    CrossingTest(const SweepRequest& sw, std::vector<const Owner*>& out)
        : sw_(sw), sphere_(sw.radius), general_(true, true, sw.mover->group), out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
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

   private:
    const SweepRequest& sw_;
    btSphereShape sphere_;
    SweepCollector general_;
    std::vector<const Owner*>& out_;
  };

  // Everything a sweep's sphere can touch lies in the box around its path.
  static btDbvtVolume PathBox(const SweepRequest& sw) {
    const btVector3 reach(sw.radius, sw.radius, sw.radius);
    btVector3 lo = sw.from, hi = sw.from;
    lo.setMin(sw.to);
    hi.setMax(sw.to);
    return btDbvtVolume::FromMM(lo - reach, hi + reach);
  }

  class ProxyList : public btBroadphaseAabbCallback {
   public:
    explicit ProxyList(std::vector<const btBroadphaseProxy*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
      out_.push_back(proxy);
      return true;
    }

   private:
    std::vector<const btBroadphaseProxy*>& out_;
  };

  static bool ByMover(const SweepRequest& x, const SweepRequest& y) {
    return x.group != y.group ? x.group < y.group : x.mover < y.mover;
  }

  // A path that lies inside its mover's own broadphase box can only meet
  // proxies whose boxes meet that box: the mover's pairs, the filter having
  // dropped none a sweep would keep (same body, or scenery with scenery).
  // One walk over the pairs serves every such sweep.
  void CrossedByPairs() {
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

  void CrossedByPair(const btBroadphaseProxy& mine, const btBroadphaseProxy& other) {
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

  static bool Within(const btDbvtVolume& inner, const btCollisionObject& o) {
    return BoxOf(*o.getBroadphaseHandle()).Contain(inner);
  }

  // Pairs for what the sweeps of one group crossed, but for those done by
  // pairs. A broadphase query costs far more than its answer here, so the
  // group asks once, for the box round all its paths; each sweep then tests
  // the proxies its own box meets, the same ones a query of its own would
  // have given.
  void CrossedGroup(std::span<const SweepRequest> group) {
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

  World& world_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  GridBroadphase broadphase_{kBroadphaseCell};
  btSequentialImpulseConstraintSolver solver_;
  DynamicsWorld dynamics_;
  GroupFilter filter_;
  // Enable order, with holes (null) where one was removed.
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  size_t deadColliders_ = 0, deadBodies_ = 0;
  uint32_t nextSerial_ = 1;
  // Moves found by a parallel pass, for the broadphase and the sweeps.
  struct Move {
    ColliderState* state;
    btCollisionObject* object;
    btVector3 from, to;
  };
  Found<Move> moves_;
  Found<int> writes_;  // bodies that write back or sweep, by index
  std::vector<SweepRequest> sweeps_;
  // Advanced by each step: the syncs between two steps share one window.
  uint64_t window_ = 1;
  int queryFrame_ = -1;
  uint64_t queryWindow_ = 0;
  std::vector<const Owner*> crossed_;
  std::vector<const btBroadphaseProxy*> candidates_;
  std::vector<Pair> previous_, current_;
  std::vector<Event> events_, enters_;
};

Vector3 PhysicsScene::gravity_ = {0, -9.81f, 0};

}  // namespace detail

using detail::PhysicsScene;

// -- Components ---------------------------------------------------------------

Collider::Collider() = default;
Collider::~Collider() {
  if (scene_ != nullptr) scene_->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>()) return r;
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsScene* scene = PhysicsScene::For(&gameObject().world())) scene->AddCollider(*this);
}
void Collider::OnDisable() {
  if (scene_ != nullptr) scene_->RemoveCollider(*this);
}
void Collider::OnDestroy() { OnDisable(); }

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
  if (scene_ != nullptr) scene_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsScene* scene = PhysicsScene::For(&gameObject().world())) scene->AddBody(*this);
}
void Rigidbody::OnDisable() {
  if (scene_ != nullptr) scene_->RemoveBody(*this);
}
void Rigidbody::OnDestroy() { OnDisable(); }

Vector3 Rigidbody::velocity() const { return state_ ? detail::FromBt(state_->body->getLinearVelocity()) : velocity_; }
void Rigidbody::SetVelocity(const Vector3& v) {
  if (state_) {
    state_->body->setLinearVelocity(detail::ToBt(v));
  } else {
    velocity_ = v;
  }
}
Vector3 Rigidbody::angularVelocity() const {
  return state_ ? detail::FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (state_) {
    state_->body->setAngularVelocity(detail::ToBt(w));
  } else {
    angularVelocity_ = w;
  }
}
void Rigidbody::AddForce(const Vector3& force) {
  if (state_) {
    state_->body->applyCentralForce(detail::ToBt(force));
  } else {
    force_ += force;
  }
}
void Rigidbody::AddImpulse(const Vector3& impulse) {
  if (isKinematic) return;
  if (state_) {
    scene_->ApplyFields(*this);  // the mass set this frame counts
    state_->body->applyCentralImpulse(detail::ToBt(impulse));
  } else {
    velocity_ += impulse / std::max(mass, 1e-4f);
  }
}

// -- Queries ---------------------------------------------------------------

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
  return c != nullptr ? c->attachedRigidbody() : nullptr;
}

namespace {

PhysicsScene* CurrentScene() { return PhysicsScene::For(World::CurrentOrNull()); }

RaycastHit Resolve(const detail::RawHit& h) {
  RaycastHit hit;
  hit.collider = Ref<Collider>::FromId(h.owner->collider);
  hit.point = detail::FromBt(h.point);
  hit.normal = detail::FromBt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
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
  PhysicsScene::gravity_ = g;
  if (PhysicsScene* scene = CurrentScene()) scene->SetGravity(g);
}

// -- Wiring ---------------------------------------------------------------

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Add<Collider>();
  registry.Add<BoxCollider>();
  registry.Add<SphereCollider>();
  registry.Add<CapsuleCollider>();
  registry.Add<MeshCollider>();
  registry.Add<TerrainCollider>();
  registry.Add<Rigidbody>();
}

void InstallPhysics(World& world) {
  world.SetPhaseHandler(FramePhase::kPhysics, nullptr);  // one physics world per World
  auto scene = std::make_shared<PhysicsScene>(world);
  world.SetPhaseHandler(FramePhase::kPhysics, [scene] { scene->Step(Time::fixedDeltaTime); });
}

void StepPhysics(World& world) {
  if (PhysicsScene* scene = PhysicsScene::For(&world)) scene->Step(Time::fixedDeltaTime);
}

}  // namespace rookshot

// What the physics world's files share, private to platform/physics. An
// upgrade of Bullet touches this header and dynamics_world.cpp.
//
//   Bridge            conversions, tuning, what a Bullet object stands for
//   Parallel passes   ranges of objects over the pool's threads
//   Query callbacks   the filter and the collectors Bullet calls back
//   DynamicsWorld     Bullet's world with its passes overridden (dynamics_world.cpp)
//   PhysicsScene      one World's physics: membership and the step
//                     (physics_world.cpp), pair events (physics_events.cpp),
//                     queries (physics_queries.cpp)
#pragma once

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/host/jobs.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/physics/grid_broadphase.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/type_info.h"
#include "platform/world.h"

namespace rookshot::detail {

// -- Bridge -------------------------------------------------------------------

// Broadphase groups: static scenery never pairs with static scenery.
inline constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
// A manifold point this close counts as touching.
inline constexpr btScalar kTouch = 0.001f;
// A collider that moved more than this share of its radius in a step sweeps
// its path for triggers.
inline constexpr float kFastShare = 0.5f;
// A moving object's broadphase box gets room on every side of this many
// times how far it went since its box was last fitted, up to kMaxRoom: one
// that keeps leaving its box gets more room.
inline constexpr btScalar kRoomSteps = 4;
inline constexpr btScalar kMaxRoom = 1;
// Broadphase cells: a crow's box with all its room is well inside one.
inline constexpr float kBroadphaseCell = 8;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

inline Vector3 AbsScale(const Transform& t) {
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

// What a Bullet object stands for (its user pointer).
struct Owner {
  ObjectId collider;  // none: a rigid body without a collider
  uint32_t serial = 0;
  uint32_t group = 0;  // object slot of the body, or of the collider; one group never touches itself
  bool trigger = false;
  mutable bool swept = false;  // has a move in PhysicsScene::sweeps_
  int movedAt = -1;            // in DynamicsWorld's lists of moved colliders
  int movedRange = 0;
  btVector3 velocity{0, 0, 0};         // before the step, for relative velocities
  btVector3 fitAt{0, 0, 0};            // origin when the broadphase box was last fitted (DynamicsWorld)
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the shape's box at the last update (DynamicsWorld)
  int touchedAt = 0;                   // the last solve that found it in a contact or a joint (DynamicsWorld)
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
  float radius = 0;                                 // bounding sphere, for sweeps
  std::unique_ptr<btCollisionObject> object;        // own object; null while it is a body's shape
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
  uint64_t writtenStamp = 0;                             // Transform stamp right after they last agreed
  btVector3 preStep{0, 0, 0};
  uint64_t window = 0;
  btTransform windowStart = btTransform::getIdentity();
};

inline Owner* OwnerOf(const btCollisionObject* o) { return static_cast<Owner*>(o->getUserPointer()); }

inline btDbvtVolume BoxOf(const btBroadphaseProxy& proxy) {
  return btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
}

// -- Parallel passes ----------------------------------------------------------

// Objects per range of a parallel pass over colliders or bodies, and the
// fewest worth waking the workers for.
inline constexpr int kPerRange = 256;
inline constexpr int kParallelFrom = 1024;
inline constexpr size_t kCandidatesUpFront = 256;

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

// -- Query callbacks ----------------------------------------------------------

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

inline bool Wanted(const btCollisionObject* o, bool includeTriggers, uint32_t excludeGroup) {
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

// Keeps each collider's nearest hit, nearest first.
void NearestPerCollider(std::vector<RawHit>& hits);

// -- DynamicsWorld ------------------------------------------------------------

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

  // Bullet refits every awake object each step; here only the ones that moved,
  // and a box with room is left alone while its shape stays inside.
  void updateAabbs() override;

  // Bullet integrates one body at a time; here on every thread, skipping still ones.
  void predictUnconstraintMotion(btScalar dt) override;
  // Bullet runs this over all bodies in one call; here body by body, sweepers last.
  void createPredictiveContacts(btScalar dt) override;
  // As above, and a still body keeps its pose without the integration.
  void integrateTransforms(btScalar dt) override;

 private:
  // Bullet's per-body passes, on every thread instead of one.
  void saveKinematicState(btScalar dt) override;
  void applyGravity() override;
  void clearForces() override;

  // Bullet solves every awake island; still, untouched bodies sit this one out.
  void solveConstraints(btContactSolverInfo& info) override;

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

  // Per moved object; inline, defined beside their one caller.
  inline bool Fits(btCollisionObject& o);
  inline void Refit(btCollisionObject& o);

  Found<btCollisionObject*> escaped_;
  Found<btRigidBody*> sweepers_;
  Found<btRigidBody*> resting_;
  int solveSerial_ = 0;
  std::vector<RangeList<btCollisionObject*>> moved_;  // by range of collider slots
};

// -- PhysicsScene -------------------------------------------------------------

class PhysicsScene;
// The scene of each World that has one.
std::unordered_map<const World*, PhysicsScene*>& Scenes();

// A member declared inline here is defined in the one file that calls it,
// so the per-object and per-pair loops inline their helpers.
class PhysicsScene {
 public:
  explicit PhysicsScene(World& world);
  ~PhysicsScene();
  static PhysicsScene* For(const World* world);
  static Vector3 gravity_;

  // -- Membership -------------------------------------------------------------
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& r);
  void RemoveBody(Rigidbody& r);

  // -- The step ---------------------------------------------------------------
  void Step(float dt);
  void SyncTransforms(float dt);
  void SyncForQuery();

  // -- Queries ---------------------------------------------------------------
  std::vector<RawHit> Ray(const Vector3& origin, const Vector3& direction, float maxDistance, bool all, bool triggers);
  std::vector<RawHit> Sweep(const Vector3& from, const Vector3& to, float radius, bool all, bool triggers,
                            uint32_t exclude = 0);
  void SetGravity(const Vector3& g);

 private:
  struct Pair {
    uint64_t key = 0;  // lower serial << 32 | higher serial
    ObjectId a, b;     // a has the lower serial
    bool trigger = false;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};    // toward a
    btVector3 relative{0, 0, 0};  // a's velocity minus b's
  };
  enum class EventKind { kTriggerExit, kTriggerEnter, kCollisionEnter };
  struct Event {
    EventKind kind = EventKind::kTriggerExit;
    Pair pair;
  };

  void AddToWorld(btCollisionObject& o, int group);
  static Rigidbody* BodyAbove(const Collider& c, PhysicsScene* scene);
  void Attach(Collider& c);
  void Detach(Collider& c);
  std::vector<Collider*> DetachUnder(GameObject& root);
  void CollidersUnder(const Transform& t, std::vector<Collider*>& out) const;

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

  void Reattach(GameObject& root);
  static void SetResponse(btCollisionObject& o, bool trigger);

 public:
  inline void ApplyFields(Rigidbody& r);

 private:
  inline const btTransform& OffsetOf(const BodyState& s) const;
  inline void SyncBody(Rigidbody& r, float dt, int index);
  inline void SyncCollider(Collider& c, float dt, int index);
  static inline bool Sweeps(const ColliderState& s, const btVector3& from, const btVector3& to);
  inline void NoteMove(ColliderState& s, const btCollisionObject& o, const btVector3& from, const btVector3& to);
  inline bool MustWrite(const Rigidbody& r) const;
  static inline bool MustNote(const Rigidbody& r);
  void WriteBackAll();
  inline bool WriteBack(Rigidbody& r);
  static inline Pair MakePair(const Owner& x, const Owner& y);
  void Gather();
  static void Targets(const Collider& c, std::vector<Ref<Behaviour>>& out);
  void DeliverSide(EventKind kind, ObjectId self, ObjectId other, const Pair& p, bool flip,
                   std::vector<Ref<Behaviour>>& targets);
  void Deliver();
  std::unique_ptr<ColliderState> BuildShape(Collider& c);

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
    bool process(const btBroadphaseProxy* proxy) override;

   private:
    const SweepRequest& sw_;
    btSphereShape sphere_;
    SweepCollector general_;
    std::vector<const Owner*>& out_;
  };

  static inline btDbvtVolume PathBox(const SweepRequest& sw);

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

  static inline bool ByMover(const SweepRequest& x, const SweepRequest& y);
  void CrossedByPairs();
  inline void CrossedByPair(const btBroadphaseProxy& mine, const btBroadphaseProxy& other);
  static inline bool Within(const btDbvtVolume& inner, const btCollisionObject& o);
  void CrossedGroup(std::span<const SweepRequest> group);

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
    ColliderState* state = nullptr;
    btCollisionObject* object = nullptr;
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

}  // namespace rookshot::detail

// Bullet's dynamics world with its passes overridden. Each override does
// Bullet's own work for fewer objects, or on every thread; why each exists is
// said where it is declared (physics_internal.h). An upgrade of Bullet that
// changes a pass shows here.
//
//   Bounds            updateAabbs, with room round a mover's box (Fits, Refit)
//   Motion            predictUnconstraintMotion, createPredictiveContacts,
//                     integrateTransforms
//   Per-body passes   saveKinematicState, applyGravity, clearForces
//   Solve             solveConstraints
#include "platform/physics/physics_internal.h"

namespace rookshot::detail {

// -- Bounds ----------------------------------------------------------------------

void DynamicsWorld::updateAabbs() {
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

// updateSingleAabb, with room round a moving object's box: whether the
// shape is still inside the box it has (any thread) ...
bool DynamicsWorld::Fits(btCollisionObject& o) {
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
void DynamicsWorld::Refit(btCollisionObject& o) {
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

// -- Motion ----------------------------------------------------------------------

// Motion of dynamic bodies, on every thread.
void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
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

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
  releasePredictiveContacts();
  ByBody([&](btRigidBody** b, int n) { createPredictiveContactsInternal(b, n, dt); });
}

void DynamicsWorld::integrateTransforms(btScalar dt) {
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

// -- Per-body passes -------------------------------------------------------------

// Bullet's per-body passes, on every thread.
void DynamicsWorld::saveKinematicState(btScalar dt) {
  EachOf(static_cast<size_t>(m_collisionObjects.size()), [&](int i) {
    btRigidBody* b = btRigidBody::upcast(m_collisionObjects[i]);
    if (b != nullptr && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(dt);
  });
}

void DynamicsWorld::applyGravity() {
  EachBody([](btRigidBody& b) {
    if (b.isActive()) b.applyGravity();
  });
}

void DynamicsWorld::clearForces() {
  EachBody([](btRigidBody& b) { b.clearForces(); });
}

// -- Solve -----------------------------------------------------------------------

// The solver leaves a body that is still, unpushed and touching nothing
// as it was, so it sits out: its island is put to sleep for the solve.
void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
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

}  // namespace rookshot::detail

// The physics world behind platform/physics.h: one World's scene on Bullet,
// the colliders and bodies that join it, and its step.
//
//   Scenes       which World has which scene
//   Membership   colliders and bodies joining and leaving; shapes, fields
//   The step     poses to Bullet, the step, poses back to transforms
//   Components   Collider and Rigidbody
//   Wiring       registration and install
#include "platform/host/frame.h"
#include "platform/host/register.h"
#include "platform/physics/physics_internal.h"

namespace rookshot {
namespace detail {

// -- Scenes ----------------------------------------------------------------------

std::unordered_map<const World*, PhysicsScene*>& Scenes() {
  static std::unordered_map<const World*, PhysicsScene*> scenes;
  return scenes;
}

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

PhysicsScene::PhysicsScene(World& world)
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

PhysicsScene::~PhysicsScene() {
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

PhysicsScene* PhysicsScene::For(const World* world) {
  if (world == nullptr) return nullptr;
  auto it = Scenes().find(world);
  return it == Scenes().end() ? nullptr : it->second;
}

// -- Membership ------------------------------------------------------------------

void PhysicsScene::AddCollider(Collider& c) {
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

void PhysicsScene::RemoveCollider(Collider& c) {
  if (c.scene_ != this) return;
  Detach(c);
  Vacate(colliders_, c.state_->slot, deadColliders_);
  c.state_.reset();
  c.scene_ = nullptr;
  if (Rigidbody* r = c.GetComponent<Rigidbody>(); r != nullptr && r->scene_ == this) Reattach(c.gameObject());
}

void PhysicsScene::AddBody(Rigidbody& r) {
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

void PhysicsScene::RemoveBody(Rigidbody& r) {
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

void PhysicsScene::AddToWorld(btCollisionObject& o, int group) {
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

Rigidbody* PhysicsScene::BodyAbove(const Collider& c, PhysicsScene* scene) {
  for (Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
    if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>(); r != nullptr && r->scene_ == scene) return r;
  }
  return nullptr;
}

void PhysicsScene::Attach(Collider& c) {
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

void PhysicsScene::Detach(Collider& c) {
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
std::vector<Collider*> PhysicsScene::DetachUnder(GameObject& root) {
  std::vector<Collider*> out;
  CollidersUnder(root.transform(), out);
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->state_->slot < b->state_->slot; });
  // The body's shape last, so the others stay where they were.
  for (Collider* c : out) Detach(*c);
  return out;
}

void PhysicsScene::CollidersUnder(const Transform& t, std::vector<Collider*>& out) const {
  for (const auto& component : t.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (c != nullptr && c->scene_ == this) out.push_back(c);
  }
  for (const Transform* child : t.children()) CollidersUnder(*child, out);
}

void PhysicsScene::Reattach(GameObject& root) {
  for (Collider* c : DetachUnder(root)) Attach(*c);
}

void PhysicsScene::SetResponse(btCollisionObject& o, bool trigger) {
  int flags = o.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
}

std::unique_ptr<ColliderState> PhysicsScene::BuildShape(Collider& c) {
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
    const float across = axis == 0   ? std::max(scale.y, scale.z)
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
      if (!terrain->heights.empty())
        Log("TerrainCollider: ", terrain->heights.size(), " heights for resolution ", res, "; flat");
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

// Reads the Rigidbody's fields into Bullet when they changed.
void PhysicsScene::ApplyFields(Rigidbody& r) {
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

// -- The step --------------------------------------------------------------------

void PhysicsScene::Step(float dt) {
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
void PhysicsScene::SyncTransforms(float dt) {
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
void PhysicsScene::SyncForQuery() {
  const float dt = Time::fixedDeltaTime;
  if (dt <= 0 || (queryFrame_ == Time::frameCount && queryWindow_ == window_)) return;
  queryFrame_ = Time::frameCount;
  queryWindow_ = window_;
  SyncTransforms(dt);
}

const btTransform& PhysicsScene::OffsetOf(const BodyState& s) const {
  static const btTransform kIdentity = btTransform::getIdentity();
  return s.primary != nullptr ? s.primary->state_->offset : kIdentity;
}

// Any thread: touches only the body, its own collider and its state.
void PhysicsScene::SyncBody(Rigidbody& r, float dt, int index) {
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
void PhysicsScene::SyncCollider(Collider& c, float dt, int index) {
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

bool PhysicsScene::Sweeps(const ColliderState& s, const btVector3& from, const btVector3& to) {
  return (to - from).length() > s.radius * kFastShare;
}

void PhysicsScene::NoteMove(ColliderState& s, const btCollisionObject& o, const btVector3& from, const btVector3& to) {
  if (!Sweeps(s, from, to)) return;
  sweeps_.push_back({&s.owner, &o, from, to, s.radius, false, s.owner.group});
  s.owner.swept = true;
}

// Whether the body's pose must go back to its transform. Any thread; only
// a write made before this one (to a transform above) can change the
// answer, which WriteBackAll sees to.
bool PhysicsScene::MustWrite(const Rigidbody& r) const {
  const BodyState& s = *r.state_;
  return !s.written || !(s.body->getWorldTransform() == s.writtenPose) || r.transform().ChangedSince(s.writtenStamp);
}

// Whether WriteBack will note a sweep for the body's own collider.
bool PhysicsScene::MustNote(const Rigidbody& r) {
  const BodyState& s = *r.state_;
  return s.primary != nullptr && Sweeps(*s.primary->state_, s.preStep, s.body->getWorldTransform().getOrigin());
}

void PhysicsScene::WriteBackAll() {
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
bool PhysicsScene::WriteBack(Rigidbody& r) {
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

}  // namespace detail

using detail::PhysicsScene;

// -- Components ------------------------------------------------------------------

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

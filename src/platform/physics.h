// Colliders, triggers, rigid bodies and scene queries.
//
// Index
//   - Colliders:   Collider, BoxCollider, SphereCollider, CapsuleCollider,
//                  MeshCollider, TerrainCollider
//   - Bodies:      Rigidbody
//   - Hooks:       Collision (OnCollisionEnter), TriggerExitReceiver
//   - Queries:     Physics::Raycast, RaycastAll, SphereCast, SweepSphere
//   - Wiring (the host's, platform/host/register.h): RegisterPhysicsTypes,
//                  InstallPhysics, StepPhysics
//
// One physics world per World (InstallPhysics, before objects wake). Each
// physics-phase call is one fixed step of Time::fixedDeltaTime:
//   1. objects moved by their transform move their colliders (static and
//      kinematic ones, and dynamic bodies whose transform was set);
//   2. the simulation advances one step;
//   3. dynamic bodies write their pose back to their transform;
//   4. colliders that moved fast this step sweep their path, so a bullet
//      enters every thin trigger it crossed;
//   5. new trigger overlaps and new contacts are delivered, after the step,
//      to every behaviour (enabled or not) of both objects, pair by pair in
//      the order the colliders were first enabled. A hook may destroy
//      anything, even with DestroyImmediate.
//
// Shapes, centre and scale are read when a collider is enabled; disable and
// enable it to rebuild. isTrigger and every Rigidbody field are read each
// step. A collider moves with its own object; the first collider on an
// object with a Rigidbody is that body's shape, other colliders of the body
// (more on the object, or on children) follow their transforms. Colliders of
// one body never touch each other. Two triggers, or a trigger and any
// collider, overlap without needing a Rigidbody.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace rookshot {

class GameObject;
class Rigidbody;
class Transform;

namespace detail {
class PhysicsScene;
struct ColliderState;
struct BodyState;
}  // namespace detail

// -- Colliders ---------------------------------------------------------------

class Collider : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Collider";
  static void Declare(TypeDecl<Collider>& d) {
    d.Base<Behaviour>().Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
  }
  Collider();
  ~Collider() override;

  // A trigger reports overlaps and never pushes anything.
  bool isTrigger = false;
  // Offset of the shape from the object's origin, in local space.
  Vector3 center = Vector3::Zero();

  // The Rigidbody on this object or the nearest parent, or null.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class detail::PhysicsScene;
  std::unique_ptr<detail::ColliderState> state_;
  detail::PhysicsScene* scene_ = nullptr;
  uint32_t serial_ = 0;  // first-enable order; orders hook delivery
};

class BoxCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  static void Declare(TypeDecl<BoxCollider>& d) { d.Base<Collider>().Field("size", &BoxCollider::size); }
  // Full extents in local space.
  Vector3 size = Vector3::One();
};

class SphereCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  static void Declare(TypeDecl<SphereCollider>& d) { d.Base<Collider>().Field("radius", &SphereCollider::radius); }
  // Scaled by the largest axis of the object's scale.
  float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  static void Declare(TypeDecl<CapsuleCollider>& d) {
    d.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }
  float radius = 0.5f;
  // End to end, caps included; never less than 2 * radius.
  float height = 2.0f;
  // Axis of the capsule: 0 = x, 1 = y, 2 = z.
  int direction = 1;
};

// Triangles of a mesh asset, for static scenery. On a dynamic body the
// convex hull of its vertices stands in.
class MeshCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "MeshCollider";
  static void Declare(TypeDecl<MeshCollider>& d) { d.Base<Collider>().Field("mesh", &MeshCollider::mesh); }
  AssetRef<Mesh> mesh;
};

// A height field over the object's local x/z plane, from the object's
// origin to (width, length). `heights` holds resolution x resolution samples
// in rows of constant z (heights[z * resolution + x]), in local units. A
// missing or wrongly sized array is a flat ground at height 0.
class TerrainCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "TerrainCollider";
  static void Declare(TypeDecl<TerrainCollider>& d) {
    d.Base<Collider>()
        .Field("width", &TerrainCollider::width)
        .Field("length", &TerrainCollider::length)
        .Field("resolution", &TerrainCollider::resolution)
        .Field("heights", &TerrainCollider::heights);
  }
  float width = 100.0f;
  float length = 100.0f;
  int resolution = 2;
  std::vector<float> heights;
};

// -- Rigid bodies ---------------------------------------------------------------

// A body the simulation moves. A kinematic body follows its transform and
// pushes dynamic ones; a dynamic body falls (useGravity), takes forces and
// impulses and writes its pose back to its transform after each step.
// Setting the transform of a dynamic body moves it there.
class Rigidbody final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Rigidbody";
  static void Declare(TypeDecl<Rigidbody>& d) {
    d.Base<Behaviour>()
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotation", &Rigidbody::freezeRotation);
  }
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1.0f;
  // Share of speed lost per second is 1 - e^-drag.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vector3& w);
  // Applied during the next step.
  void AddForce(const Vector3& force);
  // A change of momentum, at once.
  void AddImpulse(const Vector3& impulse);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class detail::PhysicsScene;
  std::unique_ptr<detail::BodyState> state_;
  detail::PhysicsScene* scene_ = nullptr;
  // Kept while the body is not in a physics world.
  Vector3 velocity_ = Vector3::Zero();
  Vector3 angularVelocity_ = Vector3::Zero();
  Vector3 force_ = Vector3::Zero();
};

// -- Hooks ---------------------------------------------------------------

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
  Ref<Collider> collider;
  Ref<GameObject> gameObject;
  Vector3 point;
  // Contact normal, pointing from the other collider toward this object.
  Vector3 normal;
  // This body's velocity minus the other's.
  Vector3 relativeVelocity;
};

// A behaviour that also derives from this hears when a collider leaves its
// object's trigger (or its own trigger leaves another collider).
class TriggerExitReceiver {
 public:
  virtual ~TriggerExitReceiver() = default;
  virtual void OnTriggerExit(Collider& other) = 0;
};

// -- Queries ---------------------------------------------------------------

struct RaycastHit {
  Ref<Collider> collider;
  Vector3 point;
  Vector3 normal;
  float distance = 0;

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

struct Physics {
  // Queries run on the current world's physics world, at the poses of the
  // last step (or of the last enable). Triggers count only when asked.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                      RaycastHit* hit = nullptr, bool includeTriggers = false);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = 1e30f, bool includeTriggers = false);
  // A sphere moved along the ray; the first collider it touches.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit = nullptr,
                         float maxDistance = 1e30f, bool includeTriggers = false);
  // Every collider a sphere of `radius` crosses moving from `from` to `to`,
  // each once, in order along the way (distance from `from`). A radius of 0
  // sweeps a ray.
  static std::vector<RaycastHit> SweepSphere(const Vector3& from, const Vector3& to, float radius,
                                             bool includeTriggers = true);

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
};

}  // namespace rookshot

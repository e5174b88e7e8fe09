// Position, rotation and scale of an object, and its place in the hierarchy.
// Every GameObject has exactly one Transform, its first component.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rookshot {

class Transform final : public Component {
 public:
  static constexpr const char* kTypeName = "Transform";
  static void Declare(TypeDecl<Transform>& d) { d.Base<Component>(); }

  // -- Hierarchy -------------------------------------------------------------
  Transform* parent() const { return parent_; }
  // Moves this object under `parent` (null: to the root). With
  // worldPositionStays the world position, rotation and scale are kept.
  // Refused (and logged) when `parent` is this object or one of its children.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A descendant by relative path ("Panel/Button"), active or not.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  // -- Local space -----------------------------------------------------------
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
  }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.Normalized();
    Touch();
  }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
  }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) {
    localRotation_ = Quaternion::Euler(e);
    Touch();
  }

  // -- World space -----------------------------------------------------------
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  // World scale, ignoring any skew from rotated, non-uniform parents.
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  // Turns the forward axis toward `target`, keeping `worldUp` as up.
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up()) { LookAt(target.position(), worldUp); }
  // Rotates by Euler angles, in local space (default) or world space.
  void Rotate(const Vector3& eulerAngles, bool worldSpace = false);
  void Translate(const Vector3& offset, bool worldSpace = false);

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }
  Matrix4x4 localToWorldMatrix() const;

  // -- Change stamps -----------------------------------------------------------
  // Every change of a local pose or a parent takes the next stamp, so a
  // system that caches a world pose (a collider's) can tell it is still good
  // without working the pose out again.
  static uint64_t LatestStamp() { return latestStamp_; }
  // Whether this transform or one above it changed after `stamp`.
  bool ChangedSince(uint64_t stamp) const;
  // While held, every change takes the one stamp taken when the hold began,
  // so poses may be set from several threads at once (each its own
  // transforms). Nothing may read LatestStamp meanwhile.
  static void HoldStamp(bool held) {
    if (held) ++latestStamp_;
    stampHeld_ = held;
  }
  // Moves on whenever an object changes parent.
  static uint64_t HierarchyStamp() { return hierarchyStamp_; }

 private:
  friend class World;
  void Touch() { stamp_ = stampHeld_ ? latestStamp_ : ++latestStamp_; }

  static inline uint64_t latestStamp_ = 0;
  static inline bool stampHeld_ = false;
  static inline uint64_t hierarchyStamp_ = 0;
  uint64_t stamp_ = 0;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_ = Vector3::Zero();
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
};

}  // namespace rookshot

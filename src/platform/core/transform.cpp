/*
 * Keeps a tree of transforms in which each node stores position, rotation and scale relative to
 * its parent. World values are not stored here: the getters work them out by recursing up through
 * parent_, and the world setters convert back into the parent's space before storing. Touch marks
 * a node as changed, and ChangedSince reads those marks up the chain.
 */
#include "platform/transform.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace rookshot {
namespace {

Vector3 Divide(const Vector3& v, const Vector3& by) {
  // A zero scale has no inverse, so that axis becomes 0 instead of infinity or NaN.
  auto safe = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safe(v.x, by.x), safe(v.y, by.y), safe(v.z, by.z)};
}

}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make every walk up parent_ endless.
  if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
    Log("SetParent: \"", gameObject().name(), "\" cannot go under itself or its own child");
    return;
  }
  // The world pose and scene must be read while the old parent is still linked, since they are
  // worked out through it.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  const int scene = gameObject().scene();

  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  ++hierarchyStamp_;
  Touch();
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  } else {
    gameObject().scene_ = scene;  // a new root stays in its scene
  }
  if (worldPositionStays) {
    // These convert through parent_, so the new link must already be in place. Under an unrotated,
    // unscaled parent at x = 5, world x = 7 becomes local x = 2. Without this block the local
    // values stay and the object moves with its new parent's frame.
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // World scale 6 under a parent of scale 2 gives local scale 3.
    localScale_ = parent_ == nullptr ? worldScale : Divide(worldScale, parent_->lossyScale());
  }
  gameObject().world().RefreshActive(gameObject());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Each '/' goes one level down, matching direct children only. The first child with the name is
// taken and there is no going back, so "a/b" fails if b sits under a second child called a. An
// empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t cut = path.find('/');
    const std::string_view name = path.substr(0, cut);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->gameObject().name() == name) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
  }
  return const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

// Checks the ancestors too, because moving a parent changes this world pose without touching this
// stamp_.
bool Transform::ChangedSince(uint64_t stamp) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t->stamp_ > stamp) return true;
  }
  return false;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  // Removed first, so the index counts places among the other siblings. Moving A to 2 in A, B, C
  // leaves B, C and then appends A. Indexes out of range go to the nearest end.
  std::erase(siblings, this);
  const auto at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

Vector3 Transform::position() const {
  return parent_ == nullptr ? localPosition_ : parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ == nullptr ? p : parent_->InverseTransformPoint(p);
  Touch();
}

Quaternion Transform::rotation() const {
  return parent_ == nullptr ? localRotation_ : parent_->rotation() * localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // Solves parent * local = q for local. Normalizing keeps rounding errors from building up over
  // repeated turns.
  localRotation_ = (parent_ == nullptr ? q : Quaternion::Inverse(parent_->rotation()) * q).Normalized();
  Touch();
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  return parent_ == nullptr ? localScale_ : Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 direction = target - position();
  if (direction.SqrMagnitude() == 0) return;  // nothing to face
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::Rotate(const Vector3& eulerAngles, bool worldSpace) {
  const Quaternion turn = Quaternion::Euler(eulerAngles);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // object's own axes.
    SetRotation(turn * rotation());
  } else {
    localRotation_ = (localRotation_ * turn).Normalized();
    Touch();
  }
}

void Transform::Translate(const Vector3& offset, bool worldSpace) {
  // The offset is added in world space either way, and SetPosition converts the sum back to local.
  SetPosition(position() + (worldSpace ? offset : TransformDirection(offset)));
}

// Scales, rotates, then shifts, and passes the result up to the parent. With scale 2, no rotation
// and position x = 10, local x = 1 becomes 12.
Vector3 Transform::TransformPoint(const Vector3& local) const {
  const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  return parent_ == nullptr ? inParent : parent_->TransformPoint(inParent);
}

// Undoes TransformPoint in reverse, starting from the root: 12 - 10 = 2, and 2 / 2 = 1. An axis
// with zero scale comes back as 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  const Vector3 inParent = parent_ == nullptr ? world : parent_->InverseTransformPoint(world);
  return Divide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // The parent's matrix goes on the left so that the local one acts on a point first.
  return parent_ == nullptr ? local : parent_->localToWorldMatrix() * local;
}

}  // namespace rookshot

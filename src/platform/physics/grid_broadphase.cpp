/*
 * Adapts the grid to the calls Bullet makes on a broadphase. Each proxy holds its grid handle, and
 * the grid entry's user pointer leads back to the proxy. Creating a proxy or changing its box puts
 * it in moved_, and calculateOverlappingPairs later consumes that list to update the pair cache.
 * Between those passes the cached pairs can lag behind the boxes, while ray and box queries read
 * the grid as it stands.
 */
#include "platform/physics/grid_broadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <utility>

namespace rookshot::detail {

GridBroadphase::GridBroadphase(float cell) : grid_(cell) {}

GridBroadphase::~GridBroadphase() = default;

GridBox GridBroadphase::BoxOf(const btVector3& lo, const btVector3& hi) {
  return {{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* /*dispatcher*/) {
  std::unique_ptr<Proxy> made;
  if (spare_.empty()) {
    made = std::make_unique<Proxy>();
  } else {
    made = std::move(spare_.back());
    spare_.pop_back();
  }
  // Bullet holds a bare pointer from here; destroyProxy takes ownership back into spare_.
  Proxy* p = made.release();
  p->m_clientObject = userPtr;
  p->m_collisionFilterGroup = collisionFilterGroup;
  p->m_collisionFilterMask = collisionFilterMask;
  // A reused proxy gets a fresh id too, as the pair cache hashes and orders proxies by id.
  p->m_uniqueId = nextId_++;
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  p->handle = grid_.Add(BoxOf(aabbMin, aabbMax), p);
  NoteMoved(*p);
  return p;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  pairs_.removeOverlappingPairsContainingProxy(p, dispatcher);
  grid_.Remove(p->handle);
  // Nulled, not erased: other proxies' movedAt values are positions in this list.
  if (p->movedAt >= 0) moved_[static_cast<size_t>(p->movedAt)] = nullptr;
  // movedAt must be cleared, or NoteMoved would skip the proxy when it is reused.
  p->handle = p->movedAt = -1;
  spare_.emplace_back(p);
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* /*dispatcher*/) {
  auto* p = static_cast<Proxy*>(proxy);
  if (p->m_aabbMin == aabbMin && p->m_aabbMax == aabbMax) return;
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  grid_.Move(p->handle, BoxOf(aabbMin, aabbMax));
  NoteMoved(*p);
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void GridBroadphase::NoteMoved(Proxy& p) {
  if (p.movedAt >= 0) return;
  p.movedAt = static_cast<int>(moved_.size());
  moved_.push_back(&p);
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
  const float from[3] = {rayFrom.x(), rayFrom.y(), rayFrom.z()};
  const float to[3] = {rayTo.x(), rayTo.y(), rayTo.z()};
  const float lo[3] = {aabbMin.x(), aabbMin.y(), aabbMin.z()};
  const float hi[3] = {aabbMax.x(), aabbMax.y(), aabbMax.z()};
  // The path test of Bullet's tree: a box grown by the moving box, against
  // the ray, within the callback's reach.
  grid_.AlongSegment(from, to, lo, hi, [&](int h) {
    auto* p = static_cast<Proxy*>(grid_.UserOf(h));
    // For a box from 4 to 6 on one axis and a mover reaching 0.5 each way, the ray is tested
    // against 3.5 to 6.5.
    const btVector3 bounds[2] = {p->m_aabbMin - aabbMax, p->m_aabbMax - aabbMin};
    btScalar tmin = 0;
    // m_lambda_max is read anew for each candidate, so a hit that shortens it in process rules out
    // boxes farther along.
    if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, 0,
                   rayCallback.m_lambda_max)) {
      rayCallback.process(p);
    }
  });
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  grid_.Overlapping(BoxOf(aabbMin, aabbMax), [&](int h) { callback.process(static_cast<Proxy*>(grid_.UserOf(h))); });
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (moved_.empty()) return;
  btBroadphasePairArray& pairs = pairs_.getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
    auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
    if ((a->movedAt >= 0 || b->movedAt >= 0) && !Overlap(grid_.BoxOf(a->handle), grid_.BoxOf(b->handle))) {
      // The last pair takes this place.
      pairs_.removeOverlappingPair(a, b, dispatcher);
    } else {
      ++i;
    }
  }
  for (Proxy* p : moved_) {
    if (p == nullptr) continue;
    // Pairs still in the cache turn up again here; adding one returns the existing pair.
    grid_.Overlapping(grid_.BoxOf(p->handle), [&](int h) {
      auto* other = static_cast<Proxy*>(grid_.UserOf(h));
      // A pair of two moved boxes is found by the one moved first.
      if (other == p || (other->movedAt >= 0 && other->movedAt < p->movedAt)) return;
      pairs_.addOverlappingPair(p, other);
    });
  }
  // Marks are reset only after the whole loop, because the test above compares them: with marks 0
  // and 3, the pair is added on 0's turn and skipped on 3's.
  for (Proxy* p : moved_) {
    if (p != nullptr) p->movedAt = -1;
  }
  moved_.clear();
}

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  GridBox box{};
  // Until a small box has been added, Bounds leaves box alone and the answer is a point at the
  // origin.
  if (!grid_.Bounds(box)) {
    aabbMin = aabbMax = btVector3(0, 0, 0);
    return;
  }
  aabbMin = btVector3(box.lo[0], box.lo[1], box.lo[2]);
  aabbMax = btVector3(box.hi[0], box.hi[1], box.hi[2]);
}

}  // namespace rookshot::detail

// Bullet's broadphase interface on a CellGrid. Bullet's tree broadphase
// moves a box that leaves its node between two trees, each insert a walk
// down a deep tree, all on one thread; with thousands of flying crows that
// was most of a step. Here a move is a cell change at most, and the pairs
// of the boxes moved since the last step are found once, in move order.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <memory>
#include <vector>

#include "platform/physics/cell_grid.h"

namespace rookshot::detail {

class GridBroadphase : public btBroadphaseInterface {
 public:
  explicit GridBroadphase(float cell);
  ~GridBroadphase() override;
  GridBroadphase(const GridBroadphase&) = delete;
  GridBroadphase& operator=(const GridBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // Drops the pairs of moved boxes that came apart, then adds the pairs
  // they now make.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  struct Proxy : btBroadphaseProxy {
    int handle = -1;
    int movedAt = -1;  // in moved_ until the next pair pass
  };

  static GridBox BoxOf(const btVector3& lo, const btVector3& hi);
  void NoteMoved(Proxy& p);

  CellGrid grid_;
  btHashedOverlappingPairCache pairs_;
  std::vector<std::unique_ptr<Proxy>> spare_;  // destroyed, for reuse
  std::vector<Proxy*> moved_;  // null where one was destroyed
  int nextId_ = 1;
};

}  // namespace rookshot::detail

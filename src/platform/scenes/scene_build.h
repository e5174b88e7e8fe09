// Turns a checked scene document into dormant objects, a slice at a time,
// then sets their fields once every object exists.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scenes/scene_doc.h"
#include "platform/world.h"

namespace rookshot::scenes {

class SceneBuild {
 public:
  SceneBuild(World& world, std::shared_ptr<const SceneDoc> doc, int scene);

  // Creates up to `budget` more objects; true once all exist.
  bool Create(size_t budget);
  // Sets every declared field; references point at the objects made here.
  void Bind();
  // Wakes the roots (Awake, OnEnable; Start next).
  void Wake();
  // Destroys what was made (an abandoned load).
  void Abandon();

  float CreatedFraction() const;
  std::vector<GameObject*> Roots() const;

 private:
  struct Pending {
    const ObjectDoc* doc;
    int parent;  // index into made_, -1 for a root
  };

  World& world_;
  std::shared_ptr<const SceneDoc> doc_;
  int scene_;
  std::vector<Pending> order_;  // depth first
  std::vector<Ref<GameObject>> made_;
  std::unordered_map<const ObjectDoc*, size_t> index_;
  std::vector<Ref<GameObject>> roots_;
};

}  // namespace rookshot::scenes

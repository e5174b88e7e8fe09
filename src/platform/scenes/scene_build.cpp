/*
 * Builds live objects from a scene document in two passes, so that references can point forwards
 * as well as backwards. The constructor flattens the object tree into a list with parents ahead of
 * children, and Create works through that list in slices, making dormant objects. Once Create
 * returns true, Bind fills in the fields, and Wake then starts the roots. The list and the made
 * objects share one index, which is how a document object is matched to its live one.
 */
#include "platform/scenes/scene_build.h"

namespace rookshot::scenes {
namespace {

// Depth first: A with children B and C, where B has child D, gives A, B, D, C with parents -1, 0,
// 1, 0.
void Flatten(const ObjectDoc& obj, int parent, std::vector<const ObjectDoc*>& docs, std::vector<int>& parents) {
  const int self = static_cast<int>(docs.size());
  docs.push_back(&obj);
  parents.push_back(parent);
  for (const auto& child : obj.children) Flatten(child, self, docs, parents);
}

}  // namespace

SceneBuild::SceneBuild(World& world, std::shared_ptr<const SceneDoc> doc, int scene)
    : world_(world), doc_(std::move(doc)), scene_(scene) {
  std::vector<const ObjectDoc*> docs;
  std::vector<int> parents;
  // Reads doc_ because the parameter has been moved from. The pointers collected here stay valid
  // because doc_ keeps the document alive.
  for (const auto& root : doc_->roots) Flatten(root, -1, docs, parents);
  order_.reserve(docs.size());
  for (size_t i = 0; i < docs.size(); ++i) {
    order_.push_back({docs[i], parents[i]});
    index_.emplace(docs[i], i);
  }
  made_.reserve(docs.size());
}

bool SceneBuild::Create(size_t budget) {
  while (budget-- > 0 && made_.size() < order_.size()) {
    // The count of objects made doubles as the cursor, so each call resumes where the last
    // stopped: five objects at a budget of 2 take three calls.
    const Pending& next = order_[made_.size()];
    const ObjectDoc& doc = *next.doc;
    Transform* parent = next.parent < 0 ? nullptr : &made_[static_cast<size_t>(next.parent)]->transform();
    GameObject& obj = world_.CreateGameObject(doc.name, parent, /*dormant=*/true);
    if (parent == nullptr) {
      world_.MoveToScene(obj, scene_);
      roots_.emplace_back(&obj);
    }
    obj.SetTag(doc.tag);
    obj.SetActive(doc.active);
    Transform& t = obj.transform();
    t.SetLocalPosition(doc.position);
    t.SetLocalRotation(doc.rotation);
    t.SetLocalScale(doc.scale);
    for (const ComponentDoc& c : doc.components) {
      Component& component = obj.AddComponent(*c.type);
      if (auto* b = dynamic_cast<Behaviour*>(&component)) b->SetEnabled(c.enabled);
    }
    made_.emplace_back(&obj);
  }
  return made_.size() == order_.size();
}

void SceneBuild::Bind() {
  for (size_t i = 0; i < order_.size(); ++i) {
    GameObject* obj = made_[i].Get();
    if (obj == nullptr) continue;
    const ObjectDoc& doc = *order_[i].doc;
    for (size_t c = 0; c < doc.components.size(); ++c) {
      // Slot 0 is skipped: documented components start at 1, in the order Create added them.
      Component& component = *obj->components()[c + 1];
      for (const FieldDoc& field : doc.components[c].fields) {
        // Patched as a copy, since the document is shared and const.
        FieldValue value = field.value;
        auto patch = [&](FieldValue& element, size_t k) {
          if (k >= field.targets.size() || field.targets[k].object == nullptr) return;
          const RefTarget& target = field.targets[k];
          GameObject* hit = made_[index_.at(target.object)].Get();
          if (hit == nullptr) return;
          // An object reference takes the object's id, a component reference that of the matching
          // component; if none matches, the element stays as read.
          if (field.info->type.kind == FieldKind::kObjectRef) {
            element.ref = hit->Id();
          } else if (Component* part = hit->GetComponent(*target.component)) {
            element.ref = part->Id();
          }
        };
        if (field.info->type.isArray) {
          for (size_t k = 0; k < value.items.size(); ++k) patch(value.items[k], k);
        } else {
          patch(value, 0);
        }
        field.info->assign(component, value);
      }
    }
  }
}

std::vector<GameObject*> SceneBuild::Roots() const {
  std::vector<GameObject*> live;
  for (const auto& root : roots_) {
    if (GameObject* obj = root.Get()) live.push_back(obj);
  }
  return live;
}

void SceneBuild::Wake() { world_.Awaken(Roots()); }

void SceneBuild::Abandon() {
  // Roots() returns a separate list, so destroying objects doesn't disturb the loop.
  for (GameObject* root : Roots()) world_.DestroyImmediate(*root);
  roots_.clear();
}

float SceneBuild::CreatedFraction() const {
  // An empty scene counts as complete, which also avoids dividing zero by zero.
  return order_.empty() ? 1.0f : static_cast<float>(made_.size()) / static_cast<float>(order_.size());
}

}  // namespace rookshot::scenes

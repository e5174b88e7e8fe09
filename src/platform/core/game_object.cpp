/*
 * Delivers named messages to components, looks components up by type and passes object searches to
 * the current world. The SendMessage and BroadcastMessage overloads wrap their argument in a
 * MethodArg and meet in Message, which first collects the receivers and then calls each one or
 * starts its routine.
 */
#include "platform/game_object.h"

#include "platform/log.h"
#include "platform/world.h"

namespace rookshot {

int GameObject::scene() const {
  // The root decides: a child's own scene_ is not consulted, so it may differ from the result.
  const Transform* t = transform_;
  while (t->parent() != nullptr) t = t->parent();
  return t->gameObject().scene_;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_) {
    if (!c->destroyed_ && c->Type().IsA(type)) return c.get();
  }
  return nullptr;
}

void GameObject::Message(std::string_view method, const MethodArg& arg, SendMessageOptions options, bool broadcast) {
  // Gather first: a receiver may add, remove or deactivate objects.
  std::vector<Ref<Component>> receivers;
  // An explicit stack gives a depth-first walk. The object the message starts from is taken even
  // when inactive; the active test applies to children.
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* obj = stack.back();
    stack.pop_back();
    for (const auto& c : obj->components_) {
      if (!c->destroyed_ && c->Type().FindMethod(method) != nullptr) receivers.emplace_back(c.get());
    }
    if (!broadcast) break;
    const auto& children = obj->transform_->children();
    // Pushed in reverse so that the first child is popped first: with children A and B, the whole
    // of A's subtree comes before B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if ((*it)->gameObject().activeInHierarchy_) stack.push_back(&(*it)->gameObject());
    }
  }
  const char* verb = broadcast ? "BroadcastMessage" : "SendMessage";
  if (receivers.empty()) {
    if (options == SendMessageOptions::kRequireReceiver) Log(verb, " ", method, " has no receiver!");
    return;
  }
  for (const auto& ref : receivers) {
    Component* c = ref.Get();
    // An earlier receiver may have destroyed this one since it was gathered.
    if (c == nullptr) continue;
    // Can be dereferenced unchecked because gathering kept just the components whose type has this
    // method.
    const MethodInfo& info = *c->Type().FindMethod(method);
    // A mismatch skips this receiver and the rest still get the message.
    if (!info.Accepts(arg.kind)) {
      Log(verb, " ", method, ": ", c->Type().Name(), ".", method, " takes an argument of another kind");
      continue;
    }
    if (info.isRoutine) {
      // Routines belong to a Behaviour, hence the cast; the info goes along so the world knows
      // which method the routine came from.
      if (auto* b = dynamic_cast<Behaviour*>(c)) world_->StartRoutine(*b, info.make(*c, arg), &info);
      continue;
    }
    info.call(*c, arg);
  }
}

void GameObject::SendMessage(std::string_view method, SendMessageOptions options) {
  Message(method, MethodArg::None(), options, false);
}
void GameObject::SendMessage(std::string_view method, int value, SendMessageOptions options) {
  Message(method, MethodArg::Int(value), options, false);
}
void GameObject::SendMessage(std::string_view method, std::string_view value, SendMessageOptions options) {
  Message(method, MethodArg::String(value), options, false);
}
void GameObject::BroadcastMessage(std::string_view method, SendMessageOptions options) {
  Message(method, MethodArg::None(), options, true);
}
void GameObject::BroadcastMessage(std::string_view method, int value, SendMessageOptions options) {
  Message(method, MethodArg::Int(value), options, true);
}
void GameObject::BroadcastMessage(std::string_view method, std::string_view value, SendMessageOptions options) {
  Message(method, MethodArg::String(value), options, true);
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return World::Current().FindGameObjectsWithTag(tag);
}

}  // namespace rookshot

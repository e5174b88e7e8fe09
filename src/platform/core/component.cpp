/*
 * Forwards a component's calls to the game object that owns it and to that object's world, which
 * do the work. Component needs just gameObject_; Behaviour goes on to gameObject_->world() and
 * passes itself along, so the world knows whose calls and routines are meant. gameObject_ is used
 * without a null check and must be set before any of these methods run.
 */
#include "platform/component.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace rookshot {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SendMessage(std::string_view method, SendMessageOptions options) const {
  gameObject_->SendMessage(method, options);
}
void Component::SendMessage(std::string_view method, int value, SendMessageOptions options) const {
  gameObject_->SendMessage(method, value, options);
}
void Component::SendMessage(std::string_view method, std::string_view value, SendMessageOptions options) const {
  gameObject_->SendMessage(method, value, options);
}

void Behaviour::Invoke(std::string_view method, float delay) {
  // The -1 differs from the 0 that InvokeRepeating sends for a bad interval, so the world can tell
  // the two apart.
  gameObject_->world().Invoke(*this, method, delay, -1);
}

// An interval of 0.5 goes through unchanged, while -1 becomes 0; sent raw it would look like the
// single call made by Invoke.
void Behaviour::InvokeRepeating(std::string_view method, float firstDelay, float interval) {
  // A non-positive interval is reported by the world, not scheduled.
  gameObject_->world().Invoke(*this, method, firstDelay, interval > 0 ? interval : 0);
}

void Behaviour::CancelInvoke() { gameObject_->world().CancelInvoke(*this, {}); }

void Behaviour::CancelInvoke(std::string_view method) {
  // With an empty name this would be the same request as CancelInvoke() and reach beyond one
  // method.
  if (!method.empty()) gameObject_->world().CancelInvoke(*this, method);
}

bool Behaviour::IsInvoking() const { return gameObject_->world().IsInvoking(*this, {}); }

bool Behaviour::IsInvoking(std::string_view method) const {
  return !method.empty() && gameObject_->world().IsInvoking(*this, method);
}

RoutineHandle Behaviour::StartCoroutine(Coroutine routine) {
  // GameObject::Message passes the method's info here; a routine handed over as an object has
  // none.
  return gameObject_->world().StartRoutine(*this, std::move(routine), nullptr);
}

RoutineHandle Behaviour::StartCoroutine(std::string_view method) { return StartNamed(method, MethodArg::None()); }

RoutineHandle Behaviour::StartCoroutine(std::string_view method, int value) {
  return StartNamed(method, MethodArg::Int(value));
}

RoutineHandle Behaviour::StartCoroutine(std::string_view method, std::string_view value) {
  return StartNamed(method, MethodArg::String(value));
}

RoutineHandle Behaviour::StartNamed(std::string_view method, const MethodArg& arg) {
  return gameObject_->world().StartRoutine(*this, method, arg);
}

void Behaviour::StopCoroutine(std::string_view method) {
  // An empty name would make this the same request as StopAllCoroutines.
  if (!method.empty()) gameObject_->world().StopRoutines(*this, method);
}

void Behaviour::StopCoroutine(RoutineHandle routine) { gameObject_->world().StopRoutine(routine); }

void Behaviour::StopAllCoroutines() { gameObject_->world().StopRoutines(*this, {}); }

}  // namespace rookshot

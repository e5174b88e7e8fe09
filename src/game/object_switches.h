// Screens and panels are switched by activating objects; a reference the
// scene left empty is skipped.
#pragma once

#include "platform/game_object.h"

namespace rookshot {

inline void Show(const Ref<GameObject>& object, bool active) {
  if (GameObject* obj = object.Get()) obj->SetActive(active);
}

// Open by the object's own flag, whatever its parents say.
inline bool IsOpen(const Ref<GameObject>& object) {
  const GameObject* obj = object.Get();
  return obj != nullptr && obj->activeSelf();
}

}  // namespace rookshot

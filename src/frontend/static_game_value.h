// Loads the unlock progress once, when created, and keeps it for the run on
// an object that survives scene loads. PrefDel wipes the whole store first.
#pragma once

#include "platform/component.h"

namespace rookshot {

class staticGameValue final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "staticGameValue";
  static void Declare(TypeDecl<staticGameValue>& d);

  // The highest unlocked level, 1 to 6; mirrors "UnlockLevel".
  static inline int UnlockLevel = 1;

  bool PrefDel = false;

  void Awake() override;
};

}  // namespace rookshot

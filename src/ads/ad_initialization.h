// Puts the banner at the top of the screen on phones; it must be created
// before the ads SDK finishes initialising.
#pragma once

#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

class AdInitialization final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AdInitialization";
  static void Declare(TypeDecl<AdInitialization>& d);

  // The last one created.
  static inline Ref<AdInitialization> instance;

  void Awake() override;

 private:
  static inline bool once = false;
};

}  // namespace rookshot

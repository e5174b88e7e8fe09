// The help text of the older level scenes, with the bullet-time preset of
// the action camera after it; F steps through the presets.
#pragma once

#include <string>

#include "platform/component.h"

namespace rookshot {

class HowTo final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "HowTo";
  static void Declare(TypeDecl<HowTo>& d);

  static const char kHelpText[];
  static constexpr const char* kRandomPresets = "Random Presets";

  std::string presetname = kRandomPresets;

  void OnGUI() override;
};

}  // namespace rookshot

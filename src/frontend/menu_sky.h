// Puts a sky over the menu backdrop when the scene opens with none: on a
// first launch no level has picked one yet, and a bare clear colour behind
// the ruins looks unfinished. A sky a level already chose is left alone.
#pragma once

#include "platform/assets.h"
#include "platform/component.h"

namespace rookshot {

class MenuSky final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MenuSky";
  static void Declare(TypeDecl<MenuSky>& d);

  AssetRef<Material> sky;

  void Start() override;
};

}  // namespace rookshot

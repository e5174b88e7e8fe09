// The older end screen: a title, a button back to the menu scene and a quit
// button.
#pragma once

#include "platform/assets.h"
#include "platform/component.h"

namespace rookshot {

class GameEnd final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "GameEnd";
  static void Declare(TypeDecl<GameEnd>& d);

  AssetRef<Texture> texture;
  AssetRef<Texture> menu;
  AssetRef<Texture> quite;

  void OnGUI() override;
};

}  // namespace rookshot

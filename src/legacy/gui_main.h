// The older menu: a title, a play button to the level picker, the developer
// page, a sound toggle that mutes the score overlay's source, and a quit box
// opened by the back key. Its look comes from the custom styles of its skin.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/gui.h"

namespace rookshot {

class guimain final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "guimain";
  static void Declare(TypeDecl<guimain>& d);

  // The older screens' sound flag: 1 on, 0 off. Set to 1 whenever a menu starts.
  static inline int soundcheck = 0;
  // The https address of the game's developer page (a setting).
  static inline std::string developerPage;

  // Custom styles of ourSkin the menu draws with.
  enum Style {
    kPlayStyle = 1,
    kDeveloperPageStyle = 3,
    kSoundOnStyle = 4,
    kSoundOffStyle = 5,
    kQuitStyle = 6,
    kMenuStyle = 7
  };

  AssetRef<Texture> texture;
  AssetRef<Texture> exitbox;
  AssetRef<GUISkin> ourSkin;
  int statecheck = 0;  // 0 main buttons, 1 quit box

  // The busy indicator, large style.
  void Load();

  void Start() override;
  void OnGUI() override;

 private:
  static void SetOverlayMuted(bool muted);
};

}  // namespace rookshot

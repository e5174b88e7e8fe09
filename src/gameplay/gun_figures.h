// The six guns of the store as they shoot, and the equipped kit as it
// reaches the player's rig when a level of the main game starts.
//
// One table holds each gun's five ratings (the stars the store shows:
// damage, range, accuracy, maximum zoom, reload) and its magazine; every
// figure in play is worked out from them, so the stars say what the gun does:
//   damage    the round's calibre: how wide it strikes (a near miss by a few
//             centimetres still takes the crow) and how hard it kicks
//   range     muzzle speed and drop
//   accuracy  sway
//   max zoom  how many scope steps and how narrow the last one is
//   reload    reload and bolt time
// Gun 0 with its stars 2, 2, 2, 1, 4 shoots as the first rifle always did.
//
// Armour: the equipped vest, when owned, lets the player hold the breath
// longer and steadier (a braced chest). Health kits and the ammunition total
// stay the store's own counts: nothing shoots back, and a count of rounds
// that could run dry would block play.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/type_info.h"

namespace rookshot {

class GameObject;
class Gun;

struct GunRatings {
  std::array<int, 5> stars;  // damage, range, accuracy, max zoom, reload; 1 to 5
  int magazineSize;
};

// Index = the store's weapon index ("GunEquipped", "Gun<i>Bought").
inline constexpr std::array<GunRatings, 6> kGunRatings{{
    {{2, 2, 2, 1, 4}, 5},  // Field Carbine
    {{3, 3, 3, 2, 3}, 5},
    {{3, 4, 4, 3, 3}, 6},
    {{4, 5, 4, 5, 2}, 4},
    {{5, 2, 3, 2, 5}, 8},  // Thornback Brush Gun: hard-hitting and quick, short reach
    {{5, 5, 5, 5, 3}, 6},
}};

struct GunFigures {
  float bulletRadius = 0;
  float recoil = 0;
  float muzzleSpeed = 0;
  float gravityScale = 0;
  float sway = 0;
  std::vector<float> zoomFov;  // degrees, widest step first
  float reloadSeconds = 0;
  float boltSeconds = 0;
  int magazineSize = 0;

  // Out-of-range indices read as gun 0.
  static GunFigures Of(int gun);
  // Onto a kit gun, with a full magazine.
  void ApplyTo(Gun& gun) const;
};

// What the equipped vest gives the breath hold.
struct ArmourFigures {
  float breathSeconds = 4;
  float breathSway = 0.15f;
  // -1 (none, or not owned) .. 3.
  static ArmourFigures Of(int armour);
};

// The guns the player owns, by store index, in order; gun 0 always.
std::vector<int> OwnedGuns();
// The equipped gun when it is owned, else gun 0.
int EquippedGunIndex();
// The equipped armour when it is owned, else -1.
int EquippedArmourIndex();

// Puts the equipped kit on the rig's handler: only the owned guns are in its
// list (so the gun-change key skips the others), each with its figures, the
// equipped one in hand; the breath from the armour. A rig whose handler lists
// fewer guns than the store sells keeps them as they are.
void EquipRig(GameObject& rig);

// On the rig: the gun in hand and its figures, for a look from drive scripts
// and the HUD. Follows the handler every frame.
class EquippedGun final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "EquippedGun";
  static void Declare(TypeDecl<EquippedGun>& d);

  int gunIndex = 0;  // store index of the gun in hand
  int ownedGuns = 0;
  int armourIndex = -1;
  float bulletRadius = 0;
  float muzzleSpeed = 0;
  float gravityScale = 0;
  float sway = 0;
  int zoomSteps = 0;
  float maxZoomFov = 0;
  float reloadSeconds = 0;
  float boltSeconds = 0;
  int magazineSize = 0;
  float breathSeconds = 0;
  // Store index of each gun in the handler's list (EquipRig fills it).
  std::vector<int> owned;

  void Update() override;
};

}  // namespace rookshot

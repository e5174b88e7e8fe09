/*
 * Turns store ratings and purchases into the figures the rig plays with. GunFigures::Of and
 * ArmourFigures::Of compute numbers from an item's index, the owned and equipped lookups read the
 * prefs, and EquipRig puts the results onto the rig. Two numberings are in use: a gun's index in
 * kGunRatings, and its position in the handler's list of owned guns. EquippedGun reads the live
 * handler back on each update and turns the position into the index again.
 */
#include "gameplay/gun_figures.h"

#include <algorithm>
#include <cmath>

#include "game/store_keys.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/prefs.h"

namespace rookshot {
namespace {

// Valid armour is 0 to 3; any other index gets the default figures.
constexpr int kArmourItems = 4;

bool Owned(const char* stem, int index) {
  return Prefs::GetString(store::ItemKey(stem, index, store::kBought)) == store::kTrue;
}

}  // namespace

GunFigures GunFigures::Of(int gun) {
  if (gun < 0 || gun >= static_cast<int>(kGunRatings.size())) gun = 0;
  const GunRatings& r = kGunRatings[static_cast<size_t>(gun)];
  const auto star = [&r](int row) { return static_cast<float>(r.stars[static_cast<size_t>(row)]); };
  GunFigures f;
  // Row 0 trades bullet width against recoil: one star gives 0.02 and 2, five give 0.06 and 4.
  f.bulletRadius = 0.01f + 0.01f * star(0);
  f.recoil = 1.5f + 0.5f * star(0);
  // Three stars give a speed of 480 and a gravity scale of 0.85, so a better rating flies faster
  // and drops less.
  f.muzzleSpeed = 300 + 60 * star(1);
  f.gravityScale = 1.3f - 0.15f * star(1);
  f.sway = 0.35f - 0.05f * star(2);
  // From 24 degrees down to the narrowest, evenly in ratio: one star is the
  // old 24 / 12 / 6, five stars seven steps down to 2.
  const int steps = 2 + r.stars[3];
  // Three stars give five steps down to 6 / 2 = 3: about 24, 14.3, 8.5, 5 and 3.
  const float narrowest = 6 / (1 + 0.5f * (star(3) - 1));
  for (int i = 0; i < steps; ++i) {
    f.zoomFov.push_back(24 * std::pow(narrowest / 24, static_cast<float>(i) / static_cast<float>(steps - 1)));
  }
  f.reloadSeconds = 3.4f - 0.3f * star(4);
  f.boltSeconds = 1.3f - 0.1f * star(4);
  f.magazineSize = r.magazineSize;
  return f;
}

void GunFigures::ApplyTo(Gun& gun) const {
  gun.bulletRadius = bulletRadius;
  gun.recoil = recoil;
  gun.muzzleSpeed = muzzleSpeed;
  gun.gravityScale = gravityScale;
  gun.sway = sway;
  gun.zoomFov = zoomFov;
  gun.reloadSeconds = reloadSeconds;
  gun.boltSeconds = boltSeconds;
  gun.magazineSize = magazineSize;
  // Refills the gun too, so applying the figures in mid-run would reset its ammo.
  gun.ammo = magazineSize;
}

ArmourFigures ArmourFigures::Of(int armour) {
  ArmourFigures f;
  if (armour < 0 || armour >= kArmourItems) return f;
  // Armour 0 is tier 1, with 5 s and a sway of 0.125; armour 3 is tier 4, with 8 s and 0.05.
  const float tier = static_cast<float>(armour + 1);
  f.breathSeconds = 4 + tier;
  f.breathSway = 0.15f - 0.025f * tier;
  return f;
}

std::vector<int> OwnedGuns() {
  // Gun 0 needs no purchase, so the list is never empty; bought guns follow in rising order.
  std::vector<int> owned{0};
  for (int i = 1; i < static_cast<int>(kGunRatings.size()); ++i) {
    if (Owned(store::kGun, i)) owned.push_back(i);
  }
  return owned;
}

int EquippedGunIndex() {
  const int equipped = Prefs::GetInt(store::kGunEquipped);
  // An equipped gun that isn't owned falls back to 0, so the result can be found in the OwnedGuns
  // list.
  if (equipped <= 0 || equipped >= static_cast<int>(kGunRatings.size()) || !Owned(store::kGun, equipped)) return 0;
  return equipped;
}

int EquippedArmourIndex() {
  // Absent reads 0 here, but the store writes 10 (none) before anything is
  // bought, and armour 0 counts only once owned.
  const int equipped = Prefs::GetInt(store::kArmourEquipped);
  if (equipped < 0 || equipped >= kArmourItems || !Owned(store::kArmour, equipped)) return -1;
  return equipped;
}

void EquipRig(GameObject& rig) {
  auto* handler = rig.GetComponentInChildren<GunHandler>(true);
  if (handler == nullptr) return;
  const std::vector<Gun*> all = rig.GetComponentsInChildren<Gun>(true);
  // Guns are paired with ratings by position, so with too few of them the rig is left as it was.
  if (all.size() < kGunRatings.size()) return;
  const std::vector<int> owned = OwnedGuns();
  const int equipped = EquippedGunIndex();
  handler->guns.clear();
  for (size_t i = 0; i < kGunRatings.size(); ++i) {
    GunFigures::Of(static_cast<int>(i)).ApplyTo(*all[i]);
    all[i]->gameObject().SetActive(false);
  }
  for (int i : owned) handler->guns.emplace_back(all[static_cast<size_t>(i)]);
  const ArmourFigures armour = ArmourFigures::Of(EquippedArmourIndex());
  handler->breathSeconds = armour.breathSeconds;
  handler->breathSway = armour.breathSway;
  // Off the list first, so the switch below always runs and shows the gun.
  handler->current = -1;
  // ChangeGunTo gets a position in the owned list: with guns 0 and 2 owned and 2 equipped, that is
  // 1.
  handler->ChangeGunTo(static_cast<int>(std::find(owned.begin(), owned.end(), equipped) - owned.begin()));
  if (auto* shown = rig.GetComponentInChildren<EquippedGun>(true)) {
    // Set before the Update call, which looks the gun's index up in this list; calling it here
    // fills the figures at once.
    shown->owned = owned;
    shown->armourIndex = EquippedArmourIndex();
    shown->Update();
  }
}

void EquippedGun::Declare(TypeDecl<EquippedGun>& d) {
  d.Base<Behaviour>()
      .Field("gunIndex", &EquippedGun::gunIndex)
      .Field("ownedGuns", &EquippedGun::ownedGuns)
      .Field("armourIndex", &EquippedGun::armourIndex)
      .Field("bulletRadius", &EquippedGun::bulletRadius)
      .Field("muzzleSpeed", &EquippedGun::muzzleSpeed)
      .Field("gravityScale", &EquippedGun::gravityScale)
      .Field("sway", &EquippedGun::sway)
      .Field("zoomSteps", &EquippedGun::zoomSteps)
      .Field("maxZoomFov", &EquippedGun::maxZoomFov)
      .Field("reloadSeconds", &EquippedGun::reloadSeconds)
      .Field("boltSeconds", &EquippedGun::boltSeconds)
      .Field("magazineSize", &EquippedGun::magazineSize)
      .Field("breathSeconds", &EquippedGun::breathSeconds);
}

void EquippedGun::Update() {
  const auto* handler = gameObject().GetComponentInChildren<GunHandler>(true);
  if (handler == nullptr) return;
  ownedGuns = static_cast<int>(handler->guns.size());
  breathSeconds = handler->breathSeconds;
  // current can be -1 or lie past this list; gunIndex then keeps its last value.
  if (handler->current >= 0 && handler->current < static_cast<int>(owned.size())) {
    gunIndex = owned[static_cast<size_t>(handler->current)];
  }
  const Gun* gun = handler->CurrentGun();
  if (gun == nullptr) return;
  bulletRadius = gun->bulletRadius;
  muzzleSpeed = gun->muzzleSpeed;
  gravityScale = gun->gravityScale;
  sway = gun->sway;
  zoomSteps = static_cast<int>(gun->zoomFov.size());
  // The steps run from wide to narrow, so the last one is the strongest zoom.
  maxZoomFov = gun->zoomFov.empty() ? 0 : gun->zoomFov.back();
  reloadSeconds = gun->reloadSeconds;
  boltSeconds = gun->boltSeconds;
  magazineSize = gun->magazineSize;
}

}  // namespace rookshot

// The six rifles the store sells, one design each (barrel, stock, scope,
// magazine, bipod, brake), as the player holds them and as the store shows
// them. Needs the atlas registered first.
//
//   rifle_model_<i>            muzzle along +z, origin at the trigger; the
//   rifle_model_<i>_magazine   magazine hangs from its own origin (the
//                              "reload" clip moves it); the bolt is the
//                              shared "rifle_bolt"
//   store_rifle_<i>            the whole rifle, muzzle along +x, for a card
#pragma once

namespace rookshot::content {

inline constexpr int kRifleDesigns = 6;

void RegisterRifles();

}  // namespace rookshot::content

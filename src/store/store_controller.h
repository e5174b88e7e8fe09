// The store scene: five categories of items (weapons, armour, health kits,
// bullet packs, coin packs), one item of the category on show at a time,
// paging with a plane animation, buying from the cash balance, equipping one
// weapon and one armour item, and coin packs bought through the payment
// provider. Every piece of state lives in the preferences store
// (game/store_keys.h).
//
// Index
//   - Category table: one row a category (fields, keys, tab, selector place);
//     the per-category methods below are one shared step each behind it
//   - Catalogue and item display: Change*, *PurchasedOrNot, Check*EquippedorNot, forget*Purchased
//   - Screen: Start, Update, the tabs, the carousel, the click, leaving
//   - Purchases: buyButtonPressed, Buy, SelectBtnClicked, the dialogue
//   - Coin packs: BuyCoins and the payment results
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

struct PaymentResult;

class StoreController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StoreController";
  static void Declare(TypeDecl<StoreController>& d);

  // -- Catalogue: one row of arrays per category, indexed by its counter ------
  std::vector<AssetRef<Texture>> gunsTexture, armourTexture, healthKitTexture, bulletsTexture, coinsTexture;
  Ref<GameObject> gunPlaneGO, armourPlaneGO, healthKitPlaneGO, bulletsPlaneGO, coinsPlaneGO;
  std::vector<Ref<GameObject>> Weapons3D_GO, Armours3D_GO, HealthKits3D_GO, BulletsPack3D_GO, CoinsPack3D_GO;
  std::vector<int> priceOfGunItems, priceOfArmourItems, priceOfHealthKitItems, priceOfBulletsItems, priceOfCoinsItems;
  std::vector<std::string> gunsNames;
  std::vector<std::string> armourNames, armourDetailText, armourChineseDetailText;
  std::vector<std::string> healthKitNames, healthChineseKitNames, healthKitDetailText, healthChineseKitDetailText;
  std::vector<std::string> bulletsNames, bulletsChineseNames, bulletsDetailText, bulletsChineseDetailText;
  std::vector<std::string> coinsNames, coinsChineseNames, coinsDetailText, coinsChineseDetailText;

  // -- Display objects ------------------------------------------------------------
  Ref<GameObject> priceImage, coinsTex, cashTex, buyBtn, lockGO;
  // Badges, each with an AnimatorSwitch that plays when switched on.
  Ref<GameObject> purchasedTag, EquippedTag, newPurchasedTag;
  Ref<Text> priceTag, nameText, detailText;

  // -- Weapon ratings -----------------------------------------------------------
  // Only its length counts: the number of rating rows lit.
  std::vector<Ref<GameObject>> GunSpecsTotal;
  std::vector<Ref<GameObject>> starsOfDamage, starsOfRange, starsOfAccuracy, starsOfMaxZoom, starsOfReload;
  std::vector<int> Gun0SpecStars, Gun1SpecStars, Gun2SpecStars, Gun3SpecStars, Gun4SpecStars, Gun5SpecStars,
      Gun6SpecStars, Gun7SpecStars, Gun8SpecStars, Gun9SpecStars;

  // -- Screen ---------------------------------------------------------------------
  Ref<GameObject> weaponsTabGO, armourTabGO, healthKitTabGO, bulletTabGO, coinsTabGO;
  Ref<GameObject> weaponsTabGOSelected, armourTabGOSelected, healthKitTabGOSelected, bulletTabGOSelected,
      coinsTabGOSelected;
  Ref<GameObject> SelectorGO;
  Ref<Text> totalCashText, accountBullets, accountHealthKits;
  Ref<GameObject> buyDialogue, fadeIngameobject, fadeOutgameobject, BGmusic;
  AssetRef<AudioClip> buttonClick;

  // -- Purchases ------------------------------------------------------------------
  std::vector<int> giveHealthKits, giveBullets;
  // Coins a paid coin pack adds to "TotalCash".
  std::vector<int> giveCoins;
  // Says how a coin-pack payment ended.
  Ref<GameObject> paymentResultGO;
  Ref<Text> paymentResultText;

  // -- Working state ----------------------------------------------------------------
  bool isWeaponSelected = false, isArmourSelected = false, isHealthKitSelected = false, isBulletsSelected = false,
       isCoinsSelected = false;
  int gunCounter = 0, armourCounter = 0, healthKitCounter = 0, bulletsCounter = 0, coinsCounter = 0;
  // Target anchored y of the selector.
  float selectorYpos = 215;

  // -- Item display ---------------------------------------------------------------
  void ChangeGun();
  void ChangeArmour();
  void ChangeHealthKit();
  void ChangeBullets();
  void ChangeCoins();
  void GunPurchasedOrNot();
  void ArmourPurchasedOrNot();
  void HealthKitPurchasedOrNot();
  void BulletsPurchasedOrNot();
  void CoinsPurchasedOrNot();
  void CheckGunEquippedorNot();
  void CheckArmourEquippedorNot();
  void forgetHealthKitPurchased();
  void forgetBulletsPurchased();
  void forgetCoinsPurchased();

  // -- Screen ---------------------------------------------------------------------
  void WeaponsClicked();
  void ArmourClicked();
  void HealthKitClicked();
  void BulletsClicked();
  void CoinsClicked();
  void PreviousGun();
  void NextGun();
  void BackToMainMenu();
  void LevelSelectionLoad();
  void clickSound();
  void playMoveAnimation();

  // -- Purchases ------------------------------------------------------------------
  void buyButtonPressed();
  void SelectBtnClicked();
  void cancelClicked();
  void GetCoinsClicked();
  // Closes the coin-pack payment message.
  void paymentResultClosed();

  // True while a carousel move waits for its display: the labels still show
  // the item before the move.
  bool DisplayPending() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnFader();
  void OffFader();
  void LoadSelection();

  void BuyCoins();
  void notEnoughCash();

  // -- Category table (store_controller.cpp) ----------------------------------------
  enum : int { kWeapons, kArmourItems, kHealthKits, kBulletPacks, kCoinPacks };
  static constexpr int kCategories = 5;
  struct Category;
  std::array<Category, kCategories> Categories();
  static std::string PriceText(const Category& c);
  // The steps every category shares, behind the per-category names above.
  void ShowItem(int category);
  void ShowGunStars();
  void ShowBought(int category);
  void ShowEquipped(int category);
  void Forget(int category);
  void OpenTab(int category);
  void PackTab(int category);
  void Buy(int category);
  // One category flag true and its tab objects shown.
  void SelectCategory(int category);

  // The displays scheduled by a move that have not run yet are dropped.
  void CancelPendingDisplay();
  // Buy and equip disabled (hold) or enabled again.
  void HoldItemControls(bool hold);
  // Per-item "Equipped" keys written from the two equipped indices.
  void MirrorEquipped(const char* stem, const char* indexKey, size_t count) const;
  void ShowCoinPrice(bool forSale);
  const std::vector<int>* StarTable(int weapon) const;
  // Runs on the main loop: grants a paid order once, saves, then says so.
  void OnPaymentResult(const PaymentResult& result);
  void ShowPaymentMessage(const std::string& english, const std::string& chinese);
};

}  // namespace rookshot

#include "store/store_controller.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "ads/ads_manager.h"
#include "game/object_switches.h"
#include "game/prefs_keys.h"
#include "game/store_keys.h"
#include "platform/anim.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/payment.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace rookshot {
namespace {

using namespace store;

constexpr char kMoveClip[] = "StoreGunSelectionAnimation";
constexpr char kMainMenuScene[] = "MainMenu_New";
constexpr char kLevelSelectionScene[] = "Kestrelvale_LevelSelection";
// An arrow press changes the counter at once but the labels only after this delay.
// buyButtonPressed and SelectBtnClicked do nothing in between.
constexpr float kDisplayDelay = 0.2f;
constexpr float kMoveSpeed = 2;
// The method a move invokes to draw the new item, in category order.
constexpr std::array<const char*, 5> kDisplays{"ChangeGun", "ChangeArmour", "ChangeHealthKit", "ChangeBullets",
                                               "ChangeCoins"};
// The pack number follows this prefix, so "rookshot.coins.3" is pack 3. BuyCoins builds such ids
// and CoinsPack reads them back.
constexpr char kCoinsProduct[] = "rookshot.coins.";

// The store never trusts its arrays to match: an index past the end shows
// nothing rather than reading out of bounds.
template <typename T>
const T* At(const std::vector<T>& items, int index) {
  // The pointer leads into the vector itself, so it holds only while the vector is unchanged. The
  // sign is tested before the cast, since a negative index would turn into a huge unsigned one.
  return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
}

// An index without an entry reads as 0. BuyPack also uses this for pack sizes, where a missing
// size adds nothing to the stock.
int PriceAt(const std::vector<int>& prices, int index) {
  const int* price = At(prices, index);
  return price != nullptr ? *price : 0;
}

// A scene may leave a label unset; the text is then simply not shown.
void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.Get()) t->text = text;
}

// With no text at the index the label keeps what it showed before, which may belong to another
// item.
void SetTextAt(const Ref<Text>& label, const std::vector<std::string>& texts, int index) {
  if (const std::string* text = At(texts, index)) SetText(label, *text);
}

// A badge's animator plays its animation when switched on.
void Animator(const Ref<GameObject>& badge, bool on) {
  // Switches only the animator and not the badge's visibility, which Show controls. A missing
  // badge or component is ignored.
  if (GameObject* obj = badge.Get()) {
    if (AnimatorSwitch* animator = obj->GetComponent<AnimatorSwitch>()) animator->SetEnabled(on);
  }
}

// Null both for an unset plane and for one without an Animation, so callers need a single test.
Animation* PlaneAnimation(const Ref<GameObject>& plane) {
  GameObject* obj = plane.Get();
  return obj != nullptr ? obj->GetComponent<Animation>() : nullptr;
}

// Read afresh at each text step.
std::string Language() { return Prefs::GetString(kLanguage, kEnglish); }

// English or Chinese by "m_Language"; any other value leaves the label as it was.
void LanguageText(const Ref<Text>& label, const std::vector<std::string>& english,
                  const std::vector<std::string>& chinese, int index) {
  const std::string language = Language();
  if (language == kEnglish) {
    SetTextAt(label, english, index);
  } else if (language == kChinese) {
    SetTextAt(label, chinese, index);
  }
}

// Any stored value other than kTrue counts as not bought.
bool Bought(const char* stem, int index) { return Prefs::GetString(ItemKey(stem, index, kBought)) == kTrue; }

// Materials are shared assets, so a plane showing another picture gets a
// material of its own per picture, made once.
void SetPlaneTexture(const Ref<GameObject>& plane, const std::vector<AssetRef<Texture>>& pictures, int index) {
  GameObject* obj = plane.Get();
  const AssetRef<Texture>* picture = At(pictures, index);
  MeshRenderer* renderer = obj != nullptr ? obj->GetComponent<MeshRenderer>() : nullptr;
  // If the renderer or the picture is missing, the plane keeps the material it has.
  if (renderer == nullptr || picture == nullptr || !*picture) return;
  // Named after the scene's own material, never after one made here, so a
  // plane cycles through one material per picture.
  const Material* shown = renderer->material();
  std::string baseName = shown != nullptr ? shown->name() : std::string("default");
  // find returns npos when there is no '@', and erase would throw for that position. Capping it at
  // the size makes the erase remove nothing. "wood@rifle" becomes "wood", and "wood" stays as it
  // is.
  baseName.erase(std::min(baseName.find('@'), baseName.size()));
  const Material* base = Assets::Find<Material>(baseName);
  const std::string name = baseName + "@" + (*picture)->name();
  // The name is the cache key. Showing the picture "rifle" on "wood" a second time finds
  // "wood@rifle" and makes no new material.
  const Material* material = Assets::Find<Material>(name);
  if (material == nullptr) {
    auto made = std::make_unique<Material>(name);
    // When the scene's material cannot be found by name, the new one keeps its default shader and
    // colour and still gets the picture.
    if (base != nullptr) {
      made->shader = base->shader;
      made->color = base->color;
    }
    made->texture = picture->Get();
    // Ownership passes to Assets here; the plane holds only a pointer to the shared material.
    material = static_cast<const Material*>(&Assets::Add(std::move(made)));
  }
  // Only the first slot changes, so further materials on the renderer stay as the scene set them.
  if (renderer->materials.empty()) {
    renderer->materials.emplace_back(material);
  } else {
    renderer->materials.front() = material;
  }
}

// An index outside the list hides every model in it.
void ShowOnly(const std::vector<Ref<GameObject>>& models, int index) {
  for (size_t j = 0; j < models.size(); ++j) Show(models[j], static_cast<int>(j) == index);
}

void SetPlaneScale(const Ref<GameObject>& plane) {
  // Puts the plane back to full size, whatever scale it was left with.
  if (GameObject* obj = plane.Get()) obj->transform().SetLocalScale(Vector3::One());
}

// The pack a coin product id names, or -1.
int CoinsPack(const std::string& productId) {
  const std::string prefix = kCoinsProduct;
  // Rejects an id with no number after the prefix, and one with more than four characters there.
  // The result therefore stays at or below 9999 and cannot overflow.
  if (productId.rfind(prefix, 0) != 0 || productId.size() == prefix.size() || productId.size() > prefix.size() + 4) {
    return -1;
  }
  int pack = 0;
  // Builds the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12. Any other character
  // makes the whole id unknown.
  for (char c : productId.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    pack = pack * 10 + (c - '0');
  }
  return pack;
}

// The provider forgets an order only once its coins are on disk; until then
// it hands the order over again, at the next start that can keep them.
void AcknowledgeOnceKept(const std::string& orderId) {
  if (Prefs::Save() && Prefs::IsDurable()) PaymentProvider::Acknowledge(orderId);
}

}  // namespace

// The names here are a contract with everything that reaches the store by name: button bindings,
// drive scripts and the store's own Invoke calls. Renaming a method means changing those strings
// as well, for example "OffFader", "LoadSelection" and the entries of kDisplays, since the
// compiler cannot connect them.
void StoreController::Declare(TypeDecl<StoreController>& d) {
  d.Base<Behaviour>()
      .Field("gunsTexture", &StoreController::gunsTexture)
      .Field("armourTexture", &StoreController::armourTexture)
      .Field("healthKitTexture", &StoreController::healthKitTexture)
      .Field("bulletsTexture", &StoreController::bulletsTexture)
      .Field("coinsTexture", &StoreController::coinsTexture)
      .Field("gunPlaneGO", &StoreController::gunPlaneGO)
      .Field("armourPlaneGO", &StoreController::armourPlaneGO)
      .Field("healthKitPlaneGO", &StoreController::healthKitPlaneGO)
      .Field("bulletsPlaneGO", &StoreController::bulletsPlaneGO)
      .Field("coinsPlaneGO", &StoreController::coinsPlaneGO)
      .Field("Weapons3D_GO", &StoreController::Weapons3D_GO)
      .Field("Armours3D_GO", &StoreController::Armours3D_GO)
      .Field("HealthKits3D_GO", &StoreController::HealthKits3D_GO)
      .Field("BulletsPack3D_GO", &StoreController::BulletsPack3D_GO)
      .Field("CoinsPack3D_GO", &StoreController::CoinsPack3D_GO)
      .Field("priceOfGunItems", &StoreController::priceOfGunItems)
      .Field("priceOfArmourItems", &StoreController::priceOfArmourItems)
      .Field("priceOfHealthKitItems", &StoreController::priceOfHealthKitItems)
      .Field("priceOfBulletsItems", &StoreController::priceOfBulletsItems)
      .Field("priceOfCoinsItems", &StoreController::priceOfCoinsItems)
      .Field("gunsNames", &StoreController::gunsNames)
      .Field("armourNames", &StoreController::armourNames)
      .Field("armourDetailText", &StoreController::armourDetailText)
      .Field("armourChineseDetailText", &StoreController::armourChineseDetailText)
      .Field("healthKitNames", &StoreController::healthKitNames)
      .Field("healthChineseKitNames", &StoreController::healthChineseKitNames)
      .Field("healthKitDetailText", &StoreController::healthKitDetailText)
      .Field("healthChineseKitDetailText", &StoreController::healthChineseKitDetailText)
      .Field("bulletsNames", &StoreController::bulletsNames)
      .Field("bulletsChineseNames", &StoreController::bulletsChineseNames)
      .Field("bulletsDetailText", &StoreController::bulletsDetailText)
      .Field("bulletsChineseDetailText", &StoreController::bulletsChineseDetailText)
      .Field("coinsNames", &StoreController::coinsNames)
      .Field("coinsChineseNames", &StoreController::coinsChineseNames)
      .Field("coinsDetailText", &StoreController::coinsDetailText)
      .Field("coinsChineseDetailText", &StoreController::coinsChineseDetailText)
      .Field("priceImage", &StoreController::priceImage)
      .Field("coinsTex", &StoreController::coinsTex)
      .Field("cashTex", &StoreController::cashTex)
      .Field("buyBtn", &StoreController::buyBtn)
      .Field("lockGO", &StoreController::lockGO)
      .Field("purchasedTag", &StoreController::purchasedTag)
      .Field("EquippedTag", &StoreController::EquippedTag)
      .Field("newPurchasedTag", &StoreController::newPurchasedTag)
      .Field("priceTag", &StoreController::priceTag)
      .Field("nameText", &StoreController::nameText)
      .Field("detailText", &StoreController::detailText)
      .Field("GunSpecsTotal", &StoreController::GunSpecsTotal)
      .Field("starsOfDamage", &StoreController::starsOfDamage)
      .Field("starsOfRange", &StoreController::starsOfRange)
      .Field("starsOfAccuracy", &StoreController::starsOfAccuracy)
      .Field("starsOfMaxZoom", &StoreController::starsOfMaxZoom)
      .Field("starsOfReload", &StoreController::starsOfReload)
      .Field("Gun0SpecStars", &StoreController::Gun0SpecStars)
      .Field("Gun1SpecStars", &StoreController::Gun1SpecStars)
      .Field("Gun2SpecStars", &StoreController::Gun2SpecStars)
      .Field("Gun3SpecStars", &StoreController::Gun3SpecStars)
      .Field("Gun4SpecStars", &StoreController::Gun4SpecStars)
      .Field("Gun5SpecStars", &StoreController::Gun5SpecStars)
      .Field("Gun6SpecStars", &StoreController::Gun6SpecStars)
      .Field("Gun7SpecStars", &StoreController::Gun7SpecStars)
      .Field("Gun8SpecStars", &StoreController::Gun8SpecStars)
      .Field("Gun9SpecStars", &StoreController::Gun9SpecStars)
      .Field("weaponsTabGO", &StoreController::weaponsTabGO)
      .Field("armourTabGO", &StoreController::armourTabGO)
      .Field("healthKitTabGO", &StoreController::healthKitTabGO)
      .Field("bulletTabGO", &StoreController::bulletTabGO)
      .Field("coinsTabGO", &StoreController::coinsTabGO)
      .Field("weaponsTabGOSelected", &StoreController::weaponsTabGOSelected)
      .Field("armourTabGOSelected", &StoreController::armourTabGOSelected)
      .Field("healthKitTabGOSelected", &StoreController::healthKitTabGOSelected)
      .Field("bulletTabGOSelected", &StoreController::bulletTabGOSelected)
      .Field("coinsTabGOSelected", &StoreController::coinsTabGOSelected)
      .Field("SelectorGO", &StoreController::SelectorGO)
      .Field("totalCashText", &StoreController::totalCashText)
      .Field("accountBullets", &StoreController::accountBullets)
      .Field("accountHealthKits", &StoreController::accountHealthKits)
      .Field("buyDialogue", &StoreController::buyDialogue)
      .Field("fadeIngameobject", &StoreController::fadeIngameobject)
      .Field("fadeOutgameobject", &StoreController::fadeOutgameobject)
      .Field("BGmusic", &StoreController::BGmusic)
      .Field("buttonClick", &StoreController::buttonClick)
      .Field("giveHealthKits", &StoreController::giveHealthKits)
      .Field("giveBullets", &StoreController::giveBullets)
      .Field("giveCoins", &StoreController::giveCoins)
      .Field("paymentResultGO", &StoreController::paymentResultGO)
      .Field("paymentResultText", &StoreController::paymentResultText)
      // Working state, declared so drive scripts can read it.
      .Field("isWeaponSelected", &StoreController::isWeaponSelected)
      .Field("isArmourSelected", &StoreController::isArmourSelected)
      .Field("isHealthKitSelected", &StoreController::isHealthKitSelected)
      .Field("isBulletsSelected", &StoreController::isBulletsSelected)
      .Field("isCoinsSelected", &StoreController::isCoinsSelected)
      .Field("gunCounter", &StoreController::gunCounter)
      .Field("armourCounter", &StoreController::armourCounter)
      .Field("healthKitCounter", &StoreController::healthKitCounter)
      .Field("bulletsCounter", &StoreController::bulletsCounter)
      .Field("coinsCounter", &StoreController::coinsCounter)
      .Field("selectorYpos", &StoreController::selectorYpos)
      .Method("ChangeGun", &StoreController::ChangeGun)
      .Method("ChangeArmour", &StoreController::ChangeArmour)
      .Method("ChangeHealthKit", &StoreController::ChangeHealthKit)
      .Method("ChangeBullets", &StoreController::ChangeBullets)
      .Method("ChangeCoins", &StoreController::ChangeCoins)
      .Method("GunPurchasedOrNot", &StoreController::GunPurchasedOrNot)
      .Method("ArmourPurchasedOrNot", &StoreController::ArmourPurchasedOrNot)
      .Method("HealthKitPurchasedOrNot", &StoreController::HealthKitPurchasedOrNot)
      .Method("BulletsPurchasedOrNot", &StoreController::BulletsPurchasedOrNot)
      .Method("CoinsPurchasedOrNot", &StoreController::CoinsPurchasedOrNot)
      .Method("CheckGunEquippedorNot", &StoreController::CheckGunEquippedorNot)
      .Method("CheckArmourEquippedorNot", &StoreController::CheckArmourEquippedorNot)
      .Method("forgetHealthKitPurchased", &StoreController::forgetHealthKitPurchased)
      .Method("forgetBulletsPurchased", &StoreController::forgetBulletsPurchased)
      .Method("forgetCoinsPurchased", &StoreController::forgetCoinsPurchased)
      .Method("WeaponsClicked", &StoreController::WeaponsClicked)
      .Method("ArmourClicked", &StoreController::ArmourClicked)
      .Method("HealthKitClicked", &StoreController::HealthKitClicked)
      .Method("BulletsClicked", &StoreController::BulletsClicked)
      .Method("CoinsClicked", &StoreController::CoinsClicked)
      .Method("PreviousGun", &StoreController::PreviousGun)
      .Method("NextGun", &StoreController::NextGun)
      .Method("BackToMainMenu", &StoreController::BackToMainMenu)
      .Method("LevelSelectionLoad", &StoreController::LevelSelectionLoad)
      .Method("clickSound", &StoreController::clickSound)
      .Method("playMoveAnimation", &StoreController::playMoveAnimation)
      .Method("OnFader", &StoreController::OnFader)
      .Method("OffFader", &StoreController::OffFader)
      .Method("LoadSelection", &StoreController::LoadSelection)
      .Method("buyButtonPressed", &StoreController::buyButtonPressed)
      .Method("SelectBtnClicked", &StoreController::SelectBtnClicked)
      .Method("cancelClicked", &StoreController::cancelClicked)
      .Method("GetCoinsClicked", &StoreController::GetCoinsClicked)
      .Method("paymentResultClosed", &StoreController::paymentResultClosed);
}

// ============================================================================
// Category table
// ============================================================================

// One row a category, in tab order: what its display, badges, tab, carousel
// and purchase read and write. Every per-category method goes through it.
struct StoreController::Category {
  const char* stem;  // of its "<stem><i>Bought" keys
  bool* selected;
  int* counter;
  const std::vector<AssetRef<Texture>>* textures;
  const Ref<GameObject>* plane;
  const std::vector<Ref<GameObject>>* models;
  const std::vector<int>* prices;
  const char* priceSuffix;
  // Names and details: English and Chinese; a null Chinese list shows the
  // English one whatever the language, a null detail list shows none.
  const std::vector<std::string>* names;
  const std::vector<std::string>* chineseNames;
  const std::vector<std::string>* details;
  const std::vector<std::string>* chineseDetails;
  const Ref<GameObject>* tab;
  const Ref<GameObject>* tabSelected;
  float selectorY;
  // Weapons and armour: the equipped index; packs are bought again and again.
  const char* equippedKey;
  // Health kits and bullets: the stock a purchase adds to.
  const char* totalKey;
  const std::vector<int>* sizes;
  const Ref<Text>* totalLabel;
};

std::array<StoreController::Category, StoreController::kCategories> StoreController::Categories() {
  return {{
      {kGun, &isWeaponSelected, &gunCounter, &gunsTexture, &gunPlaneGO, &Weapons3D_GO, &priceOfGunItems,
       "", &gunsNames, nullptr, nullptr, nullptr, &weaponsTabGO, &weaponsTabGOSelected, 215, kGunEquipped, nullptr,
       nullptr, nullptr},
      {kArmour, &isArmourSelected, &armourCounter, &armourTexture, &armourPlaneGO, &Armours3D_GO,
       &priceOfArmourItems, "", &armourNames, nullptr, &armourDetailText, &armourChineseDetailText, &armourTabGO,
       &armourTabGOSelected, 107, kArmourEquipped, nullptr, nullptr, nullptr},
      {kHealthKit, &isHealthKitSelected, &healthKitCounter, &healthKitTexture, &healthKitPlaneGO,
       &HealthKits3D_GO, &priceOfHealthKitItems, "", &healthKitNames, &healthChineseKitNames, &healthKitDetailText,
       &healthChineseKitDetailText, &healthKitTabGO, &healthKitTabGOSelected, -1, nullptr, kTotalHealthKits,
       &giveHealthKits, &accountHealthKits},
      {kBullets, &isBulletsSelected, &bulletsCounter, &bulletsTexture, &bulletsPlaneGO,
       &BulletsPack3D_GO, &priceOfBulletsItems, "", &bulletsNames, &bulletsChineseNames, &bulletsDetailText,
       &bulletsChineseDetailText, &bulletTabGO, &bulletTabGOSelected, -107, nullptr, kTotalBullets, &giveBullets,
       &accountBullets},
      // Coin packs are paid in cash through the payment provider.
      {kCoins, &isCoinsSelected, &coinsCounter, &coinsTexture, &coinsPlaneGO, &CoinsPack3D_GO,
       &priceOfCoinsItems, " $", &coinsNames, &coinsChineseNames, &coinsDetailText, &coinsChineseDetailText,
       &coinsTabGO, &coinsTabGOSelected, -215, nullptr, nullptr, nullptr, nullptr},
  }};
}

std::string StoreController::PriceText(const Category& c) {
  return std::to_string(PriceAt(*c.prices, *c.counter)) + c.priceSuffix;
}

// ============================================================================
// Item display
// ============================================================================

const std::vector<int>* StoreController::StarTable(int weapon) const {
  // The tables are members, so the returned pointer outlives this local array of addresses. Null
  // for a weapon outside 0 to 9, which ChangeGun then shows without any lit stars.
  const std::array tables{&Gun0SpecStars, &Gun1SpecStars, &Gun2SpecStars, &Gun3SpecStars, &Gun4SpecStars,
                          &Gun5SpecStars, &Gun6SpecStars, &Gun7SpecStars, &Gun8SpecStars, &Gun9SpecStars};
  return weapon >= 0 && weapon < static_cast<int>(tables.size()) ? tables[static_cast<size_t>(weapon)] : nullptr;
}

// The weapon's rating rows: every star off, then the counts of its table lit.
void StoreController::ShowGunStars() {
  const std::array rows{&starsOfDamage, &starsOfRange, &starsOfAccuracy, &starsOfMaxZoom, &starsOfReload};
  for (int s = 0; s < 5; ++s) {
    for (const auto* row : rows) {
      if (const Ref<GameObject>* star = At(*row, s)) Show(*star, false);
    }
  }
  const std::vector<int>* table = StarTable(gunCounter);
  if (table == nullptr) return;
  for (int r = 0; r < static_cast<int>(GunSpecsTotal.size()); ++r) {
    const int* lit = At(*table, r);
    // Rows from 5 up have no star objects: their count lights nothing.
    if (lit == nullptr || r >= static_cast<int>(rows.size())) continue;
    for (int k = 0; k < *lit; ++k) {
      if (const Ref<GameObject>* star = At(*rows[static_cast<size_t>(r)], k)) Show(*star, true);
    }
  }
}

// The item under the category's counter drawn: picture, model, price,
// name, detail and badges. A pack's "Bought" key is cleared first, since a
// pack is sold again each time it is shown.
void StoreController::ShowItem(int category) {
  const Category c = Categories()[static_cast<size_t>(category)];
  Animator(EquippedTag, false);
  if (c.equippedKey == nullptr) Forget(category);
  SetPlaneTexture(*c.plane, *c.textures, *c.counter);
  ShowOnly(*c.models, *c.counter);
  if (category == kWeapons) ShowGunStars();
  SetText(priceTag, PriceText(c));
  if (c.chineseNames != nullptr) {
    LanguageText(nameText, *c.names, *c.chineseNames, *c.counter);
  } else {
    SetTextAt(nameText, *c.names, *c.counter);
  }
  if (c.details != nullptr) LanguageText(detailText, *c.details, *c.chineseDetails, *c.counter);
  // Armour's check also stops the badge animations and logs the index.
  if (category == kArmourItems) {
    CheckArmourEquippedorNot();
  } else if (c.equippedKey != nullptr) {
    ShowEquipped(category);
  }
  ShowBought(category);
  // The item is on show: buy and equip act on it again.
  HoldItemControls(false);
}

void StoreController::ChangeGun() { ShowItem(kWeapons); }
void StoreController::ChangeArmour() { ShowItem(kArmourItems); }
void StoreController::ChangeHealthKit() { ShowItem(kHealthKits); }
void StoreController::ChangeBullets() { ShowItem(kBulletPacks); }
void StoreController::ChangeCoins() { ShowItem(kCoinPacks); }

// The price row of an item paid in coins: price, coin icon and buy button
// while it is for sale; the cash icon belongs to coin packs alone.
void StoreController::ShowCoinPrice(bool forSale) {
  Show(priceImage, forSale);
  Show(cashTex, false);
  Show(coinsTex, forSale);
  Show(buyBtn, forSale);
}

// A gun or armour: locked with its price until bought, then tagged
// "purchased" unless it is the one equipped. A pack: its price until
// bought, then the "new" badge; coin packs are paid in cash, and a bought
// one leaves the coin icon as it was.
void StoreController::ShowBought(int category) {
  const Category c = Categories()[static_cast<size_t>(category)];
  const bool bought = Bought(c.stem, *c.counter);
  if (c.equippedKey != nullptr) {
    const bool equipped = *c.counter == Prefs::GetInt(c.equippedKey);
    Show(purchasedTag, false);
    ShowCoinPrice(!bought);
    Show(purchasedTag, bought && !equipped);
    Show(lockGO, !bought);
    return;
  }
  if (category == kCoinPacks) {
    Show(priceImage, !bought);
    Show(cashTex, !bought);
    if (!bought) Show(coinsTex, false);
    Show(buyBtn, !bought);
  } else {
    ShowCoinPrice(!bought);
  }
  Show(newPurchasedTag, bought);
}

void StoreController::GunPurchasedOrNot() { ShowBought(kWeapons); }
void StoreController::ArmourPurchasedOrNot() { ShowBought(kArmourItems); }
void StoreController::HealthKitPurchasedOrNot() { ShowBought(kHealthKits); }
void StoreController::BulletsPurchasedOrNot() { ShowBought(kBulletPacks); }
void StoreController::CoinsPurchasedOrNot() { ShowBought(kCoinPacks); }

// Every per-item mirror agrees with the equipped index, whichever item is on
// show and whichever category was equipped last.
void StoreController::MirrorEquipped(const char* stem, const char* indexKey, size_t count) const {
  // Rewrites the flag of each item from the single equipped index. With three items and index 1
  // the flags become false, true, false. An index beyond the count, such as armour 10 in a shorter
  // list, makes them all false.
  const int equipped = Prefs::GetInt(indexKey);
  for (int i = 0; i < static_cast<int>(count); ++i) {
    Prefs::SetString(ItemKey(stem, i, kEquipped), i == equipped ? kTrue : kFalse);
  }
}

// The equipped badge on the item on show if it is the equipped one, else the
// owned badge if it is bought; the mirrors written on the way.
void StoreController::ShowEquipped(int category) {
  const Category c = Categories()[static_cast<size_t>(category)];
  Show(EquippedTag, false);
  Show(purchasedTag, false);
  Show(newPurchasedTag, false);
  MirrorEquipped(c.stem, c.equippedKey, c.textures->size());
  const bool equipped = *c.counter == Prefs::GetInt(c.equippedKey);
  Show(EquippedTag, equipped);
  if (!equipped && Bought(c.stem, *c.counter)) Show(purchasedTag, true);
}

void StoreController::CheckGunEquippedorNot() { ShowEquipped(kWeapons); }

void StoreController::CheckArmourEquippedorNot() {
  Animator(EquippedTag, false);
  Animator(newPurchasedTag, false);
  Log(std::to_string(Prefs::GetInt(kArmourEquipped)), " purchased");
  ShowEquipped(kArmourItems);
}

void StoreController::Forget(int category) {
  const Category c = Categories()[static_cast<size_t>(category)];
  Prefs::SetString(ItemKey(c.stem, *c.counter, kBought), kFalse);
}

void StoreController::forgetHealthKitPurchased() { Forget(kHealthKits); }
void StoreController::forgetBulletsPurchased() { Forget(kBulletPacks); }
void StoreController::forgetCoinsPurchased() { Forget(kCoinPacks); }

// ============================================================================
// Screen
// ============================================================================

void StoreController::Awake() { Prefs::SetString(ItemKey(kGun, 0, kBought), kTrue); }

void StoreController::Start() {
  Time::timeScale = 1;
  Log("pref: ", Prefs::GetString(kMusicOn));
  if (Prefs::GetString(kMusicOn) == kTrue) Show(BGmusic, true);
  ChangeGun();
  GunPurchasedOrNot();
  isWeaponSelected = true;
  GunPurchasedOrNot();
  for (const Category& c : Categories()) {
    if (Animation* anim = PlaneAnimation(*c.plane)) anim->SetSpeed(kMoveClip, kMoveSpeed);
  }
  SetText(totalCashText, std::to_string(Prefs::GetInt(kTotalCash)));
  if (!Prefs::HasKey(kGunEquipped)) Prefs::SetInt(kGunEquipped, 0);
  if (!Prefs::HasKey(kArmourEquipped)) Prefs::SetInt(kArmourEquipped, 10);
  if (!Prefs::HasKey(kTotalBullets)) Prefs::SetInt(kTotalBullets, 25);
  if (!Prefs::HasKey(kTotalHealthKits)) Prefs::SetInt(kTotalHealthKits, 10);
  SetText(accountBullets, std::to_string(Prefs::GetInt(kTotalBullets)));
  SetText(accountHealthKits, std::to_string(Prefs::GetInt(kTotalHealthKits)));
  Invoke("OffFader", 1);
  // A removal bought in the main game ("RemoveAds" stored as 0) keeps this banner away too.
  if (Prefs::GetString(kAdsFree) == kFalse && Application::platform() == "Android" &&
      Prefs::GetInt(keys::kRemoveAds, 1) != 0) {
    if (AdsManager* ads = AdsManager::Instance()) ads->showBanner();
  }
  // Coin packs paid for in a run that ended before they were added.
  Ref<StoreController> self = this;
  PaymentProvider::RestorePurchases([self](const PaymentResult& result) {
    MainLoop::Post([self, result] {
      if (StoreController* store = self.Get()) store->OnPaymentResult(result);
    });
  });
}

void StoreController::Update() {
  if (GameObject* selector = SelectorGO.Get()) {
    if (RectTransform* rect = selector->GetComponent<RectTransform>()) {
      // Covers a share of the remaining distance each frame. At 0.02 seconds the share is 0.1, so
      // a selector 100 units away moves 10. The cap at 1 makes a long frame land on the target
      // instead of passing it.
      const float t = std::clamp(Time::deltaTime * 5, 0.0f, 1.0f);
      rect->anchoredPosition.y += (selectorYpos - rect->anchoredPosition.y) * t;
    }
  }
  if (Input::GetKeyUp("escape")) {
    Scenes::LoadScene(kMainMenuScene);
  }
  // Read again every frame, so a total changed anywhere else shows up without a notice to this
  // screen.
  SetText(totalCashText, std::to_string(Prefs::GetInt(kTotalCash)));
}

void StoreController::CancelPendingDisplay() {
  for (const char* display : kDisplays) CancelInvoke(display);
  HoldItemControls(false);
}

// The buy button and the equip control (the owned badge) act on the item
// counter, which a move changes at once: until the new item is drawn they
// show as disabled and take no press.
void StoreController::HoldItemControls(bool hold) {
  for (const Ref<GameObject>* control : {&buyBtn, &purchasedTag}) {
    GameObject* obj = control->Get();
    if (Button* button = obj != nullptr ? obj->GetComponent<Button>() : nullptr) button->interactable = !hold;
  }
}

// True from an arrow press until its scheduled Change method has run. During that time the counter
// already names the next item while the labels show the last one.
bool StoreController::DisplayPending() const {
  return std::any_of(kDisplays.begin(), kDisplays.end(), [this](const char* display) { return IsInvoking(display); });
}

namespace {

void SetDetailEnabled(const Ref<Text>& label, bool enabled) {
  // Disables the Text component and not its object, so the text itself is kept.
  if (Text* text = label.Get()) text->SetEnabled(enabled);
}

}  // namespace

// What every tab press does first: no display of another tab draws over it.
void StoreController::OpenTab(int category) {
  CancelPendingDisplay();
  selectorYpos = Categories()[static_cast<size_t>(category)].selectorY;
  clickSound();
  Show(buyDialogue, false);
}

// The weapons tab shows the weapon's name and badges but leaves its picture
// and ratings as they were drawn last.
void StoreController::WeaponsClicked() {
  OpenTab(kWeapons);
  Animator(EquippedTag, false);
  SetPlaneScale(gunPlaneGO);
  SetTextAt(nameText, gunsNames, gunCounter);
  SetDetailEnabled(detailText, false);
  Show(lockGO, true);
  SelectCategory(kWeapons);
  GunPurchasedOrNot();
  CheckGunEquippedorNot();
  SetText(priceTag, PriceText(Categories()[kWeapons]));
}

void StoreController::ArmourClicked() {
  OpenTab(kArmourItems);
  Animator(EquippedTag, false);
  SetPlaneScale(armourPlaneGO);
  Show(lockGO, true);
  ChangeArmour();
  SetDetailEnabled(detailText, true);
  SelectCategory(kArmourItems);
  ArmourPurchasedOrNot();
  SetText(priceTag, PriceText(Categories()[kArmourItems]));
}

void StoreController::HealthKitClicked() { PackTab(kHealthKits); }
void StoreController::BulletsClicked() { PackTab(kBulletPacks); }
void StoreController::CoinsClicked() { PackTab(kCoinPacks); }

void StoreController::PackTab(int category) {
  const Category c = Categories()[static_cast<size_t>(category)];
  OpenTab(category);
  Show(EquippedTag, false);
  Show(purchasedTag, false);
  Show(newPurchasedTag, false);
  Animator(EquippedTag, false);
  Animator(newPurchasedTag, false);
  SetPlaneScale(*c.plane);
  Forget(category);
  // The coin tab draws its item before hiding the lock; the others after.
  if (category != kCoinPacks) Show(lockGO, false);
  ShowItem(category);
  Show(lockGO, false);
  SetDetailEnabled(detailText, true);
  SelectCategory(category);
  ShowBought(category);
  SetText(priceTag, PriceText(c));
}

void StoreController::SelectCategory(int category) {
  const auto categories = Categories();
  for (size_t i = 0; i < categories.size(); ++i) *categories[i].selected = static_cast<int>(i) == category;
  for (size_t i = 0; i < categories.size(); ++i) Show(*categories[i].tab, static_cast<int>(i) == category);
  for (size_t i = 0; i < categories.size(); ++i) Show(*categories[i].tabSelected, static_cast<int>(i) == category);
}

void StoreController::PreviousGun() {
  Show(buyDialogue, false);
  Animator(purchasedTag, false);
  for (const Category& c : Categories()) {
    if (*c.counter > 0 && *c.selected) {
      --*c.counter;
      playMoveAnimation();
    }
  }
}

void StoreController::NextGun() {
  Show(buyDialogue, false);
  const Animation* anim = PlaneAnimation(gunPlaneGO);
  Log("animation : ", anim != nullptr && anim->IsPlaying(kMoveClip) ? "True" : "False");
  Animator(purchasedTag, false);
  for (const Category& c : Categories()) {
    if (*c.counter < static_cast<int>(c.textures->size()) - 1 && *c.selected) {
      ++*c.counter;
      playMoveAnimation();
    }
  }
}

void StoreController::playMoveAnimation() {
  clickSound();
  Log("inside play animation");
  if (Animation* anim = PlaneAnimation(gunPlaneGO)) {
    anim->SetEnabled(false);
    anim->SetEnabled(true);
  }
  const auto categories = Categories();
  for (size_t i = 0; i < categories.size(); ++i) {
    if (!*categories[i].selected) continue;
    if (Animation* anim = PlaneAnimation(*categories[i].plane)) anim->Play(kMoveClip);
    // One display at a time: an older one would draw over this move.
    CancelPendingDisplay();
    Invoke(kDisplays[i], kDisplayDelay);
    HoldItemControls(true);
    return;
  }
}

void StoreController::clickSound() {
  // Silent when sound is off or no clip is set; the second test also guards the dereference below.
  if (Prefs::GetString(kSoundOn) != kTrue || !buttonClick) return;
  if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(*buttonClick, 2);
}

void StoreController::BackToMainMenu() {
  clickSound();
  Scenes::LoadScene(kMainMenuScene);
}

void StoreController::LevelSelectionLoad() {
  // The fade-out object is shown now and the scene is loaded a second later by name, which gives
  // the fade time to be seen.
  clickSound();
  OnFader();
  Invoke("LoadSelection", 1);
}

// The two methods work on different objects: this one brings up the fade at leaving, while
// OffFader removes the one shown at entry.
void StoreController::OnFader() { Show(fadeOutgameobject, true); }
void StoreController::OffFader() { Show(fadeIngameobject, false); }
void StoreController::LoadSelection() { Scenes::LoadScene(kLevelSelectionScene); }

// ============================================================================
// Purchases
// ============================================================================

void StoreController::buyButtonPressed() {
  // Until a move's display has run the labels show the item before it: a
  // press now would buy an item at a price the player has not seen. The
  // button shows as disabled meanwhile; a call by name is refused alike.
  if (DisplayPending()) return;
  clickSound();
  const auto categories = Categories();
  for (size_t i = 0; i < categories.size(); ++i) {
    if (!*categories[i].selected) continue;
    Buy(static_cast<int>(i));
    return;
  }
}

// Weapons and armour are kept once bought and then equipped; health kits and
// bullets add to their stock; coin packs go to the payment provider.
void StoreController::Buy(int category) {
  if (category == kCoinPacks) {
    BuyCoins();
    return;
  }
  const Category c = Categories()[static_cast<size_t>(category)];
  const bool pack = c.totalKey != nullptr;
  // A pack's badge is switched on even when the purchase then fails.
  if (pack) Animator(newPurchasedTag, true);
  const int price = PriceAt(*c.prices, *c.counter);
  if (Prefs::GetInt(kTotalCash) < price) {
    notEnoughCash();
    return;
  }
  Prefs::SetString(ItemKey(c.stem, *c.counter, kBought), kTrue);
  ShowBought(category);
  Prefs::SetInt(kTotalCash, Prefs::GetInt(kTotalCash) - price);
  Animator(purchasedTag, true);
  SetText(totalCashText, std::to_string(Prefs::GetInt(kTotalCash)));
  if (!pack) {
    SelectBtnClicked();
    return;
  }
  Prefs::SetInt(c.totalKey, Prefs::GetInt(c.totalKey) + PriceAt(*c.sizes, *c.counter));
  SetText(*c.totalLabel, std::to_string(Prefs::GetInt(c.totalKey)));
}

// Equips the gun or armour on show by storing its index. Reached both from its own button and from
// BuyOwned. In the pack categories no index changes.
void StoreController::SelectBtnClicked() {
  // Without this a quick press after an arrow would equip the next item while the player still
  // sees the last one.
  if (DisplayPending()) return;
  clickSound();
  Animator(EquippedTag, true);
  Animator(newPurchasedTag, true);
  if (isWeaponSelected) {
    Prefs::SetInt(kGunEquipped, gunCounter);
    Show(EquippedTag, true);
    Show(purchasedTag, false);
  }
  if (isArmourSelected) {
    Show(purchasedTag, false);
    Prefs::SetInt(kArmourEquipped, armourCounter);
    Show(EquippedTag, true);
    Show(purchasedTag, false);
  }
  // Both categories' mirrors follow both indices: equipping one category
  // never clears the other's equipped item.
  MirrorEquipped(kGun, kGunEquipped, gunsTexture.size());
  MirrorEquipped(kArmour, kArmourEquipped, armourTexture.size());
}

// Only opens the dialogue. It closes through cancelClicked or GetCoinsClicked, and also when a tab
// or an arrow is pressed.
void StoreController::notEnoughCash() {
  clickSound();
  Show(buyDialogue, true);
}

void StoreController::cancelClicked() {
  clickSound();
  Show(buyDialogue, false);
}

void StoreController::GetCoinsClicked() {
  clickSound();
  Show(buyDialogue, false);
  // Continues as if the coins tab had been pressed, including its reset of badges and pending
  // displays.
  CoinsClicked();
}

// ============================================================================
// Coin packs
// ============================================================================

void StoreController::BuyCoins() {
  // A pack without a coin amount cannot be credited in OnPaymentResult, so no payment is started
  // for it.
  if (At(giveCoins, coinsCounter) == nullptr) return;
  PaymentProduct product;
  // The pack number travels inside the product id and comes back with the result. The right pack
  // is credited even if the player has moved to another item meanwhile.
  product.productId = kCoinsProduct + std::to_string(coinsCounter);
  const std::string language = Language();
  // Any language other than Chinese gets the English title, unlike LanguageText, which would leave
  // a label unchanged.
  const std::vector<std::string>& names = language == kChinese ? coinsChineseNames : coinsNames;
  if (const std::string* name = At(names, coinsCounter)) product.title = *name;
  product.price = std::to_string(PriceAt(priceOfCoinsItems, coinsCounter)) + " $";
  Ref<StoreController> self = this;
  // Refused while another purchase is under way: one sheet, one order.
  PaymentProvider::Purchase(product, [self](const PaymentResult& result) {
    // A result that arrives after the store is gone finds no object and is dropped here without
    // being acknowledged. Start asks for such orders again through RestorePurchases.
    MainLoop::Post([self, result] {
      if (StoreController* store = self.Get()) store->OnPaymentResult(result);
    });
  });
}

void StoreController::OnPaymentResult(const PaymentResult& result) {
  if (result.status == PaymentStatus::kCancelled) {
    ShowPaymentMessage("Purchase cancelled. Nothing was charged.", "已取消购买，未扣款。");
    return;
  }
  if (result.status == PaymentStatus::kFailed) {
    Log("payment failed: ", result.error);
    ShowPaymentMessage("The payment did not go through. Nothing was charged.", "支付未成功，未扣款。");
    return;
  }
  const int pack = CoinsPack(result.productId);
  const int* coins = At(giveCoins, pack);
  if (coins == nullptr) {
    // Left with the provider: a later store that knows the pack adds it.
    Log("payment: no coin pack for ", result.productId);
    return;
  }
  const std::string orderKey = CoinsOrderKey(result.orderId);
  if (Prefs::GetString(orderKey) == kTrue) {
    // Added before; only the provider did not hear of it.
    AcknowledgeOnceKept(result.orderId);
    return;
  }
  const int64_t total = int64_t{Prefs::GetInt(kTotalCash)} + std::max(0, *coins);
  Prefs::SetInt(kTotalCash, static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
  Prefs::SetString(orderKey, kTrue);
  Prefs::SetString(ItemKey(kCoins, pack, kBought), kTrue);
  // Saved before anything says so: a kill after the message loses nothing.
  AcknowledgeOnceKept(result.orderId);
  SetText(totalCashText, std::to_string(Prefs::GetInt(kTotalCash)));
  if (isCoinsSelected && coinsCounter == pack) {
    CoinsPurchasedOrNot();
    Animator(newPurchasedTag, true);
  }
  ShowPaymentMessage("+" + std::to_string(*coins) + " coins added to your purse.",
                     "已到账 " + std::to_string(*coins) + " 金币。");
}

// Falls back to English for any language but Chinese, so the panel always carries the current
// message and not an earlier one. It stays open until paymentResultClosed.
void StoreController::ShowPaymentMessage(const std::string& english, const std::string& chinese) {
  SetText(paymentResultText, Language() == kChinese ? chinese : english);
  Show(paymentResultGO, true);
}

// Only hides the panel. Crediting and saving are done before a success message opens it, so
// closing it late or not at all changes nothing.
void StoreController::paymentResultClosed() {
  clickSound();
  Show(paymentResultGO, false);
}

}  // namespace rookshot

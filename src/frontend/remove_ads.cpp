/*
 * Sells the removal of ads and applies it. Offer and Restore both lead through ToMainLoop to
 * OnResult, which stores the removal, acknowledges the order once the save is durable, and then
 * hides the ads and their buttons.
 */
#include "frontend/remove_ads.h"

#include "ads/ads_manager.h"
#include "frontend/menu_controller.h"
#include "game/object_switches.h"
#include "game/prefs_keys.h"
#include "game/texts.h"
#include "gameplay/game_controller.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/payment.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace rookshot::remove_ads {
namespace {

// The products this offer sells; the store's coin packs are not ours and
// stay with the provider for the store.
bool Ours(const std::string& productId) { return productId == kProduct; }

// The lambda holds its own copy of the result, because the provider's reference may be gone by the
// time the main loop runs it.
void ToMainLoop(const PaymentResult& result) {
  MainLoop::Post([result] { OnResult(result); });
}

// Each target is optional, so this works from the menu as well as from a level.
void TakeEffect() {
  GameController::isAdshow = false;
  if (GameController* game = GameController::instance.Get()) Show(game->remove_ads_button, false);
  if (auto* menu = FindObjectOfType<MenuController>()) Show(menu->remove_ad_btn, false);
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->hideBanner();
    ads->HideAdmobInterstitial();
  }
}

}  // namespace

// The stored flag is inverted: 0 means the ads are gone.
bool Removed() { return Prefs::GetInt(keys::kRemoveAds) == 0; }

void Offer() {
  PaymentProduct product;
  product.productId = kProduct;
  product.title = kTitle;
  product.price = kPrice;
  if (!PaymentProvider::Purchase(product, ToMainLoop)) Toast::Show(texts::Say("A purchase is already under way"));
}

void Restore() {
  PaymentProvider::RestorePurchases([](const PaymentResult& result) {
    // Other products are left unacknowledged here.
    if (Ours(result.productId)) ToMainLoop(result);
  });
}

void OnResult(const PaymentResult& result) {
  if (result.status == PaymentStatus::kCancelled) {
    Toast::Show(texts::Say("Purchase cancelled. Nothing was charged."));
    return;
  }
  if (result.status == PaymentStatus::kFailed) {
    Log("payment failed: ", result.error);
    Toast::Show(texts::Say("The payment did not go through. Nothing was charged."));
    return;
  }
  if (!Ours(result.productId)) return;
  // Read before the flag is written; afterwards Removed() would be true each time and the thanks
  // would never show. A repeated order is still applied, but without the message.
  const bool already = Removed();
  Prefs::SetInt(keys::kRemoveAds, 0);
  // Kept before the provider forgets the order: a crash in between hands
  // it over again and removes nothing twice.
  if (Prefs::Save() && Prefs::IsDurable()) PaymentProvider::Acknowledge(result.orderId);
  TakeEffect();
  if (!already) Toast::Show(texts::Say("Ads removed. Thank you for supporting rookshot!"));
}

}  // namespace rookshot::remove_ads

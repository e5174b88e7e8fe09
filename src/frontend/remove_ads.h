// The remove-ads offer of the main menu's No ads button, paid through the
// payment provider. A paid order takes effect at once: "RemoveAds" holds 0
// (saved before the order is acknowledged), the ads switch turns off, both
// remove-ads buttons hide and the banner and any pending interstitial go.
#pragma once

#include <string>

namespace rookshot {

struct PaymentResult;

namespace remove_ads {

// The one product of the offer, whatever a button passes.
inline constexpr char kProduct[] = "rookshot.removeads";
inline constexpr char kTitle[] = "Remove ads for good";
inline constexpr char kPrice[] = "2.99 $";

// Opens the payment sheet; refused (with a word to the player) while another
// purchase is being confirmed.
void Offer();
// A remove-ads order paid in a run that ended before it was applied.
void Restore();
// True when "RemoveAds" holds 0.
bool Removed();
// On the main thread: what a result of the offer does.
void OnResult(const PaymentResult& result);

}  // namespace remove_ads
}  // namespace rookshot

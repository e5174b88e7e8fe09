#include "app/drive_modules.h"

#include "platform/ads.h"
#include "platform/automation.h"

namespace rookshot {

void RegisterDriveModules(DriveTable& table) {
  // The ads stand-in.
  table.SetHandler("close-ad", [](Driver&, const DriveCommand&) {
    if (!AdsSdk::CloseShownInterstitial()) throw DriveError("close-ad: no interstitial is on show");
    return DriveResult::Done();
  });
  table.SetEvaluator("banner", [](Driver&, const DriveExpr&) { return AdsSdk::BannerState(); });
  table.SetEvaluator("interstitial", [](Driver&, const DriveExpr&) { return AdsSdk::InterstitialState(); });
  table.SetEvaluator("interstitials",
                     [](Driver&, const DriveExpr&) { return std::to_string(AdsSdk::InterstitialsShown()); });
}

}  // namespace rookshot

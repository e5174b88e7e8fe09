// Where the ads sit on screen, and the interstitial overlay's own controls:
// a close square a thumb can hit, and the back key.
#include <algorithm>

#include "platform/ads.h"
#include "platform/input.h"
#include "platform/screen.h"

namespace rookshot {

AdsSdk::CloseControl AdsSdk::CloseControlOn(int screenWidth, int screenHeight) {
  // 48 px at least, the smallest touch target, and a tenth of the short side.
  const float size = std::max(48.0f, 0.1f * static_cast<float>(std::min(screenWidth, screenHeight)));
  const float margin = size / 4;
  return {static_cast<float>(screenWidth) - margin - size, margin, size};
}

Rect AdsSdk::BannerRectOn(const BannerStrip& banner, int screenWidth, int screenHeight) {
  const float scale = Screen::dpiScale();
  const auto sw = static_cast<float>(screenWidth);
  const auto sh = static_cast<float>(screenHeight);
  const float w = std::min(sw, static_cast<float>(banner.size.width) * scale);
  const float h = std::min(sh, static_cast<float>(banner.size.height) * scale);
  return {(sw - w) / 2, banner.position == AdPosition::kTop ? 0.0f : sh - h, w, h};
}

AdsSdk::BannerInsets AdsSdk::BannerInsetsOn(int screenWidth, int screenHeight) {
  BannerInsets insets;
  for (const BannerStrip& banner : VisibleBanners()) {
    const Rect r = BannerRectOn(banner, screenWidth, screenHeight);
    float& side = banner.position == AdPosition::kTop ? insets.top : insets.bottom;
    side = std::max(side, r.height);
  }
  return insets;
}

bool AdsSdk::OverlayTap(float x, float y, int screenWidth, int screenHeight) {
  return OverlayShown() && CloseControlOn(screenWidth, screenHeight).Contains(x, y) && CloseShownInterstitial();
}

bool AdsSdk::OverlayBack() { return OverlayShown() && CloseShownInterstitial(); }

void AdsSdk::TakeInputWhileShown() {
  Input::SetModalCapture([] { return OverlayShown(); },
                         [](const PointerEvent& e) {
                           if (e.phase == PointerPhase::kUp) {
                             OverlayTap(e.position.x, e.position.y, Screen::width(), Screen::height());
                           }
                         },
                         [] { OverlayBack(); });
}

}  // namespace rookshot

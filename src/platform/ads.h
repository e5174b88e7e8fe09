// The mobile ads SDK the game talks to: a banner and interstitials. This
// build carries a local stand-in with the same shape; it sends nothing over
// the network. Loads fill or fail after a configured latency, counted on the
// clock ServiceClock names, with fills drawn from the SDK's own seeded
// random numbers, so a run can be repeated.
//
// Threads, as with a real SDK: every event handler (loaded, failed, opening,
// closed, the initialisation completion) runs on the SDK's worker thread,
// never on the main thread. Hand work back to the game with
// AdsSdk::RunOnMainLoop. Calls into the SDK are safe from any thread, except
// Reset, which must not be called from a handler.
//
// Ownership: the game owns its BannerView and InterstitialAd objects. Once
// Destroy (or the destructor) returns, none of that object's handlers runs
// again; a handler already running finishes first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace rookshot {

class Settings;

namespace detail {
struct AdSlot;
}

// How the stand-in behaves. The unit identifiers come from settings
// (assets/settings.ini), never from game code.
struct AdsConfig {
  double fill = 1.0;  // chance in [0, 1] that a load fills
  int latencyMs = 50;
  int initLatencyMs = 10;
  bool failAll = false;  // every load fails with an error
  std::string bannerUnitId;
  std::string interstitialUnitId;

  // Defaults overlaid with section [ads]: fill, latency-ms, init-latency-ms,
  // fail (true/false), banner-unit, interstitial-unit. A bad value or an
  // unknown key is logged ("source:line: ...") and leaves the default.
  static AdsConfig FromSettings(const Settings& settings);
  // The value of --ads: `ok` (fill 1, no failures), `fail` (every load
  // fails), `slow` (3000 ms loads) or a comma list of the settings keys,
  // e.g. "fill=0.5,latency-ms=200,fail=true". On a bad value nothing
  // changes, `error` says why and the result is false.
  bool ApplyFlag(std::string_view value, std::string* error);
};

struct InitializationStatus {
  bool ready = false;
  std::string description;
};

class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };

 private:
  AdRequest() = default;
};

struct AdSize {
  int width = 0;
  int height = 0;
  static const AdSize kBanner;  // 320x50, the standard phone banner
  bool operator==(const AdSize&) const = default;
};
inline constexpr AdSize AdSize::kBanner{320, 50};

enum class AdPosition { kTop, kBottom };

// A banner on screen, for the renderer: a labelled strip at its edge.
struct BannerStrip {
  AdPosition position = AdPosition::kBottom;
  AdSize size;
  std::string label;  // "Ad · <unit id>"
};

class BannerView {
 public:
  // A new banner is hidden until Show.
  BannerView(std::string unitId, AdSize size, AdPosition position);
  ~BannerView();  // Destroy
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Fills or fails on the worker thread after the latency. A newer load
  // replaces the older one's result; a filled banner stays filled meanwhile.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Removes the banner; no handler runs afterwards. Safe to repeat.
  void Destroy();

  void AddOnAdLoaded(std::function<void()> handler);
  void AddOnAdFailedToLoad(std::function<void(const std::string& error)> handler);

 private:
  const std::shared_ptr<detail::AdSlot> slot_;
};

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string unitId);
  ~InterstitialAd();  // Destroy
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // Drops a loaded ad and requests a new one; an older request's result is
  // ignored.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  // With a loaded ad and no other interstitial on screen: presents it full
  // screen and consumes it. Otherwise does nothing.
  void Show();
  // Removes the ad (and its overlay, without a closed event); no handler
  // runs afterwards. Safe to repeat.
  void Destroy();

  void AddOnAdLoaded(std::function<void()> handler);
  void AddOnAdFailedToLoad(std::function<void(const std::string& error)> handler);
  void AddOnAdOpening(std::function<void()> handler);
  void AddOnAdClosed(std::function<void()> handler);

 private:
  const std::shared_ptr<detail::AdSlot> slot_;
};

class AdsSdk {
 public:
  AdsSdk() = delete;

  // The phone setting that pauses the game while an ad has the screen. Kept
  // for the platform layer to read; the SDK itself pauses nothing.
  static void SetPauseOnBackground(bool pause);
  static bool PauseOnBackground();

  // `onComplete` runs on the worker thread after the init latency. Loads do
  // not wait for it.
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool IsInitialized();

  // Runs `action` on the main loop in a later frame (from any thread).
  static void RunOnMainLoop(std::function<void()> action);

  // -- The host's (main, tests), but Config(): configuration, seed, reset ------
  // Applies to loads and initialisations started afterwards.
  static void Configure(const AdsConfig& config);
  static AdsConfig Config();
  // Restarts the SDK's random numbers (fill draws happen when a load starts).
  static void Seed(uint64_t seed);
  // For tests: waits for a running handler, drops everything pending, the
  // configuration and every ad (live objects turn inert), and reseeds.
  static void Reset();

  // True on the SDK's worker thread, where handlers run.
  static bool OnWorkerThread();

  // -- Queries (the renderer, input, audio and automation) ----------------------
  // "none" (no live banner), "hidden" or "shown". Shown means Show was called
  // and Hide not since, whether or not the banner has filled yet; with
  // several banners, "shown" if any is.
  static std::string BannerState();
  // What to draw: shown banners that have filled.
  static std::vector<BannerStrip> VisibleBanners();
  // Where a banner sits on a screen of this size, in pixels from the
  // top-left: its size in points (times Screen::dpiScale), centred at its
  // edge, never wider or taller than the screen. The renderer draws it
  // there and the UI keeps its controls out of its strip.
  static Rect BannerRectOn(const BannerStrip& banner, int screenWidth, int screenHeight);
  // The strips the drawn banners take at the top and the bottom of the
  // screen, full width, in pixels; 0 where none is drawn.
  struct BannerInsets {
    float top = 0, bottom = 0;
  };
  static BannerInsets BannerInsetsOn(int screenWidth, int screenHeight);
  // "none" or "shown".
  static std::string InterstitialState();
  // While true the interstitial covers the screen, takes all input and the
  // game's sound is muted. Time::timeScale and pause state are untouched.
  static bool OverlayShown();
  // "Ad · <unit id>" of the shown interstitial; "" when none.
  static std::string OverlayLabel();
  // Interstitials presented since start (or Reset).
  static int InterstitialsShown();
  // The overlay's close control: ends the overlay and fires OnAdClosed on the
  // worker thread. False when no interstitial is shown.
  static bool CloseShownInterstitial();
  // Where the close control sits on a screen of this size: a square in the
  // top-right corner, in pixels from the top-left.
  struct CloseControl {
    float x = 0, y = 0, size = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + size && py >= y && py < y + size; }
  };
  static CloseControl CloseControlOn(int screenWidth, int screenHeight);
  // A press let go at (x, y) on the overlay: on the close control it closes
  // the interstitial (CloseShownInterstitial). True when one closed.
  static bool OverlayTap(float x, float y, int screenWidth, int screenHeight);
  // The back key on the overlay, as on a phone: closes the interstitial once
  // its close control is shown (the stand-in shows it from the first frame).
  // True when one closed.
  static bool OverlayBack();
  // Hands the input to the overlay (Input::SetModalCapture): while an
  // interstitial is on show no touch, key or controller input reaches the
  // game; a press let go on the close control, or the back key, closes it,
  // and that press ends there.
  static void TakeInputWhileShown();
};

}  // namespace rookshot

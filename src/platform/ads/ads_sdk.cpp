// The ads stand-in: one worker thread with a timed queue delivers every
// result and event, the way a real SDK calls back from its own thread.
//
// Locks: the SDK mutex guards all ad state and is held only briefly. Each ad
// also has a gate, held while its handlers run, so Destroy can wait for a
// running handler. Order: gate, then SDK mutex; never the other way round.
#include <algorithm>
#include <mutex>
#include <random>

#include "platform/ads.h"
#include "platform/core/timed_worker.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace rookshot {
namespace detail {

struct AdSlot {
  enum class Kind { kBanner, kInterstitial };

  AdSlot(Kind kind, std::string unitId, AdSize size, AdPosition position)
      : kind(kind), unitId(std::move(unitId)), size(size), position(position) {}

  const Kind kind;
  const std::string unitId;
  const AdSize size;
  const AdPosition position;

  // Recursive: a handler may destroy or reload its own ad.
  std::recursive_mutex gate;
  // Guarded by gate.
  std::vector<std::function<void()>> onLoaded, onOpening, onClosed;
  std::vector<std::function<void(const std::string&)>> onFailed;

  // Written holding both gate and the SDK mutex, so either is enough to read.
  bool destroyed = false;
  // Guarded by the SDK mutex.
  bool visible = false;
  bool filled = false;  // banner
  bool loaded = false;  // interstitial
  uint64_t request = 0;
};

}  // namespace detail

namespace {

using detail::AdSlot;
constexpr uint64_t kDefaultSeed = 0x5eedad5;

std::string Label(const std::string& unitId) { return "Ad \u00B7 " + unitId; }

struct Sdk {
  // Touching the main-loop queue first makes it outlive us at exit, so a
  // handler finishing during shutdown can still post.
  Sdk() { MainLoop::OnMainThread(); }
  ~Sdk() { worker.Stop(); }

  // In [0, 1); from the top 53 bits so every platform draws the same values.
  double Draw() { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

  std::mutex mutex;
  AdsConfig config;
  std::mt19937_64 rng{kDefaultSeed};
  std::vector<std::shared_ptr<AdSlot>> slots;  // live ads
  std::shared_ptr<AdSlot> shown;               // the interstitial on screen
  int shownCount = 0;
  bool initialized = false;
  bool pauseOnBackground = false;
  TimedWorker worker{"ads handler"};
};

Sdk& GetSdk() {
  static Sdk sdk;
  return sdk;
}

// Calls the handlers in `list` unless the ad is destroyed, also between two
// handlers. The caller holds the gate.
template <typename Handler, typename... Args>
void FireLocked(AdSlot& slot, std::vector<Handler> AdSlot::*list, const Args&... args) {
  // A copy: a handler may add handlers.
  const std::vector<Handler> handlers = slot.*list;
  for (const Handler& handler : handlers) {
    if (slot.destroyed) return;
    handler(args...);
  }
}

template <typename Handler, typename... Args>
void Fire(AdSlot& slot, std::vector<Handler> AdSlot::*list, const Args&... args) {
  std::lock_guard gate(slot.gate);
  FireLocked(slot, list, args...);
}

void FinishLoad(AdSlot& slot, uint64_t request, const std::string& error) {
  std::lock_guard gate(slot.gate);
  {
    std::lock_guard lock(GetSdk().mutex);
    if (slot.destroyed || slot.request != request) return;
    (slot.kind == AdSlot::Kind::kBanner ? slot.filled : slot.loaded) = error.empty();
  }
  if (error.empty()) {
    FireLocked(slot, &AdSlot::onLoaded);
  } else {
    FireLocked(slot, &AdSlot::onFailed, error);
  }
}

void StartLoad(const std::shared_ptr<AdSlot>& slot) {
  Sdk& sdk = GetSdk();
  uint64_t request = 0;
  int latencyMs = 0;
  std::string error;
  {
    std::lock_guard lock(sdk.mutex);
    if (slot->destroyed) return;
    request = ++slot->request;
    slot->loaded = false;
    // Drawn on every load, so the sequence depends only on the seed and the
    // number of loads.
    const bool fills = sdk.Draw() < sdk.config.fill;
    if (slot->unitId.empty()) {
      error = "no ad unit id: set banner-unit / interstitial-unit in [ads]";
    } else if (sdk.config.failAll) {
      error = "request failed: ads are set to fail every load";
    } else if (!fills) {
      error = "no fill";
    }
    latencyMs = sdk.config.latencyMs;
  }
  sdk.worker.Schedule(latencyMs, [slot, request, error] { FinishLoad(*slot, request, error); });
}

std::shared_ptr<AdSlot> Register(std::shared_ptr<AdSlot> slot) {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  sdk.slots.push_back(slot);
  return slot;
}

void DestroySlot(const std::shared_ptr<AdSlot>& slot) {
  Sdk& sdk = GetSdk();
  // Declared before the gate so the captures die after it is released.
  std::vector<std::function<void()>> loaded, opening, closed;
  std::vector<std::function<void(const std::string&)>> failed;
  std::lock_guard gate(slot->gate);
  {
    std::lock_guard lock(sdk.mutex);
    if (slot->destroyed) return;
    slot->destroyed = true;
    std::erase(sdk.slots, slot);
    if (sdk.shown == slot) sdk.shown.reset();
  }
  loaded.swap(slot->onLoaded);
  opening.swap(slot->onOpening);
  closed.swap(slot->onClosed);
  failed.swap(slot->onFailed);
}

template <typename Handler>
void AddHandler(AdSlot& slot, std::vector<Handler> AdSlot::*list, Handler handler) {
  if (!handler) return;
  std::lock_guard gate(slot.gate);
  if (!slot.destroyed) (slot.*list).push_back(std::move(handler));
}

void SetVisible(AdSlot& slot, bool visible) {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  if (!slot.destroyed) slot.visible = visible;
}

}  // namespace

// -- BannerView ------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : slot_(Register(std::make_shared<AdSlot>(AdSlot::Kind::kBanner, std::move(unitId), size, position))) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest&) { StartLoad(slot_); }
void BannerView::Show() { SetVisible(*slot_, true); }
void BannerView::Hide() { SetVisible(*slot_, false); }
void BannerView::Destroy() { DestroySlot(slot_); }

void BannerView::AddOnAdLoaded(std::function<void()> handler) {
  AddHandler(*slot_, &AdSlot::onLoaded, std::move(handler));
}
void BannerView::AddOnAdFailedToLoad(std::function<void(const std::string&)> handler) {
  AddHandler(*slot_, &AdSlot::onFailed, std::move(handler));
}

// -- InterstitialAd --------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string unitId)
    : slot_(Register(
          std::make_shared<AdSlot>(AdSlot::Kind::kInterstitial, std::move(unitId), AdSize{}, AdPosition::kTop))) {}

InterstitialAd::~InterstitialAd() { Destroy(); }

void InterstitialAd::LoadAd(const AdRequest&) { StartLoad(slot_); }

bool InterstitialAd::IsLoaded() const {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  return !slot_->destroyed && slot_->loaded;
}

void InterstitialAd::Show() {
  Sdk& sdk = GetSdk();
  {
    std::lock_guard lock(sdk.mutex);
    if (slot_->destroyed || !slot_->loaded || sdk.shown != nullptr) return;
    slot_->loaded = false;
    sdk.shown = slot_;
    ++sdk.shownCount;
  }
  sdk.worker.Schedule(0, [slot = slot_] { Fire(*slot, &AdSlot::onOpening); });
}

void InterstitialAd::Destroy() { DestroySlot(slot_); }

void InterstitialAd::AddOnAdLoaded(std::function<void()> handler) {
  AddHandler(*slot_, &AdSlot::onLoaded, std::move(handler));
}
void InterstitialAd::AddOnAdFailedToLoad(std::function<void(const std::string&)> handler) {
  AddHandler(*slot_, &AdSlot::onFailed, std::move(handler));
}
void InterstitialAd::AddOnAdOpening(std::function<void()> handler) {
  AddHandler(*slot_, &AdSlot::onOpening, std::move(handler));
}
void InterstitialAd::AddOnAdClosed(std::function<void()> handler) {
  AddHandler(*slot_, &AdSlot::onClosed, std::move(handler));
}

// -- AdsSdk ----------------------------------------------------------------------

void AdsSdk::SetPauseOnBackground(bool pause) {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  sdk.pauseOnBackground = pause;
}

bool AdsSdk::PauseOnBackground() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  return sdk.pauseOnBackground;
}

void AdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  Sdk& sdk = GetSdk();
  int latencyMs = 0;
  {
    std::lock_guard lock(sdk.mutex);
    latencyMs = sdk.config.initLatencyMs;
  }
  sdk.worker.Schedule(latencyMs, [onComplete = std::move(onComplete)] {
    Sdk& sdk = GetSdk();
    {
      std::lock_guard lock(sdk.mutex);
      sdk.initialized = true;
    }
    if (onComplete) onComplete(InitializationStatus{true, "ads ready (local stand-in, no network)"});
  });
}

bool AdsSdk::IsInitialized() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  return sdk.initialized;
}

void AdsSdk::RunOnMainLoop(std::function<void()> action) { MainLoop::Post(std::move(action)); }

void AdsSdk::Configure(const AdsConfig& config) {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  sdk.config = config;
}

AdsConfig AdsSdk::Config() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  return sdk.config;
}

void AdsSdk::Seed(uint64_t seed) {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  sdk.rng.seed(seed);
}

void AdsSdk::Reset() {
  Sdk& sdk = GetSdk();
  sdk.worker.Stop();
  std::vector<std::shared_ptr<AdSlot>> slots;
  {
    std::lock_guard lock(sdk.mutex);
    slots.swap(sdk.slots);
    sdk.shown.reset();
    sdk.config = AdsConfig();
    sdk.rng.seed(kDefaultSeed);
    sdk.shownCount = 0;
    sdk.initialized = false;
    sdk.pauseOnBackground = false;
  }
  for (const auto& slot : slots) DestroySlot(slot);
}

bool AdsSdk::OnWorkerThread() { return GetSdk().worker.OnWorkerThread(); }

std::string AdsSdk::BannerState() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  const char* state = "none";
  for (const auto& slot : sdk.slots) {
    if (slot->kind != AdSlot::Kind::kBanner) continue;
    if (slot->visible) return "shown";
    state = "hidden";
  }
  return state;
}

std::vector<BannerStrip> AdsSdk::VisibleBanners() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  std::vector<BannerStrip> strips;
  for (const auto& slot : sdk.slots) {
    if (slot->kind == AdSlot::Kind::kBanner && slot->visible && slot->filled) {
      strips.push_back(BannerStrip{slot->position, slot->size, Label(slot->unitId)});
    }
  }
  return strips;
}

std::string AdsSdk::InterstitialState() { return OverlayShown() ? "shown" : "none"; }

bool AdsSdk::OverlayShown() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  return sdk.shown != nullptr;
}

std::string AdsSdk::OverlayLabel() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  return sdk.shown != nullptr ? Label(sdk.shown->unitId) : std::string();
}

int AdsSdk::InterstitialsShown() {
  Sdk& sdk = GetSdk();
  std::lock_guard lock(sdk.mutex);
  return sdk.shownCount;
}

bool AdsSdk::CloseShownInterstitial() {
  Sdk& sdk = GetSdk();
  std::shared_ptr<AdSlot> slot;
  {
    std::lock_guard lock(sdk.mutex);
    slot = std::move(sdk.shown);
    sdk.shown.reset();
  }
  if (slot == nullptr) return false;
  sdk.worker.Schedule(0, [slot] { Fire(*slot, &AdSlot::onClosed); });
  return true;
}

}  // namespace rookshot

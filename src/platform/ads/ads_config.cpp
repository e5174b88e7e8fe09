// AdsConfig from the settings file and from --ads. Both read the same keys.
#include <charconv>
#include <string>

#include "platform/ads.h"
#include "platform/host/settings.h"

namespace rookshot {
namespace {

// Only the unknown-key message uses this list; the comparisons in ApplyKey decide what is
// accepted, so a new key belongs in both.
constexpr const char* kKnownKeys = "fill, latency-ms, init-latency-ms, fail, banner-unit, interstitial-unit";

// The whole text must be a number: for "0.5x" from_chars stops at the x, so ptr is not end and the
// parse fails. Leading spaces fail too.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ApplyKey(AdsConfig& config, std::string_view key, std::string_view value, std::string* why) {
  if (key == "fill") {
    // Parsed into a local first, so a readable but out-of-range 1.5 never reaches config.
    double fill = 0;
    // Written so NaN fails too.
    if (!ParseWhole(value, fill) || !(fill >= 0.0 && fill <= 1.0)) {
      *why = "fill must be a number from 0 to 1, got '" + std::string(value) + "'";
      return false;
    }
    config.fill = fill;
    return true;
  }
  if (key == "latency-ms") return ReadMillisecondsSetting(key, value, config.latencyMs, why);
  if (key == "init-latency-ms") return ReadMillisecondsSetting(key, value, config.initLatencyMs, why);
  if (key == "fail") return ReadBoolSetting(key, value, config.failAll, why);
  // Unit ids are taken as written, even empty; a load with an empty id later fails in StartLoad.
  if (key == "banner-unit") {
    config.bannerUnitId = value;
    return true;
  }
  if (key == "interstitial-unit") {
    config.interstitialUnitId = value;
    return true;
  }
  *why = "unknown ads key '" + std::string(key) + "' (known: " + kKnownKeys + ")";
  return false;
}

}  // namespace

AdsConfig AdsConfig::FromSettings(const Settings& settings) {
  AdsConfig config;
  ApplySettingsSection(settings, "ads",
                       [&config](std::string_view key, std::string_view v, std::string* why) {
                         return ApplyKey(config, key, v, why);
                       });
  return config;
}

bool AdsConfig::ApplyFlag(std::string_view value, std::string* error) {
  // Keys are applied to a copy of the current values, so in "fill=0.5,fail=maybe" the accepted
  // fill is dropped along with the bad entry, and keys not named keep their present values.
  AdsConfig next = *this;
  // A preset sets only its own fields: "slow" after an earlier "fail" still fails every load, now
  // after 3000 ms.
  const auto preset = [&next](std::string_view word) {
    if (word == "ok") {
      next.fill = 1.0;
      next.failAll = false;
    } else if (word == "fail") {
      next.failAll = true;
    } else if (word == "slow") {
      next.latencyMs = 3000;
    } else {
      // Not a preset word, and no error by itself: the value may still be a key list.
      return false;
    }
    return true;
  };
  const auto apply = [&next](std::string_view key, std::string_view v, std::string* why) {
    return ApplyKey(next, key, v, why);
  };
  if (!ApplyServiceFlag("--ads", value, preset, apply,
                        "expected ok, fail, slow or a list such as fill=0.5,latency-ms=200,fail=true", error)) {
    return false;
  }
  *this = std::move(next);
  return true;
}

}  // namespace rookshot

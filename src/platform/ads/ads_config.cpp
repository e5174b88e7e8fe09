// AdsConfig from the settings file and from --ads. Both read the same keys.
#include <charconv>
#include <string>

#include "platform/ads.h"
#include "platform/text.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace rookshot {
namespace {

constexpr const char* kKnownKeys = "fill, latency-ms, init-latency-ms, fail, banner-unit, interstitial-unit";

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseMilliseconds(std::string_view key, std::string_view value, int& out, std::string* why) {
  int ms = 0;
  if (!ParseWhole(value, ms) || ms < 0) {
    *why = std::string(key) + " must be a whole number of milliseconds, 0 or more, got '" + std::string(value) + "'";
    return false;
  }
  out = ms;
  return true;
}

bool ApplyKey(AdsConfig& config, std::string_view key, std::string_view value, std::string* why) {
  if (key == "fill") {
    double fill = 0;
    // Written so NaN fails too.
    if (!ParseWhole(value, fill) || !(fill >= 0.0 && fill <= 1.0)) {
      *why = "fill must be a number from 0 to 1, got '" + std::string(value) + "'";
      return false;
    }
    config.fill = fill;
    return true;
  }
  if (key == "latency-ms") return ParseMilliseconds(key, value, config.latencyMs, why);
  if (key == "init-latency-ms") return ParseMilliseconds(key, value, config.initLatencyMs, why);
  if (key == "fail") {
    if (value != "true" && value != "false") {
      *why = "fail must be true or false, got '" + std::string(value) + "'";
      return false;
    }
    config.failAll = value == "true";
    return true;
  }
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
  for (const std::string& key : settings.Keys("ads")) {
    std::string why;
    if (!ApplyKey(config, key, settings.Get("ads", key, ""), &why)) {
      std::string where = settings.Origin("ads", key);
      if (where.empty()) where = "[ads]";
      Log(where, ": ", why);
    }
  }
  return config;
}

bool AdsConfig::ApplyFlag(std::string_view value, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = "--ads: " + why;
    return false;
  };
  constexpr const char* kUsage = "expected ok, fail, slow or a list such as fill=0.5,latency-ms=200,fail=true";

  AdsConfig next = *this;
  value = TrimText(value);
  if (value == "ok") {
    next.fill = 1.0;
    next.failAll = false;
  } else if (value == "fail") {
    next.failAll = true;
  } else if (value == "slow") {
    next.latencyMs = 3000;
  } else if (value.empty() || value.find('=') == std::string_view::npos) {
    return fail("unknown value '" + std::string(value) + "'; " + kUsage);
  } else {
    std::string why;
    const auto apply = [&next](std::string_view key, std::string_view v, std::string* w) {
      return ApplyKey(next, key, v, w);
    };
    if (!ApplyKeyValueList(value, apply, kUsage, &why)) return fail(why);
  }
  *this = std::move(next);
  return true;
}

}  // namespace rookshot

// PaymentConfig from the settings file and from --payment; both read the
// same keys.
#include <charconv>
#include <string>

#include "platform/log.h"
#include "platform/payment.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace rookshot {
namespace {

bool ApplyKey(PaymentConfig& config, std::string_view key, std::string_view value, std::string* why) {
  if (key == "latency-ms") {
    int ms = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || ms < 0) {
      *why = "latency-ms must be a whole number of milliseconds, 0 or more, got '" + std::string(value) + "'";
      return false;
    }
    config.latencyMs = ms;
    return true;
  }
  if (key == "fail") {
    if (value != "true" && value != "false") {
      *why = "fail must be true or false, got '" + std::string(value) + "'";
      return false;
    }
    config.failAll = value == "true";
    return true;
  }
  *why = "unknown payment key '" + std::string(key) + "' (known: latency-ms, fail)";
  return false;
}

}  // namespace

PaymentConfig PaymentConfig::FromSettings(const Settings& settings) {
  PaymentConfig config;
  for (const std::string& key : settings.Keys("payment")) {
    std::string why;
    if (!ApplyKey(config, key, settings.Get("payment", key, ""), &why)) {
      std::string where = settings.Origin("payment", key);
      Log(where.empty() ? "[payment]" : where, ": ", why);
    }
  }
  return config;
}

bool PaymentConfig::ApplyFlag(std::string_view value, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = "--payment: " + why;
    return false;
  };
  constexpr const char* kUsage = "expected ok, fail, slow or a list such as latency-ms=200,fail=true";
  PaymentConfig next = *this;
  value = TrimText(value);
  if (value == "ok") {
    next.failAll = false;
  } else if (value == "fail") {
    next.failAll = true;
  } else if (value == "slow") {
    next.latencyMs = 3000;
  } else if (value.find('=') == std::string_view::npos) {
    return fail("unknown value '" + std::string(value) + "'; " + kUsage);
  } else {
    std::string why;
    const auto apply = [&next](std::string_view key, std::string_view v, std::string* w) {
      return ApplyKey(next, key, v, w);
    };
    if (!ApplyKeyValueList(value, apply, kUsage, &why)) return fail(why);
  }
  *this = next;
  return true;
}

}  // namespace rookshot

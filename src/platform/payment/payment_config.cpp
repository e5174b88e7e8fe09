// PaymentConfig from the settings file and from --payment; both read the
// same keys.
#include <string>

#include "platform/payment.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace rookshot {
namespace {

bool ApplyKey(PaymentConfig& config, std::string_view key, std::string_view value, std::string* why) {
  if (key == "latency-ms") return ReadMillisecondsSetting(key, value, config.latencyMs, why);
  if (key == "fail") return ReadBoolSetting(key, value, config.failAll, why);
  *why = "unknown payment key '" + std::string(key) + "' (known: latency-ms, fail)";
  return false;
}

}  // namespace

PaymentConfig PaymentConfig::FromSettings(const Settings& settings) {
  PaymentConfig config;
  ApplySettingsSection(settings, "payment",
                       [&config](std::string_view key, std::string_view v, std::string* why) {
                         return ApplyKey(config, key, v, why);
                       });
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

// PaymentConfig from the settings file and from --payment; both read the
// same keys.
#include <string>

#include "platform/host/settings.h"
#include "platform/payment.h"

namespace rookshot {
namespace {

// Both sources end here, so a new key needs a branch and a place in the message's list. `why` must
// not be null: an unknown key writes through it unchecked.
bool ApplyKey(PaymentConfig& config, std::string_view key, std::string_view value, std::string* why) {
  if (key == "latency-ms") return ReadMillisecondsSetting(key, value, config.latencyMs, why);
  if (key == "fail") return ReadBoolSetting(key, value, config.failAll, why);
  *why = "unknown payment key '" + std::string(key) + "' (known: latency-ms, fail)";
  return false;
}

}  // namespace

PaymentConfig PaymentConfig::FromSettings(const Settings& settings) {
  // Starts from the member defaults, so a key absent from the section keeps 50 ms or false.
  PaymentConfig config;
  ApplySettingsSection(settings, "payment",
                       [&config](std::string_view key, std::string_view v, std::string* why) {
                         return ApplyKey(config, key, v, why);
                       });
  return config;
}

bool PaymentConfig::ApplyFlag(std::string_view value, std::string* error) {
  // Works on a copy, so a list that fails partway leaves this config untouched. The copy starts
  // from the current values: with latency at 200, `fail` gives 200 ms and failing payments, and
  // `slow` leaves failAll as it was.
  PaymentConfig next = *this;
  const auto preset = [&next](std::string_view word) {
    if (word == "ok") {
      next.failAll = false;
    } else if (word == "fail") {
      next.failAll = true;
    } else if (word == "slow") {
      next.latencyMs = 3000;
    } else {
      return false;
    }
    return true;
  };
  const auto apply = [&next](std::string_view key, std::string_view v, std::string* why) {
    return ApplyKey(next, key, v, why);
  };
  if (!ApplyServiceFlag("--payment", value, preset, apply,
                        "expected ok, fail, slow or a list such as latency-ms=200,fail=true", error)) {
    return false;
  }
  *this = next;
  return true;
}

}  // namespace rookshot

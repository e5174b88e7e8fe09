// Settings files: a small INI dialect. `[section]` headers, `key = value`
// lines, whole-line comments starting with `#` or `;`. Names and values are
// trimmed; keys and sections compare exactly (case matters). Keys before
// the first header belong to the section "". A repeated key keeps the last
// value. A malformed line is logged as "source:line: message" and skipped:
// a settings file never stops the game.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/file_io.h"

namespace rookshot {

class Settings {
 public:
  // Far beyond any real settings file; a device or a runaway file is refused.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  static Settings FromText(std::string_view text, std::string_view sourceName);
  // Nullopt, with `error` set, when the file cannot be read: missing, not a
  // regular file or over kMaxFileBytes (`fault` says which).
  static std::optional<Settings> FromFile(const std::string& path, std::string* error, FileFault* fault = nullptr);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key, std::string_view fallback) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Every value of `over` replaces ours; the rest stay.
  void Merge(const Settings& over);

  // The keys of a section, sorted.
  std::vector<std::string> Keys(std::string_view section) const;
  // "source:line" a value was read from; "" for values set in code or absent.
  std::string Origin(std::string_view section, std::string_view key) const;

 private:
  struct Entry {
    std::string value;
    std::string origin;
  };
  using Section = std::map<std::string, Entry, std::less<>>;

  const Entry* Find(std::string_view section, std::string_view key) const;

  std::map<std::string, Section, std::less<>> sections_;
};

// Reads a command-line list "key=value,key=value" (names and values
// trimmed) into `apply`, in order. Stops at the first item that is not
// key=value (`why` says so, followed by `usage`) or that `apply` refuses
// (having set `why`); false then.
bool ApplyKeyValueList(std::string_view list,
                       const std::function<bool(std::string_view key, std::string_view value, std::string* why)>& apply,
                       std::string_view usage, std::string* why);

// A simulated service's command-line flag (`--ads`, `--payment`): a preset
// word, taken by `preset` when it knows it, else a key=value list through
// `apply`, the keys of the service's settings section. False, with `error`
// reading "<flag>: why", when the value is neither.
bool ApplyServiceFlag(std::string_view flag, std::string_view value,
                      const std::function<bool(std::string_view word)>& preset,
                      const std::function<bool(std::string_view key, std::string_view value, std::string* why)>& apply,
                      std::string_view usage, std::string* error);

// Every key of `section` through `apply`, in order; a key it refuses is
// logged with the place it was written ("[section]" when it has none) and
// the rest go on.
void ApplySettingsSection(const Settings& settings, std::string_view section,
                          const std::function<bool(std::string_view key, std::string_view value, std::string* why)>& apply);

// Values the simulated services' keys share. False, with `why` naming the
// key and the value, when `value` is not one.
bool ReadMillisecondsSetting(std::string_view key, std::string_view value, int& out, std::string* why);
bool ReadBoolSetting(std::string_view key, std::string_view value, bool& out, std::string* why);

}  // namespace rookshot

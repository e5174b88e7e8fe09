/*
 * Reads INI-style text into sections of key and value, remembers the source and line each value
 * came from, and hands the values on to callers that check them. Parsing drops a bad line with a
 * log message and goes on, so text always yields a Settings; only an unreadable file yields
 * nothing. Merge and Set replace single entries on top of what was parsed. The free functions
 * below pass key and value pairs, from a section or a comma-separated flag, to an apply callback
 * that can refuse with a reason.
 */
#include "platform/host/settings.h"
#include "platform/host/text.h"

#include <charconv>
#include <sstream>

#include "platform/log.h"

namespace rookshot {

Settings Settings::FromText(std::string_view text, std::string_view sourceName) {
  Settings out;
  std::string section;
  int lineNumber = 0;
  auto report = [&](std::string_view message, std::string_view line) {
    Log(sourceName, ":", lineNumber, ": ", message, ": '", line, "'");
  };

  text = SkipByteOrderMark(text);

  while (!text.empty()) {
    const std::string_view raw = TakeLine(text);
    ++lineNumber;

    const std::string_view line = TrimText(raw);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;

    if (line.front() == '[') {
      // A lone "[" ends in '[' and is refused here, so the substr below has at least two
      // characters to strip.
      if (line.back() != ']') {
        report("section header needs a closing ']'", line);
        continue;
      }
      const std::string_view name = TrimText(line.substr(1, line.size() - 2));
      if (name.empty()) {
        report("empty section name", line);
        continue;
      }
      // Keys above the first header go to the section named "". A header with no keys under it
      // adds no section.
      section = name;
      continue;
    }

    // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      report("expected 'key = value', '[section]' or a comment", line);
      continue;
    }
    const std::string_view key = TrimText(line.substr(0, eq));
    if (key.empty()) {
      report("missing key before '='", line);
      continue;
    }
    std::ostringstream origin;
    origin << sourceName << ":" << lineNumber;
    // A repeated key replaces value and origin together, so the origin names the line that won.
    // "key =" stores an empty value.
    out.sections_[section].insert_or_assign(std::string(key),
                                            Entry{std::string(TrimText(line.substr(eq + 1))), origin.str()});
  }
  return out;
}

std::optional<Settings> Settings::FromFile(const std::string& path, std::string* error, FileFault* fault) {
  const FileText file = ReadFileText(path, kMaxFileBytes);
  // Written on success too, so the caller need not clear it first.
  if (fault != nullptr) *fault = file.fault;
  if (!file.ok()) {
    if (error != nullptr) *error = file.error;
    return std::nullopt;
  }
  return FromText(file.text, path);
}

const Settings::Entry* Settings::Find(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(section);
  if (s == sections_.end()) return nullptr;
  const auto k = s->second.find(key);
  return k == s->second.end() ? nullptr : &k->second;
}

// nullopt means the key is absent; a key given with nothing after '=' returns an empty string.
std::optional<std::string> Settings::Get(std::string_view section, std::string_view key) const {
  const Entry* entry = Find(section, key);
  if (entry == nullptr) return std::nullopt;
  return entry->value;
}

std::string Settings::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
  const Entry* entry = Find(section, key);
  return entry != nullptr ? entry->value : std::string(fallback);
}

// The origin is left empty, which makes ApplySettingsSection name the section in its messages
// instead.
void Settings::Set(std::string_view section, std::string_view key, std::string_view value) {
  auto s = sections_.find(section);
  if (s == sections_.end()) s = sections_.emplace(std::string(section), Section{}).first;
  s->second.insert_or_assign(std::string(key), Entry{std::string(value), {}});
}

// Entries of `over` win key by key and bring their origin along; keys found only here stay.
void Settings::Merge(const Settings& over) {
  for (const auto& [name, section] : over.sections_) {
    Section& mine = sections_[name];
    for (const auto& [key, entry] : section) mine.insert_or_assign(key, entry);
  }
}

std::vector<std::string> Settings::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto s = sections_.find(section);
  if (s == sections_.end()) return keys;
  for (const auto& entry : s->second) keys.push_back(entry.first);
  return keys;
}

std::string Settings::Origin(std::string_view section, std::string_view key) const {
  const Entry* entry = Find(section, key);
  return entry != nullptr ? entry->origin : std::string();
}

// Stops at the first refusal without undoing earlier items: "a=1,b" applies a, then fails on b. An
// empty list or a trailing comma fails as well, since an empty item has no '='. `why` must not be
// null.
bool ApplyKeyValueList(std::string_view list,
                       const std::function<bool(std::string_view, std::string_view, std::string*)>& apply,
                       std::string_view usage, std::string* why) {
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view item = TrimText(list.substr(0, comma));
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      *why = "'" + std::string(item) + "' is not key=value; " + std::string(usage);
      return false;
    }
    if (!apply(TrimText(item.substr(0, eq)), TrimText(item.substr(eq + 1)), why)) return false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

bool ApplyServiceFlag(std::string_view flag, std::string_view value,
                      const std::function<bool(std::string_view)>& preset,
                      const std::function<bool(std::string_view, std::string_view, std::string*)>& apply,
                      std::string_view usage, std::string* error) {
  value = TrimText(value);
  if (preset(value)) return true;
  std::string why;
  // A single word without '=' was probably meant as a preset, so it gets its own message.
  if (value.find('=') == std::string_view::npos) {
    why = "unknown value '" + std::string(value) + "'; " + std::string(usage);
  } else if (ApplyKeyValueList(value, apply, usage, &why)) {
    return true;
  }
  if (error != nullptr) *error = std::string(flag) + ": " + why;
  return false;
}

void ApplySettingsSection(const Settings& settings, std::string_view section,
                          const std::function<bool(std::string_view, std::string_view, std::string*)>& apply) {
  for (const std::string& key : settings.Keys(section)) {
    std::string why;
    // A refused key is logged and the rest still apply, unlike in ApplyKeyValueList.
    if (apply(key, settings.Get(section, key, ""), &why)) continue;
    std::string where = settings.Origin(section, key);
    if (where.empty()) where = "[" + std::string(section) + "]";
    Log(where, ": ", why);
  }
}

bool ReadMillisecondsSetting(std::string_view key, std::string_view value, int& out, std::string* why) {
  int ms = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, ms);
  // ptr != end refuses trailing text such as "12ms", and ec catches a number too large for int.
  // `out` keeps its old value on failure.
  if (value.empty() || ec != std::errc() || ptr != end || ms < 0) {
    *why = std::string(key) + " must be a whole number of milliseconds, 0 or more, got '" + std::string(value) + "'";
    return false;
  }
  out = ms;
  return true;
}

bool ReadBoolSetting(std::string_view key, std::string_view value, bool& out, std::string* why) {
  if (value != "true" && value != "false") {
    *why = std::string(key) + " must be true or false, got '" + std::string(value) + "'";
    return false;
  }
  out = value == "true";
  return true;
}

}  // namespace rookshot

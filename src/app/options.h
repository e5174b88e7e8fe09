// The rookshot command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rookshot {

struct Options {
  bool headless = false;
  std::optional<std::string> prefsPath;  // default: DefaultPrefsPath()
  std::optional<uint64_t> seed;          // default: a fresh seed each run
};

// What parsing asks main() to do.
struct ParseResult {
  Options options;
  // Set when main() should print `output` and stop with `exitCode`
  // (--help, --version, or a usage error, which goes to stderr).
  std::optional<int> exitCode;
  std::string output;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace rookshot

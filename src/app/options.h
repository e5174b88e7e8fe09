// The rookshot command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rookshot {

struct Options {
  bool headless = false;
  bool check = false;                    // check every content file and exit
  bool classic = false;                  // start in the older score-driven screens
  std::optional<std::string> prefsPath;  // default: DefaultPrefsPath()
  std::optional<uint64_t> seed;          // default: a fresh seed each run
  std::optional<std::string> scene;      // a name or a build index
  std::optional<std::string> drive;      // a script file, or "-" for stdin
  std::optional<std::string> ads;        // the ads stand-in's behaviour
  std::optional<std::string> payment;    // the payment stand-in's behaviour
  bool autoplay = false;                 // the autopilot plays every level
  int loops = 1;                         // autopilot runs, each from a first launch
  bool verbose = false;                  // the game components' log lines on the terminal too
  int width = 1280;
  int height = 720;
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

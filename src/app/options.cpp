/*
 * Turns the command-line arguments into an Options value, or into text and an exit code for main()
 * to finish with. ParseOptions walks the arguments once, left to right, filling one ParseResult; a
 * bad argument ends the walk through Fail, which answers with a new result instead. Checks that
 * involve two flags wait until the walk is over, so flag order does not matter to them. Nothing
 * here prints, exits or opens the files named.
 */
#include "app/options.h"

#include <charconv>
#include <string_view>

namespace rookshot {
namespace {

// The usage text promises this number for a usage error, so the two change together.
constexpr int kUsageError = 2;

// Starts from a fresh ParseResult, so options read before the error are dropped and the caller
// sees only defaults.
ParseResult Fail(const std::string& message) {
  ParseResult result;
  result.exitCode = kUsageError;
  result.output = "rookshot: " + message + "\n" + UsageText();
  return result;
}

// Digits alone, in an int's range; nothing for a sign, a space or an overflow.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars would accept a leading minus for an int, so "-5" has to be refused here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Both tests are needed: "12x" parses as 12 without an error but stops short of the end, while a
  // number too big for an int sets ec.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

// Serves both --help and every usage error. The flags, the default size and the exit codes are
// written by hand, so a change to any of them must be repeated here.
std::string UsageText() {
  return "usage: rookshot [--headless] [--prefs PATH] [--seed N] [--scene NAME|INDEX] [--classic]\n"
         "                [--size WxH] [--ads MODE] [--payment MODE] [--drive FILE|-] [--verbose]\n"
         "       rookshot --autoplay [--loop N] [--headless] [--prefs PATH] [--seed N] [--verbose]\n"
         "       rookshot --check | --help | --version\n"
         "\n"
         "  --headless          run without a window or sound device\n"
         "  --prefs PATH        keep settings and progress in PATH instead of the user's data folder\n"
         "  --seed N            start the random numbers from N (a whole number from 0 up)\n"
         "  --scene NAME|INDEX  start in this scene of the build list\n"
         "  --classic           start in the older score-driven screens\n"
         "  --size WxH          window size in pixels (default 1280x720)\n"
         "  --ads MODE          the ads stand-in: ok, fail, slow, or fill=F,latency-ms=N,fail=true\n"
         "  --payment MODE      the payment stand-in: ok, fail, slow, or latency-ms=N,fail=true\n"
         "  --drive FILE|-      play the drive script FILE (- reads it from standard input)\n"
         "  --autoplay          play all six levels from launch, each run from an empty store (in memory unless --prefs)\n"
         "  --loop N            with --autoplay: N runs one after another\n"
         "  --verbose           also show the game's own diagnostic lines here (they are always in the log)\n"
         "  --check             check every scene and prefab file, print the problems, exit\n"
         "  --help, -h          show this help and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Progress: $XDG_DATA_HOME/rookshot; settings: $XDG_CONFIG_HOME/rookshot/settings.ini;\n"
         "log: $XDG_STATE_HOME/rookshot/rookshot.log. Exit status: 1 drive checks failed, 2 usage or\n"
         "broken file, 3 no display, 4 no OpenGL 3.3, 5 game files unreadable, 6 data folder unwritable.\n";
}

// Element 0 is already parsed as an option, so the program name must be left out. A repeated flag
// overwrites the earlier one.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  // Options::loops defaults to 1, so the number alone could not tell "--loop 1" from no --loop at
  // all.
  bool loopGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Flags that take a value accept both "--flag value" and "--flag=value".
    std::string name = arg;
    std::optional<std::string> value;
    // Splits at the first '=' only: "--ads=fill=1" gives the name "--ads" and the value "fill=1".
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    // Advancing i makes the loop skip the argument used up as a value. "--prefs=" holds an empty
    // but present value, so it does not swallow the next argument.
    auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };

    // Returns at once, so later arguments go unread; a bad argument before this one has already
    // failed.
    if (name == "--help" || name == "-h") {
      result.exitCode = 0;
      result.output = UsageText();
      return result;
    }
    if (name == "--version") {
      result.exitCode = 0;
      result.output = "rookshot " ROOKSHOT_VERSION "\n";
      return result;
    }
    // A switch given a value, such as "--headless=1", matches none of these branches and ends as
    // an unknown option.
    if (name == "--headless" && !value) {
      result.options.headless = true;
    } else if (name == "--check" && !value) {
      result.options.check = true;
    } else if (name == "--classic" && !value) {
      result.options.classic = true;
    } else if (name == "--autoplay" && !value) {
      result.options.autoplay = true;
    } else if (name == "--verbose" && !value) {
      result.options.verbose = true;
    } else if (name == "--loop") {
      auto text = takeValue();
      const std::optional<int> loops = text ? WholeNumber(*text) : std::nullopt;
      if (!loops || *loops < 1) return Fail("--loop needs a whole number of runs from 1 up");
      result.options.loops = *loops;
      loopGiven = true;
    } else if (name == "--scene" || name == "--drive" || name == "--ads" || name == "--payment") {
      auto text = takeValue();
      // Empty text must go first: the digit search below finds no non-digit in it either and would
      // take it for an index.
      if (!text || text->empty()) return Fail(name + " needs a value");
      // All digits is a build index, which must fit an int.
      if (name == "--scene" && text->find_first_not_of("0123456789") == std::string::npos &&
          !WholeNumber(*text).has_value()) {
        return Fail("--scene " + *text + " is past any build index");
      }
      (name == "--scene"   ? result.options.scene
       : name == "--drive" ? result.options.drive
       : name == "--ads"   ? result.options.ads
                           : result.options.payment) = *text;
    } else if (name == "--size") {
      auto text = takeValue();
      // For "1280x720" x is 4, leaving "1280" and "720". "1280x720x2" leaves "720x2", which
      // WholeNumber refuses.
      const size_t x = text ? text->find('x') : std::string::npos;
      const std::optional<int> w = x == std::string::npos ? std::nullopt : WholeNumber(text->substr(0, x));
      const std::optional<int> h = x == std::string::npos ? std::nullopt : WholeNumber(text->substr(x + 1));
      // The limits are inclusive: 160x120 passes, 159x120 does not.
      if (!w || !h || *w < 160 || *h < 120 || *w > 16384 || *h > 16384) {
        return Fail("--size needs WIDTHxHEIGHT in pixels, e.g. 1280x720");
      }
      result.options.width = *w;
      result.options.height = *h;
    } else if (name == "--prefs") {
      auto path = takeValue();
      if (!path || path->empty()) return Fail("--prefs needs a file path");
      result.options.prefsPath = *path;
    } else if (name == "--seed") {
      auto text = takeValue();
      if (!text) return Fail("--seed needs a number");
      uint64_t seed = 0;
      const char* end = text->data() + text->size();
      // Parsed apart from WholeNumber because a seed may use the full 64 bits. An unsigned target
      // also makes from_chars refuse a minus sign.
      auto [ptr, ec] = std::from_chars(text->data(), end, seed);
      if (ec != std::errc() || ptr != end || text->empty()) return Fail("--seed needs a whole number, not \"" + *text + "\"");
      result.options.seed = seed;
    } else {
      return Fail("unknown option \"" + arg + "\"");
    }
  }
  // Tested after the loop so that "--loop 3 --autoplay" works as well as the reverse order.
  if (result.options.autoplay && result.options.drive) return Fail("--autoplay and --drive both want the input");
  if (loopGiven && !result.options.autoplay) return Fail("--loop goes with --autoplay");
  // exitCode is still unset here, which tells main() to go on and run.
  return result;
}

}  // namespace rookshot

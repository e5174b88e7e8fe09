// Platform services: the OS name, the browser, quitting, the sleep timeout
// and the busy spinner.
#include "platform/application.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/time.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

// Holds the process-wide state behind Application, Toast and BusyIndicator, and starts the
// browser. An address given to OpenURL first passes Refusal; headless mode then only logs it, and
// otherwise it goes to an installed opener or, without one, to Spawn. The flags are atomics and
// the opener has its own mutex, while the clipboard and toast have no lock and stay on the main
// thread. Quit only raises a flag, which loops must poll through quitting(). Reset puts the flags
// and the opener back to their starting values between runs.
extern char** environ;

namespace rookshot {
namespace {

#if defined(__APPLE__)
constexpr const char* kOpenerPath = "open";
#else
constexpr const char* kOpenerPath = "xdg-open";
#endif
constexpr std::string_view kHttps = "https://";
// A refused address is quoted in the log, cut to this length.
constexpr size_t kLoggedUrlLength = 200;

std::atomic<bool> gQuitting{false};
std::atomic<bool> gHeadless{false};
std::atomic<int> gSleepTimeout{Application::kSystemSetting};
std::atomic<bool> gBusy{false};

std::mutex gOpenerMutex;
Application::Opener gOpener;

// Main thread only, as the game is.
std::string gClipboard;
Application::ClipboardSink gClipboardSink;
std::string gToast;
// An end time on the unscaled clock, not a duration; 0 means no toast.
double gToastEnds = 0;
constexpr double kToastFade = 0.25;

bool IsControl(char c) {
  // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
  // characters without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool StartsWithHttps(std::string_view url) {
  if (url.size() < kHttps.size()) return false;
  for (size_t i = 0; i < kHttps.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kHttps[i]) return false;
  }
  return true;
}

// Why `url` may not be opened, or null when it may.
const char* Refusal(std::string_view url) {
  if (!StartsWithHttps(url)) return "only https:// addresses are opened";
  if (url.size() == kHttps.size()) return "no host";
  for (char c : url) {
    if (IsControl(c)) return "control characters in the address";
  }
  return nullptr;
}

// Control characters shown as \xNN so the refusal stays on one line.
std::string Printable(std::string_view url) {
  std::string out;
  // The cut counts input bytes; an escaped byte takes four characters, so the result can be longer
  // than the limit.
  for (char c : url.substr(0, kLoggedUrlLength)) {
    if (IsControl(c)) {
      // Backslash, x, two digits and the terminator: a newline becomes \x0a.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  if (url.size() > kLoggedUrlLength) out += "...";
  return out;
}

// Starts the opener with the address as one argument (no shell), in its
// own process group so Ctrl+C in the game's terminal leaves the browser
// alone. A detached thread reaps it; the game never waits for the browser.
bool Spawn(const std::vector<std::string>& argv, std::function<void()> onFailed) {
  std::vector<char*> args;
  // These point into argv's own strings, so argv must stay unchanged until posix_spawnp returns.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Blocked and ignored signals survive an exec. The child therefore starts with nothing blocked
  // and SIGPIPE back at its default, whatever the game has set.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Group 0 makes the child's own pid its group id. Each attribute counts only if its flag is set
  // below.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  pid_t pid = 0;
  // Searches PATH for a bare name and returns the error number itself instead of setting errno.
  const int error = posix_spawnp(&pid, args[0], &files, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (error != 0) {
    Log("open url: cannot start ", argv[0], ": ", std::strerror(error));
    // onFailed is not called here: a failed start is told by the return value, a later failure by
    // the callback.
    return false;
  }
  std::thread([pid, onFailed = std::move(onFailed)] {
    int status = 0;
    // A signal can interrupt the wait, so it is retried; leaving early would judge a status not
    // yet filled in.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The opener found no browser to hand the address to (xdg-open says 3).
    if (onFailed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) MainLoop::Post(onFailed);
  }).detach();
  return true;
}

}  // namespace

std::string Application::platform() {
#if defined(__ANDROID__)
  // Android compilers define __linux__ as well, so this test must come before the Linux one.
  return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "iOS";
#else
  return "macOS";
#endif
#elif defined(_WIN32)
  return "Windows";
#elif defined(__linux__)
  return "Linux";
#else
  utsname name{};
  return uname(&name) == 0 ? name.sysname : "unknown";
#endif
}

std::string Application::systemLocale() {
  // The first variable that is set and not empty wins, in POSIX order of precedence. The value is
  // returned raw, as in "de_DE.UTF-8".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

bool Application::isMobilePlatform() {
  const std::string os = platform();
  return os == "Android" || os == "iOS";
}

bool Application::OpenURL(std::string_view url, std::function<void()> onFailed) {
  if (const char* why = Refusal(url)) {
    Log("open url: refused \"", Printable(url), "\": ", why);
    return false;
  }
  // Comes after the refusal, so a headless run rejects the same addresses as a real one.
  if (gHeadless) {
    Log("open url: ", url);
    return true;
  }
  const std::vector<std::string> argv{kOpenerPath, std::string(url)};
  // Copied under the lock and called outside it, so an opener may itself call SetOpenerForTests
  // without deadlock.
  Opener opener;
  {
    std::lock_guard lock(gOpenerMutex);
    opener = gOpener;
  }
  return opener ? opener(argv) : Spawn(argv, std::move(onFailed));
}

void Application::Quit() { gQuitting = true; }
bool Application::quitting() { return gQuitting; }

void Application::SetSleepTimeout(int seconds) {
  if (seconds < kSystemSetting) {
    Log("sleep timeout: ", seconds, " is neither seconds nor kNeverSleep / kSystemSetting; kept ", sleepTimeout());
    return;
  }
  gSleepTimeout = seconds;
}
int Application::sleepTimeout() { return gSleepTimeout; }

void Application::ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void Application::SetHeadless(bool headless) { gHeadless = headless; }
bool Application::headless() { return gHeadless; }

void Application::SetOpenerForTests(Opener opener) {
  std::lock_guard lock(gOpenerMutex);
  gOpener = std::move(opener);
}

bool Application::SetClipboardText(const std::string& text) {
  // A sink that fails leaves the previous text in place; with no sink the text is kept in this
  // process only.
  if (gClipboardSink && !gClipboardSink(text)) return false;
  gClipboard = text;
  return true;
}

std::string Application::ClipboardText() { return gClipboard; }
void Application::SetClipboardSink(ClipboardSink sink) { gClipboardSink = std::move(sink); }

void Application::Reset() {
  gClipboard.clear();
  Toast::Hide();
  gQuitting = false;
  gHeadless = false;
  gSleepTimeout = kSystemSetting;
  gBusy = false;
  SetOpenerForTests(nullptr);
}

void Toast::Show(std::string text, float seconds) {
  gToast = std::move(text);
  // A negative duration counts as 0, so the toast is over at once. A new toast replaces the one
  // showing.
  gToastEnds = Time::unscaledTimeAsDouble + std::max(0.0f, seconds);
}

std::string Toast::Text() { return Time::unscaledTimeAsDouble < gToastEnds ? gToast : std::string(); }

float Toast::Opacity() {
  const double left = gToastEnds - Time::unscaledTimeAsDouble;
  if (left <= 0 || gToast.empty()) return 0;
  // Full until the last kToastFade seconds, then linear: with 0.1 s left, 0.1 / 0.25 gives 0.4.
  return static_cast<float>(std::min(1.0, left / kToastFade));
}

void Toast::Hide() {
  gToast.clear();
  gToastEnds = 0;
}

// A flag, not a count: one Stop hides the spinner however many Starts came before.
void BusyIndicator::Start() { gBusy = true; }
void BusyIndicator::Stop() { gBusy = false; }
bool BusyIndicator::IsShown() { return gBusy; }

}  // namespace rookshot

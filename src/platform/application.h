// The application as the operating system sees it: which platform it runs
// on, opening a web address in the user's browser, asking to quit, the
// screen's sleep timeout, and the busy spinner.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rookshot {

class Application {
 public:
  // For SetSleepTimeout: keep the screen on, or leave it to the system.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  // The OS this build runs on: "Linux", "Windows", "macOS", "Android", "iOS".
  static std::string platform();
  static bool isMobilePlatform();
  // The user's language setting as the system reports it ("zh_CN.UTF-8",
  // "en_GB"; on desktops LC_ALL, then LC_MESSAGES, then LANG), "" when unset.
  static std::string systemLocale();

  // Opens an https:// address (scheme in any case, no control characters)
  // in the system's browser without waiting for it. Anything else is
  // refused with one log line. Headless runs log the address instead.
  // True when the address was accepted and the opener started; false when
  // refused or when no opener could be started (no xdg-open). An opener
  // that starts but then fails (no browser behind it) calls `onFailed`
  // later, on the main loop.
  static bool OpenURL(std::string_view url, std::function<void()> onFailed = {});

  // Asks for a normal exit: the main loop ends after this frame and the
  // preferences are saved. A drive run finishes its script first.
  static void Quit();
  static bool quitting();

  // Seconds of no input before the screen sleeps, or kNeverSleep /
  // kSystemSetting; the window backend applies it.
  static void SetSleepTimeout(int seconds);
  static int sleepTimeout();

  // Hands memory the game has freed back to the system instead of keeping
  // it resident (after a scene switch, after start-up's scratch work).
  static void ReturnFreedMemory();

  // Puts `text` on the system clipboard, for the player to paste elsewhere.
  // Without a window (headless runs, tests) the game keeps it itself. True
  // when the clipboard took it.
  static bool SetClipboardText(const std::string& text);
  // What this game last put there ("" before anything).
  static std::string ClipboardText();

  // -- The host's (main, the backends, tests) ---------------------------------
  // The window backend's clipboard; an empty function keeps the text in
  // the game.
  using ClipboardSink = std::function<bool(const std::string& text)>;
  static void SetClipboardSink(ClipboardSink sink);

  // No window and no browser: set for --headless runs and tests.
  static void SetHeadless(bool headless);
  static bool headless();

  // Receives the opener's argument vector instead of starting it, and
  // answers whether it started. An empty function restores the real opener.
  using Opener = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetOpenerForTests(Opener opener);

  // Back to the start-up state (tests).
  static void Reset();
};

// A short message near the bottom of the screen for a few seconds ("Link
// copied"), the way phones answer an action with nothing else to show. A
// newer message replaces the one on show. It counts unscaled time, so it
// also fades on a paused game. The renderer draws it over the widgets.
class Toast {
 public:
  static constexpr float kSeconds = 2.5f;
  static void Show(std::string text, float seconds = kSeconds);
  // The message on show, "" when none.
  static std::string Text();
  // 1 while on show, falling to 0 over its last quarter second.
  static float Opacity();
  static void Hide();
};

// The spinner drawn over everything while the game waits (a store
// purchase, a slow load). The renderer draws it while it is shown.
class BusyIndicator {
 public:
  static void Start();
  static void Stop();
  static bool IsShown();
};

}  // namespace rookshot

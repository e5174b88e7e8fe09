// Platform services and the input-level drive commands.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/drive_modules.h"
#include "platform/application.h"
#include "platform/host/automation.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "support/drive_run.h"

namespace rookshot {
namespace {

namespace fs = std::filesystem;

// Checks the Application services, the toast, the clipboard and the busy indicator, then the drive
// commands that feed input. OpenURL is followed along three routes: a recording function in place
// of the opener, headless mode, and a real child process running a script named xdg-open that the
// test puts on the PATH. Application and Input hold state for the whole process, so the fixture
// resets both before and after each test, and LogCapture reads the messages kept off stderr.
// DriveInputTest builds on this fixture: it runs a script and records what Input reports in each
// frame, so commands are judged by the frames they produce.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    Application::Reset();
    Input::Reset();
    SetLogToStderr(false);
  }
  ~ServicesTest() override {
    Application::Reset();
    Input::Reset();
    SetLogToStderr(true);
  }
};

// The scheme is matched in any letter case, and an accepted address is handed on unchanged, with
// spaces, quotes and $( ) as plain text. Refused are other schemes, a single slash, a leading
// space, nothing after the slashes, and control characters.
TEST_F(ServicesTest, OnlyHttpsAddressesReachTheOpenerAsOneArgument) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://x/\"; rm -rf /", true},
      {"HTTPS://ok.example", true},
      {"https://example.com/a b?q=$(id)&r=`id`|x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://x", false},
      {"https:/x", false},
      {" https://x", false},
      {"https://", false},
      {"", false},
      {"https://x/\nrm -rf /", false},
      {"https://x/\r", false},
      {std::string("https://x/\0y", 12), false},
      {"https://x/\x7f", false},
  };
  std::vector<std::vector<std::string>> calls;
  // Takes the place of the process launch; returning true reports that the opener started.
  Application::SetOpenerForTests([&](const std::vector<std::string>& argv) {
    calls.push_back(argv);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The opener and this list outlive a row, so calls from the row before must go.
    calls.clear();
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.opened);
    if (c.opened) {
      ASSERT_EQ(calls.size(), 1u);
      ASSERT_EQ(calls[0].size(), 2u);
      EXPECT_EQ(calls[0][0], "xdg-open");
      EXPECT_EQ(calls[0][1], c.url);
      EXPECT_EQ(log.Count("refused"), 0);
    } else {
      EXPECT_TRUE(calls.empty());
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_TRUE(log.Lines()[0].starts_with("open url: refused")) << log.Lines()[0];
      // Several refused addresses hold a line break or a NUL, which must not reach the log raw, or
      // one refusal would read as several lines. The length 3 keeps the NUL in the searched set.
      EXPECT_EQ(log.Lines()[0].find_first_of(std::string("\n\r\0", 3)), std::string::npos) << "one clean line";
    }
  }
}

TEST_F(ServicesTest, HeadlessLogsTheAddressAndOpensNothing) {
  int calls = 0;
  Application::SetOpenerForTests([&](const std::vector<std::string>&) {
    ++calls;
    return true;
  });
  // Comes after an opener is installed, so a count of 0 shows that headless mode bypasses even
  // that one.
  Application::SetHeadless(true);
  LogCapture log;
  // Headless mode still reports success for an accepted address, and the address check still
  // applies, as the next call shows.
  EXPECT_TRUE(Application::OpenURL("https://rookshot.example/privacy"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"open url: https://rookshot.example/privacy",
                                                   "open url: refused \"file:///etc/passwd\": only https:// "
                                                   "addresses are opened"}));
}

// The real opener path: a stand-in xdg-open first on PATH records what it
// was given. A shell anywhere on the way would run the injected command.
TEST_F(ServicesTest, TheOpenerRunsWithoutAShellAndIsReaped) {
  char folder[] = "/tmp/rookshot-open-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path dir = folder;
  const fs::path out = dir / "argv";
  const fs::path injected = dir / "injected";
  {
    // The script writes its process id, its argument count and its first argument to a .tmp file
    // and then renames it. The test polls for the final name, so it cannot read a half-written
    // file.
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\n{ echo $$; echo $#; printf '%s' \"$1\"; } > \"$ROOKSHOT_TEST_OUT.tmp\"\n"
              "mv \"$ROOKSHOT_TEST_OUT.tmp\" \"$ROOKSHOT_TEST_OUT\"\n";
  }
  // The stream's block has ended by now, which matters because Linux refuses to run a file that is
  // still open for writing. A file made by ofstream also lacks the execute bit.
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
  // The folder goes first so that this script wins over an installed xdg-open; the old path stays
  // behind it because the script needs mv.
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  setenv("ROOKSHOT_TEST_OUT", out.c_str(), 1);

  // If a shell read this text, either the closing quote or the $( ) would let touch create the
  // injected file.
  const std::string url = "https://x/\"; touch " + injected.string() + "; echo \"$(touch " + injected.string() + ")";
  EXPECT_TRUE(Application::OpenURL(url));
  // The child got its own copy of the environment when it started, so the test's can be restored
  // before the script has finished.
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("ROOKSHOT_TEST_OUT");

  // Bounded waits for another process, not timing checks.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(out)) << "the opener never ran";
  std::ifstream in(out);
  std::string pid, argc;
  // Reads in the order the script wrote: process id, argument count, then everything left, taken
  // whole so that no character of the address is lost.
  std::getline(in, pid);
  std::getline(in, argc);
  std::stringstream rest;
  rest << in.rdbuf();
  EXPECT_EQ(argc, "1");
  EXPECT_EQ(rest.str(), url);
  EXPECT_FALSE(fs::exists(injected));

  // Reaped: no zombie stays behind under /proc.
  const fs::path proc = fs::path("/proc") / pid;
  // An exited process keeps its /proc entry until its parent waits for it. This loop shares the
  // deadline of the one above.
  while (fs::exists(proc) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(fs::exists(proc)) << "the opener was left a zombie";
  fs::remove_all(dir);
}

// With no opener on the PATH the address is not opened, and the caller
// hears so, to tell the player.
TEST_F(ServicesTest, NoOpenerOnThePathIsAFailure) {
  char folder[] = "/tmp/rookshot-noopen-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
  // The PATH holds nothing but an empty folder, so the result does not depend on what the machine
  // has installed.
  setenv("PATH", folder, 1);
  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("https://rookshot.example/more"));
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(log.Count("open url: cannot start xdg-open"), 1);
  fs::remove_all(folder);
}

// An opener that starts but finds no browser (xdg-open exits 3) is heard of
// later, on the main loop; one that hands the address on is not.
TEST_F(ServicesTest, AnOpenerThatFailsIsReportedOnTheMainLoop) {
  char folder[] = "/tmp/rookshot-openfail-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path dir = folder;
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
  // Each round overwrites the same script, so only the exit status differs.
  for (const int exitStatus : {3, 0}) {
    SCOPED_TRACE(exitStatus);
    {
      std::ofstream script(dir / "xdg-open");
      script << "#!/bin/sh\nexit " << exitStatus << "\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    std::atomic<int> failures{0};
    // OpenURL returns true in both rounds, since the opener did start; its exit status can reach
    // the caller only through the callback.
    EXPECT_TRUE(Application::OpenURL("https://rookshot.example/games", [&] { ++failures; }));
    setenv("PATH", oldPath.c_str(), 1);
    // Bounded waits for another process, not timing checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(exitStatus == 0 ? 2 : 20);
    // The failing round stops as soon as the callback arrives, within 20 seconds at most. The
    // other has to sit out its full 2 seconds, as it shows that no callback comes.
    while (failures == 0 && std::chrono::steady_clock::now() < deadline) {
      // The report is posted to the main loop, and no frames run in this test, so the queue has to
      // be run by hand.
      MainLoop::RunPosted();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(failures, exitStatus == 0 ? 0 : 1);
  }
  fs::remove_all(dir);
}

// A toast lasts its seconds on the unscaled clock, fading over its end; a
// newer one replaces it. The clipboard keeps what was put there, or
// reports the window's refusal and keeps the older text.
TEST_F(ServicesTest, ToastAndClipboard) {
  Time::Reset();
  Toast::Show("Link copied", 1.0f);
  EXPECT_EQ(Toast::Text(), "Link copied");
  EXPECT_FLOAT_EQ(Toast::Opacity(), 1.0f);
  Time::unscaledTimeAsDouble = 0.9;
  EXPECT_EQ(Toast::Text(), "Link copied");
  // At 0.9 s a toast of 1 s has 0.1 s left; an opacity of 0.4 fits an even fade over the last 0.25
  // s, as 0.1 / 0.25 = 0.4.
  EXPECT_NEAR(Toast::Opacity(), 0.4f, 1e-4);
  Toast::Show("Another");
  EXPECT_EQ(Toast::Text(), "Another");
  // The second toast began at 0.9 with the default length, so this is exactly its end, and at that
  // instant it is already gone.
  Time::unscaledTimeAsDouble = 0.9 + Toast::kSeconds;
  EXPECT_EQ(Toast::Text(), "");
  EXPECT_EQ(Toast::Opacity(), 0.0f);
  Time::Reset();

  EXPECT_EQ(Application::ClipboardText(), "");
  EXPECT_TRUE(Application::SetClipboardText("one"));
  EXPECT_EQ(Application::ClipboardText(), "one");
  std::vector<std::string> sunk;
  // The sink below captures this by reference, so changing it later changes the answer of the sink
  // already installed.
  bool accepts = false;
  Application::SetClipboardSink([&](const std::string& text) {
    sunk.push_back(text);
    return accepts;
  });
  EXPECT_FALSE(Application::SetClipboardText("two"));
  EXPECT_EQ(Application::ClipboardText(), "one");
  accepts = true;
  EXPECT_TRUE(Application::SetClipboardText("three"));
  EXPECT_EQ(Application::ClipboardText(), "three");
  // The refused text was offered to the sink too, while "one" is missing because no sink was set
  // at that time.
  EXPECT_EQ(sunk, (std::vector<std::string>{"two", "three"}));
  // The sink refers to locals of this test, so it is removed before they go out of scope.
  Application::SetClipboardSink({});
}

TEST_F(ServicesTest, QuitSleepTimeoutAndBusyKeepTheirState) {
  EXPECT_FALSE(Application::quitting());
  // Quitting is a flag here: the process runs on and the rest of the test still executes.
  Application::Quit();
  EXPECT_TRUE(Application::quitting());

  EXPECT_EQ(Application::sleepTimeout(), Application::kSystemSetting);
  Application::SetSleepTimeout(Application::kNeverSleep);
  EXPECT_EQ(Application::sleepTimeout(), Application::kNeverSleep);
  LogCapture log;
  // A negative number that is not one of the named settings is logged and dropped, and the earlier
  // setting stays.
  Application::SetSleepTimeout(-7);
  EXPECT_EQ(Application::sleepTimeout(), Application::kNeverSleep);
  EXPECT_EQ(log.Count("sleep timeout: -7"), 1);
  Application::SetSleepTimeout(30);
  EXPECT_EQ(Application::sleepTimeout(), 30);

  EXPECT_FALSE(BusyIndicator::IsShown());
  BusyIndicator::Start();
  EXPECT_TRUE(BusyIndicator::IsShown());
  BusyIndicator::Stop();
  EXPECT_FALSE(BusyIndicator::IsShown());

  EXPECT_EQ(Application::platform(), "Linux");
  EXPECT_FALSE(Application::isMobilePlatform());
}

// -- Drive commands ------------------------------------------------------------

// What the game could read of the input in one frame.
struct Seen {
  bool mouseDown, mouse, mouseUp;
  Vector2 position;
  int touches;
  bool keyDown, key, keyUp;
  // Compares every field, which lets whole lists of frames be compared in one check.
  bool operator==(const Seen&) const = default;
};

// Lets GoogleTest print readable frames when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{down " << s.mouseDown << " held " << s.mouse << " up " << s.mouseUp << " at " << s.position.x
             << "," << s.position.y << " touches " << s.touches << " | key down " << s.keyDown << " held " << s.key
             << " up " << s.keyUp << "}";
}

class DriveInputTest : public ServicesTest {
 protected:
  DriveInputTest() {
    // The standard table comes first and the modules add their handlers to it. The table belongs
    // to the test, so changes to it do not reach other tests.
    table_ = DriveTable::Standard();
    RegisterDriveModules(table_);
    // A small screen gives the tap tests near bounds. The size is shared by the process, so the
    // destructor sets another one for the tests that follow.
    Screen::SetSize(320, 240);
  }
  ~DriveInputTest() override { Screen::SetSize(1280, 720); }

  // The script's output lines, the last one being the tally.
  std::vector<std::string> Drive(std::string_view text) {
    DriveHost host;
    // One drive frame is BeginFrame followed by a snapshot, with no world involved. The snapshot
    // comes second so that it sees what the frame made current.
    host.runFrame = [this] {
      Input::BeginFrame();
      seen_.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                       Input::mousePosition(), Input::touchCount(), Input::GetKeyDown("escape"),
                       Input::GetKey("escape"), Input::GetKeyUp("escape")});
    };
    return testing::RunDriveScript(text, std::move(host), table_).lines;
  }

  DriveTable table_;
  // Grows over every Drive call in a test; clear it to look at one script alone.
  std::vector<Seen> seen_;
};

TEST_F(DriveInputTest, TapAndKeyPressForOneFrameThenRelease) {
  // The tally counts expect lines, and this script has none.
  EXPECT_EQ(Drive("tap 10 20.5\nkey escape\n").back(), "0 passed, 0 failed");
  const Vector2 at{10, 20.5f};
  // The tap takes frames one and two, press then release, and still counts as a touch in its
  // release frame. The key takes frames three and four, while the pointer stays where the tap left
  // it.
  const std::vector<Seen> expected = {
      {true, true, false, at, 1, false, false, false},
      {false, false, true, at, 1, false, false, false},
      {false, false, false, at, 0, true, true, false},
      {false, false, false, at, 0, false, false, true},
  };
  EXPECT_EQ(seen_, expected);
}

TEST_F(DriveInputTest, LinesThatCannotRunSayWhyAndQueueNothing) {
  // On a screen 320 wide the last column is 319, so 320 is the first x outside. The widget line
  // fails because no handler for widgets is set in this table.
  const std::pair<const char*, const char*> cases[] = {
      {"tap 320 10", "tap 320 10: outside the 320x240 screen"},
      {"tap -1 10", "tap -1 10: outside the 320x240 screen"},
      {"tap #Button", "tap REF: not available in this build"},
      {"key Escape", "key Escape: key names are lower case"},
  };
  for (const auto& [line, why] : cases) {
    SCOPED_TRACE(line);
    seen_.clear();
    const std::vector<std::string> out = Drive(line);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], std::string("FAIL t.drive:1: ") + why);
    EXPECT_TRUE(seen_.empty());
  }
  // A refused line could have queued input without running a frame; this extra frame would bring
  // it to light.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey("Escape"));
}

// The UI sets its `tap` before the input's; REF lines go to it.
TEST_F(DriveInputTest, TapOfAWidgetGoesToTheHandlerSetBeforeIt) {
  std::vector<std::string> widgets;
  // The constructor has already registered the input's tap, so the table is rebuilt to get the
  // widget handler in first.
  table_ = DriveTable::Standard();
  table_.SetHandler("tap", [&](Driver&, const DriveCommand& command) {
    // Reads ref without a check, as the lines passed to this handler are those that name a widget.
    widgets.push_back(command.ref->text);
    return DriveResult::Done();
  });
  RegisterDriveModules(table_);
  EXPECT_EQ(Drive("tap /Canvas/Button\ntap 1 2\n").back(), "0 passed, 0 failed");
  EXPECT_EQ(widgets, std::vector<std::string>{"/Canvas/Button"});
  // Both frames come from the tap at 1 2, its press and its release; the widget line ran none.
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(DriveInputTest, BusyAndQuittingReadTheServices) {
  EXPECT_EQ(Drive("expect busy == false\nexpect quitting == false\n").back(), "2 passed, 0 failed");
  // The same two expressions must now read true, so they follow the live state.
  BusyIndicator::Start();
  Application::Quit();
  EXPECT_EQ(Drive("expect busy == true\nexpect quitting == true\n").back(), "2 passed, 0 failed");
}

}  // namespace
}  // namespace rookshot

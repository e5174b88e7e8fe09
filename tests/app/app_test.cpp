// The command line.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/app_events.h"
#include "app/files.h"
#include "app/options.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Checks the command line parser, folder creation, the pause path and the log file through their
// public functions. The parser tests run tables of arguments through ParseOptions and compare exit
// code, output and parsed options. The other tests work on real files: each makes its own folder
// under /tmp with mkdtemp and deletes it at the end. PauseListener ties the pause test to the
// settings: its hook writes a value that a second store must then find on disk. The settings
// store, the stderr switch and the umask are shared by the whole process, so a test that changes
// one puts it back.
TEST(OptionsTest, ParsesEveryFlagAndRejectsTheRest) {
  struct Case {
    std::vector<std::string> args;
    // Empty means the options are good and the program goes on; a number is the status to exit
    // with.
    std::optional<int> exitCode;
    const char* outputHas;
  };
  // The two oversized --size rows are chosen to look valid if cut to 32 bits: 4294967936 is 2^32 +
  // 640 and 4294967416 is 2^32 + 120, so they would turn into 640x720 and 1280x120.
  const Case cases[] = {
      {{}, std::nullopt, ""},
      {{"--help"}, 0, "usage: rookshot"},
      {{"--version"}, 0, "rookshot "},
      {{"--bogus"}, 2, "unknown option \"--bogus\""},
      {{"--prefs"}, 2, "--prefs needs a file path"},
      {{"--seed", "12x"}, 2, "--seed needs a whole number"},
      {{"--seed", "-1"}, 2, "--seed needs a whole number"},
      {{"--headless=yes"}, 2, "unknown option"},
      {{"--size", "800"}, 2, "--size needs WIDTHxHEIGHT"},
      {{"--size", "800x600x2"}, 2, "--size needs WIDTHxHEIGHT"},
      // Past an int, a number must not wrap round into a size that fits.
      {{"--size", "4294967936x720"}, 2, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280x4294967416"}, 2, "--size needs WIDTHxHEIGHT"},
      {{"--scene", "2147483648"}, 2, "--scene 2147483648 is past any build index"},
      {{"--scene", "99999999999999999999"}, 2, "--scene 99999999999999999999 is past any build index"},
      {{"--drive"}, 2, "--drive needs a value"},
      {{"--autoplay", "--loop", "0"}, 2, "--loop needs a whole number"},
      {{"--autoplay", "--loop", "2x"}, 2, "--loop needs a whole number"},
      {{"--loop", "2"}, 2, "--loop goes with --autoplay"},
      {{"--autoplay", "--drive", "-"}, 2, "--autoplay and --drive"},
      {{"--autoplay=1"}, 2, "unknown option"},
  };
  for (const Case& c : cases) {
    // An empty argument list has no args[0] to name the row by.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const ParseResult r = ParseOptions(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.output.find(c.outputHas), std::string::npos) << r.output;
    // Status 2 marks a usage error. --help and --version end with 0 and are left out of this
    // check.
    if (r.exitCode == 2) {
      EXPECT_NE(r.output.find("usage: rookshot"), std::string::npos) << "errors show the usage";
    }
  }

  // Covers both ways to give a value, --seed=99 and --scene 2, and a lone dash, which must count
  // as the value of --drive and not as another flag.
  const ParseResult ok = ParseOptions({"--headless", "--prefs", "/tmp/p.db", "--seed=99", "--scene", "2", "--size",
                                       "800x600", "--drive", "-", "--ads", "fill=0.5", "--check"});
  ASSERT_FALSE(ok.exitCode);
  EXPECT_TRUE(ok.options.headless);
  EXPECT_TRUE(ok.options.check);
  EXPECT_EQ(ok.options.prefsPath, "/tmp/p.db");
  EXPECT_EQ(ok.options.seed, 99u);
  EXPECT_EQ(ok.options.scene, "2");
  EXPECT_EQ(ok.options.drive, "-");
  EXPECT_EQ(ok.options.ads, "fill=0.5");
  EXPECT_EQ(ok.options.width, 800);
  EXPECT_EQ(ok.options.height, 600);
  EXPECT_FALSE(ok.options.autoplay);

  const ParseResult autoplay = ParseOptions({"--autoplay", "--loop=3", "--headless"});
  ASSERT_FALSE(autoplay.exitCode) << autoplay.output;
  EXPECT_TRUE(autoplay.options.autoplay);
  EXPECT_EQ(autoplay.options.loops, 3);
  // Without --loop, autoplay runs once.
  EXPECT_EQ(ParseOptions({"--autoplay"}).options.loops, 1);
  EXPECT_TRUE(ParseOptions({"--verbose"}).options.verbose);
  EXPECT_FALSE(ParseOptions({}).options.verbose);
  // The largest int is still accepted as a build index; one more is refused in the table above.
  // The option keeps its text, so an index and a scene name share one field.
  EXPECT_EQ(ParseOptions({"--scene", "2147483647"}).options.scene, "2147483647");
  EXPECT_EQ(ParseOptions({"--scene", "Level2"}).options.scene, "Level2");
}

// --help names every flag the parser takes, each on a line of its own.
TEST(OptionsTest, HelpListsEveryFlag) {
  const std::string help = UsageText();
  // Each flag comes with a value that suits it, or nullptr if it takes none.
  const std::pair<const char*, const char*> flags[] = {
      {"--headless", nullptr}, {"--prefs", "p.db"}, {"--seed", "1"},      {"--scene", "1"},     {"--classic", nullptr},
      {"--size", "800x600"},   {"--ads", "ok"},     {"--payment", "ok"},  {"--drive", "-"},     {"--autoplay", nullptr},
      {"--verbose", nullptr},  {"--check", nullptr},    {"--help", nullptr}, {"--version", nullptr}};
  for (const auto& [flag, value] : flags) {
    SCOPED_TRACE(flag);
    std::vector<std::string> args{flag};
    if (value != nullptr) args.emplace_back(value);
    // Looks for the phrase instead of testing the exit code, because --help and --version set an
    // exit code although they are known flags.
    EXPECT_EQ(ParseOptions(args).output.find("unknown option"), std::string::npos);
    // The line break and two spaces tie the match to the start of a help line, so a flag merely
    // mentioned in another flag's description does not count.
    EXPECT_NE(help.find(std::string("\n  ") + flag), std::string::npos) << help;
  }
  EXPECT_NE(help.find("\n  --loop N"), std::string::npos);
  EXPECT_NE(help.find("--help, -h"), std::string::npos);
}

// Plays the game's part in the pause test: what its hook writes must be on disk by the time
// PauseApplication returns.
class PauseListener : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PauseListener";
  static void Declare(TypeDecl<PauseListener>& d) { d.Base<Behaviour>(); }
  // Writes a setting when paused, like a game saving its place.
  void OnApplicationPause(bool paused) override {
    calls.push_back(paused);
    if (paused) Prefs::SetInt("pausedAt", 7);
  }
  // One entry per hook call, in order, so a missing or doubled call shows up.
  std::vector<bool> calls;
};

// A failed call has to take back the parent folders it had already made; an empty result string
// means success.
TEST(MakeWritableFolderTest, AFolderThatCannotBeMadeLeavesNoneBehind) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/rookshot-folders-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string root = folder;
  // Linux file systems commonly cap a name at 255 bytes, so this one cannot be created, whatever
  // rights the test runs with.
  const std::string tooLong(300, 'n');
  struct Case {
    std::string folder;
    const char* why;
  };
  // The first row fails part way down the path and the second at its last folder. In both, new and
  // new/deeper come before the failure.
  const Case cases[] = {
      {root + "/new/deeper/" + tooLong + "/data", "cannot create"},
      {root + "/new/deeper/" + tooLong, "cannot create"},
  };
  for (const Case& c : cases) {
    const std::string why = MakeWritableFolder(c.folder);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(fs::is_empty(root)) << c.folder;
  }
  // The same parents work without the long name, which shows that the name alone caused the
  // failures.
  EXPECT_EQ(MakeWritableFolder(root + "/new/deeper"), "");
  EXPECT_TRUE(fs::is_directory(root + "/new/deeper"));
  fs::remove_all(root);
}

TEST(PauseApplicationTest, HooksRunThenSettingsReachTheDisk) {
  char folder[] = "/tmp/rookshot-pause-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/prefs.db";
  SetLogToStderr(false);
  Prefs::Install(std::make_unique<PrefsStore>(path));
  {
    // The inner scope ends the world before the store is uninstalled and its folder deleted.
    World world;
    auto& listener = world.CreateGameObject("Listener").AddComponent<PauseListener>();
    PauseApplication(world, true);
    // A second process opening the file now, as if this one were killed.
    PrefsStore reader(path);
    // The first store is still installed here, so the value cannot have got to the file through
    // that store's destructor. Saving before running the hooks would miss it as well.
    EXPECT_EQ(reader.GetInt("pausedAt"), 7);
    PauseApplication(world, false);
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, false}));
  }
  Prefs::Install(nullptr);
  SetLogToStderr(true);
  std::filesystem::remove_all(folder);
}

// The log stays bounded however long the game runs: a new file at each run
// and whenever one fills, and only `keep` old ones.
TEST(LogFileTest, RotatesAtEachRunAndWhenFullKeepingAFew) {
  char folder[] = "/tmp/rookshot-log-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // Neither of these two folder levels exists yet, so the first write has to make both.
  const std::string logs = std::string(folder) + "/state/rookshot";
  namespace fs = std::filesystem;
  const std::string line(40, 'x');
  {
    // A limit of 200 bytes a file, and two old files kept.
    LogFile log(logs, 200, 2);
    EXPECT_FALSE(fs::exists(logs)) << "nothing is made before the first line";
    log.Write("first run");
    EXPECT_TRUE(fs::exists(log.Path()));
  }
  {
    // A second LogFile on the same folder acts as the next run: its first write moves the earlier
    // file to .1.
    LogFile log(logs, 200, 2);
    log.Write("second run");
    EXPECT_TRUE(fs::exists(log.Path() + ".1")) << "a run starts a new file";
    // Forty lines of 41 bytes make 1640 bytes, over eight times the limit even without time
    // stamps, so a third old file would appear if none were dropped.
    for (int i = 0; i < 40; ++i) log.Write(line);
    EXPECT_TRUE(fs::exists(log.Path() + ".2"));
    EXPECT_FALSE(fs::exists(log.Path() + ".3"));
    // The bound for the current file and both old ones comes to 200 + 20 + 40 + 1 = 261 bytes.
    for (const char* suffix : {"", ".1", ".2"}) {
      // A file passes the limit by at most its last line (with its time stamp).
      EXPECT_LE(fs::file_size(log.Path() + suffix), 200u + 20 + line.size() + 1) << suffix;
    }
  }
  fs::remove_all(folder);
}

// The log is the player's own: owner-only under any umask, and a link in
// its place, leading somewhere or nowhere, is never written through.
TEST(LogFileTest, IsOwnerOnlyAndNeverWrittenThroughALink) {
  char folder[] = "/tmp/rookshot-log-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  namespace fs = std::filesystem;
  const std::string logs = std::string(folder) + "/state";
  const std::string target = std::string(folder) + "/target";
  // With the mask cleared, the 0600 checked below has to come from LogFile itself. The local hides
  // the function of the same name, hence the :: in the calls.
  const mode_t umask = ::umask(0);
  SetLogToStderr(false);
  {
    LogFile log(logs);
    log.Write("a line");
    EXPECT_EQ(fs::status(log.Path()).permissions(), fs::perms(0600));
  }
  for (const bool leadsSomewhere : {true, false}) {
    SCOPED_TRACE(leadsSomewhere ? "a link to a file" : "a dangling link");
    // Clears the log left by the check above or by the previous round; create_symlink fails if the
    // path is taken.
    fs::remove_all(logs);
    fs::create_directories(logs);
    // The first round leaves a target behind, and the second needs it gone for the link to dangle.
    fs::remove(target);
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // log is used.
    if (leadsSomewhere) std::ofstream(target) << "the player's own\n";
    LogFile log(logs);
    // The link can go in after the LogFile is built because nothing is created before the first
    // write.
    fs::create_symlink(target, log.Path());
    LogCapture capture;
    log.Write("a line");
    log.Write("another");
    // Two writes fail but the reason is logged once.
    EXPECT_EQ(capture.Count("rookshot: no log file: cannot write " + log.Path() + ": it is a link"), 1);
    EXPECT_TRUE(fs::is_symlink(log.Path())) << "the link stays where it is";
    // Opening the dangling link for creation would have made the target appear.
    EXPECT_EQ(fs::exists(target), leadsSomewhere);
    if (leadsSomewhere) {
      // The text written above is 17 bytes long; an append would make the file longer and a
      // truncation shorter.
      EXPECT_EQ(fs::file_size(target), 17u);
    }
  }
  SetLogToStderr(true);
  ::umask(umask);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace rookshot

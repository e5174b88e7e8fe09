/*
 * Drives PrefsStore against real SQLite files and checks what a fresh store reads back from the
 * same path. One table of cases lists edits with the reads they must leave, another lists files
 * the store has to refuse. Helpers patch, lock or snapshot the file behind the store's back, so
 * damage, kills and busy moments can be staged exactly. Forked children report through pipes and
 * exit codes, since a failed assertion inside them would not reach the parent's framework.
 * Captured log lines show where the store must stay silent and where it may speak once.
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace rookshot {
namespace {

namespace fs = std::filesystem;

// Every test gets its own folder under /tmp, removed afterwards.
template <typename Base>
class InTempFolder : public Base {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rookshot-prefs-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // dir_ is copied from it afterwards.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    SetLogToStderr(false);
  }
  void TearDown() override {
    SetLogToStderr(true);
    // Must come before the folder is removed: replacing the installed store destroys it, and a
    // store with a file still saves its pending changes on the way out.
    Prefs::Install(nullptr);
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string PathIn(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

using PrefsTest = InTempFolder<::testing::Test>;

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a caller to whom that matters has to
  // check the size, as the write-ahead log test does.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file and folder under `root` with its bytes, to show nothing was touched.
std::map<std::string, std::string> FolderContents(const std::string& root) {
  // Sorted by relative path, so two snapshots compare with ==. Folders get a marker of their own,
  // which makes a newly created empty folder show up as a difference too.
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    contents[name] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path().string());
  }
  return contents;
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  // A missing file gives 0, which cannot pass for the 0600 or 0700 the callers expect. The mask
  // drops the file type bits.
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Forks; the child runs `body` and leaves with its result through _exit, so
// it never runs the test framework's teardown.
pid_t Spawn(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // The body's own locals are destroyed when it returns, so a store opened inside it still saves;
  // _exit then skips the destructors of objects copied from the parent. A failed fork hands -1 to
  // the caller.
  if (pid == 0) ::_exit(body());
  return pid;
}

// The child's exit code, or -1 when it did not exit normally.
int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// ---------------------------------------------------------------------------
// Reads and writes

enum class Kind { kMissing, kInt, kString };

// One key and what reading it must give. `number` counts only for kInt and `text` only for
// kString; the other stays at its default.
struct Read {
  std::string key;
  Kind kind;
  int32_t number = 0;
  std::string text;
};

Read HoldsInt(std::string key, int32_t number) { return {std::move(key), Kind::kInt, number, {}}; }
Read HoldsString(std::string key, std::string text) { return {std::move(key), Kind::kString, 0, std::move(text)}; }
Read Missing(std::string key) { return {std::move(key), Kind::kMissing, 0, {}}; }

// Asks for each key as both kinds, with and without a fallback. A key of the other kind must read
// like a missing one while HasKey stays true: after SetString("changes", "now text"), GetInt gives
// 0, or -77 when that is the fallback, and GetString gives the text. The odd fallback tells a
// stored 0 from no value.
void ExpectReads(const PrefsStore& store, const std::vector<Read>& reads) {
  for (const Read& read : reads) {
    SCOPED_TRACE("key \"" + read.key + "\"");
    const bool isInt = read.kind == Kind::kInt;
    const bool isString = read.kind == Kind::kString;
    EXPECT_EQ(store.HasKey(read.key), read.kind != Kind::kMissing);
    EXPECT_EQ(store.GetInt(read.key), isInt ? read.number : 0);
    EXPECT_EQ(store.GetInt(read.key, -77), isInt ? read.number : -77);
    EXPECT_EQ(store.GetString(read.key), isString ? read.text : "");
    EXPECT_EQ(store.GetString(read.key, "fallback"), isString ? read.text : "fallback");
  }
}

// A null `earlierRun` means the case starts from an empty store. `expected` must hold right after
// `run` as well as after a reopen.
struct SemanticsCase {
  const char* name;
  std::function<void(PrefsStore&)> earlierRun;  // saved and closed before `run`
  std::function<void(PrefsStore&)> run;
  std::vector<Read> expected;
};

// The length is given because a plain C string would end at the NUL and leave just "a". Both
// constants stand above the case table, whose initialisers copy them: within one source file
// globals are built from top to bottom.
const std::string kNul("a\0b", 3);
// Longer than SQLite's default page of 4096 bytes, so such a value does not fit on a single page.
const std::string kLong(5000, 'x');

const SemanticsCase kSemanticsCases[] = {
    {"KindsAndOverwrites", nullptr,
     [](PrefsStore& s) {
       s.SetInt("volume", 7);
       s.SetString("player", "Rook");
       // A key holds one value of one kind: the second write replaces the kind along with the
       // value, in either direction.
       s.SetInt("changes", 1);
       s.SetString("changes", "now text");
       s.SetString("flips", "text first");
       s.SetInt("flips", -3);
     },
     {HoldsInt("volume", 7), HoldsString("player", "Rook"), HoldsString("changes", "now text"),
      HoldsInt("flips", -3), Missing("never set"), Missing("Volume")}},
    {"ExtremeValues", nullptr,
     [](PrefsStore& s) {
       s.SetInt("min", INT32_MIN);
       s.SetInt("max", INT32_MAX);
       // An empty string is a stored value, so HasKey must be true and GetString must not give the
       // fallback.
       s.SetString("empty", "");
       s.SetString("long", kLong);
       s.SetString("nul inside", kNul);
     },
     {HoldsInt("min", INT32_MIN), HoldsInt("max", INT32_MAX), HoldsString("empty", ""),
      HoldsString("long", kLong), HoldsString("nul inside", kNul)}},
    {"OddKeys", nullptr,
     [](PrefsStore& s) {
       s.SetInt("", 1);
       s.SetString("it's \"quoted\"", "it's");
       // Would break or change a statement made by pasting keys and values into its text; here it
       // must come back as plain data.
       s.SetString("'; DROP TABLE prefs; --", "'); DELETE FROM prefs; --");
       s.SetInt("Case", 2);
       s.SetInt("case", 3);
       // If keys were cut at the NUL, this one would become "a" and the next line would overwrite
       // its 4 with 5.
       s.SetInt(kNul, 4);
       s.SetInt("a", 5);
       s.SetString("ключ ✓", "значение");
     },
     {HoldsInt("", 1), HoldsString("it's \"quoted\"", "it's"),
      HoldsString("'; DROP TABLE prefs; --", "'); DELETE FROM prefs; --"), HoldsInt("Case", 2),
      HoldsInt("case", 3), HoldsInt(kNul, 4), HoldsInt("a", 5), HoldsString("ключ ✓", "значение")}},
    {"DeleteKeySavedEarlier",
     [](PrefsStore& s) {
       s.SetInt("gone", 1);
       s.SetString("kept", "yes");
       s.SetInt("back", 2);
     },
     [](PrefsStore& s) {
       s.DeleteKey("gone");
       s.DeleteKey("never there");
       // Deleted and then set before any save: the later set has to win over the pending delete,
       // and the kind changes from the saved int to a string.
       s.DeleteKey("back");
       s.SetString("back", "again");
     },
     {Missing("gone"), HoldsString("kept", "yes"), Missing("never there"), HoldsString("back", "again")}},
    {"DeleteAllThenSet",
     [](PrefsStore& s) {
       s.SetInt("old", 1);
       s.SetString("older", "x");
     },
     [](PrefsStore& s) {
       // DeleteAll must drop this unsaved change as well as the keys saved earlier, yet leave
       // alone what is set after it. "old" comes back as a string, while "older" stays gone.
       s.SetInt("set before", 2);
       s.DeleteAll();
       s.SetInt("set after", 3);
       s.SetString("old", "reborn");
     },
     {Missing("older"), Missing("set before"), HoldsInt("set after", 3), HoldsString("old", "reborn")}},
};

// GoogleTest finds this by argument lookup, so it has to live in the same namespace as the type.
// Failures then show the case's name rather than its raw bytes.
void PrintTo(const SemanticsCase& c, std::ostream* out) { *out << c.name; }

class PrefsSemanticsTest : public InTempFolder<::testing::TestWithParam<SemanticsCase>> {};

TEST_P(PrefsSemanticsTest, ReadsBackAtOnceAndAfterReopen) {
  const SemanticsCase& c = GetParam();
  {
    SCOPED_TRACE("in memory");
    PrefsStore memory;
    // A store without a path has nothing to reopen, so both steps run on the same object.
    if (c.earlierRun) c.earlierRun(memory);
    c.run(memory);
    ExpectReads(memory, c.expected);
  }
  for (const bool explicitSave : {true, false}) {
    SCOPED_TRACE(explicitSave ? "reopened after Save" : "reopened after the destructor saved");
    // Two file names, so the second pass does not start from what the first one saved.
    const std::string path = PathIn(explicitSave ? "saved.db" : "closed.db");
    if (c.earlierRun) {
      // The inner scope closes this store before the next one opens the file, so `run` meets its
      // keys as saved data rather than as pending changes.
      PrefsStore earlier(path);
      c.earlierRun(earlier);
    }
    {
      PrefsStore store(path);
      ASSERT_TRUE(store.IsPersistent());
      c.run(store);
      // Read before any save: pending sets and deletes must already cover what the file holds.
      ExpectReads(store, c.expected);
      if (explicitSave) {
        ASSERT_TRUE(store.Save());
      }
    }
    ExpectReads(PrefsStore(path), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsSemanticsTest, ::testing::ValuesIn(kSemanticsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Saving

TEST_F(PrefsTest, EachSaveIsOneTransactionAndAnEmptySaveNone) {
  PrefsStore store(PathIn("prefs.db"));
  // Counts are compared with this one, so commits made while the file is opened do not matter.
  const int64_t start = store.CommitCount();
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.CommitCount(), start);

  // Twenty ints, a string and a delete are 22 changes, and the save below must still add exactly
  // one commit.
  for (int i = 0; i < 20; ++i) store.SetInt("key " + std::to_string(i), i);
  store.SetString("name", "Rook");
  store.DeleteKey("key 3");
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.CommitCount(), start + 1);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.CommitCount(), start + 1);

  // Clearing the table and writing the new key have to share a commit. Were they two, a kill in
  // between could leave the file empty.
  store.DeleteAll();
  store.SetInt("fresh", 1);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.CommitCount(), start + 2);
}

TEST_F(PrefsTest, SavedValuesSurviveKill9) {
  const std::string path = PathIn("prefs.db");
  int saved[2];
  ASSERT_EQ(::pipe(saved), 0);
  const pid_t child = Spawn([&] {
    ::close(saved[0]);
    // Opened after the fork, because an SQLite connection must not be carried across one.
    PrefsStore store(path);
    for (int i = 0; i < 50; ++i) store.SetInt("shot " + std::to_string(i), i * 1000 - 7);
    store.SetString("name", "Rook");
    const char ok = store.Save() ? 1 : 0;
    if (::write(saved[1], &ok, 1) != 1) return 1;
    for (;;) ::pause();  // killed here, before the destructor could save again
  });
  ASSERT_GT(child, 0);
  ::close(saved[1]);
  char ok = 0;
  // Waits until the child's Save has returned. If the child dies early its end of the pipe closes
  // and this gives 0 instead of hanging, which needs the parent's own write end closed first.
  const ssize_t got = ::read(saved[0], &ok, 1);
  ::close(saved[0]);
  ::kill(child, SIGKILL);
  // Read raw, since WaitFor turns death by a signal into -1 and the test has to prove that SIGKILL
  // ended the child. The child is reaped before the assertions that could leave the test early.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(got, 1);
  ASSERT_EQ(ok, 1) << "Save returned false in the child";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  PrefsStore reopened(path);
  ASSERT_TRUE(reopened.IsPersistent());
  // The values run from -7 to 48993 and none equals the fallback 1, so a lost key cannot pass for
  // a saved one.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(reopened.GetInt("shot " + std::to_string(i), 1), i * 1000 - 7) << i;
  EXPECT_EQ(reopened.GetString("name"), "Rook");
}

TEST_F(PrefsTest, TwoProcessesSavingInTurnKeepEachOthersKeys) {
  // Missing folders and file: both processes also create them at once.
  const std::string path = PathIn("new/folder/prefs.db");
  constexpr int kRounds = 6;
  // `go` starts both writers together; `toB` and `toA` carry the turn from one to the other.
  int go[2], toB[2], toA[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(toB), 0);
  ASSERT_EQ(::pipe(toA), 0);

  // Each writer waits for the other's token between saves, so their saves
  // interleave while both hold the file open with different keys in memory.
  const auto writer = [&](const std::string& prefix, int turnIn, int turnOut, bool first) {
    // Drops the ends this writer does not use. Closing go[1] is essential: the read on go[0] ends
    // only when no process holds a write end. The rest lets a writer see end of file if the other
    // one dies.
    for (const int fd : {go[1], toB[0], toB[1], toA[0], toA[1]}) {
      if (fd != turnIn && fd != turnOut) ::close(fd);
    }
    char byte;
    if (::read(go[0], &byte, 1) != 0) return 10;  // released together
    PrefsStore store(path);
    if (!store.IsPersistent()) return 11;
    for (int round = 0; round < kRounds; ++round) {
      // The first writer skips the wait in round 0, so the saves go a0, b0, a1, b1 and so on to
      // a5, b5.
      if ((round > 0 || !first) && ::read(turnIn, &byte, 1) != 1) return 12;
      store.SetInt(prefix + std::to_string(round), round);
      store.SetString(prefix + "last", std::to_string(round));
      // The other may still be setting the file up: as in the game, a save
      // that found the file busy keeps its changes for the next frame's.
      int frames = 0;
      while (!store.Save()) {
        // Gives up at the 300th failed save, after about 4.8 seconds of sleeping, so a file that
        // stays busy ends the test with a code rather than a hang.
        if (++frames == 300) return 13;
        ::usleep(16'000);
      }
      // The second writer sends no token after its last round: the first has finished by then, and
      // writing to a pipe nobody reads would raise SIGPIPE. So the first sends 6 tokens and the
      // second 5.
      const bool otherWaits = first || round + 1 < kRounds;
      if (otherWaits && ::write(turnOut, "t", 1) != 1) return 14;
    }
    return 0;
  };
  const pid_t a = Spawn([&] { return writer("a", toA[0], toB[1], true); });
  const pid_t b = Spawn([&] { return writer("b", toB[0], toA[1], false); });
  // Closing the last go[1] releases both writers, so it has to follow both forks. The parent keeps
  // no token pipe open either, or a dead writer would leave the other waiting forever.
  for (const int fd : {go[0], go[1], toB[0], toB[1], toA[0], toA[1]}) ::close(fd);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(WaitFor(a), 0);
  EXPECT_EQ(WaitFor(b), 0);

  // Both stores loaded the file before the other's later saves. If a save wrote back all its store
  // had in memory in place of the table, the other writer's keys would be missing here.
  PrefsStore reopened(path);
  ASSERT_TRUE(reopened.IsPersistent());
  for (const std::string prefix : {"a", "b"}) {
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(reopened.GetInt(prefix + std::to_string(round), -1), round) << prefix << round;
    }
    EXPECT_EQ(reopened.GetString(prefix + "last"), std::to_string(kRounds - 1)) << prefix;
  }
}

TEST_F(PrefsTest, OpensWhileAnotherProcessWritesTheFileBeingSetUp) {
  // A new file gets its table first and its journal mode after; meanwhile
  // another copy of the game may be setting it up too. Leave it in between.
  const std::string path = PathIn("prefs.db");
  {
    PrefsStore store(path);
    store.SetInt("volume", 3);
  }
  // The store is closed by now, so its data sits in the main file and no write-ahead log is left
  // to contradict the patched header.
  std::string bytes = ReadBytes(path);
  // These two header bytes name the journal mode: 1 is the rollback journal, 2 the write-ahead
  // log.
  bytes.replace(18, 2, "\x01\x01");
  WriteBytes(path, bytes);

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = Spawn([&] {
    // What a connection about to write holds: SQLite's reserved lock byte.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000001;
    lock.l_len = 1;
    // Needs a process of its own, because fcntl locks do not conflict within one process. The
    // descriptor stays open on purpose: closing it would drop the lock.
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) return 1;
    if (::write(ready[1], "r", 1) != 1) return 2;
    ::usleep(300 * 1000);
    return 0;
  });
  ASSERT_GT(writer, 0);
  ::close(ready[1]);
  char byte = 0;
  // Returns once the lock is held, so the store below really opens against it. The result is
  // checked later, after the child has been waited for.
  const ssize_t got = ::read(ready[0], &byte, 1);
  ::close(ready[0]);

  LogCapture log;
  {
    PrefsStore store(path);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("volume"), 3);
    store.SetInt("volume", 4);
    EXPECT_TRUE(store.Save());
  }
  EXPECT_EQ(got, 1);
  EXPECT_EQ(WaitFor(writer), 0);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  EXPECT_EQ(PrefsStore(path).GetInt("volume"), 4);
}

// Makes every write to a file fail until it goes out of scope.
class NoFileWrites {
 public:
  NoFileWrites() {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct sigaction ignore {};
    // Going past the size limit raises SIGXFSZ, which kills the process by default. It is ignored
    // before the limit drops, so that writes fail with an error the store can handle.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &oldAction_);
    rlimit none = old_;
    // Only the soft limit changes; lowering the hard one could not be undone without privilege.
    // The limit covers the whole process, so the scope should hold little more than the save being
    // tested.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  // The limit goes back before the signal action, so no write can meet the default action while
  // the limit is still 0.
  ~NoFileWrites() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::sigaction(SIGXFSZ, &oldAction_, nullptr);
  }
  NoFileWrites(const NoFileWrites&) = delete;
  NoFileWrites& operator=(const NoFileWrites&) = delete;

 private:
  rlimit old_{};
  struct sigaction oldAction_ {};
};

TEST_F(PrefsTest, FailedSaveReportsOnceAndKeepsTheChangesPending) {
  const std::string path = PathIn("prefs.db");
  PrefsStore store(path);
  store.SetInt("deleted later", 1);
  ASSERT_TRUE(store.Save());
  store.SetInt("volume", 7);
  // The failing save thus carries both a set and a delete, and neither may be lost.
  store.DeleteKey("deleted later");
  const int64_t commits = store.CommitCount();

  LogCapture log;
  {
    NoFileWrites full;
    EXPECT_FALSE(store.Save());
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(path), 1);
  EXPECT_EQ(store.CommitCount(), commits);
  EXPECT_EQ(store.GetInt("volume"), 7);

  // Nothing is set again in between: this save succeeds with the changes the failed one kept.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.CommitCount(), commits + 1);
  PrefsStore other(path);
  ExpectReads(other, {HoldsInt("volume", 7), Missing("deleted later")});
}

// ---------------------------------------------------------------------------
// Files

TEST_F(PrefsTest, NewFileAndFoldersAreOwnerOnly) {
  struct PermissiveUmask {  // owner-only must not rely on the user's umask
    // Under this umask files made with default modes would come out as 0644 and folders as 0755,
    // so 0600 and 0700 below can only come from modes set explicitly.
    mode_t old = ::umask(022);
    ~PermissiveUmask() { ::umask(old); }
  } mask;
  const std::string path = PathIn("data/rookshot/prefs.db");
  {
    PrefsStore store(path);
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt("volume", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ModeOf(path), 0600u);
    // Checked while the store is open, because SQLite removes these two side files when the last
    // connection closes.
    EXPECT_EQ(ModeOf(path + "-wal"), 0600u);
    EXPECT_EQ(ModeOf(path + "-shm"), 0600u);
  }
  EXPECT_EQ(ModeOf(PathIn("data")), 0700u);
  EXPECT_EQ(ModeOf(PathIn("data/rookshot")), 0700u);
  EXPECT_EQ(PrefsStore(path).GetInt("volume"), 3);
}

TEST_F(PrefsTest, ZeroLengthFileIsTakenAsNew) {
  const std::string path = PathIn("prefs.db");
  WriteBytes(path, "");
  LogCapture log;
  {
    PrefsStore store(path);
    ASSERT_TRUE(store.IsPersistent());
    store.SetString("name", "Rook");
  }
  EXPECT_EQ(PrefsStore(path).GetString("name"), "Rook");
  EXPECT_TRUE(log.Lines().empty());
}

// Writes a real prefs file with enough keys to span many pages.
void MakePrefsFile(const std::string& path) {
  PrefsStore store(path);
  // 300 values of 100 bytes come to over 30,000 bytes. The store's destructor does the saving.
  for (int i = 0; i < 300; ++i) store.SetString("key " + std::to_string(i), std::string(100, 'v'));
}

// A prefs file whose keys still read back but whose list of free pages is
// broken: writing to it would make things worse.
void MakeFileWithBrokenFreeList(const std::string& path) {
  MakePrefsFile(path);
  {
    PrefsStore store(path);
    // Emptying the table leaves many pages unused, and SQLite puts them on its free list. The one
    // key set afterwards stays readable once that list is broken.
    store.DeleteAll();
    store.SetInt("volume", 3);
  }
  std::string bytes = ReadBytes(path);
  const auto bigEndian = [&](size_t at, size_t size) {
    size_t value = 0;
    // Bytes 0x10 0x00 give 0x10, then 0x1000, which is 4096. Without the cast a byte of 0x80 or
    // more could turn negative and spoil the upper bits.
    for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  const size_t pageSize = bigEndian(16, 2);
  const size_t firstFreePage = bigEndian(32, 4);
  // 0 would mean no free page and page 1 is the header's own, so either would put the damage in
  // the wrong place.
  ASSERT_GT(firstFreePage, 1u);
  // Pages count from 1, so page 5 of 4096 bytes starts at 16384. The eight bytes hold the link to
  // the next list page and the number of entries, and both become absurd.
  bytes.replace((firstFreePage - 1) * pageSize, 8, 8, '\xff');
  WriteBytes(path, bytes);
}

// Runs `sql` on the file through SQLite itself, as another program would.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct UnusableCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;  // part of the log line
  // Set where permissions alone keep the file shut, which does not stop root, so the case is
  // skipped there. The read-only file does not set it and has to be refused for root as well.
  bool rootCanUseIt = false;
  // The case with the 300-letter folder name puts it below made/before, so the comparison of
  // folder contents also demands that no half-made path is left behind.
  std::string file = "prefs.db";  // under the test's folder
};

const UnusableCase kUnusableCases[] = {
    {"Garbage",
     [](const std::string& path) {
       std::string bytes;
       // A fixed pattern that starts 0, 131, 11, so it cannot match the text an SQLite file begins
       // with, and it is the same on every run.
       for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 131 % 251);
       WriteBytes(path, bytes);
     },
     "not a database"},
    {"OtherProgramsDatabase",
     [](const std::string& path) {
       MakePrefsFile(path);
       std::string bytes = ReadBytes(path);
       bytes.replace(68, 4, "\x12\x34\x56\x78");  // application_id
       bytes.replace(18, 2, "\x01\x01");          // rollback journal, as most programs leave it
       WriteBytes(path, bytes);
     },
     "application_id"},
    {"TruncatedPrefsFile",
     [](const std::string& path) {
       MakePrefsFile(path);
       // The first page survives with its header and ids, so the damage shows only when the rest
       // of the file is looked at.
       fs::resize_file(path, fs::file_size(path) / 2);
     },
     "malformed"},
    {"BrokenFreeList", MakeFileWithBrokenFreeList, "damaged"},
    {"Folder", [](const std::string& path) { fs::create_directory(path); }, "folder"},
    {"UnreadableFile",
     [](const std::string& path) {
       MakePrefsFile(path);
       fs::permissions(path, fs::perms::none);
     },
     "Permission denied", true},
    {"ReadOnlyFile",
     [](const std::string& path) {
       MakePrefsFile(path);
       fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
     },
     "read-only"},
    {"OneByteTextFile", [](const std::string& path) { WriteBytes(path, "x"); }, "not a database"},
    {"TextFileShorterThanAHeader", [](const std::string& path) { WriteBytes(path, "volume=3\n"); }, "not a database"},
    {"OurIdButNoTable",
     [](const std::string& path) {
       RunSql(path, "PRAGMA application_id = 0x524B5348; PRAGMA user_version = 1; CREATE TABLE notes(x)");
     },
     "no prefs table"},
    // A name longer than the system takes: its folders cannot all be made.
    {"FolderThatCannotBeMade", [](const std::string&) {}, "cannot create folder", false,
     "made/before/" + std::string(300, 'n') + "/prefs.db"},
};

void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name; }

class PrefsUnusableFileTest : public InTempFolder<::testing::TestWithParam<UnusableCase>> {};

TEST_P(PrefsUnusableFileTest, IsReportedOnceLeftAloneAndTheStoreRunsInMemory) {
  const UnusableCase& c = GetParam();
  if (c.rootCanUseIt && ::geteuid() == 0) GTEST_SKIP() << "root can read and write any file";
  const std::string path = PathIn(c.file);
  c.make(path);
  const auto before = FolderContents(dir_);

  LogCapture log;
  {
    PrefsStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    // Compared while the store is still open too, to catch side files that SQLite would create and
    // clean up again on closing.
    EXPECT_EQ(FolderContents(dir_), before);
    store.SetInt("volume", 9);
    EXPECT_EQ(store.GetInt("volume"), 9);
    EXPECT_FALSE(store.Save()) << "nothing was kept";
    store.SetInt("volume", 10);  // left for the destructor
  }
  EXPECT_EQ(FolderContents(dir_), before);
  // Counted after the destructor, so opening, the failed Save and the last save attempt together
  // may log one line.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(path), 1);
  EXPECT_EQ(log.Count(c.reason), 1) << log.Lines()[0];
  EXPECT_EQ(log.Count("settings will not be kept"), 1) << log.Lines()[0];
  EXPECT_EQ(log.Count("\n"), 0) << log.Lines()[0];
  std::error_code ignored;
  // Gives the owner access again before the folder is cleaned up. The error is ignored because in
  // one case the path does not exist.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsUnusableFileTest, ::testing::ValuesIn(kUnusableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, RefusedFileKeepsTheChangesStillInItsLog) {
  // A later version of the game left its last change in the write-ahead
  // log when it was killed; this one refuses the file and must not fold
  // that log into it on the way out.
  const std::string path = PathIn("prefs.db");
  MakePrefsFile(path);
  const pid_t killedMidRun = Spawn([&] {
    // The connection is left open on purpose: sqlite3_close on the last one would fold the log
    // into the file and delete it.
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
    if (sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
    return 0;  // gone without closing, as a kill leaves it
  });
  ASSERT_EQ(WaitFor(killedMidRun), 0);
  // Makes sure the staging worked, and that an empty read of a missing log cannot equal another
  // empty read below.
  ASSERT_GT(ReadBytes(path + "-wal").size(), 0u);
  const std::string file = ReadBytes(path);
  const std::string wal = ReadBytes(path + "-wal");

  LogCapture log;
  // The temporary store opens and closes within this line, so the comparisons below cover its way
  // out as well.
  EXPECT_FALSE(PrefsStore(path).IsPersistent());
  // The new version number is still only in the log, so reporting it proves the store read the log
  // without changing it.
  EXPECT_EQ(log.Count("unknown prefs format version 2"), 1);
  EXPECT_EQ(ReadBytes(path), file);
  EXPECT_EQ(ReadBytes(path + "-wal"), wal);
}

// Another program with the file's write lock, through SQLite itself: it
// takes the lock and writes `key`, holds on until Release, then commits.
// `exclusive` shuts out readers too.
class LockHolder {
 public:
  // Returns once the child holds the lock or has failed; held() tells which. The key is pasted
  // into the SQL, so it must contain no quote.
  LockHolder(const std::string& path, const std::string& key, bool exclusive = false) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
    pid_ = Spawn([&] {
      ::close(ready_[0]);
      ::close(release_[1]);
      sqlite3* db = nullptr;
      if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
      // With a write-ahead log BEGIN EXCLUSIVE alone still lets readers in; the locking mode is
      // what keeps them out.
      const std::string sql = std::string(exclusive ? "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE"
                                                    : "BEGIN IMMEDIATE") +
                              "; INSERT INTO prefs VALUES('" + key + "', 1)";
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
      if (::write(ready_[1], "h", 1) != 1) return 3;
      char byte;
      // Anything but one byte means the parent is gone; the child then leaves without committing
      // and SQLite discards the insert.
      if (::read(release_[0], &byte, 1) != 1) return 4;
      if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return 5;
      sqlite3_close(db);
      return 0;
    });
    ::close(ready_[1]);
    ::close(release_[0]);
    char byte = 0;
    // A child that failed closes its end by exiting, so the read gives 0 and held_ stays false
    // instead of the constructor hanging.
    held_ = pid_ > 0 && ::read(ready_[0], &byte, 1) == 1;
    ::close(ready_[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  // Commits and ends; the child's exit code.
  int Release() {
    // Makes a second call harmless: pid_ is reset below, so the destructor does nothing after an
    // explicit Release.
    if (pid_ <= 0) return -1;
    if (::write(release_[1], "r", 1) != 1) return -1;
    ::close(release_[1]);
    const int code = WaitFor(pid_);
    pid_ = -1;
    return code;
  }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST_F(PrefsTest, BusyFileDefersSavesWithoutWaitingAndSaysSoOnce) {
  const std::string path = PathIn("prefs.db");
  PrefsStore store(path);
  store.SetInt("kept", 1);
  ASSERT_TRUE(store.Save());

  LogCapture log;
  LockHolder other(path, "theirs");
  ASSERT_TRUE(other.held());
  // Frame after frame while the other program holds on: none waits for it.
  for (int frame = 0; frame < 3; ++frame) {
    // Each frame changes the value, so the later save must write the newest one, 2, and not the
    // one that first met the lock.
    store.SetInt("level", frame);
    EXPECT_FALSE(store.Save()) << frame;
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(path), 1);
  EXPECT_EQ(log.Count("busy"), 1) << log.Lines()[0];
  EXPECT_EQ(store.GetInt("level"), 2);

  // Release waits for the child to exit, so its commit is done before the next save tries the
  // file.
  ASSERT_EQ(other.Release(), 0);
  EXPECT_TRUE(store.Save());
  ExpectReads(PrefsStore(path), {HoldsInt("kept", 1), HoldsInt("level", 2), HoldsInt("theirs", 1)});
}

TEST_F(PrefsTest, StartWaitsForAnotherProgramsLockAndReadsTheFile) {
  const std::string path = PathIn("prefs.db");
  {
    PrefsStore earlier(path);
    earlier.SetInt("UnlockLevel", 4);
  }
  LogCapture log;
  LockHolder other(path, "theirs", true);
  ASSERT_TRUE(other.held());
  // Let go while the store opens: it is waiting by then.
  std::thread release([&other] {
    // Runs on a second thread because the constructor below blocks this one. It is joined before
    // `other` goes out of scope.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(other.Release(), 0);
  });
  PrefsStore store(path);
  release.join();
  EXPECT_TRUE(store.IsPersistent());
  // "theirs" is committed only on release, so finding it shows the store loaded the file after the
  // wait and did not settle for an older or empty view.
  ExpectReads(store, {HoldsInt("UnlockLevel", 4), HoldsInt("theirs", 1)});
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST_F(PrefsTest, LastSaveWaitsOutABusyFile) {
  const std::string path = PathIn("prefs.db");
  MakePrefsFile(path);
  {
    LogCapture log;
    // Held by pointer so that reset() can run the destructor at a chosen moment, while the lock is
    // still held.
    auto store = std::make_unique<PrefsStore>(path);
    LockHolder other(path, "theirs");
    ASSERT_TRUE(other.held());
    store->SetInt("level", 4);
    // Save gives up at once on a busy file, unlike the destructor's save, which has to wait
    // because no later frame will try again.
    EXPECT_FALSE(store->Save());
    // Let go while the store closes: its last save is waiting by then.
    std::thread release([&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(other.Release(), 0);
    });
    store.reset();
    release.join();
    EXPECT_EQ(log.Count("cannot save"), 0);
  }
  ExpectReads(PrefsStore(path), {HoldsInt("level", 4), HoldsInt("theirs", 1)});
}

// ---------------------------------------------------------------------------
// The installed store and its default place

TEST_F(PrefsTest, InstallReplacesTheStoreAndTheOldOneSaves) {
  EXPECT_FALSE(Prefs::Store().IsPersistent());
  Prefs::SetInt("volume", 1);
  EXPECT_EQ(Prefs::GetInt("volume"), 1);

  Prefs::Install(std::make_unique<PrefsStore>(PathIn("first.db")));
  EXPECT_EQ(Prefs::Store().Path(), PathIn("first.db"));
  Prefs::SetInt("volume", 4);
  // Save is not called, so the 4 gets into first.db only because the replaced store is destroyed
  // here. The new store starts from its own file and inherits nothing.
  Prefs::Install(std::make_unique<PrefsStore>(PathIn("second.db")));
  EXPECT_FALSE(Prefs::HasKey("volume"));
  Prefs::Install(nullptr);
  EXPECT_FALSE(Prefs::Store().IsPersistent());

  EXPECT_EQ(PrefsStore(PathIn("first.db")).GetInt("volume"), 4);
}

// Sets or clears an environment variable until it goes out of scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, because the pointer from getenv may no longer be valid once the variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPrefsPathTest, UsesAnAbsoluteDataHomeElseHome) {
  struct Case {
    const char* dataHome;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/home", "/data/home/rookshot/prefs.db"},
      {"relative/data", "/home/rook/.local/share/rookshot/prefs.db"},
      {"", "/home/rook/.local/share/rookshot/prefs.db"},
      {nullptr, "/home/rook/.local/share/rookshot/prefs.db"},
  };
  ScopedEnv home("HOME", "/home/rook");
  for (const Case& c : cases) {
    // Restored at the end of each pass, before the next case sets its own value; HOME stays fixed
    // for the whole loop.
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(DefaultPrefsPath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

}  // namespace
}  // namespace rookshot

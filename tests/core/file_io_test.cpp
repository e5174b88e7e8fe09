// Files read whole only when they are regular and within their bound, and
// the player's files written owner-only, never through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/file_io.h"

namespace rookshot {
namespace {

namespace fs = std::filesystem;

// Puts the bounded readers and the owner-only opener through tables of paths in a temp folder that
// each test builds and removes. A full read and a check of the same path must report the same
// fault, and a refused read must hand back no text. Streams come through a pipe and from a device
// that never ends, while opened files are judged by the text and mode they have afterwards. The
// bound is also spelled out as 64 bytes in the expected messages, so the two change together.
constexpr size_t kBound = 64;

// A folder of every kind of thing a path can name.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/rookshot-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    Write("text", "hello\n");
    Write("empty", "");
    Write("full", std::string(kBound, 'x'));
    // One byte past the bound, beside "full" which meets it exactly: 64 bytes are read and 65 are
    // refused.
    Write("over", std::string(kBound + 1, 'x'));
    fs::create_directory(At("folder"));
    // A plain open of a fifo for reading waits for a writer, so a reader that opened it that way
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    fs::create_symlink(At("text"), At("link"));
    // Nothing here makes "nothing", and the owner-only test relies on that when it checks that the
    // name still does not exist.
    fs::create_symlink(At("nothing"), At("dangling"));
    fs::create_symlink("/dev/zero", At("zero-link"));
  }
  // remove_all deletes a symlink itself and not what it points to, so /dev/zero is left alone.
  void TearDown() override { fs::remove_all(dir_); }

  // A name that starts with '/' passes through unchanged, which lets a table list "/dev/zero"
  // beside names in the folder. The name must not be empty, since front() needs a character.
  std::string At(const std::string& name) const { return name.front() == '/' ? name : dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(At(name)) << text; }
  // Reads through a plain ifstream, so the expected text does not come from the functions under
  // test.
  std::string Text(const std::string& name) const {
    std::ifstream in(At(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir_;
};

TEST_F(FileIoTest, ReadsOnlyRegularFilesWithinTheBound) {
  struct Case {
    const char* name;
    Links links;
    FileFault fault;
    // Null on a row that reads well means the text is compared with what Text() finds, which
    // spares writing out the 64 bytes of "full".
    const char* text;  // when read
    const char* why;
  };
  const Case cases[] = {
      {"text", Links::kFollow, FileFault::kNone, "hello\n", ""},
      {"empty", Links::kFollow, FileFault::kNone, "", ""},
      {"full", Links::kFollow, FileFault::kNone, nullptr, ""},
      {"over", Links::kFollow, FileFault::kTooLarge, nullptr, "it is larger than 64 bytes"},
      {"missing", Links::kFollow, FileFault::kMissing, nullptr, "there is no such file"},
      {"folder", Links::kFollow, FileFault::kFolder, nullptr, "it is a folder"},
      {"fifo", Links::kFollow, FileFault::kNotRegular, nullptr, "it is not a regular file"},
      {"/dev/zero", Links::kFollow, FileFault::kNotRegular, nullptr, "it is not a regular file"},
      {"zero-link", Links::kFollow, FileFault::kNotRegular, nullptr, "it is not a regular file"},
      {"link", Links::kFollow, FileFault::kNone, "hello\n", ""},
      {"link", Links::kRefuse, FileFault::kLink, nullptr, "it is a link, which is not followed"},
      {"dangling", Links::kRefuse, FileFault::kLink, nullptr, "it is a link, which is not followed"},
      {"text", Links::kRefuse, FileFault::kNone, "hello\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.links == Links::kRefuse ? " (links refused)" : ""));
    const FileText read = ReadFileText(At(c.name), kBound, c.links);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.why, c.why);
    if (c.fault == FileFault::kNone) {
      EXPECT_TRUE(read.ok());
      EXPECT_EQ(read.text, c.text != nullptr ? std::string(c.text) : Text(c.name));
      EXPECT_EQ(read.error, "");
    } else {
      EXPECT_FALSE(read.ok());
      EXPECT_EQ(read.text, "");
      // The error is the path and the reason joined, so each row gives only the reason.
      EXPECT_EQ(read.error, "cannot read " + At(c.name) + ": " + c.why);
    }
    const FileText check = CheckFileText(At(c.name), kBound, c.links);
    EXPECT_EQ(check.fault, c.fault) << "a check and a read agree";
    // Empty even for rows whose file reads well: a check reports the fault but not the content.
    EXPECT_EQ(check.text, "");
  }
}

TEST_F(FileIoTest, StreamsAreReadToTheirEndWithinTheBound) {
  struct Case {
    std::string written;  // through a pipe
    FileFault fault;
  };
  const Case cases[] = {
      {"frames 3\n", FileFault::kNone},
      {std::string(kBound, 'x'), FileFault::kNone},
      {std::string(kBound + 1, 'x'), FileFault::kTooLarge},
      {"", FileFault::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.size());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Small enough for the pipe to hold it all before it is read.
    ASSERT_EQ(::write(ends[1], c.written.data(), c.written.size()), static_cast<ssize_t>(c.written.size()));
    ::close(ends[1]);
    // The write end is closed by now, so the read meets end of file after the last byte. Left
    // open, it would wait for more.
    const FileText read = ReadStreamText(ends[0], "standard input", kBound);
    ::close(ends[0]);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.text, c.fault == FileFault::kNone ? c.written : "");
  }
  // /dev/zero never reaches an end, so this read returns only because it gives up once the bound
  // is passed.
  const int zero = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  const FileText endless = ReadStreamText(zero, "standard input", kBound);
  ::close(zero);
  EXPECT_EQ(endless.fault, FileFault::kTooLarge);
  EXPECT_EQ(endless.error, "cannot read standard input: it is larger than 64 bytes");
}

TEST_F(FileIoTest, OwnerOnlyFilesAreNeverOpenedThroughALink) {
  Write("old", "kept\n");
  // Starts readable by others, so the 0600 expected below shows that opening an existing file
  // narrows its mode too.
  fs::permissions(At("old"), fs::perms(0644));
  Write("target", "the player's own\n");
  fs::create_symlink(At("target"), At("live-link"));
  struct Case {
    const char* name;
    int flags;
    const char* why;    // when refused
    const char* after;  // the text the file holds after a line is written
  };
  // The rows run in order on the same files: the second "old" row finds "kept\nline\n" from the
  // first and truncates it, leaving "line\n".
  const Case cases[] = {
      {"new", O_APPEND, "", "line\n"},
      {"old", O_APPEND, "", "kept\nline\n"},
      {"old", O_TRUNC, "", "line\n"},
      {"live-link", O_APPEND, "it is a link, which is not followed", nullptr},
      {"dangling", O_APPEND, "it is a link, which is not followed", nullptr},
      {"folder", O_APPEND, "it is a folder", nullptr},
      {"fifo", O_APPEND, "it is not a regular file", nullptr},
  };
  // Nothing of the umask reaches the mode.
  const mode_t umask = ::umask(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.flags == O_TRUNC ? " (truncated)" : ""));
    std::string why;
    const int fd = OpenOwnerOnly(At(c.name), c.flags, &why);
    // A null text marks a row that must be refused, with -1 for the descriptor and the reason in
    // why.
    if (c.after != nullptr) {
      ASSERT_GE(fd, 0) << why;
      EXPECT_EQ(::write(fd, "line\n", 5), 5);
      ::close(fd);
      EXPECT_EQ(Text(c.name), c.after);
      EXPECT_EQ(fs::status(At(c.name)).permissions(), fs::perms(0600));
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(why, "cannot write " + At(c.name) + ": " + c.why);
    }
  }
  ::umask(umask);
  EXPECT_EQ(Text("target"), "the player's own\n") << "a link's target is left as it was";
  EXPECT_FALSE(fs::exists(At("nothing"))) << "a dangling link's target is never made";
}

}  // namespace
}  // namespace rookshot

/*
 * Settles which folders a run reads and writes, and keeps a rotating log in one of them. Lookups
 * try an environment variable first and fall back from there; checks return a string saying why
 * they failed, empty on success. MakeWritableFolder prepares a user folder, both for outside
 * callers and for LogFile::Write before its first line. LogFile then opens its file through Rotate
 * and, after one failure, drops later lines instead of trying again.
 */
#include "app/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/host/file_io.h"
#include "platform/host/scene_manager.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

namespace rookshot {
namespace {

namespace fs = std::filesystem;

// An unset or relative HOME is passed over for the account's entry in the user database; with
// neither, the result is empty and UserFolderPath returns empty too.
std::string Home() {
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') return env;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return {};
}

}  // namespace

std::string GameDataFolder(const std::string& installed, const std::string& builtFrom) {
  // Taken as given, without looking for build.yaml: a wrong folder here is left for UnreadableData
  // to report, not replaced by a fallback.
  if (const char* env = std::getenv("ROOKSHOT_DATA_DIR"); env != nullptr && env[0] != '\0') return env;
  std::error_code ignored;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ignored);
  if (!exe.empty()) {
    // With the program at /usr/bin/rookshot and `installed` as ../share/rookshot, this gives
    // /usr/share/rookshot.
    const fs::path beside = (exe.parent_path() / installed).lexically_normal();
    if (fs::exists(beside / "build.yaml", ignored)) return beside.string();
  }
  return builtFrom;
}

std::string UnreadableData(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    return "cannot read the game's files in " + folder + ": " +
           (error ? error.message() : std::string("not a folder"));
  }
  return CheckFileText(folder + "/build.yaml", kMaxContentFileBytes).error;
}

std::string UserFolderPath(UserFolder which) {
  struct Place {
    const char* variable;
    const char* underHome;
  };
  static constexpr Place kPlaces[] = {{"XDG_DATA_HOME", "/.local/share"},
                                      {"XDG_CONFIG_HOME", "/.config"},
                                      {"XDG_CACHE_HOME", "/.cache"},
                                      {"XDG_STATE_HOME", "/.local/state"}};
  // The enum value is the index, so kPlaces must keep the order of UserFolder.
  const Place& place = kPlaces[static_cast<int>(which)];
  // The XDG rules ignore a relative path.
  if (const char* env = std::getenv(place.variable); env != nullptr && env[0] == '/') {
    return std::string(env) + "/rookshot";
  }
  const std::string home = Home();
  return home.empty() ? std::string() : home + place.underHome + "/rookshot";
}

std::string MakeWritableFolder(const std::string& folder) {
  if (folder.empty()) return "no home folder to keep it in";
  std::vector<std::string> made;
  // A folder that cannot be used leaves none of the ones made on the way.
  const auto fail = [&made](std::string why) {
    RemoveMadeFolders(made);
    return why;
  };
  if (std::string why = MakeFolders(folder, "cannot create ", made); !why.empty()) return fail(why);
  struct stat info{};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail(folder + " is not a folder");
  // access() says yes to root everywhere; making a file is the real test.
  const std::string probe = folder + "/.rookshot-write-check";
  // Without O_EXCL, a probe left by a run that was cut short does not make the check fail;
  // O_NOFOLLOW refuses a link under that name.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot write in " + folder + ": " + std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

LogFile::LogFile(std::string folder, long maxBytes, int keep)
    : folder_(std::move(folder)), maxBytes_(maxBytes), keep_(keep) {}

LogFile::~LogFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void LogFile::Rotate() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  written_ = 0;
  const std::string path = Path();
  std::error_code ignored;
  std::string why;
  // A link in the log's place is left where it is, whether it leads anywhere or not.
  if (fs::is_symlink(fs::symlink_status(path, ignored))) {
    why = "cannot write " + path + ": it is a link, which is not followed";
  } else {
    if (fs::exists(path, ignored)) {
      // Highest number first, so no file lands on one still to be moved: with keep_ at 3, .2
      // replaces .3, .1 becomes .2, then the current log becomes .1. With keep_ at 0 nothing is
      // renamed and O_TRUNC empties the old log.
      for (int n = keep_ - 1; n >= 1; --n) {
        fs::rename(path + "." + std::to_string(n), path + "." + std::to_string(n + 1), ignored);
      }
      if (keep_ > 0) fs::rename(path, path + ".1", ignored);
    }
    if (const int fd = OpenOwnerOnly(path, O_TRUNC, &why); fd >= 0) {
      file_ = ::fdopen(fd, "w");
      if (file_ == nullptr) ::close(fd);
    }
  }
  if (file_ == nullptr) {
    // Set before LogLine, whose sinks may lead back into Write, as main's does: Write then returns
    // at once instead of rotating again.
    failed_ = true;
    // Said through the log itself: stderr and the other sinks still hear it.
    LogLine("rookshot: no log file: " + (why.empty() ? "cannot write " + path : why));
  }
}

void LogFile::Write(std::string_view line) {
  if (failed_ || folder_.empty()) return;
  if (file_ == nullptr || written_ >= maxBytes_) {
    // A log that cannot be written must not stop the game: it goes quiet.
    if (file_ == nullptr && !MakeWritableFolder(folder_).empty()) {
      failed_ = true;
      return;
    }
    Rotate();
    if (file_ == nullptr) {
      failed_ = true;
      return;
    }
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  const size_t stampSize = std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S ", &local);
  std::fwrite(stamp, 1, stampSize, file_);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
  // Counted here rather than asked of the file: a 20-byte stamp, a 50-byte line and the newline
  // add 71.
  written_ += static_cast<long>(stampSize + line.size()) + 1;
}

}  // namespace rookshot

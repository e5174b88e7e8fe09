// Where the game's files are: its shipped data (installed or in the source
// tree), the user's own folders, and the log. Nothing here makes a folder
// before something is written into it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace rookshot {

// How a run ends when it cannot go on; every way has its own status.
namespace exit_status {
inline constexpr int kScriptFailed = 1;    // a drive script ran, with failures
inline constexpr int kBrokenFile = 2;      // a usage error, a broken scene, prefab or drive script
inline constexpr int kNoDisplay = 3;       // nowhere to open a window
inline constexpr int kNoGl = 4;            // a window, but no OpenGL 3.3
inline constexpr int kUnreadableData = 5;  // the game's own files are missing or unreadable
inline constexpr int kUnwritableData = 6;  // the user's data folder cannot be written
}  // namespace exit_status

// The folder with build.yaml, the scenes and settings.ini: $ROOKSHOT_DATA_DIR
// when set; else `installed` (relative to the running executable's folder)
// when it holds build.yaml, as in an installed game; else `builtFrom`, the
// source tree the binary was built from.
std::string GameDataFolder(const std::string& installed, const std::string& builtFrom);

// Why the game cannot read its own files in `folder`, or "" when it can.
std::string UnreadableData(const std::string& folder);

// The game's folder among the user's: $XDG_DATA_HOME/rookshot (progress),
// $XDG_CONFIG_HOME (settings.ini), $XDG_CACHE_HOME, $XDG_STATE_HOME (the
// log); each falls back to its usual place under $HOME. Empty with no home.
enum class UserFolder { kData, kConfig, kCache, kState };
std::string UserFolderPath(UserFolder which);

// Makes `folder` and its missing parents (owner-only) and checks that it
// takes a new file. Returns why not, or "".
std::string MakeWritableFolder(const std::string& folder);

// The log lines also go to `folder`/rookshot.log. The folder and file are
// made with the first line. An old file moves to rookshot.log.1 (and .1 to
// .2 …, `keep` of them) at the first line of a run and whenever the current
// one passes `maxBytes`, so the log never takes more than (keep + 1) × maxBytes.
// The file is owner-only; a link in its place is never followed: the log says
// so once and keeps to its other sinks.
class LogFile {
 public:
  static constexpr long kMaxBytes = 1 << 20;
  static constexpr int kKeep = 3;

  explicit LogFile(std::string folder, long maxBytes = kMaxBytes, int keep = kKeep);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void Write(std::string_view line);
  std::string Path() const { return folder_ + "/rookshot.log"; }
  // False once the file cannot be written (or there is no folder for it).
  bool Keeping() const { return !failed_ && !folder_.empty(); }

 private:
  void Rotate();

  std::string folder_;
  long maxBytes_;
  int keep_;
  std::FILE* file_ = nullptr;
  long written_ = 0;
  bool failed_ = false;
};

}  // namespace rookshot

// The engine log: plain text lines, no levels. Every line goes to every sink
// (the log file, tests, the automation's log() queries); the terminal gets a
// copy by where the line comes from: the engine's own lines always, the game
// components' diagnostic lines only when asked (--verbose), so a player's
// terminal shows start-up, warnings and errors and not the game's chatter.
// A game component writes with Log(...): the game's libraries are built with
// ROOKSHOT_GAME_COMPONENT, which marks their lines as the game's.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rookshot {

enum class LogSource { kEngine, kGame };

// Writes one line to the log. Embedded newlines are kept as they are.
void LogLine(std::string_view line, LogSource source = LogSource::kEngine);

// Joins the pieces with nothing between them, the way the game builds its
// diagnostic lines ("Score value is:" then the value).
template <typename... Parts>
std::string JoinLogParts(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

#ifdef ROOKSHOT_GAME_COMPONENT
// Each game file's own copy, so the mark never reaches an engine file.
namespace {
template <typename... Parts>
void Log(const Parts&... parts) {
  LogLine(JoinLogParts(parts...), LogSource::kGame);
}
}  // namespace
#else
template <typename... Parts>
void Log(const Parts&... parts) {
  LogLine(JoinLogParts(parts...), LogSource::kEngine);
}
#endif

// Receives every line written while it is installed.
using LogSink = std::function<void(std::string_view)>;

// Adds a sink; the returned id removes it again.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

// Turns the stderr copy off and on (tests keep their output quiet).
void SetLogToStderr(bool enabled);
// Whether the game components' lines are copied to stderr too (off unless
// --verbose); the engine's are copied while the stderr copy is on.
void SetGameLogToStderr(bool enabled);

// Collects every line written while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  // Number of lines containing `text`.
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int sinkId_;
};

}  // namespace rookshot

// The engine log: plain text lines, no levels. Lines go to stderr and to any
// capture that is listening (tests, the automation's log() queries).
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rookshot {

// Writes one line to the log. Embedded newlines are kept as they are.
void LogLine(std::string_view line);

// Joins the pieces with nothing between them, the way the game builds its
// diagnostic lines ("Score value is:" then the value).
template <typename... Parts>
void Log(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  LogLine(out.str());
}

// Receives every line written while it is installed.
using LogSink = std::function<void(std::string_view)>;

// Adds a sink; the returned id removes it again.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

// Turns the stderr copy off and on (tests keep their output quiet).
void SetLogToStderr(bool enabled);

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

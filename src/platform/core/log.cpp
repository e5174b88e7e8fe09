#include "platform/log.h"

#include <cstdio>
#include <utility>

namespace rookshot {
namespace {

struct Sinks {
  std::vector<std::pair<int, LogSink>> list;
  int nextId = 1;
  bool toStderr = true;
  bool gameToStderr = false;
};

Sinks& GetSinks() {
  static Sinks sinks;
  return sinks;
}

}  // namespace

void LogLine(std::string_view line, LogSource source) {
  Sinks& sinks = GetSinks();
  // By index: a sink may add another sink while it runs. The sinks first: a
  // log file that fails on this line may send the game's lines to stderr.
  for (size_t i = 0; i < sinks.list.size(); ++i) sinks.list[i].second(line);
  if (sinks.toStderr && (source == LogSource::kEngine || sinks.gameToStderr)) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

int AddLogSink(LogSink sink) {
  Sinks& sinks = GetSinks();
  const int id = sinks.nextId++;
  sinks.list.emplace_back(id, std::move(sink));
  return id;
}

void RemoveLogSink(int id) {
  auto& list = GetSinks().list;
  std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

void SetLogToStderr(bool enabled) { GetSinks().toStderr = enabled; }
void SetGameLogToStderr(bool enabled) { GetSinks().gameToStderr = enabled; }

// The sink captures this, so the object must stay at its address until the destructor removes the
// sink.
LogCapture::LogCapture()
    : sinkId_(AddLogSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

LogCapture::~LogCapture() { RemoveLogSink(sinkId_); }

// Counts lines, not occurrences: a line with the text twice adds 1.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : lines_) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace rookshot

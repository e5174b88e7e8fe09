// The figures both render benchmarks print, in one format, so the
// comparison script reads them the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace rookshot::bench {

inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[index];
}

inline long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// `firstFrameMs`: from the start of main() to the first presented frame.
inline void PrintFrameFigures(const char* who, const std::vector<double>& ms, double firstFrameMs, int drawCalls,
                              const std::vector<int64_t>& triangles) {
  const int64_t most = triangles.empty() ? 0 : *std::max_element(triangles.begin(), triangles.end());
  std::printf("%s: frames %zu\n", who, ms.size());
  std::printf("%s: median %.2f ms\n", who, Percentile(ms, 0.5));
  std::printf("%s: p99 %.2f ms\n", who, Percentile(ms, 0.99));
  std::printf("%s: draw calls %d\n", who, drawCalls);
  std::printf("%s: triangles submitted %lld\n", who, static_cast<long long>(most));
  std::printf("%s: first frame %.1f ms\n", who, firstFrameMs);
  std::printf("%s: resident %.1f MB\n", who, static_cast<double>(ResidentKb()) / 1024.0);
}

}  // namespace rookshot::bench

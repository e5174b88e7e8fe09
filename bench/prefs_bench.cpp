/*
 * Times one integer change followed by a save against a preference store in a temporary folder,
 * and reports how many commits each successful save took.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs.h"

namespace {

// What a settings screen costs: change one value, then make it durable.
void BM_PrefsSetSave(benchmark::State& state) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/rookshot-prefs-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::string dir = pattern;
  int64_t saves = 0;
  int64_t transactions = 0;
  {
    rookshot::PrefsStore store(dir + "/prefs.db");
    if (!store.IsPersistent()) state.SkipWithError("prefs file could not be opened");
    const int64_t commitsBefore = store.CommitCount();
    int32_t value = 0;
    for (auto _ : state) {
      // A new value each time round, so no save repeats the one before.
      store.SetInt("audio.volume", ++value);
      if (!store.Save()) {
        state.SkipWithError("Save failed");
        break;
      }
      ++saves;
    }
    transactions = store.CommitCount() - commitsBefore;
  }
  state.counters["transactions_per_save"] =
      benchmark::Counter(saves > 0 ? static_cast<double>(transactions) / static_cast<double>(saves) : 0.0);
  // The error-code overload keeps a failed clean-up from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_PrefsSetSave);

}  // namespace

// Start-up cost of the game's own assets: every picture, mesh, sound, piece
// of music and clip made from nothing, as content::RegisterAll does once
// (waiting for its background part).
#include <benchmark/benchmark.h>

#include "content/content.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace rookshot {
namespace {

void BM_ContentGenerate(benchmark::State& state) {
  SetLogToStderr(false);
  for (auto _ : state) {
    Assets::Clear();
    content::RegisterAll();
    Assets::WaitForBackground();
  }
  // What the set weighs once made.
  double pixelBytes = 0;
  double pcmBytes = 0;
  for (const Asset* asset : Assets::All()) {
    if (const auto* texture = dynamic_cast<const Texture*>(asset))
      pixelBytes += static_cast<double>(texture->pixels.size());
    if (const auto* clip = dynamic_cast<const AudioClip*>(asset))
      pcmBytes += static_cast<double>(clip->samples.size() * sizeof(float));
  }
  state.counters["texture_MB"] = pixelBytes / 1e6;
  state.counters["pcm_MB"] = pcmBytes / 1e6;
  Assets::Clear();
  SetLogToStderr(true);
}
BENCHMARK(BM_ContentGenerate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rookshot

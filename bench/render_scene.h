// What the render benchmark draws, made in code: terrain chunks, a tree, a
// crow, their materials and the scope picture, under bench_* names.
#pragma once

namespace rookshot::bench {

void RegisterRenderBenchAssets();

}  // namespace rookshot::bench

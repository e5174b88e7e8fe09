// Counts heap allocations made by the benchmark process.
#pragma once

#include <cstdint>

namespace rookshot::bench {

int64_t AllocationCount();

}  // namespace rookshot::bench

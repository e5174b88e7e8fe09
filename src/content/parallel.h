// Spreads independent work over the machine's cores. Generated content is
// pure per item (a row of pixels, one piece of music), so the result does
// not depend on how the work is split.
#pragma once

#include <functional>

namespace rookshot::content {

// Calls body(i) for every i in [0, count), on up to one thread a core; returns
// when all are done. Small counts run on the calling thread.
void ParallelFor(int count, const std::function<void(int)>& body);

}  // namespace rookshot::content

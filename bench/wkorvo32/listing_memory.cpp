/*
 * Tracks heap growth by comparing malloc's in-use byte count at each sample with that at
 * construction.
 */
#include "listing_memory.h"

#include <malloc.h>

namespace korvo_bench {

namespace {
size_t HeapInUse() { return mallinfo2().uordblks; }
}  // namespace

HeapPeak::HeapPeak() : base_(HeapInUse()), peak_(base_) {}

void HeapPeak::Sample() {
    size_t now = HeapInUse();
    if (now > peak_) peak_ = now;
}

}  // namespace korvo_bench

// The heap a listing holds at most while it runs, sampled as it goes.
#pragma once

#include <cstddef>

namespace korvo_bench {

class HeapPeak {
public:
    HeapPeak();
    void Sample();
    size_t peakBytes() const { return peak_ > base_ ? peak_ - base_ : 0; }

private:
    size_t base_;
    size_t peak_;
};

}  // namespace korvo_bench

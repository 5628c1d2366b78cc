// What the benchmark programs share: the best of several timings, a negative figure standing
// for one not taken.
#pragma once

namespace ktest {

inline void Best(double& best, double value)
{
    if (value >= 0 && (best < 0 || value < best))
        best = value;
}

}  // namespace ktest

#pragma once
// The coverage chain of super-sampling along one axis. Included by level sources only.
#include <cstdint>

#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

constexpr double kEps = 1e-7;

SIMD_INLINE int64_t Clamp64(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

SIMD_INLINE int32_t FloorToInt(double v)
{
    return TruncToInt32(__builtin_floor(v));
}

// The cells one destination pixel covers along an axis: an optional leading partial cell,
// n whole cells, an optional trailing partial cell (which the next pixel starts on).
struct Cover {
    int64_t lead;     // index of the leading cell, when leadWeight > 0
    double leadWeight;
    int64_t whole;    // first whole cell
    int32_t n;
    double trailWeight;  // the trailing cell is whole + n
};

// Walks the coverage chain of one axis pixel by pixel.
class CoverChain {
public:
    CoverChain(double ratio, double firstWeight) : ratio_(ratio), firstWeight_(firstWeight) {}

    Cover Next()
    {
        Cover c{};
        double rest;
        if (first_) {
            first_ = false;
            const double w = firstWeight_;
            if (w > kEps) {
                c.lead = pos_;
                c.leadWeight = w;
                c.whole = pos_ + 1;
                rest = ratio_ - w;
                c.n = FloorToInt(kEps + rest);
            } else {
                c.leadWeight = 0.0;
                c.whole = pos_;
                rest = ratio_;
                c.n = FloorToInt(ratio_);
            }
        } else {
            const double w = 1.0 - trail_;
            c.lead = pos_;
            c.leadWeight = w > kEps ? w : 0.0;
            c.whole = pos_ + 1;
            rest = ratio_ - w;
            c.n = FloorToInt(kEps + rest);
        }
        trail_ = rest - c.n;
        c.trailWeight = trail_ > kEps ? trail_ : 0.0;
        pos_ = c.whole + c.n;
        return c;
    }

private:
    double ratio_;
    double firstWeight_;
    bool first_ = true;
    int64_t pos_ = 0;
    double trail_ = 0.0;
};

}  // namespace
}  // namespace KELTO_SIMD_NS

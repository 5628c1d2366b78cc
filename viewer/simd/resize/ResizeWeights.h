#pragma once
// Weight builders of the fast path: four weights per coordinate for the cubic family (taps
// at -1 .. +2) and six for Lanczos (taps at -2 .. +3), from the coordinates' fractions.
#include <cstdint>

#include "ResizeLevel.h"

RESIZE_DECLARE(void ComputeLagrangeCubicWeights(const float* fractions, int32_t count, float* weights);
               void ComputeBSplineWeights(const float* fractions, int32_t count, float* weights);
               void ComputeCatmullRomWeights(const float* fractions, int32_t count, float* weights);
               void ComputeMitchellNetravaliWeights(const float* fractions, int32_t count, float* weights);
               // table: g_lanczosKernelTable.
               void BuildLanczosWeights(const float* fractions, uint32_t count, float* weights,
                                        const float* table);)

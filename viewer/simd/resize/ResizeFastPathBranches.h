#pragma once
// The branches of the fast path that live in files of their own. Each carves its tables
// from buffer (the work buffer rounded up to 16 bytes). Included by level sources only.
#include "ResizeFastPathCommon.h"

namespace KELTO_SIMD_NS {

// Codes 4 to 7.
void RunCubic(const FastPathCall& call, uint8_t* buffer);
// Code 16.
void RunLanczos(const FastPathCall& call, uint8_t* buffer);
// Code 8; the call's steps stay in bytes.
void RunSuperSampling(const FastPathCall& call, double areaScale, uint8_t* buffer);

}  // namespace KELTO_SIMD_NS

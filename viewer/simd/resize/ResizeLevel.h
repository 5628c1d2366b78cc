#pragma once
// Declarations of functions that every per-level build of the resize engine defines.
// Inside a level source they name that build's own copy; elsewhere (dispatch entries,
// tests) they are declared in the namespace of every build.
#include "SimdLevel.h"

#ifdef KELTO_SIMD_NS
#define RESIZE_DECLARE(...) \
    namespace KELTO_SIMD_NS {   \
    __VA_ARGS__                 \
    }
#else
#define RESIZE_DECLARE(...) KELTO_SIMD_DECLARE(__VA_ARGS__)
#endif

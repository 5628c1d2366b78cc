#pragma once
// Constant table of the Lanczos weights' kernel, shared by every build.

// Entry i (0 to 300) is L(i / 100), L(x) = sinc(x) sinc(x / 3); entries 100, 200, 300 and the
// guard entry 301 are 0.
extern const float g_lanczosKernelTable[302];

#pragma once
// The scalar twin of the row-driver table: slot for slot the same group, element type and
// layout as g_resizeRowDriverTable, with row kernels that are plain loops. It exists in the
// reference build only and nothing in the engine selects it; it is the yardstick of the
// main table's drivers.
#include "ResizeRowDriverTable.h"

namespace simd_ref {
extern const ResizeRowDriver g_resizeScalarRowDriverTable[ResizeRowDriverSlots];
}

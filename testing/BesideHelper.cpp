// A source of the test programs that stand in for the file manager as the elevated helper's
// client: they run from the helper's folder (ktest::RunBesideHelper).
#include "Processes.h"

namespace {

[[maybe_unused]] const bool g_besideHelper = ktest::RunBesideHelper();

}  // namespace

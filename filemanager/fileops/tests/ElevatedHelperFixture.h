// The real elevated helper for the engines' tests: registered for the machine on first
// use, unregistered when the program ends, reached through the test seam.
#pragma once
#include "ElevatedHelper.h"
#include "FsFaultInjector.h"

#include <gtest/gtest.h>

namespace fo_test {

bool EnsureHelperRegistered();

// The seam is on and nothing is refused until the test asks.
class ElevatedSeam {
public:
    ElevatedSeam();
    ~ElevatedSeam();
    ElevatedSeam(const ElevatedSeam&) = delete;
    ElevatedSeam& operator=(const ElevatedSeam&) = delete;
};

}  // namespace fo_test

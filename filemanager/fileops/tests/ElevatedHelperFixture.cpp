/*
 * Registers the elevated helper at the first request and keeps the outcome in a global gtest
 * environment, which unregisters it again when the program's tests are over. Both registering and
 * unregistering run the helper program itself and wait for it to end. The seam object brackets a
 * single test: it starts and ends with no recorded requests and no refused paths.
 */
#include "ElevatedHelperFixture.h"

#include "Processes.h"

#include <string>

namespace {

// The helper serves the file manager only; this program stands in for it.
std::wstring HelperExe()
{
    static const std::wstring exe = ktest::HelperServingThisProgram(L"helper");
    return exe;
}

DWORD RunAndWait(const std::wstring& arguments)
{
    return ktest::RunAndWait(HelperExe(), arguments);
}

void WaitForNoHelper()
{
    ktest::WaitForNoProcess(HelperExe(), 20000);
}

class HelperEnvironment : public testing::Environment {
public:
    void TearDown() override
    {
        if (!registered)
            return;
        RunAndWait(L"/UnregServer");
        WaitForNoHelper();
    }
    bool tried = false;
    bool registered = false;
};

// gtest owns and deletes the environment; this pointer serves to read and set its flags.
HelperEnvironment* g_environment =
    static_cast<HelperEnvironment*>(testing::AddGlobalTestEnvironment(new HelperEnvironment));

}  // namespace

namespace fo_test {

bool EnsureHelperRegistered()
{
    // One attempt per program: a failed registration is remembered as well, so later callers get
    // false at once.
    if (!g_environment->tried) {
        g_environment->tried = true;
        WaitForNoHelper();
        g_environment->registered = RunAndWait(L"/RegServer") == 0;
    }
    return g_environment->registered;
}

ElevatedSeam::ElevatedSeam()
{
    ElevatedTestSeam::Enable(true);
    ElevatedTestSeam::ClearRequests();
    FsClearRefusedPaths();
}

ElevatedSeam::~ElevatedSeam()
{
    FsClearRefusedPaths();
    ElevatedTestSeam::Enable(false);
    ElevatedTestSeam::ClearRequests();
}

}  // namespace fo_test

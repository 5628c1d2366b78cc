// The elevated helper for the wrappers' and the client's tests: a copy of Kelutil64.exe,
// registered for the machine on first use and unregistered when the test program ends,
// one application connection for the whole run, and a fixture that turns the seam on.
#pragma once
#include "ElevatedFileOps.h"
#include "ElevatedHelper.h"
#include "FakeHelperApp.h"
#include "FsFaultInjector.h"
#include "PathTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace elevated_test {

// The helper's copy that serves this program, under Wine.
std::wstring HelperExe();
// Registers the helper once per run; false when that failed.
bool EnsureHelperRegistered();
// The application's connection, kept for the run.
CElevatedFileOps& ApplicationConnection();
// Processes that run the helper's file.
int HelperProcessCount();
// Runs a program and waits for its exit code (-1 when it did not start or end).
DWORD RunAndWait(const std::wstring& program, const std::wstring& arguments);

// What reached the helper since the test began: the methods and their first paths.
std::vector<std::wstring> Requests();
std::vector<std::wstring> RequestPaths();

// A path of at least `length` characters below the folder, its folders created; the
// file name comes last.
std::wstring DeepPath(const PathTestFolder& folder, size_t length, const std::wstring& name);
bool WriteText(const std::wstring& path, const char* text);
std::string ReadText(const std::wstring& path);
bool Exists(const std::wstring& path);

}  // namespace elevated_test

// For tests whose refused calls go to the helper: the seam is on, the application's
// connection is the run's, and no path is refused until the test asks.
class ElevatedSeamTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeHelperApp m_app;
    PathTestFolder m_folder{L"fs"};
};

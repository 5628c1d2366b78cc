// Programs the tests start: the deliverables by name, a run to its end, and a process whose
// windows a test drives once they are ready.
#pragma once
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ktest {

// A deliverable's Windows path ("Z:" and the output folder), e.g. Deliverable(L"Konsit64.exe").
std::wstring Deliverable(const std::wstring& file);
// This test program's folder, with a trailing backslash (where it was built, also in a run
// beside the helper).
std::wstring TestProgramFolder();
// The elevated helper takes for its client only the file manager started from the helper's
// own folder. A test program that stands in for it therefore runs again from there, before
// main (testing/BesideHelper.cpp, a source of such programs): as "Keltox64.exe" in a folder
// beside it named after the program, a copy of its own file, with the same command line;
// the first process ends with that run's exit code. True in that run.
bool RunBesideHelper();
bool RunsBesideHelper();
// A copy of the elevated helper that takes this test program for the file manager, its one
// client: in a run beside the helper, Kelutil64.exe copied into the program's own folder;
// otherwise into a fresh folder beside this program (named after the program and `name`),
// where "Keltox64.exe" is a hard link to this program's own file, which the helper refuses
// as a client that runs elsewhere. The copy's path, or empty when it cannot be made.
// Register it with "/RegServer".
std::wstring HelperServingThisProgram(const std::wstring& name);
// Whether 32-bit programs run here: the test session says so (KELTO_NO_32BIT) where the
// machine cannot execute them or Wine's 32-bit side is missing.
bool Runs32BitPrograms();
// Skips the test where 32-bit programs cannot run.
#define KTEST_NEEDS_32BIT()                                                                  \
    do {                                                                                     \
        if (!::ktest::Runs32BitPrograms())                                                   \
            GTEST_SKIP() << "this machine cannot run 32-bit programs (KELTO_NO_32BIT)";     \
    } while (0)

// Runs program with arguments (the command line quotes program) and waits for its end; its
// exit code, or -1 when it did not start or did not end within timeoutMs.
DWORD RunAndWait(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs = 60000);
// The processes whose image is exactly this file, and how many there are (-1: no list).
std::vector<DWORD> ProcessIds(const std::wstring& image);
int CountProcesses(const std::wstring& image);
// Waits until no process runs this image; false on timeout.
bool WaitForNoProcess(const std::wstring& image, DWORD timeoutMs);
// Ends the process and then everything it started that still runs (a console's host and
// the command processor too); the desktop's own process is left. A
// process left running keeps the test program's output open, and the test run waits for it.
void EndProcessTree(DWORD root);

// A started program. The end waits for it a while and then ends it, and ends what it
// started that still runs.
class Process {
public:
    // commandLine as a whole; program may be empty (the command line's first word names it).
    Process(const std::wstring& program, const std::wstring& commandLine, LPCWSTR folder = nullptr);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    // The system's error when the program could not be started, else 0.
    DWORD StartError() const { return m_startError; }
    HANDLE Handle() const { return m_info.hProcess; }
    DWORD Id() const { return m_info.dwProcessId; }
    // Its top-level window that matches spec, once it is ready (Readiness.h).
    ::testing::AssertionResult WaitForWindow(const WindowSpec& spec, HWND& window, DWORD timeoutMs = 20000) const;
    // A window of it found otherwise, once it is ready.
    ::testing::AssertionResult WaitUntilReady(HWND window, DWORD timeoutMs = 20000) const;
    bool Ended(DWORD ms = 15000) const;
    // The exit code once ended, else STILL_ACTIVE.
    DWORD ExitCode() const;

private:
    PROCESS_INFORMATION m_info{};
    DWORD m_startError = 0;
};

}  // namespace ktest

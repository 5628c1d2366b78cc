// The recording archivers as the program's libraries for a test: their folder stands in for
// the program's, their log goes to a fresh file, their answers are set per test, and the
// archive messages are recorded and answered instead of shown.
#pragma once
#include "ArchiverDll.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace archiver_test {

// The folders of the recording archivers and of the real LHA library, as Windows paths.
std::wstring StandinFolder();
std::wstring ProgramFolder();
// An 8-bit text as UTF-16 by the code page.
std::wstring Wide(const std::string& text, UINT codePage = CP_UTF8);
std::string Utf8(const std::wstring& text);
std::string Ansi(const std::wstring& text);

struct Message {
    std::wstring text;
    UINT type;
};

}  // namespace archiver_test

// Set up for the life of the object.
class ArchiverStandins {
public:
    ArchiverStandins();
    ~ArchiverStandins();
    ArchiverStandins(const ArchiverStandins&) = delete;
    ArchiverStandins& operator=(const ArchiverStandins&) = delete;

    // The log's lines since the test began (or the last ClearLog).
    std::vector<std::string> LogLines() const;
    void ClearLog() const;
    // The log's lines that begin with the library's name.
    std::vector<std::string> LinesOf(const std::string& library) const;
    // A recording archive that the named libraries (blank-separated, "*" all) accept.
    std::wstring MakeStandinArchive(const std::wstring& name, const std::string& accepted,
                                    const std::vector<std::string>& entries = {}) const;
    static void SetResult(int code);
    // Uses the real LHA library's folder instead of the recorders'.
    static void UseProgramFolder();

    ktest::TempFolder m_folder{L"archivers"};
    std::wstring m_log;
    std::vector<archiver_test::Message> m_messages;
    // The button the recorded messages answer with.
    int m_answer = IDOK;

private:
    ArchiveMessageSink m_previousSink;
};

class ArchiverStandinTest : public ::testing::Test, public ArchiverStandins {};

// A copy of the elevated helper registered for the life of the object, with the stand-in
// CAB32.DLL and the real LHA library beside it (TAR32.DLL is not), so that the helper,
// which loads archivers only from its own folder, finds them.
class ArchiverHelperCopy {
public:
    ArchiverHelperCopy();
    ~ArchiverHelperCopy();
    ArchiverHelperCopy(const ArchiverHelperCopy&) = delete;
    ArchiverHelperCopy& operator=(const ArchiverHelperCopy&) = delete;
    bool Ready() const { return m_ready; }
    // The helper ends once its object is released; the next command starts a new one,
    // which takes the test's environment as it is then.
    bool Ended() const;

private:
    std::wstring m_exe;
    bool m_ready = false;
};

#include "Processes.h"
#include "ConsoleLine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring TempFolderWithBlank()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"konsit folder";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// GCC 12 cannot see the length of L"" through the inline wmemcpy of the C library and
// reports a copy past it (a known false positive); it places the report at the function end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
TEST(ConsoleLine, JoinsArgumentsAndQuotesOnlyExistingPathsWithBlanks)
{
    const std::wstring existing = TempFolderWithBlank();
    struct Case {
        std::vector<std::wstring> args;
        std::wstring line;
    };
    const Case cases[] = {
        // Split by the system because the path came unquoted: stays unquoted.
        {{L"dir", L"C:\\Program", L"Files"}, L"dir C:\\Program Files"},
        {{L"dir", existing}, L"dir \"" + existing + L"\""},
        {{L"echo", L"no such path here"}, L"echo no such path here"},
        {{L"echo", L"", L"a", L""}, L"echo a"},
        {{L"", L""}, L""},
        {{}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(konsit::BuildConsoleLine(c.args), c.line);
    RemoveDirectoryW(existing.c_str());
}
#pragma GCC diagnostic pop

TEST(ConsoleLine, TheProcessorRunsWithoutAutoRunAndDelayedExpansionAndElevatedFromTheSystemFolder)
{
    EXPECT_EQ(konsit::BuildProcessorCommandLine(L"C:\\w\\cmd.exe", L"type \"a b\""),
              L"\"C:\\w\\cmd.exe\" /D /V:OFF /S /C \"type \"a b\"\"");
    struct Case {
        bool elevated;
        const wchar_t* comspec;
        std::vector<std::wstring> processors;
    };
    const Case cases[] = {
        {false, L"C:\\u\\my.exe", {L"C:\\u\\my.exe", L"C:\\s\\cmd.exe"}},
        {false, L"", {L"C:\\s\\cmd.exe"}},
        {true, L"C:\\u\\my.exe", {L"C:\\s\\cmd.exe"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(konsit::CommandProcessors(c.elevated, c.comspec, L"C:\\s"), c.processors) << c.elevated;
}

struct RunResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

// Starts the runner (the 64-bit or the 32-bit build) with pipes for all three standard
// handles and feeds a key.
RunResult RunConsoleRunner(const wchar_t* runner, const std::wstring& arguments, bool pressKey, LPCWSTR folder = nullptr)
{
    RunResult result;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    CreatePipe(&inRead, &inWrite, &inherit, 0);
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    std::wstring exe = ktest::Deliverable(runner);
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si{sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi{};
    BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  folder, &si, &pi);
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (started) {
        if (pressKey) {
            DWORD written;
            WriteFile(inWrite, "x", 1, &written, nullptr);
        }
        CloseHandle(inWrite);
        inWrite = nullptr;
        auto drain = [](HANDLE h, std::string& into) {
            char buf[512];
            DWORD got;
            while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
                into.append(buf, got);
        };
        drain(outRead, result.out);
        drain(errRead, result.err);
        if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &result.exitCode);
        else
            TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    if (inWrite)
        CloseHandle(inWrite);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

// Both builds of the runner: the same command lines give the same results.
class ConsoleRunner : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override
    {
        if (std::wstring(GetParam()) == L"Konsit32.exe")
            KTEST_NEEDS_32BIT();
    }
    RunResult RunKonsit(const std::wstring& arguments, bool pressKey, LPCWSTR folder = nullptr)
    {
        return RunConsoleRunner(GetParam(), arguments, pressKey, folder);
    }
};

INSTANTIATE_TEST_SUITE_P(Builds, ConsoleRunner, ::testing::Values(L"Konsit64.exe", L"Konsit32.exe"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return info.param[6] == L'6' ? std::string("x64") : std::string("x86");
                         });

TEST_P(ConsoleRunner, RunsTheLineThenPromptsForAKey)
{
    RunResult r = RunKonsit(L"echo konsit-was-here", true);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_NE(r.out.find("konsit-was-here"), std::string::npos) << r.out;
    // Standard error is a text stream: the line feed goes out as CR LF.
    EXPECT_EQ(r.err, "\r\nHit any key...");
}

TEST_P(ConsoleRunner, QuotedPathsReachTheCommandProcessorQuoted)
{
    const std::wstring folder = TempFolderWithBlank();
    std::string narrow(folder.begin(), folder.end());
    RunResult quoted = RunKonsit(L"echo \"" + folder + L"\"", true);
    EXPECT_NE(quoted.out.find("\"" + narrow + "\""), std::string::npos) << quoted.out;
    RunResult split = RunKonsit(L"echo C:\\Program Files", true);
    EXPECT_NE(split.out.find("C:\\Program Files"), std::string::npos) << split.out;
    EXPECT_EQ(split.out.find('"'), std::string::npos) << split.out;
    RemoveDirectoryW(folder.c_str());
}

// The line as one argument, as the main program hands it over (the lines below hold no
// backslash, so escaping the quotes is all the quoting there is).
std::wstring ConsoleLineAsOneArgument(std::wstring line)
{
    for (std::size_t at = line.find(L'"'); at != std::wstring::npos; at = line.find(L'"', at + 2))
        line.insert(at, 1, L'\\');
    return L"\"" + line + L"\"";
}

TEST_P(ConsoleRunner, OneEncodedLineKeepsNamesWithTheProcessorsCharactersWhole)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"konsit names";
    CreateDirectoryW(folder.c_str(), nullptr);
    auto write = [&](const std::wstring& name, const std::string& bytes) {
        HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    };
    write(L"my t.bat", "@echo arg=[%*]\r\n");
    struct Case {
        std::wstring name;
        std::string content;
    };
    const Case names[] = {
        {L"x&ver.txt", "amp-content"}, {L"a^b.txt", "caret-content"}, {L"(c) d.txt", "paren-content"},
        {L"5%off.txt", "percent-content"}, {L"e,f;g=h.txt", "separator-content"},
    };
    for (const Case& c : names) {
        write(c.name, c.content);
        RunResult r = RunKonsit(ConsoleLineAsOneArgument(L"type \"" + c.name + L"\""), true, folder.c_str());
        EXPECT_NE(r.out.find(c.content), std::string::npos) << ktest::Narrow(c.name) << ": " << r.out;
        EXPECT_EQ(r.out.find("Wine"), std::string::npos) << "ver ran: " << r.out;
    }
    // A quoted program with a blank and a quoted argument with & and a comma.
    RunResult batch = RunKonsit(ConsoleLineAsOneArgument(L"\"my t.bat\" \"x&md,pw\""), true, folder.c_str());
    EXPECT_NE(batch.out.find("arg=[\"x&md,pw\"]"), std::string::npos) << batch.out;
    // The line's own operators still work outside quotes.
    RunResult piped =
        RunKonsit(ConsoleLineAsOneArgument(L"type \"x&ver.txt\" | find \"amp\""), true, folder.c_str());
    EXPECT_NE(piped.out.find("amp-content"), std::string::npos) << piped.out;
    for (const Case& c : names)
        DeleteFileW((folder + L"\\" + c.name).c_str());
    DeleteFileW((folder + L"\\my t.bat").c_str());
    RemoveDirectoryW(folder.c_str());
}

// Elevated (as every process under Wine is), a COMSPEC that any program of the user could
// have set is not run: the system folder's command processor runs the line.
TEST_P(ConsoleRunner, ElevatedRunsTheSystemFoldersProcessorAndNotComspec)
{
    if (!konsit::RunsElevated())
        GTEST_SKIP() << "needs an elevated test process";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring tool = std::wstring(temp) + L"konsit-comspec.exe";
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), tool.c_str(), FALSE));
    DeleteFileW((tool + L".log").c_str());
    wchar_t saved[MAX_PATH] = {};
    const DWORD savedLength = GetEnvironmentVariableW(L"COMSPEC", saved, MAX_PATH);
    SetEnvironmentVariableW(L"COMSPEC", tool.c_str());
    RunResult r = RunKonsit(L"echo konsit-system-processor", true);
    SetEnvironmentVariableW(L"COMSPEC", savedLength ? saved : nullptr);
    EXPECT_NE(r.out.find("konsit-system-processor"), std::string::npos) << r.out;
    EXPECT_EQ(GetFileAttributesW((tool + L".log").c_str()), INVALID_FILE_ATTRIBUTES) << "COMSPEC ran";
    DeleteFileW((tool + L".log").c_str());
    DeleteFileW(tool.c_str());
}

TEST_P(ConsoleRunner, WithoutArgumentsRunsNothingAndDoesNotWait)
{
    // GCC 12 cannot see the length of L"" through the inline wmemcpy of the C library and
    // reports a copy past it (a known false positive).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    RunResult r = RunKonsit(L"", false);
    #pragma GCC diagnostic pop
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

} // namespace

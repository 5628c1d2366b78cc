#include "ArchiverStandins.h"

#include "ArchiveArguments.h"
#include "Processes.h"

namespace archiver_test {

namespace {

// Drive Z: is taken as the root of the Unix file system, so /opt/x becomes Z:\opt\x.
std::wstring WindowsPath(const std::wstring& unix)
{
    std::wstring path = L"Z:" + unix;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

}  // namespace

std::wstring StandinFolder()
{
    return WindowsPath(KELTO_STANDIN_DIR_W);
}

std::wstring ProgramFolder()
{
    return WindowsPath(KELTO_OUTPUT_DIR_W);
}

std::wstring Wide(const std::string& text, UINT codePage)
{
    // The first call measures and the second converts. The length is given, so no terminating null
    // is counted; for an empty text both calls return 0 and the result is empty.
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Ansi(const std::wstring& text)
{
    // A character without a form in the system code page is replaced without notice, so expected
    // texts have to be ones the code page can hold.
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace archiver_test

ArchiverStandins::ArchiverStandins()
{
    m_log = m_folder / L"archivers.log";
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", m_log.c_str());
    SetArchiverLibraryFolder(archiver_test::StandinFolder().c_str());
    ResetQelZipVersion();
    // The sink reads m_answer at the time of the message, so a test may change the answer midway.
    // It holds this object's address, which is why the destructor puts the previous sink back.
    m_previousSink = SetArchiveMessageSink([this](HWND, LPCWSTR text, UINT type) {
        m_messages.push_back({text, type});
        return m_answer;
    });
}

ArchiverStandins::~ArchiverStandins()
{
    SetArchiveMessageSink(m_previousSink);
    SetArchiverLibraryFolder(nullptr);
    ResetQelZipVersion();
    // A null value deletes the variable. Left set, a result code would carry over into the next
    // test.
    for (LPCWSTR name : {L"KELTO_ARCHIVER_LOG", L"KELTO_ARCHIVER_RESULT", L"KELTO_ARCHIVER_VERSION",
                         L"KELTO_ARCHIVER_REMOVE"})
        SetEnvironmentVariableW(name, nullptr);
}

std::vector<std::string> ArchiverStandins::LogLines() const
{
    std::string text = ktest::Exists(m_log) ? ktest::ReadBytes(m_log) : std::string();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline still counts, while a closing newline adds no empty line:
        // "a\nb\n" gives "a" and "b".
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ArchiverStandins::ClearLog() const
{
    DeleteFileW(m_log.c_str());
}

std::vector<std::string> ArchiverStandins::LinesOf(const std::string& library) const
{
    std::vector<std::string> lines;
    // The blank belongs to the match, so a name that merely starts with the library's does not
    // count. "CAB32.DLL CabW x" comes back as "CabW x".
    for (const std::string& line : LogLines())
        if (line.compare(0, library.size() + 1, library + " ") == 0)
            lines.push_back(line.substr(library.size() + 1));
    return lines;
}

std::wstring ArchiverStandins::MakeStandinArchive(const std::wstring& name, const std::string& accepted,
                                                     const std::vector<std::string>& entries) const
{
    std::string text = "STANDIN " + accepted + "\n";
    for (const std::string& entry : entries)
        text += entry + "\n";
    std::wstring path = m_folder / name;
    EXPECT_TRUE(ktest::WriteBytes(path, text));
    return path;
}

void ArchiverStandins::SetResult(int code)
{
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_RESULT", std::to_wstring(code).c_str());
}

void ArchiverStandins::UseProgramFolder()
{
    SetArchiverLibraryFolder(archiver_test::ProgramFolder().c_str());
}

ArchiverHelperCopy::ArchiverHelperCopy()
{
    using archiver_test::ProgramFolder;
    using archiver_test::StandinFolder;
    // The helper serves the file manager only; this program stands in for it.
    m_exe = ktest::HelperServingThisProgram(L"archivers");
    // With an empty m_exe the folder is empty too, and the first condition below ends the chain
    // before anything is copied.
    const std::wstring folder = m_exe.substr(0, m_exe.find_last_of(L'\\'));
    // The order matters: the libraries lie beside the copy, and the built helper's own process is
    // gone, before the copy is registered.
    m_ready = !m_exe.empty() &&
              CopyFileW((StandinFolder() + L"\\CAB32.DLL").c_str(), (folder + L"\\CAB32.DLL").c_str(), FALSE) &&
              CopyFileW((ProgramFolder() + L"\\QelLHA64.dll").c_str(), (folder + L"\\QELLHA64.DLL").c_str(), FALSE) &&
              ktest::WaitForNoProcess(ktest::Deliverable(L"Kelutil64.exe"), 20000) &&
              ktest::RunAndWait(m_exe, L"/RegServer") == 0;
}

ArchiverHelperCopy::~ArchiverHelperCopy()
{
    ktest::RunAndWait(m_exe, L"/UnregServer");
    Ended();
}

bool ArchiverHelperCopy::Ended() const
{
    return ktest::WaitForNoProcess(m_exe, 20000);
}

/*
 * Checks that shortcuts are created, named and resolved correctly, using real link files in a
 * folder made for each test. CreateShellLink fills and saves the link object it is given, and
 * ResolveShortcut reads the file back. Failures are provoked with FailingShellLink, which stands
 * between the code and the system's link object. On Wine a reader on the host also looks at the
 * files, so that writing and reading are not judged by the same library alone.
 */
#include "ShellLinks.h"

#include "PathNames.h"
#include "PathTestFolder.h"
#include "ShellTestSupport.h"
#include "VersionTests.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace {

using shelltest::Exists;
using shelltest::Narrow;

// The system's link object behind a wrapper that fails the chosen calls and tells when
// its last reference went.
class FailingShellLink : public IShellLinkW {
public:
    // Takes over the caller's reference to inner without an AddRef; the last Release gives it
    // back.
    FailingShellLink(IShellLinkW* inner, std::wstring failing, bool* released)
        : m_inner(inner), m_failing(std::move(failing)), m_released(released)
    {
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        // Only these two interfaces lead back to the wrapper. A request for IPersistFile, say,
        // goes to the inner object, and the reference it returns is counted there, not in m_count.
        if (iid == IID_IUnknown || iid == IID_IShellLinkW) {
            *out = static_cast<IShellLinkW*>(this);
            AddRef();
            return S_OK;
        }
        return m_inner->QueryInterface(iid, out);
    }
    // A plain increment is enough while the object stays on one thread; it is not fit for sharing
    // between threads.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_count; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is copied to a local because the member no longer exists after delete this.
        ULONG left = --m_count;
        if (left == 0) {
            m_inner->Release();
            *m_released = true;
            delete this;
        }
        return left;
    }
    STDMETHODIMP GetPath(LPWSTR file, int chars, WIN32_FIND_DATAW* found, DWORD flags) override
    {
        return m_inner->GetPath(file, chars, found, flags);
    }
    STDMETHODIMP GetIDList(PIDLIST_ABSOLUTE* list) override { return m_inner->GetIDList(list); }
    STDMETHODIMP SetIDList(PCIDLIST_ABSOLUTE list) override { return m_inner->SetIDList(list); }
    STDMETHODIMP GetDescription(LPWSTR name, int chars) override { return m_inner->GetDescription(name, chars); }
    STDMETHODIMP SetDescription(LPCWSTR name) override
    {
        // A chosen call returns E_FAIL without reaching the inner object, so the setting stays as
        // it was there.
        return Fails(L"SetDescription") ? E_FAIL : m_inner->SetDescription(name);
    }
    STDMETHODIMP GetWorkingDirectory(LPWSTR folder, int chars) override
    {
        return m_inner->GetWorkingDirectory(folder, chars);
    }
    STDMETHODIMP SetWorkingDirectory(LPCWSTR folder) override
    {
        return Fails(L"SetWorkingDirectory") ? E_FAIL : m_inner->SetWorkingDirectory(folder);
    }
    STDMETHODIMP GetArguments(LPWSTR arguments, int chars) override { return m_inner->GetArguments(arguments, chars); }
    // No failure can be chosen for this setter: naming SetArguments in the constructor has no
    // effect. The same holds for SetIDList, SetIconLocation and SetRelativePath.
    STDMETHODIMP SetArguments(LPCWSTR arguments) override { return m_inner->SetArguments(arguments); }
    STDMETHODIMP GetHotkey(WORD* key) override { return m_inner->GetHotkey(key); }
    STDMETHODIMP SetHotkey(WORD key) override { return Fails(L"SetHotkey") ? E_FAIL : m_inner->SetHotkey(key); }
    STDMETHODIMP GetShowCmd(int* command) override { return m_inner->GetShowCmd(command); }
    STDMETHODIMP SetShowCmd(int command) override
    {
        return Fails(L"SetShowCmd") ? E_FAIL : m_inner->SetShowCmd(command);
    }
    STDMETHODIMP GetIconLocation(LPWSTR path, int chars, int* icon) override
    {
        return m_inner->GetIconLocation(path, chars, icon);
    }
    STDMETHODIMP SetIconLocation(LPCWSTR path, int icon) override { return m_inner->SetIconLocation(path, icon); }
    STDMETHODIMP SetRelativePath(LPCWSTR path, DWORD reserved) override
    {
        return m_inner->SetRelativePath(path, reserved);
    }
    STDMETHODIMP Resolve(HWND window, DWORD flags) override { return m_inner->Resolve(window, flags); }
    STDMETHODIMP SetPath(LPCWSTR file) override { return Fails(L"SetPath") ? E_FAIL : m_inner->SetPath(file); }

private:
    // Private, so the object can only live on the heap and end through Release.
    virtual ~FailingShellLink() = default;
    // Compares the exact method name; a misspelt one makes nothing fail.
    bool Fails(LPCWSTR call) const { return m_failing == call; }
    IShellLinkW* m_inner;
    std::wstring m_failing;
    // Points to a flag of the test, which must outlive the object because the last Release writes
    // to it.
    bool* m_released;
    // The first reference belongs to whoever created the object.
    ULONG m_count = 1;
};

// Needs COM to be initialised on the thread. Gives null when the object cannot be created;
// otherwise the caller owns one reference.
IShellLinkW* NewShellLink()
{
    IShellLinkW* link = nullptr;
    CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&link));
    return link;
}

// Expands short 8.3 names so that two spellings of one path compare equal. GetLongPathNameW
// returns 0 on failure and the needed size when the buffer is too small; in both cases the path is
// used as it came.
std::wstring LongForm(const CString& path)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetLongPathNameW(path, buffer, MAX_PATH);
    return length && length < MAX_PATH ? buffer : path.str();
}

// The fixed header of a link file (76 bytes).
std::string ReadHeader(const std::wstring& linkFile)
{
    std::string header(76, '\0');
    HANDLE file = CreateFileW(linkFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD read = 0;
    if (file == INVALID_HANDLE_VALUE || !ReadFile(file, header.data(), 76, &read, nullptr))
        read = 0;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // Cut to the bytes really read: a file that cannot be opened gives an empty string, so the
    // caller's size check catches it before any offset is used.
    header.resize(read);
    return header;
}

// Ignores case, as Windows file names do.
bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// What the host's shell-link reader makes of a link file (Wine only); empty when it is
// not there to ask.
std::string ReadWithLnkinfo(const std::wstring& linkFile, int* code)
{
    std::string output;
    *code = shelltest::RunHostCommand("lnkinfo " + shelltest::ShellQuote(shelltest::UnixPath(linkFile)), &output);
    return output;
}

// The value of a "Name : value" line of the reader's report.
std::string ReportValue(const std::string& report, const std::string& name)
{
    // Finds the first occurrence anywhere in the report, not only at the start of a line, so the
    // name must not turn up earlier in other text.
    size_t at = report.find(name);
    if (at == std::string::npos)
        return {};
    size_t colon = report.find(':', at);
    size_t end = report.find('\n', at);
    // The search for the colon can run on into a later line; a colon beyond the line end means
    // that this line has no value.
    if (colon == std::string::npos || colon > end)
        return {};
    std::string value = report.substr(colon + 1, end - colon - 1);
    // "Description : abc" leaves " abc" after the colon and "abc" here. A value of blanks only
    // becomes empty, since npos erases everything.
    value.erase(0, value.find_first_not_of(" \t"));
    return value;
}

class ShellLinksTest : public ::testing::Test {
protected:
    // Declared before the folder, so COM starts first and ends only after the folder object is
    // destroyed.
    shelltest::ComScope com;
    PathTestFolder folder{L"links"};
};

TEST_F(ShellLinksTest, ALinkWithEverySettingResolvesBackToItsTarget)
{
    std::wstring target = folder / L"\u5831\u544a.txt";
    std::wstring work = folder.MakeFolders(L"work");
    ASSERT_TRUE(PathTestFolder::MakeFile(target));
    std::wstring linkFile = folder / L"report.lnk";
    CMessageBoxAnswers answers;
    ASSERT_TRUE(CreateShellLink(target.c_str(), linkFile.c_str(), L"\u8aac\u660e", work.c_str(), SW_SHOWMINNOACTIVE,
                                MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT), NewShellLink()));
    EXPECT_EQ(answers.GetCount(), 0u);

    CString resolved, workingFolder;
    ASSERT_TRUE(ResolveShortcut(nullptr, linkFile.c_str(), resolved, workingFolder));
    // The path may come back with short names, so it is expanded before the comparison.
    EXPECT_TRUE(SameText(LongForm(resolved), target)) << Narrow(resolved.str());
    EXPECT_TRUE(SameText(LongForm(workingFolder), work)) << Narrow(workingFolder.str());

    // Loads the file into a fresh link object, because ResolveShortcut does not hand out the
    // description.
    IShellLinkW* link = NewShellLink();
    IPersistFile* file = nullptr;
    ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    ASSERT_HRESULT_SUCCEEDED(file->Load(linkFile.c_str(), STGM_READ));
    wchar_t description[64] = {};
    link->GetDescription(description, 64);
    EXPECT_STREQ(description, L"\u8aac\u660e");
    // The show command and hot key as the file's header holds them.
    std::string header = ReadHeader(linkFile);
    // The last offset read is 0x41, well within the 0x4C (76) bytes of a full header.
    ASSERT_GE(header.size(), 0x4Cu);
    EXPECT_EQ(static_cast<unsigned char>(header[0x3C]), SW_SHOWMINNOACTIVE);
    // MAKEWORD puts the key in the low byte and the modifiers in the high byte. The file stores
    // the low byte first, so 'K' is at 0x40 and Ctrl+Alt at 0x41.
    EXPECT_EQ(static_cast<unsigned char>(header[0x40]), 'K');
    EXPECT_EQ(static_cast<unsigned char>(header[0x41]), HOTKEYF_CONTROL | HOTKEYF_ALT);
    file->Release();
    link->Release();

    // The reader is a program of the host system, so the remaining checks make sense under Wine
    // only.
    if (!shelltest::IsWine())
        return;
    int code = -1;
    std::string report = ReadWithLnkinfo(linkFile, &code);
    ASSERT_EQ(code, 0) << "lnkinfo (package liblnk-utils) could not read the link:\n" << report;
    EXPECT_NE(report.find("Windows Shortcut information"), std::string::npos) << report;
    EXPECT_EQ(ReportValue(report, "Description"), Narrow(L"\u8aac\u660e")) << report;
    std::string workingValue = ReportValue(report, "Working directory");
    EXPECT_TRUE(SameText(LongForm(CString(workingValue.c_str())), work)) << report;
}

TEST_F(ShellLinksTest, AFailedCallIsShownAndNoFileIsWritten)
{
    std::wstring target = folder / L"a.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(target));
    struct Case {
        const wchar_t* failing;
        const wchar_t* message;
    };
    // A null message marks a call whose failure makes CreateShellLink return false without showing
    // a box.
    const Case cases[] = {
        {L"SetPath", L"SetPath failed!"},
        {L"SetDescription", L"SetDescription failed!"},
        {L"SetWorkingDirectory", L"SetWorkingDirectory failed!"},
        {L"SetShowCmd", nullptr},
        {L"SetHotkey", nullptr},
    };
    for (const auto& c : cases) {
        // Each case has its own file name, so a file left by one case cannot be taken for the
        // result of another.
        std::wstring linkFile = folder / (std::wstring(c.failing) + L".lnk");
        bool released = false;
        // The wrapper's only reference goes to CreateShellLink, which must release it on failure
        // too. The wrapper then deletes itself, so link must not be used after the call; the flag
        // tells the outcome instead.
        auto link = new FailingShellLink(NewShellLink(), c.failing, &released);
        CMessageBoxAnswers answers;
        EXPECT_FALSE(CreateShellLink(target.c_str(), linkFile.c_str(), L"d", folder.Path().c_str(), SW_SHOWNORMAL,
                                     MAKEWORD('L', HOTKEYF_CONTROL), link))
            << Narrow(c.failing);
        EXPECT_TRUE(released) << Narrow(c.failing);
        EXPECT_FALSE(Exists(linkFile)) << Narrow(c.failing);
        auto shown = answers.GetShown();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u) << Narrow(c.failing);
            EXPECT_STREQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));
        } else {
            EXPECT_TRUE(shown.empty()) << Narrow(c.failing);
        }
    }

    // A link that cannot be saved.
    CMessageBoxAnswers answers;
    // The folder "missing" does not exist, so the settings can be made and only the save fails.
    std::wstring nowhere = folder / L"missing\\x.lnk";
    EXPECT_FALSE(CreateShellLink(target.c_str(), nowhere.c_str(), nullptr, nullptr, 0, 0, NewShellLink()));
    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text, L"Save failed!");
    // Null is also what NewShellLink returns when it fails, so it has to be refused rather than
    // used.
    EXPECT_FALSE(CreateShellLink(target.c_str(), nowhere.c_str(), nullptr, nullptr, 0, 0, nullptr));
}

TEST_F(ShellLinksTest, ALinkWithoutWorkingFolderWorksInItsTargetsFolder)
{
    std::wstring sub = folder.MakeFolders(L"sub");
    std::wstring target = sub + L"\\tool.exe";
    ASSERT_TRUE(PathTestFolder::MakeFile(target));
    std::wstring linkFile = folder / L"tool.lnk";
    // No working folder is given; the one that comes back must be the target's path without
    // \tool.exe.
    ASSERT_TRUE(CreateShellLink(target.c_str(), linkFile.c_str(), nullptr, nullptr, 0, 0, NewShellLink()));
    CString resolved, workingFolder;
    ASSERT_TRUE(ResolveShortcut(nullptr, linkFile.c_str(), resolved, workingFolder));
    EXPECT_TRUE(SameText(LongForm(workingFolder), sub)) << Narrow(workingFolder.str());

    // Not a link: both outputs empty.
    std::wstring plain = folder / L"plain.lnk";
    HANDLE file = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    // 14 is the length of the text without its terminator; the file has a link's extension but not
    // its contents.
    WriteFile(file, "not a shortcut", 14, &written, nullptr);
    CloseHandle(file);
    // Filled beforehand, so the empty strings below prove that a failed resolve clears both
    // outputs.
    resolved = L"junk";
    workingFolder = L"junk";
    EXPECT_FALSE(ResolveShortcut(nullptr, plain.c_str(), resolved, workingFolder));
    EXPECT_STREQ(resolved, L"");
    EXPECT_STREQ(workingFolder, L"");
    EXPECT_FALSE(ResolveShortcut(nullptr, (folder / L"missing.lnk").c_str(), resolved, workingFolder));
}

TEST_F(ShellLinksTest, NamesAreTheDisplayNamesWithoutForbiddenCharacters)
{
    std::wstring target = folder / L"report.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(target));
    // The reference is treated as handed over to MakeShortcutName: a new desktop folder is fetched
    // before each call that needs one, and the test does not release it.
    IShellFolder* desktop = nullptr;
    ASSERT_HRESULT_SUCCEEDED(SHGetDesktopFolder(&desktop));
    wchar_t name[MAX_PATH] = {};
    ASSERT_TRUE(MakeShortcutName(target.c_str(), name, desktop));
    // The display name depends on whether the shell hides known extensions, so both forms are
    // right.
    EXPECT_TRUE(std::wstring(name) == L"report.txt" || std::wstring(name) == L"report") << Narrow(name);

    // A drive's display name holds ':' ("... (C:)").
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first three characters of the Windows folder are its drive root: C:\Windows gives C:\.
    std::wstring root(windows, 3);
    ASSERT_HRESULT_SUCCEEDED(SHGetDesktopFolder(&desktop));
    ASSERT_TRUE(MakeShortcutName(root.c_str(), name, desktop));
    std::wstring drive = name;
    EXPECT_EQ(drive.find_first_of(L"\\/:,;*?\"<>|"), std::wstring::npos) << Narrow(drive);
    // Only the colon goes from the drive's label: "(C:)" becomes "(C)".
    EXPECT_NE(drive.find(std::wstring(L"(") + root[0] + L")"), std::wstring::npos) << Narrow(drive);

    ASSERT_HRESULT_SUCCEEDED(SHGetDesktopFolder(&desktop));
    EXPECT_FALSE(MakeShortcutName((folder / L"missing.txt").c_str(), name, desktop));
    EXPECT_FALSE(MakeShortcutName(target.c_str(), name, nullptr));
}

TEST_F(ShellLinksTest, ShortcutsInAFolderAreNamedAfterTheirTarget)
{
    std::wstring target = folder / L"report.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(target));
    std::wstring into = folder.MakeFolders(L"desktop");
    IShellFolder* desktop = nullptr;
    ASSERT_HRESULT_SUCCEEDED(SHGetDesktopFolder(&desktop));
    wchar_t name[MAX_PATH] = {};
    ASSERT_TRUE(MakeShortcutName(target.c_str(), name, desktop));
    // The expected names are built from the display name found here, so the shell's setting for
    // extensions does not matter to the cases.
    std::wstring display = name;

    struct Case {
        DWORD version;
        BOOL bare;
        std::wstring file;
    };
    // 0x50001 is version 5.1, major number in the high word, and joins the Japanese suffix
    // straight to the name; otherwise " - " comes between. A bare name is the target's own without
    // its extension, so report.txt gives report.lnk.
    const Case cases[] = {
        {0, FALSE, display + L" - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8.lnk"},
        {0x50001, FALSE, display + L"\u3078\u306e\u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8.lnk"},
        {0, TRUE, L"report.lnk"},
    };
    for (const auto& c : cases) {
        DWORD before = PretendWindowsVersion(c.version);
        BOOL made = CreateShortcutInFolder(into.c_str(), target.c_str(), c.bare);
        // Put back before the first assertion: a failing ASSERT leaves the test at once, and later
        // tests would run with the pretended version.
        PretendWindowsVersion(before);
        std::wstring linkFile = into + L"\\" + c.file;
        ASSERT_TRUE(made) << Narrow(c.file);
        ASSERT_TRUE(Exists(linkFile)) << Narrow(c.file);
        CString resolved, workingFolder;
        ASSERT_TRUE(ResolveShortcut(nullptr, linkFile.c_str(), resolved, workingFolder));
        EXPECT_TRUE(SameText(LongForm(resolved), target)) << Narrow(resolved.str());

        if (!shelltest::IsWine())
            continue;
        int code = -1;
        std::string report = ReadWithLnkinfo(linkFile, &code);
        ASSERT_EQ(code, 0) << report;
        // The description is the long name without .lnk, even in the bare case, where the file
        // itself is just report.lnk.
        std::string description = Narrow(display + (c.version ? L"\u3078\u306e\u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8"
                                                               : L" - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8"));
        EXPECT_EQ(ReportValue(report, "Description"), description) << report;
    }
}

}  // namespace

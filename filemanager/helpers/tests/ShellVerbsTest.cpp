/*
 * Checks that shell verbs and data objects built from a list of paths act on exactly those files.
 * The fixture creates two real files, one with a non-ASCII name, and its tests hand the paths over
 * and read the effect back from the data object, the clipboard or the disk. Deleting may stop at a
 * confirmation box, so a second thread answers it while the verb runs. A test without the fixture
 * covers the wide and 8-bit forms of a verb's working folder.
 */
#include "ShellVerbs.h"

#include "ClipboardFiles.h"
#include "PathTestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers the shell's confirmation boxes of this process with Yes while it lives.
class ConfirmationAnswerer {
public:
    ConfirmationAnswerer()
        : m_thread([this] {
              while (!m_stop) {
                  // The callback has to be a plain function, so the lambda captures nothing and
                  // gets the object through the LPARAM.
                  EnumWindows(
                      [](HWND window, LPARAM self) -> BOOL {
                          DWORD process = 0;
                          GetWindowThreadProcessId(window, &process);
                          wchar_t cls[32] = {};
                          GetClassNameW(window, cls, 32);
                          // #32770 is the window class of standard dialogs. The process check
                          // keeps the thread from pressing buttons in other programs.
                          if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                              wcscmp(cls, L"#32770") == 0) {
                              // A box without a Yes button gets IDOK instead, with a null control
                              // handle.
                              HWND yes = GetDlgItem(window, IDYES);
                              // Posting returns at once, so this thread never waits for the one
                              // that runs the dialog.
                              PostMessageW(window, WM_COMMAND, MAKEWPARAM(yes ? IDYES : IDOK, BN_CLICKED),
                                           reinterpret_cast<LPARAM>(yes));
                              // Counts the clicks posted, not the boxes: one still open at the
                              // next pass, 50 ms later, is counted again.
                              ++reinterpret_cast<ConfirmationAnswerer*>(self)->answered;
                          }
                          return TRUE;
                      },
                      reinterpret_cast<LPARAM>(this));
                  Sleep(50);
              }
          })
    {
    }
    ~ConfirmationAnswerer()
    {
        // The flag has to be set before the join, or the loop would never end. After the join
        // nothing uses the object any more.
        m_stop = true;
        m_thread.join();
    }
    std::atomic<int> answered{0};

private:
    // Members are initialized in the order of their declaration, so the flag and the counter have
    // to stand before the thread that uses them.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::vector<std::wstring> ToVector(const CStringList& list)
{
    std::vector<std::wstring> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.emplace_back(static_cast<LPCWSTR>(list.GetNext(pos)));
    return out;
}

class ShellVerbsTest : public testing::Test {
protected:
    ShellVerbsTest() : m_folder(L"verbs")
    {
        OleInitialize(nullptr);
        m_first = m_folder / L"一.txt";
        m_second = m_folder / L"two.txt";
        PathTestFolder::MakeFile(m_first);
        PathTestFolder::MakeFile(m_second);
        m_paths.AddTail(m_first.c_str());
        m_paths.AddTail(m_second.c_str());
    }
    ~ShellVerbsTest() override
    {
        // The clipboard is emptied while OLE is still initialized, so nothing that a test put
        // there reaches the next one.
        OleSetClipboard(nullptr);
        OleUninitialize();
    }
    PathTestFolder m_folder;
    std::wstring m_first, m_second;
    CStringList m_paths;
};

TEST_F(ShellVerbsTest, DataObjectCarriesThePaths)
{
    IDataObject* data = GetShellDataObject(nullptr, m_paths);
    ASSERT_NE(data, nullptr);
    COleDataObject object;
    object.Attach(data);
    CStringList read;
    ASSERT_TRUE(ReadDropPaths(&object, read));
    // The order of the paths is compared too, not just the set.
    EXPECT_EQ(ToVector(read), (std::vector<std::wstring>{m_first, m_second}));
}

TEST_F(ShellVerbsTest, CopyVerbPutsTheFilesOnTheClipboard)
{
    // Starts from an empty clipboard, so the paths read below can only come from the verb.
    OleSetClipboard(nullptr);
    ASSERT_TRUE(InvokeVerbOnPaths(nullptr, "copy", m_paths));
    CStringList pasted;
    EXPECT_EQ(GetClipboardPasteList((m_folder / L"elsewhere").c_str(), pasted), kPasteCopy);
    EXPECT_EQ(ToVector(pasted), (std::vector<std::wstring>{m_first, m_second}));
}

TEST_F(ShellVerbsTest, DeleteVerbRunsThroughTheShellsConfirmation)
{
    {
        // The inner scope ends the answering thread before the files are checked.
        ConfirmationAnswerer answerer;
        ASSERT_TRUE(InvokeVerbOnPaths(nullptr, "delete", m_paths));
    }
    EXPECT_EQ(GetFileAttributesW(m_first.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(m_second.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ShellVerbsTest, UnknownVerbsAndUnboundPathsRunNothing)
{
    EXPECT_FALSE(InvokeVerbOnPaths(nullptr, "no-such-verb", m_paths));
    EXPECT_FALSE(InvokeVerbOnPaths(nullptr, "", m_paths));
    CStringList missing;
    // The folder of this path does not exist either.
    missing.AddTail((m_folder / L"gone\\x.txt").c_str());
    EXPECT_FALSE(InvokeVerbOnPaths(nullptr, "delete", missing));
    EXPECT_EQ(GetShellDataObject(nullptr, missing), nullptr);
    EXPECT_FALSE(InvokeRecycleBinVerb(nullptr, FALSE, "no-such-verb"));
    // The refused calls, which include a delete, have left the file in place.
    EXPECT_NE(GetFileAttributesW(m_first.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

namespace {

// The thread's code page's best-fit form of the text, as a plain conversion makes it.
std::string BestFit(const std::wstring& text)
{
    // With a length of -1 the result counts the terminator. Returning c_str() below drops it
    // again, and a failed conversion gives an empty string.
    int length = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(length > 0 ? length : 1, '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, bytes.data(), length, nullptr, nullptr);
    return bytes.c_str();
}

std::wstring FromAnsi(const char* text)
{
    int length = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, wide.data(), length);
    return wide.c_str();
}

// A working folder whose name a best-fit conversion turns into another path (U+00A5 becomes
// '\' under code page 932, the fullwidth quote '"' under 1252) goes to the verb in its wide
// form, and in the 8-bit form only as a name of the same folder.
TEST(VerbInvocation, TheWorkingFolderIsNeverALookAlike)
{
    std::wstring tricky;
    // Tries each candidate under the current code page; the last one that turns into a backslash
    // or a quote is used.
    for (wchar_t ch : {L'\u00A5', L'\uFF02', L'\uFF3C'}) {
        std::string fit = BestFit(std::wstring(1, ch));
        if (fit.size() == 1 && (fit[0] == '\\' || fit[0] == '"'))
            tricky = std::wstring(1, ch);
    }
    if (tricky.empty())
        GTEST_SKIP() << "no look-alike separator or quote in this code page";
    PathTestFolder folder{L"verb"};
    const std::wstring plain = folder.MakeFolders(L"plain");
    const std::wstring named = folder.MakeFolders(L"a" + tricky + L"b");
    // Where the character turns into a backslash, the look-alike path exists as well, so a wrong
    // conversion would quietly reach a real folder instead of failing.
    folder.MakeFolders(L"a\\b");
    ASSERT_NE(FromAnsi(BestFit(named).c_str()), named) << "the plain conversion names another path";

    CVerbInvocation invocation(nullptr, 3, SW_SHOW, named.c_str());
    EXPECT_TRUE(invocation.info.fMask & CMIC_MASK_UNICODE);
    // A command given by number travels in the verb pointer itself, as MAKEINTRESOURCEW makes it.
    EXPECT_EQ(invocation.info.lpVerbW, MAKEINTRESOURCEW(3));
    ASSERT_TRUE(invocation.info.lpDirectoryW);
    EXPECT_EQ(std::wstring(invocation.info.lpDirectoryW), named);
    // The 8-bit form may be missing, as a folder need not have a short name. If it is there, it
    // must expand to the long name of the same folder.
    if (invocation.info.lpDirectory) {
        EXPECT_NE(std::string(invocation.info.lpDirectory), BestFit(named));
        wchar_t longName[MAX_PATH] = {};
        ASSERT_NE(GetLongPathNameW(FromAnsi(invocation.info.lpDirectory).c_str(), longName, MAX_PATH), 0u)
            << invocation.info.lpDirectory;
        EXPECT_EQ(lstrcmpiW(longName, named.c_str()), 0) << "the short name of the same folder";
    }

    // A name that the code page can hold unchanged has to be given in the 8-bit form too.
    CVerbInvocation exact(nullptr, 3, SW_SHOW, plain.c_str());
    ASSERT_TRUE(exact.info.lpDirectory);
    EXPECT_EQ(FromAnsi(exact.info.lpDirectory), plain);
}

}  // namespace

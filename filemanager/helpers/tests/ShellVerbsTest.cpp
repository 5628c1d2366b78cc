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
                  EnumWindows(
                      [](HWND window, LPARAM self) -> BOOL {
                          DWORD process = 0;
                          GetWindowThreadProcessId(window, &process);
                          wchar_t cls[32] = {};
                          GetClassNameW(window, cls, 32);
                          if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                              wcscmp(cls, L"#32770") == 0) {
                              HWND yes = GetDlgItem(window, IDYES);
                              PostMessageW(window, WM_COMMAND, MAKEWPARAM(yes ? IDYES : IDOK, BN_CLICKED),
                                           reinterpret_cast<LPARAM>(yes));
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
        m_stop = true;
        m_thread.join();
    }
    std::atomic<int> answered{0};

private:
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
    EXPECT_EQ(ToVector(read), (std::vector<std::wstring>{m_first, m_second}));
}

TEST_F(ShellVerbsTest, CopyVerbPutsTheFilesOnTheClipboard)
{
    OleSetClipboard(nullptr);
    ASSERT_TRUE(InvokeVerbOnPaths(nullptr, "copy", m_paths));
    CStringList pasted;
    EXPECT_EQ(GetClipboardPasteList((m_folder / L"elsewhere").c_str(), pasted), kPasteCopy);
    EXPECT_EQ(ToVector(pasted), (std::vector<std::wstring>{m_first, m_second}));
}

TEST_F(ShellVerbsTest, DeleteVerbRunsThroughTheShellsConfirmation)
{
    {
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
    missing.AddTail((m_folder / L"gone\\x.txt").c_str());
    EXPECT_FALSE(InvokeVerbOnPaths(nullptr, "delete", missing));
    EXPECT_EQ(GetShellDataObject(nullptr, missing), nullptr);
    EXPECT_FALSE(InvokeRecycleBinVerb(nullptr, FALSE, "no-such-verb"));
    EXPECT_NE(GetFileAttributesW(m_first.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

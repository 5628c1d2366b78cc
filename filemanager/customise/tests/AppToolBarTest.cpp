#include "AppToolBar.h"

#include "CustomiseTestSupport.h"
#include "LaunchPageOrder.h"
#include "ShellLinks.h"

#include <gtest/gtest.h>
#include <shlobj.h>

namespace {

class AppToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OleInitialize(nullptr);
        ClearCustomiseProfile();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_root = std::wstring(temp) + L"KeltoLaunchBars" + std::to_wstring(GetCurrentProcessId());
        SHCreateDirectoryExW(nullptr, (m_root + L"\\Quick Launch-1\\Page1").c_str(), nullptr);
        CAppToolBar::SetDataFolder(m_root.c_str());
        m_frame = new CFrameWnd;
        m_frame->Create(nullptr, L"launch", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 520, 220));
    }
    void TearDown() override
    {
        if (m_bar.m_hWnd)
            m_bar.DestroyWindow();
        m_frame->DestroyWindow();
        CAppToolBar::SetDataFolder(nullptr);
        CAppToolBar::SetLauncher(nullptr);
        SHFILEOPSTRUCTW op{};
        std::wstring from = m_root + L'\0';
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        SHFileOperationW(&op);
        OleUninitialize();
    }
    std::wstring Page(int n) { return m_root + L"\\Quick Launch-1\\Page" + std::to_wstring(n); }
    void MakeLink(const std::wstring& name)
    {
        IShellLinkW* link = nullptr;
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                                  reinterpret_cast<void**>(&link)));
        wchar_t cmd[MAX_PATH];
        GetSystemDirectoryW(cmd, MAX_PATH);
        wcscat_s(cmd, L"\\notepad.exe");
        ASSERT_TRUE(CreateShellLink(cmd, (Page(1) + L"\\" + name).c_str(), nullptr, nullptr, 0, 0, link));
    }
    int Buttons() { return m_bar.GetToolBarCtrl().GetButtonCount(); }

    std::wstring m_root;
    CFrameWnd* m_frame = nullptr;
    CAppToolBar m_bar;
};

}  // namespace

TEST_F(AppToolBarTest, ShowsThePageShortcutsWithNamesTipsAndLaunchesThroughTheSeam)
{
    MakeLink(L"Alpha.lnk");
    MakeLink(L"Beta - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8.lnk");
    MakeLink(std::wstring(85, L'L') + L".lnk");
    ASSERT_TRUE(m_bar.CreateBar(m_frame, FALSE, 33041, 33064, 1, 59399));
    m_bar.Refresh();
    ASSERT_EQ(Buttons(), 3);
    std::vector<std::wstring> names(m_bar.m_names.begin(), m_bar.m_names.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0], L"Alpha");
    EXPECT_EQ(names[1], L"Beta");
    int alpha = static_cast<int>(std::find(m_bar.m_names.begin(), m_bar.m_names.end(), L"Alpha") - m_bar.m_names.begin());
    EXPECT_STREQ(m_bar.GetToolTipText(33041 + alpha), L"Alpha");
    int longOne = static_cast<int>(std::find(m_bar.m_names.begin(), m_bar.m_names.end(), std::wstring(85, L'L')) -
                                   m_bar.m_names.begin());
    EXPECT_EQ(m_bar.GetToolTipText(33041 + longOne), nullptr);
    EXPECT_EQ(m_bar.GetToolTipText(33065), nullptr);

    std::wstring launched;
    CAppToolBar::SetLauncher([&](HWND, LPCWSTR path) {
        launched = path;
        return TRUE;
    });
    EXPECT_TRUE(m_bar.LaunchButton(m_frame->m_hWnd, 33041 + alpha));
    EXPECT_EQ(launched, Page(1) + L"\\Alpha.lnk");
    EXPECT_FALSE(m_bar.LaunchButton(m_frame->m_hWnd, 33041 + 3));
}

TEST_F(AppToolBarTest, PageSwitchIconSizeAndOrderAreStored)
{
    MakeLink(L"One.lnk");
    MakeLink(L"Two.lnk");
    ASSERT_TRUE(m_bar.CreateBar(m_frame, FALSE, 33041, 33064, 1, 59399));
    m_bar.Refresh();
    ASSERT_EQ(Buttons(), 2);
    std::vector<std::wstring> first = m_bar.m_paths;
    m_bar.SetActivePage(2);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"LaunchBar", L"ActivePage-1", 0), 2u);
    // A new page gets the program's own shortcut.
    EXPECT_EQ(Buttons(), 1);
    std::vector<std::wstring> stored;
    ASSERT_TRUE(ReadPageOrderFile((m_root + L"\\Quick Launch-1\\PagelistW-1.dat").c_str(), stored));
    EXPECT_EQ(stored, first);
    m_bar.SetIconSize(2);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"LaunchBar", L"IconSize-1", 0), 2u);
    std::vector<std::wstring> paths, names;
    HIMAGELIST images = nullptr;
    EXPECT_TRUE(m_bar.GetPageItems(1, paths, names, images));
    EXPECT_EQ(paths, first);
    ImageList_Destroy(images);
}

TEST_F(AppToolBarTest, ADamagedOrderFileGivesThePlainFolderAndForeignPathsStayOut)
{
    MakeLink(L"One.lnk");
    std::vector<std::uint8_t> junk = {100, 0, 0, 0, 50, 0, 0, 0, 0xFF, 0xFE, 0xFF, 200};
    HANDLE file = CreateFileW((m_root + L"\\Quick Launch-1\\PagelistW-1.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(m_bar.CreateBar(m_frame, FALSE, 33041, 33064, 1, 59399));
    m_bar.Refresh();
    ASSERT_EQ(m_bar.m_paths.size(), 1u);
    EXPECT_EQ(m_bar.m_paths[0], Page(1) + L"\\One.lnk");
}

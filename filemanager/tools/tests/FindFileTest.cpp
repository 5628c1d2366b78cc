/*
 * Runs the find dialog as a real window over a small tree of temporary files and checks its rows,
 * its saved results, its layout and the shell objects made from selected rows. The fixture
 * redirects the program's data files to a temporary folder. A test calls Open before Search,
 * because Search writes into the controls of the open dialog and sends its start command, and Rows
 * then reads the list back. The static remembered row outlives a dialog and decides whether the
 * next one shows the saved results, so it is reset before each test.
 */
#include "DataFilePaths.h"
#include "DlgFindFile.h"
#include "FindMirrorResource.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// Puts the data files under the base name "k" in a temporary folder, which is why the tests look
// for the saved results in k.FND there.
struct FindFileDataFiles : IDataFilePaths {
    CString GetDataFilePath(LPCWSTR extension) override { return (folder / (std::wstring(L"k") + extension)).c_str(); }
    ktest::TempFolder folder{L"検索データ"};
};

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs on.
// The path needs a backslash, since what stands before the last one is made as the folder.
void FindFileWrite(const std::wstring& path, size_t size)
{
    ASSERT_TRUE(ktest::MakeFolders(path.substr(0, path.rfind(L'\\'))));
    ASSERT_TRUE(ktest::WriteBytes(path, std::string(size, 'x')));
}

struct FindFile : ::testing::Test {
    void SetUp() override
    {
        OleInitialize(nullptr);
        old = SetDataFilePaths(&files);
        // A value left by an earlier test would make the next dialog open with saved rows.
        CDlgFindFile::s_nRememberedRow = -1;
        // The sizes 3, 5, 7 and 1 all differ, so sorting by size has exactly one right order.
        FindFileWrite(tree / L"a.txt", 3);
        FindFileWrite(tree / L"下\\b.log", 5);
        FindFileWrite(tree / L"下\\深く\\c.txt", 7);
        FindFileWrite(tree / L"d.bin", 1);
        // A folder whose name looks like a text file, to tell a match by name from a match by
        // kind.
        ASSERT_TRUE(ktest::MakeFolders(tree / L"x.txt"));
    }
    void TearDown() override
    {
        if (dialog) {
            dialog->DestroyWindow();
            delete dialog;
        }
        // The paths object is a member of the fixture, so the former one has to be back in place
        // before the fixture is destroyed.
        SetDataFilePaths(old);
        OleUninitialize();
    }
    // The pointer is simply overwritten. A test that opens a second dialog must destroy and delete
    // the first one itself, as TearDown only handles the last.
    CDlgFindFile& Open()
    {
        dialog = new CDlgFindFile;
        EXPECT_TRUE(dialog->Create(IDD_FIND_FILE, nullptr));
        return *dialog;
    }
    void Search(LPCWSTR location, LPCWSTR mask, bool folders)
    {
        dialog->SetDlgItemText(IDC_FM_FIND_LOCATION, location);
        dialog->SetDlgItemText(IDC_FM_FIND_NAME, mask);
        dialog->CheckDlgButton(IDC_FM_FIND_FOLDERS, folders ? BST_CHECKED : BST_UNCHECKED);
        // SendMessage returns after the command was handled, so the rows can be read as soon as
        // Search returns. The search still takes posted messages while it runs, which the Escape
        // test relies on.
        dialog->SendMessage(WM_COMMAND, IDC_FM_FIND_START);
    }
    // Each row's name and folder, "folder|name".
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> rows;
        for (int i = 0; i < dialog->m_list.GetItemCount(); ++i)
            rows.push_back(std::wstring(dialog->m_list.GetItemText(i, 1)) + L"|" +
                           static_cast<LPCWSTR>(dialog->m_list.GetItemText(i, 0)));
        return rows;
    }
    // Imitates the notification that the list sends to its parent for a header click: iItem is -1
    // because no row is meant, and iSubItem carries the column.
    void ClickColumn(int column)
    {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = dialog->m_list.m_hWnd;
        click.hdr.idFrom = IDC_FM_FIND_RESULTS;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        dialog->SendMessage(WM_NOTIFY, IDC_FM_FIND_RESULTS, reinterpret_cast<LPARAM>(&click));
    }
    FindFileDataFiles files;
    IDataFilePaths* old = nullptr;
    ktest::TempFolder tree{L"検索木"};
    CDlgFindFile* dialog = nullptr;
};

TEST_F(FindFile, RowsComeDepthFirstWithTheirFoldersAndSortingComesBack)
{
    Open();
    const std::wstring root = tree.Path();
    Search(root.c_str(), L"*.txt;*.log", false);
    // The folder x.txt matches but is not listed; the search order is depth first.
    const std::vector<std::wstring> rows = Rows();
    // An ASSERT, because the loops and indexes below rely on three rows being there.
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::wstring> expected = {root + L"|a.txt", root + L"\\下|b.log", root + L"\\下\\深く|c.txt"};
    std::vector<std::wstring> sorted = rows;
    // Both sides are sorted before the comparison, so the test does not depend on the order in
    // which the file system names the entries of one folder.
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // A folder's content follows it: c.txt comes after b.log's folder was entered.
    auto at = [&](const std::wstring& row) { return std::find(rows.begin(), rows.end(), row) - rows.begin(); };
    EXPECT_LT(at(root + L"\\下|b.log"), at(root + L"\\下\\深く|c.txt"));
    for (int i = 0; i < 3; ++i) {
        if (dialog->m_list.GetItemText(i, 0) == L"c.txt") {
            // Column 2 shows the size; c.txt was written with 7 bytes.
            EXPECT_STREQ(dialog->m_list.GetItemText(i, 2), L"7");
        }
    }
    EXPECT_NE(dialog->m_list.GetItemText(0, 3).Find(L"/"), -1);
    CString status;
    dialog->GetDlgItemText(IDC_FM_FIND_STATUS, status);
    EXPECT_STREQ(status, L"3 個のファイルが見つかりました。");
    EXPECT_TRUE(dialog->GetDlgItem(IDOK)->IsWindowEnabled());
    // The search moved the remembered row from -1 to 0, which lets a later dialog bring the
    // results back.
    EXPECT_EQ(CDlgFindFile::s_nRememberedRow, 0);

    // Size ascending, descending, then the search order again.
    ClickColumn(2);
    // The matching files have 3, 5 and 7 bytes, so a.txt leads in ascending order and c.txt after
    // the second click. The third click must give the whole saved order again, not just the first
    // row.
    EXPECT_EQ(Rows()[0], root + L"|a.txt");
    ClickColumn(2);
    EXPECT_EQ(Rows()[0], root + L"\\下\\深く|c.txt");
    ClickColumn(2);
    EXPECT_EQ(Rows(), rows);

    // With folders included the matching folder has its row.
    Search(root.c_str(), L"*.txt", true);
    // Again three rows, but other ones: a.txt, c.txt and the folder x.txt, while b.log no longer
    // matches.
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_NE(std::find(Rows().begin(), Rows().end(), root + L"|x.txt"), Rows().end());
}

// Escape arrives right after the first row: the dialog's window posts it when the list
// reports the insertion.
WNDPROC g_findFileDialogProc = nullptr;
LRESULT CALLBACK FindFileEscapeAfterFirstRow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is tested first because lParam points to an NMHDR only for WM_NOTIFY. The key is
    // posted, not sent, so that the insertion finishes before the search meets it in the queue.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_INSERTITEM)
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
    return CallWindowProcW(g_findFileDialogProc, window, message, wParam, lParam);
}

TEST_F(FindFile, EscapeKeepsTheRowsFoundSoFar)
{
    // With a.txt and c.txt this makes 22 matching files, so a single row at the end proves that
    // the search stopped early.
    for (int i = 0; i < 20; ++i)
        FindFileWrite(tree / (L"多数" + std::to_wstring(i) + L".txt"), 1);
    Open();
    // The hook can only go in between Open and Search: it needs the window, and it must see the
    // first insertion. The former procedure is kept for forwarding every message and for putting
    // it back afterwards.
    g_findFileDialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        dialog->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FindFileEscapeAfterFirstRow)));
    Search(tree.c_str(), L"*.txt", false);
    SetWindowLongPtrW(dialog->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_findFileDialogProc));
    EXPECT_EQ(dialog->m_list.GetItemCount(), 1);
    CString status;
    dialog->GetDlgItemText(IDC_FM_FIND_STATUS, status);
    EXPECT_STREQ(status, L"1 個のファイルが見つかりました。");
    // A cancelled search saves its rows too, one path to a line ended by CR LF.
    EXPECT_NE(ktest::ReadBytes(files.folder / L"k.FND").find(".txt\r\n"), std::string::npos);
    EXPECT_FALSE(dialog->GetDlgItem(IDC_FM_FIND_STOP)->IsWindowEnabled());
}

TEST_F(FindFile, GrowingTheWindowGrowsTheListAndNeverShrinksBelowItsFirstSize)
{
    Open();
    auto rectOf = [&](int id) {
        CRect rect;
        dialog->GetDlgItem(id)->GetWindowRect(&rect);
        return rect;
    };
    CRect window;
    dialog->GetWindowRect(&window);
    // These are screen coordinates. Sizes can be compared directly, but positions only after the
    // window's own corner is subtracted, as is done below.
    const CRect list = rectOf(IDC_FM_FIND_RESULTS), start = rectOf(IDC_FM_FIND_START), status = rectOf(IDC_FM_FIND_STATUS);
    dialog->SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(rectOf(IDC_FM_FIND_RESULTS).Width(), list.Width() + 100);
    EXPECT_EQ(rectOf(IDC_FM_FIND_RESULTS).Height(), list.Height() + 60);
    CRect moved;
    dialog->GetWindowRect(&moved);
    // The start button keeps its distance from the right edge, so its offset from the left grows
    // by the full 100. The status line does the same with the bottom edge and 60.
    EXPECT_EQ(rectOf(IDC_FM_FIND_START).left - moved.left, start.left - window.left + 100);
    EXPECT_EQ(rectOf(IDC_FM_FIND_STATUS).top - moved.top, status.top - window.top + 60);
    // Asking for the limits avoids a real drag. They must equal the size taken before the growth,
    // not the present one.
    MINMAXINFO info{};
    dialog->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, window.Width());
    EXPECT_EQ(info.ptMinTrackSize.y, window.Height());
}

TEST_F(FindFile, FoundFileLinesAreSplitAtTheirLastSeparator)
{
    // A root keeps its backslash, so "C:\b.txt" gives "C:\" and not "C:", which would mean the
    // drive's current folder. A doubled separator is dropped whole from the folder. Lines without
    // a separator, without a name after it or with a wildcard in the name are refused.
    struct Case {
        LPCWSTR line;
        BOOL ok;
        LPCWSTR folder, name;
    } cases[] = {
        {L"C:\\a\\b.txt", TRUE, L"C:\\a", L"b.txt"},
        {L"C:\\b.txt", TRUE, L"C:\\", L"b.txt"},
        {L"C:\\a\\\\b", TRUE, L"C:\\a", L"b"},
        {L"C:/a/b", TRUE, L"C:/a", L"b"},
        {L"\\\\server\\share\\x", TRUE, L"\\\\server\\share", L"x"},
        {L"no separator", FALSE, L"", L""},
        {L"C:\\a\\", FALSE, L"", L""},
        {L"C:\\a\\*.txt", FALSE, L"", L""},
        {L"", FALSE, L"", L""},
    };
    for (const Case& c : cases) {
        CString folder, name;
        EXPECT_EQ(CDlgFindFile::SplitFoundLine(c.line, folder, name), c.ok) << ktest::Narrow(c.line);
        // The outputs are compared only for accepted lines; what they hold after a refusal is left
        // open.
        if (c.ok) {
            EXPECT_STREQ(folder, c.folder);
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST_F(FindFile, TheLastResultsComeBackWithoutHostileOrGoneLines)
{
    // Six folder names of 50 characters with their separators add 306 characters, which takes the
    // path beyond MAX_PATH.
    std::wstring deep = tree.Path();
    for (int i = 0; i < 6; ++i)
        deep += L"\\" + std::wstring(50, static_cast<wchar_t>(L'k' + i));
    FindFileWrite(deep + L"\\長い.txt", 2);
    const std::wstring gone = tree / L"消えた.txt";
    // The division binds tighter than the plus, so each line break is joined to its path as part
    // of the file name text. Of the seven lines, four must vanish: the 3000 letters, the one
    // without a separator, the missing file and the wildcard.
    const std::wstring text = tree / L"a.txt\n" + std::wstring(3000, L'z') + L"\nno separator\n" + gone + L"\n" +
                              tree / L"*.txt\n" + deep + L"\\長い.txt\n" + tree / L"下\\b.log\n";
    // The length -1 makes the count include the terminating zero. The string is made one shorter,
    // and the second call writes that zero onto the string's own terminator.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    ASSERT_TRUE(ktest::WriteBytes(files.folder / L"k.FND", utf8));

    // Nothing is shown again before a search of this run found something.
    Open();
    EXPECT_EQ(dialog->m_list.GetItemCount(), 0);
    dialog->DestroyWindow();
    delete dialog;
    // Stands in for a search that found something earlier in the run. The surviving lines must
    // then appear in the order of the file.
    CDlgFindFile::s_nRememberedRow = 0;
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{tree.Path() + L"|a.txt", deep + L"|長い.txt",
                                                 tree.Path() + L"\\下|b.log"}));
}

// Reads the paths that a drop target would get and sorts them, so the shell's order does not
// matter. No object, or one without CF_HDROP, gives an empty list.
std::vector<std::wstring> FindFileDropped(IDataObject* data)
{
    std::vector<std::wstring> dropped;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (!data || FAILED(data->GetData(&format, &medium)))
        return dropped;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks for the number of paths instead of one of them.
    for (UINT i = 0, count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); i < count; ++i) {
        wchar_t path[MAX_PATH] = {};
        DragQueryFileW(drop, i, path, MAX_PATH);
        dropped.push_back(path);
    }
    ReleaseStgMedium(&medium);
    data->Release();
    std::sort(dropped.begin(), dropped.end());
    return dropped;
}

TEST_F(FindFile, ShellObjectsAreMadeFromEachRowsOwnFolder)
{
    // A second match beside c.txt, so that one selection holds two names from the same folder.
    FindFileWrite(tree / L"下\\深く\\e.txt", 1);
    Open();
    Search(tree.c_str(), L"*.txt", false);
    // The location no longer holds the rows: they still name their own files.
    dialog->SetDlgItemText(IDC_FM_FIND_LOCATION, (tree / L"下").c_str());
    // Clears the rows of other folders as well as selecting the wanted ones, so no earlier
    // selection remains.
    auto selectIn = [&](const std::wstring& folder) {
        for (int i = 0; i < dialog->m_list.GetItemCount(); ++i)
            dialog->m_list.SetItemState(i, dialog->m_list.GetItemText(i, 1) == folder.c_str() ? LVIS_SELECTED : 0,
                                        LVIS_SELECTED);
    };
    selectIn(tree / L"下\\深く");
    CString folder;
    CStringArray names;
    ASSERT_TRUE(dialog->GetSelectionInFolder(folder, names));
    EXPECT_STREQ(folder, (tree / L"下\\深く").c_str());
    IShellFolder* desktop = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&desktop)));
    EXPECT_EQ(FindFileDropped(dialog->GetShellDataObject(dialog->m_hWnd, folder, names, desktop)),
              (std::vector<std::wstring>{tree / L"下\\深く\\c.txt", tree / L"下\\深く\\e.txt"}));

    // A name the shell cannot parse gives no object at all.
    names.Add(L"ない.txt");
    SHGetDesktopFolder(&desktop);
    // Two of the three names are good, yet the result is null and not an object for the two.
    EXPECT_EQ(dialog->GetShellDataObject(dialog->m_hWnd, folder, names, desktop), nullptr);

    // Rows of several folders make no shell object; their paths are still their own.
    dialog->m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    names.RemoveAll();
    EXPECT_FALSE(dialog->GetSelectionInFolder(folder, names));
    CStringArray paths;
    EXPECT_EQ(dialog->GetSelectedResultPaths(paths), 3);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        EXPECT_TRUE(ktest::Exists(static_cast<LPCWSTR>(paths[i]))) << ktest::Narrow(static_cast<LPCWSTR>(paths[i]));
}

}  // namespace

/*
 * Runs the launch bar as a real toolbar in a frame window, over real shortcut files in a folder
 * below the temporary directory. A page is a folder of .lnk files, and the bar's path list, its
 * buttons and a stored order file have to agree with it; the tests change one of these and check
 * the others. Drops come in through a small data object, and launches end in a callback that only
 * records the path. Data folder and launcher are static settings of the bar, so the fixture sets
 * the folder before a bar exists and clears both afterwards.
 */
#include "AppToolBar.h"

#include "ClipboardFiles.h"
#include "CustomiseTestSupport.h"
#include "LaunchPageOrder.h"
#include "ListViewServices.h"
#include "ShellLinks.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>
#include <shlobj.h>

namespace {

// Data of a drag that offers one format, as another program's drag brings it.
class LaunchDropData : public IDataObject {
public:
    // Takes over the memory block: the destructor frees it, so a caller passes a fresh handle and
    // does not free it.
    LaunchDropData(CLIPFORMAT format, HGLOBAL block) : m_format(format), m_block(block) {}
    ~LaunchDropData() { GlobalFree(m_block); }

    // Hands the pointer out without counting a reference. The counts are constants, and the object
    // has to outlive everyone who uses it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IDataObject ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }  // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        // The same test answers the query and the fetch, so a format that is reported as present
        // can also be had.
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        SIZE_T size = GlobalSize(m_block);
        // The receiver gets a copy. With no release object in the medium, ReleaseStgMedium frees
        // the handle, and handing out m_block itself would free it twice.
        HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
        memcpy(GlobalLock(copy), GlobalLock(m_block), size);
        GlobalUnlock(m_block);
        GlobalUnlock(copy);
        *medium = STGMEDIUM{TYMED_HGLOBAL, {}, nullptr};
        medium->hGlobal = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        // tymed is a bit mask, so a caller that accepts several media still matches. Aspect and
        // index are not looked at.
        return format && format->cfFormat == m_format && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override
    {
        // Lists the one format GetData serves, with index -1 for the whole content.
        FORMATETC format{m_format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    CLIPFORMAT m_format;
    HGLOBAL m_block;
};

// Windows assigns the number of a registered format at run time, and registering the same name
// again returns the same number. Such numbers fit the 16 bits of CLIPFORMAT.
CLIPFORMAT LaunchItemListFormat()
{
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST));
}

// A "Shell IDList Array" of absolute items: the desktop as their parent, then each item.
HGLOBAL LaunchItemListBlock(const std::vector<PIDLIST_ABSOLUTE>& items)
{
    // Room for the header comes first: the count, the offset of the parent and one offset for each
    // item. Three items take 4 * 5 = 20 bytes, so the parent list starts at offset 20.
    std::vector<BYTE> block(sizeof(UINT) * (items.size() + 2));
    // Appends the data and returns the offset where it starts. The vector may move as it grows, so
    // offsets are kept and not pointers.
    auto put = [&](const void* data, std::size_t size) {
        std::size_t at = block.size();
        block.resize(at + size);
        memcpy(block.data() + at, data, size);
        return static_cast<UINT>(at);
    };
    // An item list of nothing but its two-byte end mark is the desktop. After a 20-byte header it
    // fills offsets 20 and 21, and the first item follows at 22.
    USHORT end = 0;
    std::vector<UINT> offsets{put(&end, sizeof end)};
    for (PIDLIST_ABSOLUTE item : items)
        offsets.push_back(put(item, ILGetSize(item)));
    // The count leaves out the parent: three items give a count of 3 but four offsets.
    UINT count = static_cast<UINT>(items.size());
    // The header is filled last, because the offsets are known only after the lists are appended.
    memcpy(block.data(), &count, sizeof count);
    memcpy(block.data() + sizeof(UINT), offsets.data(), offsets.size() * sizeof(UINT));
    // The caller owns the returned block; the tests pass it on to LaunchDropData, which frees it.
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, block.size());
    memcpy(GlobalLock(global), block.data(), block.size());
    GlobalUnlock(global);
    return global;
}

// The configured tools the bar's first page offers as defaults.
struct LaunchToolServices : IListViewServices {
    // The kind is used as an index without a check, so it has to lie between 0 and 5.
    CString GetToolProgram(int kind) override { return tools[kind]; }
    CString tools[6];
};

class AppToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM has to be running before MakeLink creates shell links; the matching OleUninitialize
        // is the last step of TearDown.
        OleInitialize(nullptr);
        ClearCustomiseProfile();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test runs that overlap in time out of each other's folder.
        m_root = std::wstring(temp) + L"KeltoLaunchBars" + std::to_wstring(GetCurrentProcessId());
        // Creates the missing parent folders as well. Page1 has to exist here, since a page
        // without a folder would be filled with default shortcuts and upset the button counts.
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
        // A test's launcher may hold references to its local variables, which are gone by now, so
        // it must not stay set for the next test.
        CAppToolBar::SetLauncher(nullptr);
        SHFILEOPSTRUCTW op{};
        // SHFileOperationW reads a list of paths that ends with an empty one. The added null and
        // the string's own terminator make that double end.
        std::wstring from = m_root + L'\0';
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        // No question or error window may hold up a test run; a deletion that fails goes unnoticed
        // here.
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
        // The links all point to the same program, so tests tell the buttons apart by the names of
        // the link files.
        wchar_t cmd[MAX_PATH];
        GetSystemDirectoryW(cmd, MAX_PATH);
        wcscat_s(cmd, L"\\notepad.exe");
        ASSERT_TRUE(CreateShellLink(cmd, (Page(1) + L"\\" + name).c_str(), nullptr, nullptr, 0, 0, link));
    }
    int Buttons() { return m_bar.GetToolBarCtrl().GetButtonCount(); }
    bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // Goes from position to command id to path, so it tells which shortcut sits at a place after
    // buttons have moved. Without a path the result is empty; without a backslash npos + 1 is 0
    // and the whole text is kept.
    std::wstring NameOfButton(int index)
    {
        LPCWSTR path = m_bar.GetButtonPath(m_bar.GetItemID(index));
        std::wstring text = path ? path : L"";
        return text.substr(text.find_last_of(L'\\') + 1);
    }
    // Page 1 filled with link00.lnk to linkNN.lnk, shown on the bar.
    void MakeBarOfLinks(int count)
    {
        for (int n = 0; n < count; ++n) {
            wchar_t name[32];
            // Two digits keep the order by name equal to the order by number: link02 comes before
            // link10.
            swprintf_s(name, L"link%02d.lnk", n);
            MakeLink(name);
        }
        // The ids 33041 to 33064 leave room for 24 buttons; a page can hold more shortcuts than
        // that.
        ASSERT_TRUE(m_bar.CreateBar(m_frame, FALSE, 33041, 33064, 1, 59399));
        m_bar.Refresh();
    }
    // The control reports TBN_TOOLBARCHANGE when a user customises it. The tests change buttons
    // through the toolbar's methods, so they call the handler themselves with a hand-made header.
    void ToolBarChanged()
    {
        NMHDR header{m_bar.m_hWnd, 59399, static_cast<UINT>(TBN_TOOLBARCHANGE)};
        LRESULT result = 0;
        m_bar.OnNotify(0, reinterpret_cast<LPARAM>(&header), &result);
    }
    // A point on the left edge of a button: the place before it.
    CPoint BeforeButton(int index)
    {
        CRect rect;
        m_bar.GetItemRect(index, &rect);
        return CPoint(rect.left - 1, rect.CenterPoint().y);
    }
    // Drags the data over the bar to the point and drops it there.
    BOOL DropAt(IDataObject* object, CPoint at, DROPEFFECT& shown)
    {
        COleDataObject data;
        // FALSE keeps COleDataObject from releasing the object when it goes, as the tests own it
        // on their stack.
        data.Attach(object, FALSE);
        CAppBarDrop& drop = m_bar.GetDropTarget();
        drop.OnDragEnter(&m_bar, &data, 0, at);
        shown = drop.OnDragOver(&m_bar, &data, 0, at);
        return drop.OnDrop(&m_bar, &data, shown, at);
    }

    std::wstring m_root;
    CFrameWnd* m_frame = nullptr;
    CAppToolBar m_bar;
};

}  // namespace

TEST_F(AppToolBarTest, ShowsThePageShortcutsWithNamesTipsAndLaunchesThroughTheSeam)
{
    MakeLink(L"Alpha.lnk");
    MakeLink(L"Beta - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8.lnk");
    // This name is longer than the 80 characters of a tooltip's own text buffer. It gets a button,
    // but the tip text below is null.
    MakeLink(std::wstring(85, L'L') + L".lnk");
    ASSERT_TRUE(m_bar.CreateBar(m_frame, FALSE, 33041, 33064, 1, 59399));
    m_bar.Refresh();
    ASSERT_EQ(Buttons(), 3);
    std::vector<std::wstring> names(m_bar.m_names.begin(), m_bar.m_names.end());
    // A copy is sorted, so the check does not depend on the order the bar chose. Beta shows that
    // the Japanese shortcut suffix is cut from the button's name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0], L"Alpha");
    EXPECT_EQ(names[1], L"Beta");
    // The position in m_names is also the distance from the first command id, so the id of this
    // button is 33041 + alpha.
    int alpha = static_cast<int>(std::find(m_bar.m_names.begin(), m_bar.m_names.end(), L"Alpha") - m_bar.m_names.begin());
    EXPECT_STREQ(m_bar.GetToolTipText(33041 + alpha), L"Alpha");
    int longOne = static_cast<int>(std::find(m_bar.m_names.begin(), m_bar.m_names.end(), std::wstring(85, L'L')) -
                                   m_bar.m_names.begin());
    EXPECT_EQ(m_bar.GetToolTipText(33041 + longOne), nullptr);
    // 33065 is one past the last id of the bar.
    EXPECT_EQ(m_bar.GetToolTipText(33065), nullptr);

    std::wstring launched;
    // Nothing is started: the callback notes the path, which is that of the link file and not of
    // its target.
    CAppToolBar::SetLauncher([&](HWND, LPCWSTR path) {
        launched = path;
        return TRUE;
    });
    EXPECT_TRUE(m_bar.LaunchButton(m_frame->m_hWnd, 33041 + alpha));
    EXPECT_EQ(launched, Page(1) + L"\\Alpha.lnk");
    // Three buttons have the ids 33041 to 33043. The next id lies in the bar's range but has no
    // shortcut, so the launch fails.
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
    // Leaving the first page stores its order, which the order file read below has to show.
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
    // The first page can be read while the second is the active one. The image list belongs to the
    // caller, who destroys it below.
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
    // The file was opened without sharing, so it has to be closed before the bar can read it.
    CloseHandle(file);
    ASSERT_TRUE(m_bar.CreateBar(m_frame, FALSE, 33041, 33064, 1, 59399));
    m_bar.Refresh();
    // With no usable order file the page is built from its folder, which holds just this one link.
    ASSERT_EQ(m_bar.m_paths.size(), 1u);
    EXPECT_EQ(m_bar.m_paths[0], Page(1) + L"\\One.lnk");
}

TEST_F(AppToolBarTest, ABarChangeDeletesOnlyTheShortcutWhoseButtonWasTakenOff)
{
    // 30 shortcuts: 24 buttons, six entries without one.
    MakeBarOfLinks(30);
    // The last six paths have no button from the start. A change of the bar must not take them for
    // buttons that were pulled off, or their files would be deleted.
    ASSERT_EQ(Buttons(), 24);
    ASSERT_EQ(m_bar.m_paths.size(), 30u);
    std::wstring first = NameOfButton(0);

    // Moving a button with Shift held: nothing is deleted and the page keeps the new order.
    m_bar.GetToolBarCtrl().MoveButton(0, 5);
    ToolBarChanged();
    for (const std::wstring& path : m_bar.m_paths)
        EXPECT_TRUE(Exists(path)) << ktest::Narrow(path);
    EXPECT_EQ(m_bar.m_paths.size(), 30u);
    EXPECT_EQ(Buttons(), 24);
    EXPECT_EQ(NameOfButton(5), first);

    // Dragging one button off the bar deletes its file alone.
    std::wstring gone = m_bar.GetButtonPath(m_bar.GetItemID(3));
    m_bar.GetToolBarCtrl().DeleteButton(3);
    ToolBarChanged();
    EXPECT_FALSE(Exists(gone));
    EXPECT_EQ(m_bar.m_paths.size(), 29u);
    for (const std::wstring& path : m_bar.m_paths)
        EXPECT_TRUE(Exists(path)) << ktest::Narrow(path);
}

TEST_F(AppToolBarTest, DropsBetweenButtonsInsertShortcutsAndMoveOwnButtons)
{
    MakeBarOfLinks(4);
    ASSERT_EQ(Buttons(), 4);
    std::wstring program = m_root + L"\\tool.exe", text = m_root + L"\\readme.txt";
    // A copied link file serves as the program, since its name is what counts below: tool.exe
    // gives a plain "tool.lnk", while the text file's shortcut gets the suffix.
    ASSERT_TRUE(CopyFileW((m_root + L"\\Quick Launch-1\\Page1\\link00.lnk").c_str(), program.c_str(), FALSE));
    ktest::WriteBytes(text, "text");
    CStringList files;
    files.AddTail(program.c_str());
    files.AddTail(text.c_str());
    LaunchDropData object(CF_HDROP, MakeDropFilesBlock(files));

    // Between the second and the third button: the mark there, the link effect, index 2.
    COleDataObject data;
    data.Attach(&object, FALSE);
    CAppBarDrop& drop = m_bar.GetDropTarget();
    EXPECT_EQ(drop.OnDragEnter(&m_bar, &data, 0, BeforeButton(2)), DROPEFFECT_LINK);
    EXPECT_TRUE(drop.IsMarkShown());
    EXPECT_EQ(drop.GetInsertPosition(), 2);
    TBINSERTMARK mark{};
    // The mark is read from the toolbar control too, so the drop target's own state and what the
    // user sees are both checked.
    m_bar.SendMessage(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, 2);
    EXPECT_TRUE(drop.OnDrop(&m_bar, &data, DROPEFFECT_LINK, BeforeButton(2)));
    EXPECT_FALSE(drop.IsMarkShown());
    // Four buttons and two files make six. The files take indexes 2 and 3 in their order in the
    // list, and the old button 2 now stands at 4.
    ASSERT_EQ(Buttons(), 6);
    EXPECT_EQ(NameOfButton(2), L"tool.lnk");
    EXPECT_EQ(NameOfButton(3), L"readme - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8.lnk");

    // Past the last button: appended; the same files again take " (2)".
    CRect last;
    m_bar.GetItemRect(Buttons() - 1, &last);
    DROPEFFECT shown = 0;
    EXPECT_TRUE(DropAt(&object, CPoint(last.right + 20, last.CenterPoint().y), shown));
    ASSERT_EQ(Buttons(), 8);
    EXPECT_EQ(NameOfButton(6), L"tool (2).lnk");
    EXPECT_EQ(NameOfButton(7), L"readme - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8 (2).lnk");

    // The bar's own first button dropped before the fourth lands at index 2.
    std::wstring moved = NameOfButton(0);
    // Marks the drag as one of the bar's own button. The files in the data object are then
    // ignored, which the unchanged count of 8 shows below.
    drop.SetDraggedButton(0);
    EXPECT_TRUE(DropAt(&object, BeforeButton(3), shown));
    EXPECT_EQ(shown, DROPEFFECT_MOVE);
    drop.SetDraggedButton(-1);
    // The drop place was 3, counted with the button still at 0. Taking it out moves the rest one
    // to the left, so it lands at 3 - 1 = 2.
    EXPECT_EQ(NameOfButton(2), moved);
    EXPECT_EQ(Buttons(), 8);
    // The page's order follows the bar, so a rebuild keeps the move.
    m_bar.Refresh();
    EXPECT_EQ(NameOfButton(2), moved);
}

TEST_F(AppToolBarTest, ShellItemDropsAreNamedAfterTheShellAndNeverTwice)
{
    MakeBarOfLinks(1);
    std::wstring program = m_root + L"\\viewer.exe", text = m_root + L"\\notes.txt";
    ktest::WriteBytes(program, "MZ");
    ktest::WriteBytes(text, "text");
    PIDLIST_ABSOLUTE items[3] = {};
    ASSERT_HRESULT_SUCCEEDED(SHParseDisplayName(program.c_str(), nullptr, &items[0], 0, nullptr));
    ASSERT_HRESULT_SUCCEEDED(SHParseDisplayName(text.c_str(), nullptr, &items[1], 0, nullptr));
    // The Control Panel has no file path, so it can be dropped only as an item list.
    ASSERT_HRESULT_SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, &items[2]));
    SHFILEINFOW panel{};
    // With SHGFI_PIDL the first argument is an item list behind a path pointer's type. Display
    // names depend on the system's language and settings, so they are asked for and not written
    // into the test.
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(items[2]), 0, &panel, sizeof panel, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    SHFILEINFOW textName{};
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(items[1]), 0, &textName, sizeof textName, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    // The block holds copies of the lists, so the originals can be freed right after.
    LaunchDropData object(LaunchItemListFormat(), LaunchItemListBlock({items[0], items[1], items[2]}));
    for (PIDLIST_ABSOLUTE item : items)
        CoTaskMemFree(item);

    const std::wstring suffix = L" - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8.lnk";
    // The new shortcuts go in from index 1, behind the existing link, in the order of the item
    // list.
    EXPECT_TRUE(m_bar.CreateShortcutsFromDrop(1, &object, DROPEFFECT_LINK, POINT{}));
    ASSERT_EQ(m_bar.m_paths.size(), 4u);
    EXPECT_EQ(m_bar.m_paths[1], Page(1) + L"\\viewer.lnk");
    // The shell's name as it stands (with its extension where shown), then the suffix.
    EXPECT_EQ(m_bar.m_paths[2], Page(1) + L"\\" + textName.szDisplayName + suffix);
    EXPECT_EQ(m_bar.m_paths[3], Page(1) + L"\\" + panel.szDisplayName + suffix);
    for (const std::wstring& path : m_bar.m_paths)
        EXPECT_TRUE(Exists(path)) << ktest::Narrow(path);
    // Items whose shortcut exists are left alone.
    EXPECT_FALSE(m_bar.CreateShortcutsFromDrop(0, &object, DROPEFFECT_LINK, POINT{}));
    EXPECT_EQ(m_bar.m_paths.size(), 4u);
}

TEST_F(AppToolBarTest, AHostileItemListMakesNothing)
{
    MakeBarOfLinks(1);
    // Counts and offsets that point past the block, and an item list without its end.
    const std::vector<std::vector<UINT>> blocks = {
        {1000, 8, 12},
        {1, 4000, 12},
        {1, 12, 16, 0x00050000},
        {0xFFFFFFFF},
    };
    for (const std::vector<UINT>& words : blocks) {
        HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, words.size() * sizeof(UINT));
        memcpy(GlobalLock(global), words.data(), words.size() * sizeof(UINT));
        GlobalUnlock(global);
        // Each round's object takes over its block and frees it at the end of the round.
        LaunchDropData object(LaunchItemListFormat(), global);
        EXPECT_FALSE(m_bar.CreateShortcutsFromDrop(0, &object, DROPEFFECT_LINK, POINT{})) << words[0];
    }
    EXPECT_EQ(m_bar.m_paths.size(), 1u);
}

TEST_F(AppToolBarTest, TheFirstPageStartsWithTheConfiguredToolsAndTheSpecialFolders)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    LaunchToolServices tools;
    tools.tools[kToolArchiver] = (m_root + L"\\notes.txt").c_str();  // not a program
    tools.tools[kToolTextEditor] = (std::wstring(system) + L"\\notepad.exe").c_str();
    tools.tools[kToolBinaryEditor] = (m_root + L"\\missing.exe").c_str();
    tools.tools[kToolPictureViewer] = (m_root + L"\\IEXPLORE.EXE").c_str();
    // Both files exist, so a refusal has to come from the name. IEXPLORE.EXE is left out although
    // it is named like a program, and missing.exe is never written.
    ktest::WriteBytes(m_root + L"\\notes.txt", "text");
    ktest::WriteBytes(m_root + L"\\IEXPLORE.EXE", "MZ");
    IListViewServices* previous = SetListViewServices(&tools);
    // A page folder that does not exist yet gets the defaults.
    ktest::RemoveTree(Page(1));
    ASSERT_TRUE(m_bar.CreateBar(m_frame, FALSE, 33041, 33064, 1, 59399));
    m_bar.Refresh();
    // Put back before the local services object goes out of scope, since the bar's side holds a
    // plain pointer to it.
    SetListViewServices(previous);

    EXPECT_TRUE(Exists(Page(1) + L"\\Kelto2008 x64 Edition.lnk"));
    EXPECT_TRUE(Exists(Page(1) + L"\\notepad.lnk"));
    EXPECT_FALSE(Exists(Page(1) + L"\\IEXPLORE.lnk"));
    EXPECT_FALSE(Exists(Page(1) + L"\\missing.lnk"));
    // The two shell folders get fixed Japanese names, My Computer and My Documents in English,
    // without the suffix that dropped items take.
    EXPECT_TRUE(Exists(Page(1) + L"\\\u30de\u30a4 \u30b3\u30f3\u30d4\u30e5\u30fc\u30bf.lnk"));
    EXPECT_TRUE(Exists(Page(1) + L"\\\u30de\u30a4 \u30c9\u30ad\u30e5\u30e1\u30f3\u30c8.lnk"));
}

TEST_F(AppToolBarTest, AButtonShowsItsShortcutsShellMenuAndTheBarItsPageMenu)
{
    MakeBarOfLinks(2);
    CRect button;
    m_bar.GetItemRect(1, &button);
    // The context menu message carries screen coordinates, and so does the menu window's
    // rectangle.
    m_bar.ClientToScreen(&button);
    struct Seen {
        int items = 0;
        CRect window;
    };
    // Opens the menu at a screen point and returns its item count and place. Sending
    // WM_CONTEXTMENU does not return while the menu is open, so the first callback looks at the
    // menu from inside and closes it.
    auto openAt = [&](CPoint screen) {
        Seen seen;
        ktest::RunWhenShown(
            ktest::MenuOfThisThread(),
            [&](HWND menu) {
                HMENU handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
                seen.items = GetMenuItemCount(handle);
                GetWindowRect(menu, &seen.window);
                // The count and the rectangle have to be read before this, as the menu window goes
                // away with it.
                EndMenu();
            },
            [&] {
                m_bar.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_bar.m_hWnd),
                                  MAKELPARAM(screen.x, screen.y));
                return 0;
            });
        return seen;
    };
    // On a button: the shell's menu of its shortcut file, below the button's left corner.
    Seen shell = openAt(button.CenterPoint());
    EXPECT_GT(shell.items, 0);
    // The click was at the button's centre, so these two checks show that the menu is placed by
    // the button and not by the mouse.
    EXPECT_EQ(shell.window.left, button.left);
    EXPECT_EQ(shell.window.top, button.bottom);
    // Past the buttons: the four pages.
    Seen pages = openAt(CPoint(button.right + 30, button.CenterPoint().y));
    EXPECT_EQ(pages.items, 4);
}

#include "TreeTestSupport.h"

#include "DataFilePaths.h"
#include "FileOpsHost.h"
#include "ShellItemIds.h"


namespace {

CString SpecialFolderName(int csidl)
{
    CString name;
    LPITEMIDLIST id = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, &id)) && id) {
        IShellFolder* desktop = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
            GetDisplayNameOf(desktop, id, SHGDN_NORMAL, name);
            desktop->Release();
        }
        CoTaskMemFree(id);
    }
    return name;
}

TEST_F(TreePane, ShowsTheDrivesAndExpandsToTheCurrentFolder)
{
    Open();
    HTREEITEM root = Tree().GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Tree().GetNextSiblingItem(root), nullptr);
    HTREEITEM computer = Child(root, SpecialFolderName(CSIDL_DRIVES));
    ASSERT_NE(computer, nullptr);
    HTREEITEM drive = pane->GetDriveItem(2);
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(Tree().GetParentItem(drive), computer);
    EXPECT_TRUE(SameText(pane->GetItemParsePath(drive), L"C:\\"));

    // The document's folder is selected and opened; below it only its subfolders, and a
    // level is read only when it is opened.
    HTREEITEM selected = Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(SameText(pane->GetItemParsePath(selected), folder.c_str()));
    EXPECT_TRUE(IsExpanded(selected));
    EXPECT_EQ(ChildTexts(selected), (std::vector<std::wstring>{L"alpha", L"beta"}));
    EXPECT_EQ(ChildTexts(Child(selected, L"alpha")), std::vector<std::wstring>{L"."});
    Tree().Expand(Child(selected, L"alpha"), TVE_EXPAND);
    EXPECT_EQ(ChildTexts(Child(selected, L"alpha")), std::vector<std::wstring>{L"one"});
    // Some shells offer a button on every folder: opening an empty one leaves nothing.
    Tree().Expand(Child(selected, L"beta"), TVE_EXPAND);
    EXPECT_TRUE(ChildTexts(Child(selected, L"beta")).empty());

    // The pane is linked with the document, which still shows the folder.
    EXPECT_TRUE(SameText(doc->GetPathName(), folder.c_str()));
    EXPECT_TRUE(doc->m_navigateMode);
    EXPECT_EQ(doc->m_pLinkedTree, pane);
    CString textPath;
    doc->m_pfnTreeGetPath(textPath, doc->m_pTreeContext);
    EXPECT_EQ(textPath, pane->GetTextPath(selected));
    EXPECT_EQ(textPath.Find(Tree().GetItemText(root)), 0);

    // Time for a person to take a picture of the pane.
    if (getenv("KELTO_TREE_PAUSE"))
        PumpMessages(static_cast<DWORD>(atoi(getenv("KELTO_TREE_PAUSE"))));
}

TEST_F(TreePane, SelectingAFolderChangesTheDocumentsFolder)
{
    Open();
    HTREEITEM base = Selected();
    ASSERT_TRUE(Tree().SelectItem(Child(base, L"alpha")));
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"alpha")));
    ASSERT_NE(doc->FindItemByName(L"one", FALSE), -1);
    // The document records the tree's own path of the folder in its history.
    ASSERT_GT(doc->m_history.GetSize(), 0);
    EXPECT_EQ(doc->m_history[doc->m_history.GetSize() - 1], pane->GetTextPath(Selected()));

    // The root is a shell folder: the document lists it as one, and a folder brings it back.
    ASSERT_TRUE(Tree().SelectItem(Tree().GetRootItem()));
    EXPECT_TRUE(doc->m_isShellFolder);
    ASSERT_TRUE(Tree().SelectItem(Child(base, L"beta")));
    EXPECT_FALSE(doc->m_isShellFolder);
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"beta")));
}

TEST_F(TreePane, TheDocumentsFolderChangesSelectTheFolder)
{
    Open();
    HTREEITEM base = Selected();

    // A folder two levels down, through a level that was never opened.
    ASSERT_TRUE(doc->ChangeFolder(Path(L"alpha\\one"), FALSE));
    EXPECT_TRUE(SameText(pane->GetItemParsePath(Selected()), Path(L"alpha\\one")));
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"alpha\\one")));

    // A folder made after its level was read is added in its sorted place.
    folder.MakeFolders(L"aardvark");
    ASSERT_TRUE(doc->ChangeFolder(Path(L"aardvark"), FALSE));
    EXPECT_EQ(ChildTexts(base), (std::vector<std::wstring>{L"aardvark", L"alpha", L"beta"}));
    EXPECT_EQ(Selected(), Child(base, L"aardvark"));

    // Entering a folder from the list goes through the tree; ".." selects the parent item.
    ASSERT_TRUE(doc->ChangeFolder(folder.c_str(), FALSE));
    EXPECT_EQ(Selected(), base);
    doc->OpenItem(doc->FindItemByName(L"beta", FALSE));
    EXPECT_EQ(Selected(), Child(base, L"beta"));
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"beta")));
    doc->OpenItem(doc->FindItemByName(L"..", FALSE));
    EXPECT_EQ(Selected(), base);
    EXPECT_TRUE(SameText(doc->GetPathName(), folder.c_str()));

    // A name the tree has not read yet is parsed and added.
    folder.MakeFolders(L"gamma");
    doc->Reload();
    doc->OpenItem(doc->FindItemByName(L"gamma", FALSE));
    EXPECT_EQ(Selected(), Child(base, L"gamma"));
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"gamma")));
}

TEST_F(TreePane, AHeldCopyMutexRefusesTheChange)
{
    Open();
    HTREEITEM base = Selected();
    HTREEITEM beta = Child(base, L"beta");
    {
        CopyMutexHolder copy;
        Tree().SelectItem(beta);
        EXPECT_EQ(Selected(), base);
        EXPECT_TRUE(SameText(doc->GetPathName(), folder.c_str()));
    }
    ASSERT_TRUE(Tree().SelectItem(beta));
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"beta")));
}

TEST_F(TreePane, AFolderThatCannotBeReadAsksRetryOrCancel)
{
    Open();
    HTREEITEM base = Selected();
    HTREEITEM beta = Child(base, L"beta");
    ASSERT_TRUE(RemoveDirectoryW(Path(L"beta")));
    {
        CMessageBoxAnswers answers({IDCANCEL});
        Tree().SelectItem(beta);
        ASSERT_EQ(answers.GetCount(), 1u);
        auto shown = answers.GetShown()[0];
        EXPECT_STREQ(shown.caption, L"エラーメッセージ");
        EXPECT_EQ(shown.text.Find(Path(L"beta") + L" にアクセスできません。"), 0);
        EXPECT_EQ(shown.type & MB_TYPEMASK, static_cast<UINT>(MB_RETRYCANCEL));
    }
    EXPECT_EQ(Selected(), base);
    EXPECT_TRUE(SameText(doc->GetPathName(), folder.c_str()));

    // Retry after the folder is back lets the change go through.
    int asked = 0;
    AfxMessageBoxHandler previous = AfxSetMessageBoxHandler([&](HWND, LPCTSTR, LPCTSTR, UINT) {
        ++asked;
        CreateDirectoryW(Path(L"beta"), nullptr);
        return IDRETRY;
    });
    Tree().SelectItem(beta);
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Selected(), beta);
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"beta")));
}

TEST_F(TreePane, TextPathsLeadBackToTheirItems)
{
    Open();
    HTREEITEM base = Selected();
    CString basePath = pane->GetTextPath(base);
    Tree().Expand(base, TVE_COLLAPSE);

    // The document's history jumps come as text paths; inner levels are opened on the way.
    doc->m_pfnTreeGoToPath(doc->m_pTreeContext, basePath + L"\\alpha\\one");
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"alpha\\one")));
    EXPECT_TRUE(IsExpanded(Child(base, L"alpha")));

    HTREEITEM one = Selected();
    EXPECT_EQ(pane->SelectTextPath(basePath + L"\\beta\\x"), 0);    // beta has no children
    EXPECT_EQ(pane->SelectTextPath(basePath + L"\\nothing"), 0);
    EXPECT_EQ(Selected(), one);
    EXPECT_NE(pane->SelectTextPath(basePath + L"\\beta\\"), 0);
    EXPECT_EQ(Selected(), Child(base, L"beta"));

    // The selection as its parent's folder and its own one-level id.
    IShellFolder* parent = nullptr;
    LPITEMIDLIST id = nullptr;
    ASSERT_TRUE(doc->m_pfnTreeGetSelectedItem(doc->m_pTreeContext, &parent, &id));
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(id, nullptr);
    LPCITEMIDLIST next = reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(id) + id->mkid.cb);
    EXPECT_EQ(next->mkid.cb, 0);
    CString name;
    EXPECT_TRUE(GetDisplayNameOf(parent, id, SHGDN_INFOLDER, name));
    EXPECT_STREQ(name, L"beta");
    parent->Release();
    CoTaskMemFree(id);
}

TEST_F(TreePane, SwitchedOffThePaneIsEmptyAndTheDocumentNavigatesAlone)
{
    Open();
    // Switched off in a shell folder, the document goes to the Windows drive.
    ASSERT_TRUE(Tree().SelectItem(Tree().GetRootItem()));
    ASSERT_TRUE(doc->m_isShellFolder);
    pane->ActivateTree(FALSE);
    EXPECT_EQ(Tree().GetCount(), 0u);
    EXPECT_FALSE(doc->m_navigateMode);
    EXPECT_EQ(doc->m_pLinkedTree, nullptr);
    EXPECT_FALSE(doc->m_isShellFolder);
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_TRUE(SameText(doc->GetPathName(), CString(windows, 3)));

    // Hints do nothing while it is off; switched on it shows the document's folder again.
    ASSERT_TRUE(doc->ChangeFolder(Path(L"alpha"), FALSE));
    EXPECT_EQ(Tree().GetCount(), 0u);
    pane->ActivateTree(TRUE);
    EXPECT_TRUE(doc->m_navigateMode);
    EXPECT_EQ(doc->m_pLinkedTree, pane);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_TRUE(SameText(pane->GetItemParsePath(Selected()), Path(L"alpha")));
    EXPECT_TRUE(IsExpanded(Selected()));
}

TEST_F(TreePane, AnOpenDriveIsBroughtInLineWithTheDisk)
{
    Open();
    HTREEITEM base = Selected();
    folder.MakeFolders(L"delta");
    folder.MakeFolders(L"epsilon");
    ASSERT_TRUE(RemoveDirectoryW(Path(L"beta")));
    // Only what changed is touched: the selection and the opened levels stay.
    HTREEITEM alpha = Child(base, L"alpha");
    EXPECT_EQ(pane->SyncChildren(pane->GetDriveItem(2)), nullptr);
    EXPECT_EQ(Selected(), base);
    EXPECT_EQ(Child(base, L"alpha"), alpha);
    EXPECT_EQ(ChildTexts(base), (std::vector<std::wstring>{L"alpha", L"delta", L"epsilon"}));

    // A device change does the same from the root down through every open level.
    ASSERT_TRUE(RemoveDirectoryW(Path(L"delta")));
    doc->UpdateAllViews(nullptr, kHintRefreshTree);
    EXPECT_EQ(Selected(), base);
    EXPECT_EQ(ChildTexts(base), (std::vector<std::wstring>{L"alpha", L"epsilon"}));
    EXPECT_TRUE(pane->m_bWatchTimer);
}

TEST_F(TreePane, ASelectionMadeWithTheArrowKeysIsReadWhenTheKeysRest)
{
    Open();
    HTREEITEM base = Selected();
    HTREEITEM beta = Child(base, L"beta");
    // While arrow steps follow each other the selection moves but nothing is read.
    pane->m_bKeySelPending = TRUE;
    ASSERT_TRUE(Tree().SelectItem(beta));
    EXPECT_EQ(Selected(), beta);
    EXPECT_TRUE(SameText(doc->GetPathName(), folder.c_str()));
    EXPECT_EQ(pane->m_pendingSelChange.itemNew.hItem, beta);
    EXPECT_EQ(pane->m_pendingSelChange.itemOld.hItem, base);
    // The timer of the last step reads the folder where the keys stopped.
    pane->SendMessage(WM_TIMER, CLeftView::kKeySelectionTimer);
    EXPECT_FALSE(pane->m_bKeySelPending);
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"beta")));

    // Refused at that time (a copy runs), the selection goes back to where it was.
    pane->m_bKeySelPending = TRUE;
    ASSERT_TRUE(Tree().SelectItem(Child(base, L"alpha")));
    {
        CopyMutexHolder copy;
        pane->SendMessage(WM_TIMER, CLeftView::kKeySelectionTimer);
    }
    EXPECT_EQ(Selected(), beta);
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"beta")));
}

TEST_F(TreePane, OnlyOpenDrivesAreWatched)
{
    Open();
    HTREEITEM drive = pane->GetDriveItem(2);
    ASSERT_TRUE(IsExpanded(drive));
    // The first poll arms the open drive's notification and keeps polling.
    EXPECT_EQ(pane->PollDriveWatches(), -1);
    EXPECT_NE(pane->m_hDriveWatch[2], nullptr);
    EXPECT_TRUE(pane->m_bWatchTimer);
    // The user closes the drive with its button: its watch ends, and with nothing open
    // the polling stops. The test folder's parent may hold many other folders (tests run
    // side by side), so the drive's row can be scrolled out of the pane: bring it in first.
    // A press off the button starts the control's own drag tracking, which waits for a
    // release that a sent message cannot give: the button is found anew before each click,
    // since closing the drive scrolls the rows.
    auto clickButton = [&] {
        Tree().EnsureVisible(drive);
        CRect text;
        ASSERT_TRUE(Tree().GetItemRect(drive, &text, TRUE));
        CPoint button(text.left, text.CenterPoint().y);
        UINT flags = 0;
        while (button.x > 0 && (Tree().HitTest(button, &flags), !(flags & TVHT_ONITEMBUTTON)))
            --button.x;
        ASSERT_TRUE(flags & TVHT_ONITEMBUTTON);
        Tree().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
        Tree().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
    };
    clickButton();
    EXPECT_FALSE(IsExpanded(drive));
    EXPECT_EQ(pane->m_hDriveWatch[2], nullptr);
    EXPECT_EQ(pane->PollDriveWatches(), -1);
    EXPECT_FALSE(pane->m_bWatchTimer);

    // Opened again, the drive is polled again: its next poll arms its notification.
    clickButton();
    ASSERT_TRUE(IsExpanded(drive));
    EXPECT_TRUE(pane->m_bWatchTimer);
    EXPECT_EQ(pane->PollDriveWatches(), -1);
    EXPECT_NE(pane->m_hDriveWatch[2], nullptr);
}

TEST_F(TreePane, SwitchingIconsRebuildsTheTreeAtTheSameFolder)
{
    Open();
    CString textPath = pane->GetTextPath(Selected());
    ASSERT_NE(TreeView_GetImageList(Tree().m_hWnd, TVSIL_NORMAL), nullptr);

    pane->ToggleIcons();
    EXPECT_EQ(TreeView_GetImageList(Tree().m_hWnd, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"TreeView", L"DisplayIcon", 1), 0u);
    EXPECT_EQ(pane->GetTextPath(Selected()), textPath);
    EXPECT_TRUE(SameText(doc->GetPathName(), folder.c_str()));
    EXPECT_NE(pane->GetDriveItem(2), nullptr);

    pane->ToggleIcons();
    EXPECT_NE(TreeView_GetImageList(Tree().m_hWnd, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"TreeView", L"DisplayIcon", 0), 1u);
    EXPECT_EQ(pane->GetTextPath(Selected()), textPath);
    EXPECT_TRUE(IsExpanded(Selected()));
}

TEST_F(TreePane, ANetworkPathsPartsAreWrittenForTheNetworkTools)
{
    struct TestDataFiles : IDataFilePaths {
        CString path;
        CString GetDataFilePath(LPCWSTR extension) override { return path + L"\\Kelto2kW" + extension; }
    } files;
    files.path = folder.c_str();
    IDataFilePaths* previous = SetDataFilePaths(&files);
    Open();
    HTREEITEM selected = Selected();
    pane->SelectPath(L"\\\\srv\\share\\a");
    SetDataFilePaths(previous);

    std::string text;
    if (FILE* file = _wfopen((folder / L"Kelto2kW.NFD").c_str(), L"rb")) {
        char buffer[256];
        size_t read = fread(buffer, 1, sizeof buffer, file);
        text.assign(buffer, read);
        fclose(file);
    }
    EXPECT_EQ(text, "srv\r\n\\\\srv\\share\r\n\\\\srv\\share\\a\r\n");
    // A server the network does not show leaves the selection alone.
    EXPECT_EQ(Selected(), selected);
}

TEST_F(TreePane, TheComputerIsSelectedOnRequestAndADriveClosedByHint)
{
    Open();
    HTREEITEM computer = Child(Tree().GetRootItem(), SpecialFolderName(CSIDL_DRIVES));
    ASSERT_NE(computer, nullptr);
    pane->SelectSpecialFolder(CSIDL_DRIVES);
    EXPECT_EQ(Selected(), computer);
    EXPECT_TRUE(doc->m_isShellFolder);

    // The document closes an open drive that is not selected.
    HTREEITEM drive = pane->GetDriveItem(2);
    pane->PollDriveWatches();
    ASSERT_TRUE(IsExpanded(drive));
    doc->UpdateAllViews(nullptr, kHintCloseDrive, reinterpret_cast<CObject*>(static_cast<INT_PTR>(2)));
    EXPECT_FALSE(IsExpanded(drive));
    EXPECT_EQ(pane->m_hDriveWatch[2], nullptr);
}

TEST_F(TreePane, TheUsersFontIsTakenOnlyFromAWholeRecord)
{
    LOGFONTW font{};
    font.lfHeight = -23;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(font.lfFaceName, L"Tahoma");
    for (UINT bytes : {static_cast<UINT>(sizeof font), static_cast<UINT>(sizeof font - 1)}) {
        ClearTreeTestProfile();
        AfxGetApp()->WriteProfileInt(L"TreeView", L"FontEnable", 1);
        AfxGetApp()->WriteProfileBinary(L"TreeView", L"DisplayFontW", reinterpret_cast<LPBYTE>(&font), bytes);
        Open();
        LOGFONTW used{};
        auto shown = reinterpret_cast<HFONT>(pane->SendMessage(WM_GETFONT));
        if (shown)
            GetObjectW(shown, sizeof used, &used);
        if (bytes == sizeof font)
            EXPECT_EQ(used.lfHeight, -23);
        else
            EXPECT_NE(used.lfHeight, -23);
        TearDown();
    }
}

}  // namespace

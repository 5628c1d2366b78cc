/*
 * Gives each test a real frame, document and list view, and empties the test program's settings
 * before and after it. MakeView has to run before Open, Key and the lookups, which use doc and
 * view without checking them. Folder changes and keys are followed by a message pump, so a test
 * can look at the result straight away. The static application object has to exist first, because
 * the profile calls and MFC windows go through it.
 */
#include "ListViewTestSupport.h"

#include "CMenu.h"
#include "ListViewResource.h"

namespace {

constexpr wchar_t kTestCompany[] = L"KeltoListViewTests";

class CListTestApp : public CWinApp {
public:
    // With a registry key set, MFC keeps the profile in the registry under Software and this name
    // instead of in an INI file. ClearListTestProfile deletes that same branch.
    CListTestApp() : CWinApp(L"ListViewTests") { SetRegistryKey(kTestCompany); }
};

CListTestApp theListTestApp;

}  // namespace

void ClearListTestProfile()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestCompany).c_str());
}

void WriteListProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    AfxGetApp()->WriteProfileInt(section, entry, value);
}

std::wstring ListTestFolder::AddFile(const std::wstring& name, size_t bytes) const
{
    std::wstring path = *this / name;
    ktest::WriteBytes(path, std::string(bytes, 'x'));
    return path;
}

std::wstring ListTestFolder::AddFolder(const std::wstring& name) const
{
    std::wstring path = *this / name;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

// Sets the high bit, 0x80, which marks a key as down in the thread's key state. Code that asks
// GetKeyState then sees the key held, and keys that were already down stay so.
HeldKeys::HeldKeys(std::initializer_list<int> keys)
{
    GetKeyboardState(m_saved);
    BYTE state[256];
    memcpy(state, m_saved, sizeof state);
    for (int key : keys)
        state[key] |= 0x80;
    SetKeyboardState(state);
}

HeldKeys::~HeldKeys()
{
    // Starts from the present state and puts back only the keys listed, so other key changes made
    // meanwhile survive. A key outside this list would stay down after the object is gone.
    BYTE state[256];
    GetKeyboardState(state);
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL})
        state[key] = m_saved[key];
    SetKeyboardState(state);
}

BOOL CListTestFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The usual MFC route goes first, so only commands that no handler took are recorded.
    if (CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // A non-null handlerInfo means that MFC is only looking for a handler; recording such a query
    // would report a command nobody gave.
    if (code != CN_COMMAND || handlerInfo)
        return FALSE;
    m_commands.push_back(id);
    // The main window's up-one-folder command opens the ".." entry.
    if (id == ID_GO_UP_FOLDER && m_view && m_view->GetDocument()->IsParentEntry(0))
        m_view->OpenFolderItem(0);
    return TRUE;
}

void ListViewTest::SetUp()
{
    ClearListTestProfile();
}

void ListViewTest::TearDown()
{
    DestroyView();
    ClearListTestProfile();
}

void ListViewTest::MakeView(int width, int height)
{
    DestroyView();
    doc = std::make_unique<CKeltoDoc>();
    // The unique_ptr owns the document. With automatic deletion left on, MFC would delete it along
    // with its last view, and doc.reset() would free it again.
    doc->m_bAutoDelete = FALSE;
    frame = new CListTestFrame;
    CRect outer(0, 0, width, height);
    // Width and height are meant for the client area, so the borders and title bar are added to
    // them here.
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ASSERT_TRUE(frame->Create(nullptr, L"\u30d5\u30a1\u30a4\u30eb \u30ea\u30b9\u30c8", WS_OVERLAPPEDWINDOW,
                              CRect(20, 20, 20 + outer.Width(), 20 + outer.Height())));
    CCreateContext context;
    context.m_pCurrentDoc = doc.get();
    context.m_pNewViewClass = RUNTIME_CLASS(CKeltoView);
    view = static_cast<CKeltoView*>(frame->CreateView(&context));
    ASSERT_NE(view, nullptr);
    frame->m_view = view;
    frame->SetActiveView(view);
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    // No document template creates this frame, so the first update has to be called by hand, once
    // the view is attached and laid out.
    view->OnInitialUpdate();
    view->SetFocus();
    PumpMessages();
}

void ListViewTest::DestroyView()
{
    if (frame) {
        frame->DestroyWindow();  // the frame and the view delete themselves
        frame = nullptr;
        view = nullptr;
    }
    // Messages still waiting are handled while the document exists.
    PumpMessages();
    doc.reset();
}

void ListViewTest::Open(const std::wstring& folder)
{
    ASSERT_TRUE(doc->ChangeFolder(folder.c_str(), FALSE));
    PumpMessages();
}

void ListViewTest::Key(UINT key)
{
    view->SendMessage(WM_KEYDOWN, key, 1);
    PumpMessages();
}

std::wstring ListViewTest::FolderOfDocument()
{
    CString path;
    doc->GetFolderPath(path, FALSE);
    std::wstring folder = static_cast<LPCWSTR>(path);
    // A drive root such as "C:\" has three characters and keeps its backslash; longer paths lose a
    // trailing one, so that they compare equal to plain folder names.
    if (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

// Searches the shown items without regard to case and returns the position, or -1 when the name is
// not shown.
INT64 ListViewTest::IndexOf(LPCWSTR name)
{
    for (INT_PTR i = 0; i < doc->m_shownItems.GetSize(); ++i)
        if (lstrcmpiW(doc->m_shownItems[i]->GetName(), name) == 0)
            return i;
    return -1;
}

std::wstring ListViewTest::MenuTextAfterUpdate(UINT id, LPCWSTR text, BOOL* enabled, int* check)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, id, text);
    CCmdUI ui;
    ui.m_nID = id;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
    ui.m_pMenu = &menu;
    // FALSE leaves an item without an update handler as it is, so it reads back as enabled.
    ui.DoUpdate(view, FALSE);
    wchar_t read[128] = {};
    ::GetMenuStringW(menu.GetSafeHmenu(), 0, read, 128, MF_BYPOSITION);
    const UINT state = ::GetMenuState(menu.GetSafeHmenu(), 0, MF_BYPOSITION);
    if (enabled)
        *enabled = !(state & (MF_GRAYED | MF_DISABLED));
    if (check)
        *check = (state & MF_CHECKED) ? 1 : 0;
    menu.DestroyMenu();
    return read;
}

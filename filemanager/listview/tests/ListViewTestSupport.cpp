#include "ListViewTestSupport.h"

#include "ListViewResource.h"

namespace {

constexpr wchar_t kTestCompany[] = L"KeltoListViewTests";

class CListTestApp : public CWinApp {
public:
    CListTestApp() : CWinApp(L"ListViewTests") { SetRegistryKey(kTestCompany); }
};

CListTestApp theListTestApp;

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

void ClearListTestProfile()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestCompany).c_str());
}

void WriteListProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    AfxGetApp()->WriteProfileInt(section, entry, value);
}

std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

void PumpMessages(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms)
            Sleep(5);
    } while (GetTickCount() - start < ms);
}

ListTestFolder::ListTestFolder(LPCWSTR name)
{
    wchar_t temp[MAX_PATH], stored[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    DWORD length = GetLongPathNameW(temp, stored, MAX_PATH);
    std::wstring base = length && length < MAX_PATH ? stored : temp;
    if (base.back() != L'\\')
        base += L'\\';
    m_path = base + L"Klist-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    RemoveTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

ListTestFolder::~ListTestFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    SetCurrentDirectoryW(temp);
    RemoveTree(m_path);
}

std::wstring ListTestFolder::AddFile(const std::wstring& name, size_t bytes) const
{
    std::wstring path = *this / name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string content(bytes, 'x');
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

std::wstring ListTestFolder::AddFolder(const std::wstring& name) const
{
    std::wstring path = *this / name;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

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
    BYTE state[256];
    GetKeyboardState(state);
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL})
        state[key] = m_saved[key];
    SetKeyboardState(state);
}

BOOL CListTestFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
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
    doc->m_bAutoDelete = FALSE;
    frame = new CListTestFrame;
    CRect outer(0, 0, width, height);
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
    if (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

INT64 ListViewTest::IndexOf(LPCWSTR name)
{
    for (INT_PTR i = 0; i < doc->m_shownItems.GetSize(); ++i)
        if (lstrcmpiW(doc->m_shownItems[i]->GetName(), name) == 0)
            return i;
    return -1;
}

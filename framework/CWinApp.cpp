/*
 * Runs the life of a program or library through one application object, from start-up to the exit
 * code. The constructor registers the object as the module's application and derives its names
 * from the module's path; AfxWinMain or AfxDllMain later sets the start-up values and calls
 * InitInstance. Settings go through OpenSectionKey, which builds a registry path from the two
 * names stored by SetRegistryKey, so that call has to come before settings are read or written.
 * Document commands are passed on to the templates, the first of which serves new and opened
 * files.
 */
#include "CWinApp.h"

#include "CCmdUI.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CRecentFileList.h"
#include "CWaitCursor.h"
#include "CWnd.h"
#include "MessageBox.h"

#include <cstdlib>
#include <cwchar>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

// Frees the old text, then stores a C heap copy of value, or null. Because the free comes first,
// value must not point into the field's own text.
void Replace(LPCTSTR& field, LPCTSTR value)
{
    free(const_cast<LPTSTR>(field));
    field = value ? _wcsdup(value) : nullptr;
}

// GetModuleFileNameW returns the size it was given when the path did not fit, so only a smaller
// result is complete; otherwise the buffer doubles, from 260 to 520 and so on. A failure returns
// 0, which ends the loop with an empty path.
CString ModulePath(HINSTANCE module)
{
    CString path;
    DWORD size = MAX_PATH;
    for (;;) {
        DWORD n = GetModuleFileNameW(module, path.GetBuffer(static_cast<int>(size)), size);
        if (n < size) {
            path.ReleaseBuffer(static_cast<int>(n));
            return path;
        }
        size *= 2;
    }
}

// The last dot starts an extension only when it follows the last backslash. C:\a.b\tool has its
// dot at 4 and its backslash at 6, so the extension is added to the whole path; C:\a\tool.exe is
// cut at its dot first.
CString WithExtension(const CString& path, LPCTSTR extension)
{
    int dot = path.ReverseFind(L'.');
    int slash = path.ReverseFind(L'\\');
    return (dot > slash ? path.Left(dot) : path) + extension;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR appName)
{
    fw::SetModuleApp(this);
    m_nThreadID = GetCurrentThreadId();
    // Keeps CWinThread::Delete from freeing this object, which belongs to whoever constructed it.
    m_bAutoDelete = FALSE;
    m_hInstance = AfxGetInstanceHandle();

    CString path = ModulePath(m_hInstance);
    CString exe = path.Mid(path.ReverseFind(L'\\') + 1);
    int dot = exe.ReverseFind(L'.');
    // A dot at index 0 does not count, so that a name such as .exe does not become empty.
    if (dot > 0)
        exe = exe.Left(dot);
    Replace(m_pszExeName, exe);
    Replace(m_pszHelpFilePath, WithExtension(path, L".HLP"));
    // Has to follow the setting of m_pszExeName, which is the name used when none is given.
    Replace(m_pszAppName, appName ? appName : m_pszExeName);
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* t : m_templates)
        delete t;
    m_templates.clear();
    // The list is freed without being written; saving it is the work of ExitInstance, which has to
    // run earlier.
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    for (LPCTSTR* field : {&m_pszAppName, &m_pszRegistryKey, &m_pszProfileName, &m_pszExeName, &m_pszHelpFilePath})
        Replace(*field, nullptr);
    // If another object has been registered since, its registration has to stay.
    if (AfxGetApp() == this)
        fw::SetModuleApp(nullptr);
}

// The exit code is the wParam of the last message fetched, which for WM_QUIT is the value given to
// PostQuitMessage. An override has to call this method for the recent list to be saved.
int CWinApp::ExitInstance()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    return static_cast<int>(m_msgCur.wParam);
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    // The two help systems number their commands differently: HELP_CONTEXT becomes 0x000F and any
    // other command becomes 0x0001. HELP_CONTENTS from OnHelp therefore reaches HtmlHelp as
    // 0x0001.
    if (m_eHelpType == afxHTMLHelp) {
        HtmlHelp(data, command == HELP_CONTEXT ? 0x000F : 0x0001);
        return;
    }
    ::WinHelpW(fw::MainWindowHandle(), m_pszHelpFilePath, command, data);
}

HWND CWinApp::HtmlHelp(DWORD_PTR data, UINT command)
{
    // The help viewer is loaded from the system folder when first needed.
    using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    // Initialised once, on the first call. A failed load is remembered as null too, so later calls
    // return null without trying again. The module stays loaded because proc points into it.
    static HtmlHelpProc proc = [] {
        HMODULE module = ::LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return module ? reinterpret_cast<HtmlHelpProc>(::GetProcAddress(module, "HtmlHelpW")) : nullptr;
    }();
    return proc ? proc(fw::MainWindowHandle(), m_pszHelpFilePath, command, data) : nullptr;
}

void CWinApp::OnHelp()
{
    WinHelp(0, HELP_CONTENTS);
}

void CWinApp::OnHelpFinder()
{
    if (m_eHelpType == afxHTMLHelp)
        HtmlHelp(0, 0x0000);  // the table of contents
    else
        WinHelp(0, HELP_FINDER);
}

void CWinApp::OnHelpIndex()
{
    if (m_eHelpType == afxHTMLHelp)
        HtmlHelp(0, 0x0002);  // the index
    else
        WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpUsing()
{
    WinHelp(0, HELP_HELPONHELP);
}

void CWinApp::OnAppExit()
{
    // The call returns once the window has handled WM_CLOSE, so the window decides whether it
    // really closes.
    if (HWND main = fw::MainWindowHandle())
        ::SendMessageW(main, WM_CLOSE, 0, 0);
}

void CWinApp::AddDocTemplate(CDocTemplate* documentTemplate)
{
    m_templates.push_back(documentTemplate);
}

// A POSITION is the template's index plus one, which leaves null free to mean the end.
POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

// With two templates, position 1 returns index 0 and moves on to 2; position 2 returns index 1 and
// becomes null. A null or out-of-range position returns null.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const
{
    auto index = reinterpret_cast<INT_PTR>(position) - 1;
    if (index < 0 || index >= static_cast<INT_PTR>(m_templates.size())) {
        position = nullptr;
        return nullptr;
    }
    position = index + 1 < static_cast<INT_PTR>(m_templates.size()) ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return m_templates[static_cast<size_t>(index)];
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path)
{
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

// The first refusal ends the loop, so later templates are not asked, while earlier ones may have
// saved already.
BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (CDocTemplate* t : m_templates)
        t->CloseAllDocuments(endSession);
}

// A second call drops the old list without writing it. Zero leaves no list, which the other
// recent-file methods allow for, and a request for 20 entries is cut to 16.
void CWinApp::LoadStdProfileSettings(UINT maxEntries)
{
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (maxEntries == 0)
        return;
    m_pRecentFileList =
        new CRecentFileList(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", static_cast<int>(std::min(maxEntries, 16u)));
    m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(LPCTSTR path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    // FALSE tells the message map that the command was not handled here, so that the search for a
    // handler can go on.
    if (!m_pRecentFileList)
        return FALSE;
    int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize())
        return FALSE;
    CString path = (*m_pRecentFileList)[index];
    // An entry that cannot be opened leaves the list, yet the command still counts as handled.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    if (!m_pRecentFileList) {
        ui->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(ui);
}

int CWinApp::DoMessageBox(LPCTSTR prompt, UINT type, UINT helpId)
{
    return AfxShowMessageBox(fw::MessageBoxOwner(), prompt, m_pszAppName, type);
}

void CWinApp::DoWaitCursor(int code)
{
    fw::DoWaitCursor(code);
}

void CWinApp::EnableHtmlHelp()
{
    m_eHelpType = afxHTMLHelp;
    // WithExtension builds its result before Replace frees the old text, so the same field can
    // serve as source and target.
    if (m_pszHelpFilePath)
        Replace(m_pszHelpFilePath, WithExtension(m_pszHelpFilePath, L".CHM"));
}

void CWinApp::SetRegistryKey(LPCTSTR company)
{
    Replace(m_pszRegistryKey, company);
    // The application name is copied now; changing m_pszAppName later does not move the settings.
    Replace(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT companyId)
{
    CString company;
    company.LoadString(companyId);
    SetRegistryKey(company);
}

HKEY CWinApp::GetAppRegistryKey()
{
    return OpenSectionKey(nullptr, true);
}

HKEY CWinApp::GetSectionKey(LPCTSTR section)
{
    return OpenSectionKey(section, true);
}

// Key K, profile P and section S give Software\K\P\S; a null or empty section gives the
// application's own key. Reading and deleting pass create as false, so that looking for a value
// leaves no empty key behind. The caller closes a non-null result.
HKEY CWinApp::OpenSectionKey(LPCTSTR section, bool create)
{
    if (!m_pszRegistryKey || !m_pszProfileName || !*m_pszRegistryKey)
        return nullptr;
    CString path;
    path.Format(L"Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    if (section && *section)
        path += CString(L"\\") + section;
    HKEY key = nullptr;
    LSTATUS r = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
                       : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_WRITE, &key);
    return r == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD value = 0, type = 0, size = sizeof value;
    LSTATUS r = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A value of another type or length counts as missing. A stored -1 comes back as 0xFFFFFFFF,
    // which the caller can cast to int.
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(defaultValue);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    HKEY key = OpenSectionKey(section, true);
    if (!key)
        return FALSE;
    DWORD data = static_cast<DWORD>(value);
    LSTATUS r = RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return CString(defaultValue);
    CString value;
    DWORD type = 0, size = 0;
    LSTATUS r = RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
    if (r == ERROR_SUCCESS && type == REG_SZ) {
        // Room for a value stored without its terminator.
        int chars = static_cast<int>(size / sizeof(wchar_t)) + 1;
        DWORD bytes = static_cast<DWORD>(chars * sizeof(wchar_t));
        r = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(value.GetBuffer(chars)), &bytes);
        if (r == ERROR_SUCCESS) {
            // Here bytes is the length actually read. The text ab stored with its terminator has
            // size 6, so chars is 4 and the zero goes to index 3; without it, size 4 gives chars 3
            // and index 2. ReleaseBuffer then finds length 2 in both cases.
            value.GetBuffer()[std::min<size_t>(bytes / sizeof(wchar_t), static_cast<size_t>(chars))] = 0;
            value.ReleaseBuffer();
        }
    }
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ)
        return CString(defaultValue);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    if (!entry) {
        HKEY app = OpenSectionKey(nullptr, false);
        if (!app)
            return FALSE;
        // RegDeleteKeyW refuses a key that has subkeys, so such a section stays and the result is
        // FALSE.
        LSTATUS r = RegDeleteKeyW(app, section);
        RegCloseKey(app);
        return r == ERROR_SUCCESS;
    }
    // Removing an entry does not create its section; if the section is missing, the result is
    // FALSE.
    HKEY key = OpenSectionKey(section, value != nullptr);
    if (!key)
        return FALSE;
    LSTATUS r;
    if (!value)
        r = RegDeleteValueW(key, entry);
    else
        r = RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE* data, UINT* bytes)
{
    // Cleared before any check, so that a failure leaves defined outputs.
    if (data)
        *data = nullptr;
    if (bytes)
        *bytes = 0;
    if (!data || !bytes)
        return FALSE;
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return FALSE;
    DWORD type = 0, size = 0;
    LSTATUS r = RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
    // An empty value is reported as missing. If the value grows between the two queries, the
    // second one fails and the block is freed.
    if (r == ERROR_SUCCESS && type == REG_BINARY && size > 0) {
        auto* block = new BYTE[size];
        r = RegQueryValueExW(key, entry, nullptr, &type, block, &size);
        if (r == ERROR_SUCCESS && type == REG_BINARY) {
            *data = block;
            *bytes = size;
        } else {
            delete[] block;
        }
    }
    RegCloseKey(key);
    return *data != nullptr;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes)
{
    HKEY key = OpenSectionKey(section, true);
    if (!key)
        return FALSE;
    LSTATUS r = RegSetValueExW(key, entry, 0, REG_BINARY, data, bytes);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int show)
{
    fw::SetModuleInstance(instance);
    if (CWinApp* app = AfxGetApp()) {
        // Replaces the handle and thread id that the constructor took, which may date from before
        // the program's entry point ran.
        app->m_hInstance = instance;
        app->m_lpCmdLine = commandLine;
        app->m_nCmdShow = show;
        app->m_nThreadID = GetCurrentThreadId();
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int show)
{
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(instance, previous, commandLine, show) || !app->InitApplication())
        return -1;
    // A failed InitInstance skips the message loop but still gets its ExitInstance. After a
    // success, Run calls ExitInstance itself when the loop ends.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

BOOL AfxDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    CWinApp* app = AfxGetApp();
    if (reason == DLL_PROCESS_ATTACH) {
        fw::SetModuleInstance(instance);
        // A library without an application object still loads; thread attach and detach also just
        // return TRUE.
        if (app) {
            app->m_hInstance = instance;
            app->m_nThreadID = GetCurrentThreadId();
            if (!app->InitInstance()) {
                app->ExitInstance();
                return FALSE;
            }
        }
    } else if (reason == DLL_PROCESS_DETACH) {
        if (app)
            app->ExitInstance();
    }
    return TRUE;
}

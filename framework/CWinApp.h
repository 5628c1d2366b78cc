// The application object of a program or of a library: its handles, names and help file,
// its settings under HKEY_CURRENT_USER, its message box and its wait cursor.
#pragma once
#include "CString.h"
#include "CWinThread.h"
#include "ModuleState.h"

#include <vector>

enum AFX_HELP_TYPE { afxWinHelp = 0, afxHTMLHelp = 1 };

class CDocTemplate;
class CDocument;
class CRecentFileList;
class CCmdUI;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // One application object per module; it becomes AfxGetApp() of that module.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication() { return TRUE; }
    BOOL InitInstance() override { return TRUE; }
    int ExitInstance() override;

    // The application's message box, used by AfxMessageBox: the application's name as the
    // caption; it goes through AfxShowMessageBox.
    virtual int DoMessageBox(LPCTSTR prompt, UINT type, UINT helpId);
    // +1 shows the wait cursor, -1 ends one, 0 shows it again.
    virtual void DoWaitCursor(int code);

    // Settings live under HKEY_CURRENT_USER\Software\<key>\<profile name>\<section>, the
    // profile name being the application name. Without a key, readers give their defaults
    // and writers fail.
    void SetRegistryKey(LPCTSTR company);
    void SetRegistryKey(UINT companyId);
    // The open key of the application or of one section (created when missing), or null;
    // the caller closes it.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR section);

    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    // A null entry removes the section; a null value removes the entry.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    // *data is a new[] block that the caller deletes; FALSE (with null and 0) when missing.
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE* data, UINT* bytes);
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes);

    // The help file becomes the module's path with ".CHM".
    void EnableHtmlHelp();
    // Help of the application's help file, of the kind that is enabled.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    // The help viewer's window, or null when the viewer or the file could not be opened.
    virtual HWND HtmlHelp(DWORD_PTR data, UINT command = 0x000F);
    void OnHelp();
    void OnHelpFinder();
    void OnHelpIndex();
    void OnHelpUsing();
    void OnAppExit();

    // Document templates, owned by the application from here on.
    void AddDocTemplate(CDocTemplate* documentTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& position) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    void OnFileNew();
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);

    // The recent list of maxEntries documents from "Recent File List" of the profile.
    void LoadStdProfileSettings(UINT maxEntries = 4);
    virtual void AddToRecentFileList(LPCTSTR path);
    BOOL OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* ui);
    CRecentFileList* m_pRecentFileList = nullptr;

    HCURSOR LoadCursor(LPCTSTR name) const { return ::LoadCursorW(AfxGetResourceHandle(), name); }
    HCURSOR LoadCursor(UINT id) const { return LoadCursor(MAKEINTRESOURCEW(id)); }
    HCURSOR LoadStandardCursor(LPCTSTR name) const { return ::LoadCursorW(nullptr, name); }
    HICON LoadIcon(LPCTSTR name) const { return ::LoadIconW(AfxGetResourceHandle(), name); }
    HICON LoadIcon(UINT id) const { return LoadIcon(MAKEINTRESOURCEW(id)); }
    HICON LoadStandardIcon(LPCTSTR name) const { return ::LoadIconW(nullptr, name); }

    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // Strings of the C heap (free() and _wcsdup() them to change one).
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    AFX_HELP_TYPE m_eHelpType = afxWinHelp;

private:
    HKEY OpenSectionKey(LPCTSTR section, bool create);
    std::vector<CDocTemplate*> m_templates;

    DECLARE_MESSAGE_MAP()
};

// The start-up of a program: the application's InitApplication and InitInstance, then its
// message loop; the exit code of the program.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int show);
// Sets the application's start-up values; called by AfxWinMain.
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int show);
// The attach and detach of a library with an application object: its InitInstance when the
// library is loaded (FALSE fails the load) and its ExitInstance when it is unloaded.
BOOL AfxDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

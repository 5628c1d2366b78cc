// The viewer library's application object: its profile (HKEY_CURRENT_USER
// Software\Vendrel\Pavix64), the strings and lists that all viewers share, the Susie
// plug-ins, the saved text-viewer window rectangle and the Send-To menu.
#pragma once
#include "Framework.h"

#include <vector>

class CSendToMenu;
struct SusiePluginEntry;

class CPavixApp : public CWinApp {
public:
    explicit CPavixApp(LPCTSTR appName = L"Pavix64");
    ~CPavixApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    CSendToMenu* GetSendToMenu();
    void SetPrefix(LPCWSTR text);
    // The rectangle of the last text viewer that closed, read on first use and kept inside
    // the desktop's work area; empty when none fits.
    RECT* GetSavedWindowRect();
    void FreeSusiePlugins();

    CString m_strPrefix;
    CString m_strEditor;
    CString m_strEditorOptions;
    CStringList m_searchHistory{10};
    RECT m_rcWindow{};
    BOOL m_bWindowLoaded = FALSE;
    std::vector<SusiePluginEntry*> m_plugins;
    CSendToMenu* m_pSendToMenu = nullptr;

private:
    void ScanConfiguredPlugins();

    DECLARE_MESSAGE_MAP()
};

// The library's application object.
CPavixApp* GetPavixApp();

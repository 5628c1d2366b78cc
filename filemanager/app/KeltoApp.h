// The main program's application object: start-up as one of several instances, the
// settings root, the per-user list files, the external tools, the shared services and
// commands, and shut-down with the saved placement. Everything here runs on the UI thread.
#pragma once
#include "Framework.h"

#include "ColorTable.h"
#include "ElevatedFileOps.h"
#include "KeyAssign.h"
#include "MainFrameApp.h"

#include <commctrl.h>
#include <map>
#include <memory>
#include <vector>

class CKeltoAppLinks;
class CKeltoAppFrameLinks;
class CKeltoAppCustomizeOwner;

// The company key of the settings: HKEY_CURRENT_USER\Software\Vendrel\<profile>\<section>.
constexpr wchar_t kSettingsCompany[] = L"Vendrel";
constexpr wchar_t kAppName[] = L"Keltox64";

// The external tools are numbered 1 text editor, 2 binary editor, 3 text viewer,
// 4 picture viewer, 5 archiver (the file list's ListToolKind).

// Indices of the icon-index record of a system image list.
enum SystemIconIndex : int { kIconOpenFolder = 0, kIconClosedFolder = 1, kIconProgram = 2, kIconUnknownFile = 3 };

// The section name of instance n, such as "MainFrame1".
CString InstanceSection(LPCWSTR section, int instance);

// What the command line names as the first folder: the text after "/C" is ignored and
// the current directory stands for it; a leading quote takes the text up to the next
// quote; otherwise the whole line. Empty when the line is empty.
enum class CommandLineKind { None, CurrentFolder, Path };
CommandLineKind ParseStartCommandLine(LPCWSTR commandLine, CString& path);

// The default placement on a work area: a 704 x 592 window a little above the centre, or
// the whole width or height of a small work area.
void ComputeDefaultPlacement(const RECT& workArea, int& left, int& top, int& width, int& height);

class CKeltoApp : public CWinApp {
public:
    CKeltoApp();
    ~CKeltoApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Clears this instance's handle registration and stores the placement; running it
    // twice is harmless.
    void SaveWindowSettings();
    // Picks the first folder from the command line and the settings and opens it.
    void ChooseStartFolder();
    // The folder of the program file, without a trailing separator; cached.
    LPCWSTR GetProgramFolder();

    // Instance number: the first N whose "Handle64N" holds no live window (a stale one is
    // cleared on the way).
    int ChooseInstanceNumber();
    CString GetInstanceSuffix() const { return InstanceSuffix(m_instance); }
    CString GetInstanceSection(LPCWSTR section) const { return InstanceSection(section, m_instance); }
    // "Handle64N" of section MainFrame: a window handle as "%016I64x" text, 0 when missing.
    void SetInstanceWindow(int instance, HWND window);
    HWND GetInstanceWindow(int instance);
    // Reads the placement of this instance, with the defaults.
    void LoadWindowSettings();

    // Per-user list files.
    CString GetDataFilePath(LPCWSTR extension);
    BOOL MigrateDataFile(LPCWSTR target, LPCWSTR extension);
    void SetUpUserDataFolder();
    CString GetHistoryFilePath();
    void LoadPathHistory(CComboBox* combo);
    void SavePathHistory(LPCWSTR path, CComboBox* combo);
    void AddPathHistory(LPCWSTR path);
    LPCWSTR GetDriveLastFolder(int drive);

    // External tools.
    LPCWSTR GetToolProgram(int kind);
    void SetToolPrograms(LPCWSTR textEditor, LPCWSTR binaryEditor, LPCWSTR textViewer, LPCWSTR graphViewer,
                         LPCWSTR archiver);
    LPCWSTR GetToolOptions(int kind);
    void SetToolOptions(LPCWSTR textEditor, LPCWSTR binaryEditor, LPCWSTR textViewer, LPCWSTR graphViewer);
    int GetToolLongNames(int kind);
    int GetToolMdiCall(int kind);
    void SetToolMdiCall(int textEditor, int binaryEditor, int textViewer, int graphViewer, int archiver);
    CString& GetAssociatedProgram(CString& program, LPCWSTR extension);

    // Shared services.
    LPCWSTR GetHomeFolder();
    void SetHomeFolder(LPCWSTR path);
    void GetTreeWindowFont(LOGFONTW* font);
    BOOL GetSectionFont(LPCWSTR section, LOGFONTW* font);
    void ShutdownWindows(UINT flags);
    HIMAGELIST GetSystemImageList(BOOL large, int* indexes);
    LPCWSTR GetSpecialFolderMenuText(int folder, wchar_t letter);
    LPCWSTR GetKnownFolderMenuText(REFGUID folder, wchar_t letter);

    // Commands.
    void OnOnlineHelp();
    void OnOnlineSupport();
    void OnDownload();
    void OnNewWindow();
    void OnUpdateNewWindow(CCmdUI* cmdUI);
    // Help contents of the help file beside the program; a message when it is missing.
    void OnHelpContents();
    // Gives the panes with an own font its wide form once, from an older profile's.
    void UpgradeSectionFonts();
    void OnAppAbout();
    // Writes the settings branch as a registry script the user picks (Parameter RegFileName
    // proposes the last one).
    void ExportSettings();
    void OnUpdateExportSettings(CCmdUI* cmdUI);
    // The name the export proposes: the last one, else "Kelto2008.reg" in the current folder.
    CString DefaultExportPath();

    // Placement, kept current by the main frame while it runs: one record, which the
    // frame reaches through its application interface and these names alias.
    MainFramePlacement m_placement{-1, -1, 0, 0, 0, 240, 100};
    int& m_locX = m_placement.left;
    int& m_locY = m_placement.top;
    int& m_width = m_placement.width;
    int& m_height = m_placement.height;
    int& m_treeWidth = m_placement.treeWidth;
    int& m_treeHeight = m_placement.treeHeight;
    int& m_windowState = m_placement.state;  // 0 normal, 1 minimised, 2 maximised
    // The letter-key bindings of the file list.
    CKeyAssign m_keyAssign;
    // The display colours, read at start-up; the built-in ones until then.
    ColorTable m_colorTable = kDefaultColorTable;
    ColorTable* GetColorTable() { return &m_colorTable; }
    int m_instance = 0;
    CString m_copyMutexName;
    BOOL m_highColorScreen = TRUE;
    // The document's 27 last folders, one per drive letter (set by the document).
    CStringArray* m_driveFolders = nullptr;
    int m_refTreeType = 0;
    int m_navigateMode = 0;
    // The attribute bits the document currently hides.
    DWORD m_hiddenAttributes = 0;
    CStringArray m_knownUncShares;
    CElevatedFileOps m_elevatedFileOps;
    int m_imeAutoDisable = 0;
    int m_playEventSound = 0;
    // Start hidden in the notification area (set by start-up).
    bool m_startHidden = false;
    // The main window was registered under this instance's number; only then does
    // shut-down clear the slot and store the placement.
    bool m_registered = false;

protected:
    // For the tests: an application under another profile name.
    explicit CKeltoApp(LPCWSTR profileName);
    // The per-user data folder and the older product's folder; overridden by the tests.
    virtual BOOL BuildDataFolder(LPWSTR buffer, DWORD size);
    virtual BOOL BuildOldDataFolder(LPWSTR buffer, DWORD size);
    // The copy of Windows's association lookup (a seam for the tests).
    virtual BOOL FindExecutableFor(LPCWSTR file, LPCWSTR folder, CString& program);
    // Opens a page of the maker's web site.
    void OpenWebPage(LPCWSTR url);

private:
    void InstallLinks();
    BOOL IsTrayOwnerMinimised(HWND& owner);
    CString m_programFolder;
    CString m_historyFilePath;
    CString m_homeFolder;
    CString m_toolPrograms[5];
    CString m_toolOptions[4];
    int m_toolLongNames[5] = {-1, -1, -1, -1, -1};
    HIMAGELIST m_systemImageLists[2] = {};
    int m_iconIndexes[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    // The drives' roots, asked for before the document exists.
    CStringArray m_driveRoots;
    std::map<int, CString> m_specialFolderTexts;
    std::vector<GUID> m_knownFolderIds;
    std::map<size_t, CString> m_knownFolderTexts;
    std::unique_ptr<CKeltoAppLinks> m_links;
    std::unique_ptr<CKeltoAppFrameLinks> m_frameLinks;
    // Registered with the frame's customisation command for as long as the object lives.
    std::unique_ptr<CKeltoAppCustomizeOwner> m_customizeOwner;
    bool m_oleInitialised = false;

    DECLARE_MESSAGE_MAP()
};

// The application object of the running program.
inline CKeltoApp* GetKeltoApp() { return static_cast<CKeltoApp*>(AfxGetApp()); }

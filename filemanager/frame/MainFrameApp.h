// What the main frame asks of the application object: the instance, the window placement,
// the screen and the ways the program or Windows end. The application installs its own at
// start-up; until then, and in tests that install none, the defaults answer.
#pragma once
#include "Framework.h"

// The placement the application reads at start-up and stores at exit; the frame keeps it
// current while the window moves and changes size.
struct MainFramePlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int state = 0;  // 0 normal, 1 minimised, 2 maximised
    int treeWidth = 240;
    int treeHeight = 100;
};

class IMainFrameApp {
public:
    virtual ~IMainFrameApp() = default;

    // 0 for the first running copy.
    virtual int GetInstanceNumber() { return 0; }
    virtual MainFramePlacement& Placement();
    // More than 8 bits per pixel, taken at start-up.
    virtual BOOL IsHighColor() { return TRUE; }
    virtual void SetHighColor(BOOL highColor) {}
    // The first colour of the colour table: the list's background, the transparency key.
    virtual COLORREF GetBackgroundColor() { return RGB(255, 255, 255); }
    // The document's last folders of the drives A to Z (null when there are none).
    virtual CStringArray* GetDriveFolders() { return nullptr; }
    // Clears this copy's handle registration and stores the placement.
    virtual void SaveWindowSettings() {}
    // Ends the session with ExitWindowsEx flags.
    virtual void ShutdownWindows(UINT flags) {}
    // The exit choice dialog: IDOK with the choice, the close-all code, or IDCANCEL.
    virtual INT_PTR RunExitChoice(CWnd* owner, int& choice) { return IDCANCEL; }
    virtual void ShowSplash(CWnd* frame) {}
    // The display name of a special folder with its accelerator letter, for the menu.
    virtual CString GetSpecialFolderMenuText(int folder, wchar_t accelerator) { return CString(); }
};

// The installed application, or the defaults.
IMainFrameApp& MainFrameApp();
// Installs one (null restores the defaults) and returns the previous one.
IMainFrameApp* SetMainFrameApp(IMainFrameApp* app);

// The suffix of per-instance section names: empty for the first copy, else the character 48 + N.
CString InstanceSuffix(int instance);
// A section name of this copy: "MainFrame" becomes "MainFrame1" in the second copy.
CString InstanceSection(LPCWSTR section);

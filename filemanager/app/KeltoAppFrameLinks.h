// How the main frame and the file list reach the application object: one object that
// answers both interfaces by asking CKeltoApp. Installed at start-up, removed at exit.
#pragma once
#include "ListViewServices.h"
#include "MainFrameApp.h"

class CKeltoApp;

class CKeltoAppFrameLinks : public IMainFrameApp, public IListViewServices {
public:
    explicit CKeltoAppFrameLinks(CKeltoApp& app) : m_app(app) {}
    ~CKeltoAppFrameLinks() override;

    void Install();
    void Uninstall();

    // The frame.
    int GetInstanceNumber() override;
    MainFramePlacement& Placement() override;
    BOOL IsHighColor() override;
    void SetHighColor(BOOL highColor) override;
    COLORREF GetBackgroundColor() override;
    CStringArray* GetDriveFolders() override;
    void SaveWindowSettings() override;
    void ShutdownWindows(UINT flags) override;
    INT_PTR RunExitChoice(CWnd* owner, int& choice) override;
    void ShowSplash(CWnd* frame) override;
    CString GetSpecialFolderMenuText(int folder, wchar_t accelerator) override;

    // The file list.
    COLORREF GetColor(int slot) override;
    CKeyAssign* GetKeyAssign() override;
    CString GetToolProgram(int kind) override;
    CString GetToolOptions(int kind) override;
    BOOL GetToolLongNames(int kind) override;
    CString GetDataFilePath(LPCWSTR extension) override;
    HIMAGELIST GetSystemImageList(BOOL large, int* indexes) override;
    // A command's $ macros expanded against the list and run (MacroRunner).
    BOOL RunCommandMacro(HWND owner, LPCWSTR commandText) override;
    // The configured archiver started on the list's cursor entry.
    BOOL RunArchiverOnCursor(HWND owner) override;
    // "アプリケーションの選択" with the matching run-rule commands; -1 on Cancel.
    int ChooseCommand(HWND owner, const CStringArray& commands) override;
    // The navigate mode and home folder the application holds (the customisation sheet
    // changes them without writing the settings at once).
    BOOL IsNavigateMode() override;
    CString GetHomeFolder() override;

private:
    CKeltoApp& m_app;
    bool m_installed = false;
};

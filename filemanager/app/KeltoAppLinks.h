// How the helpers and the folder document reach the application object: one object that
// answers the three link interfaces by asking CKeltoApp. Installed at start-up.
#pragma once
#include "DataFilePaths.h"
#include "DocumentHost.h"
#include "HelperApp.h"

class CKeltoApp;

class CKeltoAppLinks : public IDocumentHost, public CHelperAppDefaults, public IDataFilePaths {
public:
    explicit CKeltoAppLinks(CKeltoApp& app) : m_app(app) {}
    ~CKeltoAppLinks() override;

    void Install();
    void Uninstall();

    // The document.
    void SetDriveFolders(CStringArray* folders) override;
    void SetHiddenAttributeMask(DWORD mask) override;
    ColorTable* GetColorTable() override;
    void SetTreePaneSize(int width, int height) override;
    void ForgetDocument(CKeltoDoc* document) override;
    HWND GetMainWindow() override;
    // Reach the main window's frame.
    void SetCurrentDocument(CKeltoDoc* document) override;
    void RefreshInfoPane() override;
    void UpdateInfoPaneFolder(LPCWSTR path, BOOL isVirtual) override;
    // The information pane follows every folder change, cursor move and mark change.
    void InfoPaneSetFolder(LPCWSTR path, BOOL isVirtual) override;
    void InfoPaneUpdateFileInfo() override;
    void InfoPaneUpdateMarkInfo() override;
    // The screen reader the user chose (theReadWare).
    int GetActiveReaderKind() override;
    void StopSpeech() override;
    int Speak(LPCWSTR text) override;

    // The helpers.
    LPCWSTR GetDriveLastFolder(int drive) override;
    CElevatedFileOps* GetElevatedFileOps() override;
    int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) override;
    CStringArray& GetKnownUncShares() override;

    // The list files.
    CString GetDataFilePath(LPCWSTR extension) override;

private:
    CKeltoApp& m_app;
    bool m_installed = false;
};

// The customisation sheet's start-up page: the start folder, the hidden-file filter, the
// logo, the first sort order and the notification-area icon.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"
#include "NameInputControls.h"

class CPageCustInit : public CCustomizePage<CustomizeInitValues> {
public:
    CPageCustInit(CustomizeInitValues& values, int pageNumber, int* lastActivePage);
    ~CPageCustInit() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Lets the user pick a folder starting at folder; a seam for the tests. TRUE with the pick.
    using FolderChooser = BOOL (*)(HWND owner, CString& folder, LPCWSTR title);
    static void SetFolderChooser(FolderChooser chooser);

    CComboMouse m_pathCombo;

protected:
    void OnStartModeClicked();
    void OnCurrentFolder();
    void OnBrowse();
    // Enables the controls of the chosen start mode.
    void EnableForMode(int mode);
    // Puts the combo's text at the top of its list, without a second entry of it.
    void MoveTextToTop();

    HICON m_trayIcon = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The customisation sheet's operation page: the Enter-key action of each modifier, renaming,
// sounds, cursor movement and the input aids of path and name edits.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"
#include "NameInputControls.h"

class CPageCustOption1 : public CCustomizePage<CustomizeOption1Values> {
public:
    static constexpr int kOpenWithApplication = 3;

    CPageCustOption1(CustomizeOption1Values& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Stores the shown pair, hands the edits to the record and writes the page's own settings.
    void OnOK() override;

    // "Parameter\FileNameChar" and "Parameter\CtrlMouse", read once per process and kept in
    // step with what this page writes (the name-input controls read them again then too).
    static BOOL IsFileNameCharWatched();
    static BOOL IsCtrlMouseOn();
    // Makes the next call read the settings again (tests).
    static void ForgetCachedSettings();

    // The modifier whose pair is shown, and the shown pair.
    int m_modifier = 0;
    int m_action = 0;
    int m_explorerLike = 1;
    int m_autoComplete = TRUE;
    int m_fileNameChar = TRUE;
    int m_ctrlMouse = FALSE;
    CListBox m_modifierList;
    CFileNameEdit m_extensionEdit;

protected:
    void OnModifierChanged();
    void OnActionClicked();
    // The checked action radio, or the shown pair's action when none is checked.
    int CheckedAction() const;
    void CheckAction(int action);
    void ShowPair(int modifier);
    void StoreShownPair();
    void UpdateEnableStates(int action);

    DECLARE_MESSAGE_MAP()
};

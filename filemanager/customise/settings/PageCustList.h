// The display-mode page: edits the file list's five column layouts one at a time, the mode
// the list starts in and the text shown for folders in place of a size.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"
#include "ListGeometry.h"

class CPageCustList : public CCustomizePage<CustomizeListValues> {
public:
    // Longest folder text the list's size column takes.
    static constexpr int kFolderMarkChars = 11;

    CPageCustList(CustomizeListValues& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Hands the display modes and the start mode over, and stores the folder text.
    void OnOK() override;

    void OnSelChangeModes();
    // Enables the fields that matter for the choices now made in the controls.
    void UpdateEnables();

    // The shown record's fields, one member each for the data exchange.
    int m_nInitMode = 0;
    int m_nDateKind = 1;
    DisplayModeRecord m_records[kDisplayModeCount]{};
    int m_nShown = -1;
    int m_nNameKind = 0;
    int m_nNameChars = 8;
    BOOL m_bSeparateExt = FALSE;
    BOOL m_bFoldersWhole = FALSE;
    int m_nExtChars = 4;
    BOOL m_bSize = FALSE;
    BOOL m_bShortSize = FALSE;
    BOOL m_bDate = FALSE;
    int m_nYearRadio = 0;
    BOOL m_bTime = FALSE;
    BOOL m_bSeconds = FALSE;
    int m_nTimeGap = 1;
    BOOL m_bAttrs = FALSE;
    BOOL m_bTakmir = FALSE;
    BOOL m_bDrawBeyond = FALSE;
    CString m_strFolderMark;

protected:
    void LoadFields(int record);
    void StoreFields(int record);

    DECLARE_MESSAGE_MAP()
};

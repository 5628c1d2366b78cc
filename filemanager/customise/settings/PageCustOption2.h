// The customisation sheet's page "設定1": sort kind and options, icon cache and icon
// workers, the slash key's target with the home folder, the screen reader and the tree
// used for path input. It edits its own record; the reader choice it stores and applies
// itself.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"
#include "NameInputControls.h"

class CPageCustOption2 : public CCustomizePage<CustomizeOption2Values> {
public:
    CPageCustOption2(CustomizeOption2Values& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Hands the edits to the record, and stores and applies the reader choice.
    void OnOK() override;

    // The thread radio (0 to 3 for 1, 2, 4, 8 workers) a stored worker count shows: its
    // lowest set bit, above 8 as 8, and 0 by the processor count.
    static int ThreadRadioFor(int storedCount, int processors);

    // The thread radio while the page is open, and the one it showed first.
    int m_threadRadio = 0;
    int m_shownThreadRadio = 0;
    // The reader box: each entry's reader kind (0 none, 1 98Reader, 2 PC-Talker).
    int m_readerIndex = 0;
    int m_readerIds[3] = {};
    int m_readerCount = 0;

    CComboBox m_treeBox;
    CComboBox m_readerBox;
    CComboMouse m_homeBox;

protected:
    void UpdateEnables();
    void OnBrowse();

    DECLARE_MESSAGE_MAP()
};

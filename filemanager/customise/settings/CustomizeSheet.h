// The customisation sheet "カスタマイズ": nine pages over one record of values, no Apply
// button, opening on the page that was shown last in this run.
#pragma once
#include "Framework.h"

#include "CustomizeValues.h"

#include <memory>
#include <vector>

class CCustomizeSheet : public CPropertySheet {
public:
    // The pages edit values; lastActivePage is the page to open on, kept up to date by them.
    CCustomizeSheet(CWnd* parent, CustomizeValues& values, int* lastActivePage);
    ~CCustomizeSheet() override;

    // Runs the sheet for the frame's customisation command.
    static INT_PTR Run(CWnd* parent, CustomizeValues& values, int* lastActivePage);

private:
    std::vector<std::unique_ptr<CPropertyPage>> m_ownedPages;
};

// Makes the main frame's customisation command run this sheet.
void RegisterCustomizeSheet();

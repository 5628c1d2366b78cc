/*
 * Binds each page to its own part of the caller's record and hooks the sheet to the main frame.
 * The registered function builds a sheet on the stack, shows it modally and returns the result of
 * DoModal.
 */
#include "CustomizeSheet.h"

#include "MainFrame.h"
#include "PageCustBar.h"
#include "PageCustDetail.h"
#include "PageCustInit.h"
#include "PageCustList.h"
#include "PageCustOption1.h"
#include "PageCustOption2.h"
#include "PageCustOption3.h"
#include "PageCustStyle.h"
#include "PageCustTool.h"

CCustomizeSheet::CCustomizeSheet(CWnd* parent, CustomizeValues& values, int* lastActivePage)
    : CPropertySheet(L"カスタマイズ", parent, 0)
{
    // The page numbers must follow the order of the pages, because a page stores its number in
    // lastActivePage and that number is used as the start index next time.
    m_ownedPages.push_back(std::make_unique<CPageCustList>(values.list, 0, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustTool>(values.tool, 1, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustStyle>(values.style, 2, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustInit>(values.init, 3, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustOption1>(values.option1, 4, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustOption2>(values.option2, 5, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustOption3>(values.option3, 6, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustDetail>(values.detail, 7, lastActivePage));
    m_ownedPages.push_back(std::make_unique<CPageCustBar>(values.bar, 8, lastActivePage));
    // AddPage keeps just the pointer; m_ownedPages keeps the pages alive as long as the sheet.
    for (auto& page : m_ownedPages)
        AddPage(page.get());
    int start = lastActivePage ? *lastActivePage : 0;
    // A null pointer, a negative number or one past the last page, such as 9, opens the first
    // page.
    m_psh.nStartPage = start >= 0 && start < static_cast<int>(m_ownedPages.size()) ? static_cast<UINT>(start) : 0;
}

CCustomizeSheet::~CCustomizeSheet() = default;

INT_PTR CCustomizeSheet::Run(CWnd* parent, CustomizeValues& values, int* lastActivePage)
{
    CCustomizeSheet sheet(parent, values, lastActivePage);
    return sheet.DoModal();
}

void RegisterCustomizeSheet()
{
    CMainFrame::SetCustomizeSheetRunner([](CMainFrame* frame, CustomizeValues& values, int* lastPage) {
        return CCustomizeSheet::Run(frame, values, lastPage);
    });
}

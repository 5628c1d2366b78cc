// Property sheets and their pages. A sheet has no Apply button unless asked; OK runs the
// page's OnOK only on pages that were shown (the others keep the values they were given).
#pragma once
#include "CDialog.h"

#include <prsht.h>
#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage() = default;
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    explicit CPropertyPage(LPCTSTR templateName, UINT captionId = 0);

    // The page becomes the shown one: TRUE lets it (the first time the controls were
    // filled by OnInitDialog, later by UpdateData(FALSE)).
    virtual BOOL OnSetActive();
    // The page is left: FALSE keeps it (by default when a value fails its check).
    virtual BOOL OnKillActive();
    // OK on a page that was shown: by default OnOK.
    virtual BOOL OnApply();
    void OnOK() override {}
    void OnCancel() override {}
    virtual void OnReset() { OnCancel(); }
    virtual BOOL OnQueryCancel() { return TRUE; }
    void SetModified(BOOL changed = TRUE);
    CPropertySheet* GetSheet() const { return m_pSheet; }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The sheet takes the keyboard input of its pages.
    BOOL PreTranslateMessage(MSG* msg) override { return FALSE; }

    PROPSHEETPAGEW m_psp{};
    CString m_strCaption;

protected:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bFirstSetActive = TRUE;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet() = default;
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT startPage = 0);
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT startPage = 0);

    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    void SetTitle(LPCTSTR title, UINT style = 0);
    CWnd* GetTabControl() const { return FromHandle(PropSheet_GetTabControl(m_hWnd)); }
    void PressButton(int button) { ::PostMessageW(m_hWnd, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

    // IDOK after OK, IDCANCEL after Cancel, or the code a page gave EndDialog.
    virtual INT_PTR DoModal();
    // Ends the sheet with this code.
    void EndDialog(int result);

    BOOL ContinueModal() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    PROPSHEETHEADERW m_psh{};
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

protected:
    // Moves a focus that is not on a shown control of the sheet to the shown page's first one.
    void KeepFocusInShownPage();
    friend class CPropertyPage;
    std::vector<CPropertyPage*> m_pages;
    BOOL m_bApplied = FALSE;
    BOOL m_bEndedByCode = FALSE;

public:
    // TRUE offers the Apply button, which the program's sheets do not have.
    BOOL m_applyOffered = FALSE;
};

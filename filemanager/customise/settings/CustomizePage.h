// The frame of every customisation page: the record it was given, the copy it edits, and its
// place in the sheet, which it reports as the page last shown.
#pragma once
#include "Framework.h"

template <class Values>
class CCustomizePage : public CPropertyPage {
public:
    BOOL OnSetActive() override
    {
        if (m_lastActivePage)
            *m_lastActivePage = m_pageNumber;
        return CPropertyPage::OnSetActive();
    }

    // The edited copy reaches the record only here, so that Cancel leaves it untouched (the
    // data exchange on leaving a page would otherwise change it).
    void OnOK() override { m_values = m_work; }

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (m_relayTips && m_toolTip.GetSafeHwnd())
            m_toolTip.RelayEvent(msg);
        return CPropertyPage::PreTranslateMessage(msg);
    }

    Values& m_values;
    // What the controls show and the user edits.
    Values m_work;
    CToolTipCtrl m_toolTip;

protected:
    CCustomizePage(UINT dialogId, Values& values, int pageNumber, int* lastActivePage)
        : CPropertyPage(dialogId), m_values(values), m_work(values), m_pageNumber(pageNumber),
          m_lastActivePage(lastActivePage)
    {
    }

    // Creates the tips in the pages' look: wide, shown for 15 seconds, with a small margin.
    // relayed: they are also handed the mouse messages the page sees.
    BOOL CreateTips(bool relayed)
    {
        if (!m_toolTip.Create(this))
            return FALSE;
        m_relayTips = relayed;
        m_toolTip.SetMaxTipWidth(300);
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 15000);
        RECT margin{2, 2, 2, 2};
        m_toolTip.SetMargin(&margin);
        m_toolTip.Activate(TRUE);
        return TRUE;
    }

    // A control's tip; a control the dialog lacks gets none.
    void SetTip(int controlId, LPCWSTR text)
    {
        if (CWnd* control = GetDlgItem(controlId))
            m_toolTip.AddTool(control, text);
    }

    void EnableItem(int controlId, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, controlId), on ? TRUE : FALSE); }

    int m_pageNumber;
    int* m_lastActivePage;
    bool m_relayTips = false;
};

/*
 * Runs dialogs of the test template through data exchange, failed checks, ending and modeless
 * life. A modal test puts its steps in m_script and calls DoModal, which blocks; the dialog runs
 * the steps from inside that loop, and they must end the dialog or DoModal would not return. What
 * the steps see on screen goes out through captured locals, and the members are checked after the
 * window is gone.
 */
#include "TestApp.h"
#include "TestLoop.h"
#include "TestResources.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The test dialog; script runs inside its modal loop once it is shown.
class CDlgTest : public CDialog {
public:
    CDlgTest() : CDialog(IDD_TEST) {}
    BOOL OnInitDialog() override
    {
        // The box is attached and filled before the base call, because the base moves the members
        // into the controls and selecting index 1 needs the entries to be there.
        m_kindBox.SubclassDlgItem(IDC_KIND, this);
        for (LPCTSTR kind : {L"\u30d5\u30a1\u30a4\u30eb", L"\u30d5\u30a9\u30eb\u30c0", L"\u30c9\u30e9\u30a4\u30d6"})
            m_kindBox.AddString(kind);
        CDialog::OnInitDialog();
        return TRUE;
    }
    // The script starts once the modal loop has shown the dialog and found nothing more to do:
    // a timer set in OnInitDialog can fire before the dialog is shown.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The modal loop sends WM_KICKIDLE again and again, so the flag is set before posting and
        // lets the script start once.
        if (message == WM_KICKIDLE && m_script && !m_scriptPosted && IsWindowVisible()) {
            m_scriptPosted = true;
            PostMessage(kRunScript);
        } else if (message == kRunScript) {
            m_script(this);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    // One routine serves both directions. Each check follows the transfer of its own control, so
    // that a failure puts the focus on that control.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_NAME, m_name);
        DDV_MaxChars(dx, m_name, 12);
        DDX_Text(dx, IDC_COUNT, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 99);
        DDX_Check(dx, IDC_ENABLED, m_enabled);
        // The member is the index within the group that starts at IDC_MODE_A: 2 is IDC_MODE_C, 0
        // is IDC_MODE_A.
        DDX_Radio(dx, IDC_MODE_A, m_mode);
        DDX_CBIndex(dx, IDC_KIND, m_kind);
    }
    CString Text(int id) const
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }

    // The round trip test enters something different for all five values, so a transfer that did
    // not happen shows up.
    CString m_name = L"\u65e2\u5b9a";
    int m_count = 5;
    int m_enabled = 1;
    int m_mode = 2;
    int m_kind = 1;
    CComboBox m_kindBox;
    std::function<void(CDlgTest*)> m_script;

private:
    static constexpr UINT kRunScript = WM_APP + 1;
    bool m_scriptPosted = false;
};

// Sends what a click on the button sends to its parent. It is sent and not posted, so the handler
// has finished when this returns and the caller can look at the result at once.
void Press(CDialog* dialog, int id)
{
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->m_hWnd));
}

TEST(CDialog, DataExchangeRoundTrips)
{
    CDlgTest dialog;
    CString shownName;
    int shownMode = -1, shownKind = -1;
    dialog.m_script = [&](CDlgTest* d) {
        shownName = d->Text(IDC_NAME);
        shownMode = d->GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C);
        shownKind = d->m_kindBox.GetCurSel();
        EXPECT_STREQ(d->Text(IDC_COUNT), L"5");
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_ENABLED), 1u);
        EXPECT_STREQ(d->Text(IDCANCEL), L"\u30ad\u30e3\u30f3\u30bb\u30eb");
        d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        SaveWindowPicture(d->m_hWnd, L"dialog");
        d->SetDlgItemText(IDC_NAME, L"\u65b0\u3057\u3044\u540d\u524d");
        // The blanks around the number are accepted: it arrives as 42.
        d->SetDlgItemText(IDC_COUNT, L" 42 ");
        d->CheckDlgButton(IDC_ENABLED, BST_UNCHECKED);
        d->CheckRadioButton(IDC_MODE_A, IDC_MODE_C, IDC_MODE_A);
        d->m_kindBox.SetCurSel(2);
        Press(d, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(shownName, L"\u65e2\u5b9a");
    EXPECT_EQ(shownMode, IDC_MODE_C);
    EXPECT_EQ(shownKind, 1);
    EXPECT_STREQ(dialog.m_name, L"\u65b0\u3057\u3044\u540d\u524d");
    EXPECT_EQ(dialog.m_count, 42);
    EXPECT_EQ(dialog.m_enabled, 0);
    EXPECT_EQ(dialog.m_mode, 0);
    EXPECT_EQ(dialog.m_kind, 2);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// One input the dialog must refuse: the texts typed into the two fields, the message expected, and
// the control that must have the focus afterwards. The first field labels the case in the output.
struct Failure {
    const char* what;
    const wchar_t* name;
    const wchar_t* count;
    const wchar_t* message;
    int focus;
};

TEST(CDialog, AFailedCheckKeepsTheDialogOpenWithItsMessage)
{
    // Each case breaks one rule: 12a is not a number, 100 is one above the limit of 99, and the
    // last name has 13 characters where 12 are allowed.
    const Failure cases[] = {
        {"not a number", L"x", L"12a", L"\u6574\u6570\u3092\u5165\u529b\u3057\u3066\u304f\u3060\u3055\u3044\u3002",
         IDC_COUNT},
        {"out of range", L"x", L"100",
         L"1 \u304b\u3089 99 \u307e\u3067\u306e\u6574\u6570\u3092\u5165\u529b\u3057\u3066\u304f\u3060\u3055\u3044\u3002",
         IDC_COUNT},
        {"too long", L"1234567890123", L"5", L"12 \u6587\u5b57\u4ee5\u5185\u3067\u5165\u529b\u3057\u3066\u304f\u3060\u3055\u3044\u3002",
         IDC_NAME},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that the count of one message below belongs to this case
        // alone.
        CMessageBoxAnswers answers;
        CDlgTest dialog;
        bool stayedOpen = false;
        bool focusOnControl = false;
        dialog.m_script = [&](CDlgTest* d) {
            d->SetDlgItemText(IDC_NAME, c.name);
            d->SetDlgItemText(IDC_COUNT, c.count);
            Press(d, IDOK);
            // Noted between the two presses, while the refused dialog is still up; the second
            // press, with valid values, is what lets DoModal return.
            stayedOpen = ::IsWindowVisible(d->m_hWnd) != FALSE;
            focusOnControl = ::GetFocus() == ::GetDlgItem(d->m_hWnd, c.focus);
            d->SetDlgItemText(IDC_NAME, L"ok");
            d->SetDlgItemText(IDC_COUNT, L"7");
            Press(d, IDOK);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
        EXPECT_TRUE(stayedOpen) << c.what;
        EXPECT_TRUE(focusOnControl) << c.what;
        auto shown = answers.GetShown();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_STREQ(shown[0].text, c.message) << c.what;
        EXPECT_EQ(dialog.m_count, 7) << c.what;
    }
}

TEST(CDialog, EndsWithACodeOfItsOwnAndCancelKeepsTheValues)
{
    CDlgTest dialog;
    dialog.m_script = [](CDlgTest* d) { d->EndDialog(1234); };
    EXPECT_EQ(dialog.DoModal(), 1234);

    CDlgTest cancelled;
    cancelled.m_script = [](CDlgTest* d) {
        d->SetDlgItemText(IDC_COUNT, L"77");
        // Cancel ends the dialog without taking the controls' contents, so the 77 does not reach
        // m_count and it stays 5.
        Press(d, IDCANCEL);
    };
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_count, 5);

    // A template that is not there.
    CDialog missing(4321);
    // A failure to create the dialog comes back as -1, which no button gives.
    EXPECT_EQ(missing.DoModal(), -1);
}

// A modeless dialog that frees itself when it is closed.
class CDlgModeless : public CDlgTest {
public:
    explicit CDlgModeless(bool* deleted) : m_deleted(deleted) {}
    // Writes through the caller's pointer, so the flag must outlive the dialog.
    ~CDlgModeless() override { *m_deleted = true; }
    // The base would call EndDialog, which ends a modal loop but does not destroy a modeless
    // window.
    void OnCancel() override { DestroyWindow(); }
    // The last call the window makes to its object, so it may free itself here; this requires that
    // it was made with new.
    void PostNcDestroy() override { delete this; }
    bool* m_deleted;
};

TEST(CDialog, AModelessDialogLivesUntilItIsDestroyed)
{
    bool deleted = false;
    // After the close this pointer is dangling, so the test looks at the flag and not at the
    // dialog.
    auto* dialog = new CDlgModeless(&deleted);
    ASSERT_TRUE(dialog->Create(IDD_TEST));
    dialog->ShowWindow(SW_SHOW);
    test::Pump(20);
    CString name;
    dialog->GetDlgItemText(IDC_NAME, name);
    EXPECT_STREQ(name, L"\u65e2\u5b9a");
    // Escape reaches it through the loop's pre-translation.
    dialog->GetDlgItem(IDC_NAME)->SetFocus();
    MSG escape{::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x00010001};
    // TRUE means the key was used up and must not be dispatched. Escape becomes a cancel, which
    // destroys the window, which deletes the object.
    EXPECT_TRUE(AfxGetThread()->PreTranslateMessage(&escape));
    test::Pump(20);
    EXPECT_TRUE(deleted);
}

}  // namespace

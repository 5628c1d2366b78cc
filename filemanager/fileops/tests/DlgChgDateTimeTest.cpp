// The timestamp dialog's rules: the creation pickers follow the creation mode, leaving the
// last-write time alone forces a given creation time, OK reads both pickers.
#include "DlgChgDateTime.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using namespace fo_test;

// Empties the message queue so that pending painting is done before a picture is taken; it returns
// at once when nothing waits.
void DateTimeTestPump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST(ChgDateTimeDialog, LeavingTheLastWriteTimeForcesAGivenCreationTime)
{
    CDlgChgDateTime dialog;
    // With more than one entry the dialog shows the count in place of m_strName, and class 0 shows
    // the text for several types.
    dialog.m_nCount = 5;
    dialog.m_nClass = 0;
    dialog.m_strName = L"a.jpg";
    dialog.m_strFolder = L"C:\\写真";
    // SYSTEMTIME runs year, month, weekday, day, so this is 6 May 2020, 07:08:09. The fields
    // differ from each other and from the creation time, so mixed-up pickers would show.
    dialog.m_lastWrite = {2020, 5, 0, 6, 7, 8, 9, 0};
    dialog.m_creation = {2019, 1, 0, 2, 3, 4, 5, 0};
    dialog.m_nCreationMode = CDlgChgDateTime::kCreationKeep;
    DialogScript script;
    bool creationAtFirst = true, creationAfter = false, givenAfter = false, keepAfter = true, sameDisables = false;
    CString name, type;
    script.Then(L"タイムスタンプの変更", [&](HWND d) {
        creationAtFirst = IsWindowEnabled(GetDlgItem(d, IDC_TIME_CREATE_DATE)) != FALSE;
        name = ItemText(d, IDC_TIME_NAME);
        type = ItemText(d, IDC_TIME_TYPE);
        DateTimeTestPump();
        SaveWindowPicture(d, L"change-timestamps");
        // With the last-write time left alone, keeping the creation time too would leave nothing
        // to do. The dialog therefore selects the given time, enables its pickers and disables the
        // keep choice.
        ktest::CheckItem(d, IDC_TIME_CHANGE_WRITE, false);
        creationAfter = IsWindowEnabled(GetDlgItem(d, IDC_TIME_CREATE_DATE)) != FALSE;
        givenAfter = IsDlgButtonChecked(d, IDC_TIME_CREATE_GIVEN) == BST_CHECKED;
        keepAfter = IsWindowEnabled(GetDlgItem(d, IDC_TIME_CREATE_KEEP)) != FALSE;
        ktest::CheckItem(d, IDC_TIME_CHANGE_WRITE, true);
        // CheckRadioButton only moves the mark and sends no WM_COMMAND; the press that follows
        // lets the dialog react to the new choice.
        CheckRadioButton(d, IDC_TIME_CREATE_KEEP, IDC_TIME_CREATE_GIVEN, IDC_TIME_CREATE_SAME);
        Press(d, IDC_TIME_CREATE_SAME);
        sameDisables = !IsWindowEnabled(GetDlgItem(d, IDC_TIME_CREATE_DATE));
        // Back to a given time before OK, so that the creation pickers are read as well and the
        // mode returned is kCreationGiven.
        CheckRadioButton(d, IDC_TIME_CREATE_KEEP, IDC_TIME_CREATE_GIVEN, IDC_TIME_CREATE_GIVEN);
        Press(d, IDC_TIME_CREATE_GIVEN);
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(creationAtFirst);
    EXPECT_TRUE(creationAfter);
    EXPECT_TRUE(givenAfter);
    EXPECT_FALSE(keepAfter);
    EXPECT_TRUE(sameDisables);
    EXPECT_STREQ(name, L"5 個の選択されたファイル");
    EXPECT_STREQ(type, L"複数の種類");
    EXPECT_EQ(dialog.m_nCreationMode, CDlgChgDateTime::kCreationGiven);
    EXPECT_TRUE(dialog.m_bChangeWrite);
    // The pickers' dates and times come back joined, milliseconds dropped.
    EXPECT_EQ(dialog.m_lastWrite.wYear, 2020);
    EXPECT_EQ(dialog.m_lastWrite.wDay, 6);
    EXPECT_EQ(dialog.m_lastWrite.wHour, 7);
    EXPECT_EQ(dialog.m_lastWrite.wSecond, 9);
    EXPECT_EQ(dialog.m_lastWrite.wMilliseconds, 0);
    // The creation time comes back from its own pair of pickers, even though they were disabled
    // and enabled again along the way.
    EXPECT_EQ(dialog.m_creation.wYear, 2019);
    EXPECT_EQ(dialog.m_creation.wMinute, 4);
}

}  // namespace

// The recycle bins of the fixed drives: the list, the button's caption and the stored
// confirmation.
#include "EmptyRecycler.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(EmptyRecyclerDialog, ListsTheFixedDrivesAndReadsTheConfirmationOnClose)
{
    CEmptyRecycler dialog;
    DialogScript script;
    int rows = 0;
    CString first, button;
    // The action runs from a timer inside DoModal's own loop, so the script has to be filled
    // before the dialog opens.
    script.Then(L"ごみ箱を空にする", [&](HWND d) {
        HWND list = GetDlgItem(d, IDC_RECYCLER_LIST);
        rows = ListView_GetItemCount(list);
        wchar_t text[16] = {};
        ListView_GetItemText(list, 0, 0, text, 16);
        first = text;
        // Clearing the rows first leaves the first drive as the single checked one, whatever the
        // dialog had checked when it opened.
        for (int i = 0; i < rows; ++i)
            ListView_SetCheckState(list, i, FALSE);
        ListView_SetCheckState(list, 0, TRUE);
        button = ItemText(d, IDOK);
        SaveWindowPicture(d, L"empty-recycler");
        // The box is unchecked and the dialog left by Cancel, yet m_bConfirm is expected to be
        // FALSE afterwards.
        ktest::CheckItem(d, IDC_RECYCLER_CONFIRM, false);
        Press(d, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_GE(rows, 1);
    EXPECT_STREQ(first, L"C:\\");
    EXPECT_STREQ(button, L"削除(&D)");
    EXPECT_FALSE(dialog.m_bConfirm);
}

}  // namespace

/*
 * Drives the real quick access dialog modally and checks what it leaves in its slots. The fixture
 * fills the slots with known folders and swaps the folder chooser for a function that talks to the
 * tests through two globals. Run shows the dialog, lets a callback work the controls, and then
 * ends it with OK or Cancel. Control texts are read inside the callback, as the windows are gone
 * once DoModal returns; the slots are checked afterwards.
 */
#include "DlgSetQuickAccess.h"

#include "CustomiseExportResource.h"
#include "CustomiseTestSupport.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

CString g_browseStart;
CString g_browseAnswer;
BOOL ChooseTestFolder(CWnd*, CString& folder, LPCWSTR)
{
    // The folder argument is both input and output, so the start is recorded before an answer
    // overwrites it. An empty answer plays the user cancelling and leaves the folder alone.
    g_browseStart = folder;
    if (g_browseAnswer.IsEmpty())
        return FALSE;
    folder = g_browseAnswer;
    return TRUE;
}

CString Text(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

CString Cell(CWnd& dialog, int row, int column)
{
    wchar_t text[600] = {};
    ListView_GetItemText(dialog.GetDlgItem(IDC_QUICK_LIST)->m_hWnd, row, column, text, 600);
    return text;
}

// Focus and selection are set together, as a user's click would do. The list tells its parent
// during this call, so the folder edit can be read straight afterwards.
void Select(CWnd& dialog, int row)
{
    HWND list = dialog.GetDlgItem(IDC_QUICK_LIST)->m_hWnd;
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void Click(CWnd& dialog, int id)
{
    // Sent rather than posted, so the button's handler has finished when Click returns.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
}

class DlgSetQuickAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDlgSetQuickAccess::SetFolderChooser(ChooseTestFolder);
        g_browseStart.Empty();
        g_browseAnswer.Empty();
        // Each slot gets a folder with its own number, for example slot 7 holds C:\フォルダ7, so a
        // change to the wrong row shows up.
        for (int i = 0; i < CDlgSetQuickAccess::kSlotCount; ++i) {
            CString folder;
            folder.Format(L"C:\\フォルダ%d", i);
            dialog.m_slots[i] = folder;
        }
    }
    void TearDown() override { CDlgSetQuickAccess::SetFolderChooser(nullptr); }
    // Runs the dialog; steps gets it once shown, and then it is ended with the button.
    INT_PTR Run(std::function<void(CDlgSetQuickAccess&)> steps, int button = IDOK)
    {
        auto run = [&](HWND) {
            steps(dialog);
            // Posted, so the dialog ends only after this callback has returned. The high word is
            // zero, which is BN_CLICKED.
            dialog.PostMessage(WM_COMMAND, button);
        };
        return ktest::RunWhenShown(ktest::DialogOfThisThread(), run, [&] { return dialog.DoModal(); });
    }
    CDlgSetQuickAccess dialog;
};

TEST(DlgSetQuickAccessLabels, KeysAndDrives)
{
    // Slots 0 to 8 carry the digits 1 to 9 and slot 9 carries 0; the next ten repeat this with
    // Ctrl. Slot 18 is thus 18 - 10 = 8, the ninth key, "Ctrl + 9".
    const wchar_t* labels[] = {L"1", L"2", L"9", L"0", L"Ctrl + 1", L"Ctrl + 9", L"Ctrl + 0"};
    const int slots[] = {0, 1, 8, 9, 10, 18, 19};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(CDlgSetQuickAccess::SlotLabel(slots[i]), labels[i]) << slots[i];

    const struct {
        const wchar_t* entry;
        // Only a bare drive gets its letter in upper case. A longer path, a share, two plain
        // letters and an empty entry come back as they were.
        const wchar_t* stored;
    } entries[] = {{L"c\\", L"C\\"}, {L"d:", L"D:"}, {L"e:\\", L"E:\\"}, {L"c:\\win", L"c:\\win"},
                   {L"\\\\s\\x", L"\\\\s\\x"}, {L"ab", L"ab"}, {L"", L""}};
    for (const auto& e : entries)
        EXPECT_STREQ(CDlgSetQuickAccess::NormaliseEntry(e.entry), e.stored) << e.entry;
}

TEST_F(DlgSetQuickAccessTest, ShowsTheSlotsAndFollowsTheSelection)
{
    CString rows[4], cells[2], edit0, edit12;
    int count = 0;
    INT_PTR result = Run(
        [&](CDlgSetQuickAccess& d) {
            PumpMessages(300);
            SaveWindowPicture(d.m_hWnd, L"DlgSetQuickAccess");
            count = ListView_GetItemCount(d.GetDlgItem(IDC_QUICK_LIST)->m_hWnd);
            rows[0] = Cell(d, 0, 0);
            rows[1] = Cell(d, 9, 0);
            rows[2] = Cell(d, 10, 0);
            rows[3] = Cell(d, 19, 0);
            cells[0] = Cell(d, 0, 1);
            cells[1] = Cell(d, 19, 1);
            // Read before any selection is made, so it shows that the dialog opens with row 0
            // selected.
            edit0 = Text(d, IDC_QUICK_FOLDER);
            Select(d, 12);
            edit12 = Text(d, IDC_QUICK_FOLDER);
        },
        IDCANCEL);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(count, 20);
    EXPECT_STREQ(rows[0], L"1");
    EXPECT_STREQ(rows[1], L"0");
    EXPECT_STREQ(rows[2], L"Ctrl + 1");
    EXPECT_STREQ(rows[3], L"Ctrl + 0");
    EXPECT_STREQ(cells[0], L"C:\\フォルダ0");
    EXPECT_STREQ(cells[1], L"C:\\フォルダ19");
    EXPECT_STREQ(edit0, L"C:\\フォルダ0");
    EXPECT_STREQ(edit12, L"C:\\フォルダ12");
}

TEST_F(DlgSetQuickAccessTest, AssignClearAndBrowseChangeOnlyTheirRowsOnOk)
{
    INT_PTR result = Run([&](CDlgSetQuickAccess& d) {
        Select(d, 3);
        // Typed in lower case to show that assigning normalises the entry: the slot ends as D:\.
        d.SetDlgItemText(IDC_QUICK_FOLDER, L"d:\\");
        Click(d, IDC_QUICK_ASSIGN);
        Select(d, 5);
        Click(d, IDC_QUICK_CLEAR);
        // The chooser changes the edit only; the list waits for the assign button.
        Select(d, 7);
        g_browseAnswer = L"E:\\写真";
        Click(d, IDC_QUICK_BROWSE);
        Select(d, 8);
        Click(d, IDC_QUICK_ASSIGN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(g_browseStart, L"C:\\フォルダ7");
    EXPECT_STREQ(dialog.m_slots[3], L"D:\\");
    EXPECT_STREQ(dialog.m_slots[5], L"");
    EXPECT_STREQ(dialog.m_slots[7], L"C:\\フォルダ7");
    // Selecting row 8 shows its own folder again, so assigning keeps it.
    EXPECT_STREQ(dialog.m_slots[8], L"C:\\フォルダ8");
    // Row 4 lies between the two changed rows and was never touched.
    EXPECT_STREQ(dialog.m_slots[4], L"C:\\フォルダ4");
}

TEST_F(DlgSetQuickAccessTest, ResetAsksAndGivesTheDriveSlots)
{
    // The answers are used in order: the first reset is refused and the second accepted.
    CMessageBoxAnswers answers({IDNO, IDYES});
    CString afterNo;
    INT_PTR result = Run([&](CDlgSetQuickAccess& d) {
        Click(d, IDC_QUICK_RESET);
        // Read between the two resets, as the second one replaces the text.
        afterNo = Cell(d, 0, 1);
        Click(d, IDC_QUICK_RESET);
    });
    EXPECT_EQ(result, IDOK);
    // Asserted, because the next lines index the first message shown.
    ASSERT_EQ(answers.GetCount(), 2u);
    EXPECT_STREQ(answers.GetShown()[0].text, L"すべての割り当てを初期状態に戻しますか？。");
    EXPECT_EQ(answers.GetShown()[0].type & (MB_YESNO | MB_ICONQUESTION), UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_STREQ(afterNo, L"C:\\フォルダ0");
    // The initial state gives slot n the nth drive letter from A:, so slot 19 gets T:.
    EXPECT_STREQ(dialog.m_slots[0], L"A:");
    EXPECT_STREQ(dialog.m_slots[19], L"T:");
}

TEST_F(DlgSetQuickAccessTest, CancelKeepsTheSlots)
{
    Run(
        [&](CDlgSetQuickAccess& d) {
            Select(d, 2);
            Click(d, IDC_QUICK_CLEAR);
        },
        IDCANCEL);
    // Clear changed the row in the dialog, but Cancel does not carry it into the slots.
    EXPECT_STREQ(dialog.m_slots[2], L"C:\\フォルダ2");
}

}  // namespace

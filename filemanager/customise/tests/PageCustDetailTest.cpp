/*
 * Works the detail page's option tree in a real sheet and checks where each choice is kept. Some
 * options live in the profile, which tests fill before the page is shown; others live in a record
 * held by the owner. An item's state is read from its tree image, and items are found by their
 * labels. Choices are changed by key, by direct call or by mouse, and the profile and the record
 * are compared after the sheet closes.
 */
#include "PageCustDetail.h"

#include "CustomiseOptionPagesResource.h"
#include "OptionPagesTestSupport.h"
#include "PageOptionCopy.h"
#include "ReadWare.h"
#include "SpeechLog.h"

#include <gtest/gtest.h>


namespace {

class PageCustDetailTest : public ::testing::Test {
protected:
    void SetUp() override { ClearCustomiseProfile(); }
    void TearDown() override { ClearCustomiseProfile(); }

    // The image index is the item's state: it is compared with the page's radio and check
    // constants.
    int Image(HTREEITEM item)
    {
        TVITEMW info{};
        info.mask = TVIF_IMAGE;
        info.hItem = item;
        TreeView_GetItem(tree, &info);
        return info.iImage;
    }
    // The key acts on the selected item, so the item is selected first. Both calls are finished on
    // return, and the new image can be read at once.
    void Space(HTREEITEM item)
    {
        TreeView_SelectItem(tree, item);
        ::SendMessageW(tree, WM_KEYDOWN, VK_SPACE, 0);
    }
    HTREEITEM Item(std::initializer_list<LPCWSTR> path) { return FindTreeItem(tree, path); }

    CustomizeDetailValues values;
    int lastPage = 0;
    // Set inside each step, because the tree window exists only while the sheet is up.
    HWND tree = nullptr;
};

constexpr LPCWSTR kCopyGroup = L"ファイルのコピーと移動";
constexpr LPCWSTR kCounter = L"経過表示のカウンタ";
constexpr LPCWSTR kTotal = L"プログレス表示を、対象となるファイルのトータルサイズで行う";
constexpr LPCWSTR kOnlySelected = L"選択されたファイルとフォルダのみ";

TEST_F(PageCustDetailTest, ShowsStoredAndOwnerValuesAndOKWritesThemBack)
{
    AfxGetApp()->WriteProfileInt(L"FileCopy", L"TotalProgress", 1);
    // This contradicts the total progress stored above, which counts files in subfolders too. The
    // page shows the counter with subfolders and OK stores 1.
    AfxGetApp()->WriteProfileInt(L"FileCopy", L"AddSubItem", 0);
    // Not the standard choice, as its radio is off below; OK puts -1 in its place.
    AfxGetApp()->WriteProfileInt(L"RemoveFile", L"Dialog", 3);
    // OK writes this back as 2, the choice that the page shows as selected.
    AfxGetApp()->WriteProfileInt(L"ShellLink", L"PrefixName", 7);
    // These two come from the owner's record and not from the profile.
    values.homeKeyAction = 2;
    values.toolTipType = 1;
    CPageCustDetail page(values, 7, &lastPage);
    int shown[6] = {};
    bool unchanged = false;
    INT_PTR result = RunPageInSheet(page, [&](CPropertySheet& sheet) {
        tree = page.m_tree.m_hWnd;
        SaveWindowPicture(sheet.m_hWnd, L"page-detail");
        shown[0] = Image(Item({kCopyGroup, kCounter, L"サブフォルダ内のファイルも含む"}));
        shown[1] = Image(Item({L"ファイルの削除", L"削除ダイアログ", L"Kelto2008標準"}));
        shown[2] = Image(Item({L"ショートカットの作成", L"ファイル名の初期値", L"<filename>へのショートカット"}));
        shown[3] = Image(Item({L"特殊キーの割り当て", L"Home キーの割り当て", L"リストの先頭へ移動"}));
        shown[4] = Image(Item({L"ツール ヒント", L"表示仕切れていないファイル名のみ"}));
        shown[5] = Image(Item({L"インプレース編集 （無効の場合は、ダイアログになります）", L"フォルダの新規作成"}));
        // Space on a group or on a radio that is on changes nothing.
        Space(Item({L"ファイルの削除"}));
        HTREEITEM on = Item({L"ファイル一覧のスクロール バー", L"水平 スクロール バー"});
        Space(on);
        // Read after the key press: a radio is turned off only by choosing another one in its
        // group.
        unchanged = Image(on) == CPageCustDetail::kRadioOn;
        // The box starts checked, so this turns it off. The stored value runs the other way and
        // becomes 1.
        Space(Item({L"インプレース編集 （無効の場合は、ダイアログになります）", L"フォルダの新規作成"}));
        // Hiding the scroll bar is recorded as -1, and no tool tip, chosen next, as 0.
        Space(Item({L"ファイル一覧のスクロール バー", L"非表示"}));
        Space(Item({L"ツール ヒント", L"なし"}));
        Space(Item({L"ツリー ビュー オプション", L"ツリーのラインを表示"}));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(lastPage, 7);
    EXPECT_EQ(shown[0], CPageCustDetail::kRadioOn);
    EXPECT_EQ(shown[1], CPageCustDetail::kRadioOff);
    EXPECT_EQ(shown[2], CPageCustDetail::kRadioOn);
    EXPECT_EQ(shown[3], CPageCustDetail::kRadioOn);
    EXPECT_EQ(shown[4], CPageCustDetail::kRadioOn);
    EXPECT_EQ(shown[5], CPageCustDetail::kCheckOn);
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(StoredInt(L"FileCopy", L"AddSubItem"), 1);
    EXPECT_EQ(StoredInt(L"RemoveFile", L"Dialog"), -1);
    EXPECT_EQ(StoredInt(L"ShellLink", L"PrefixName"), 2);
    EXPECT_EQ(StoredInt(L"InPlaceEdit", L"NewFolder"), 1);
    EXPECT_EQ(StoredInt(L"InPlaceEdit", L"NewFile"), 0);
    EXPECT_EQ(StoredInt(L"Tools\\MdiCall", L"TextEditor"), 1);
    EXPECT_EQ(StoredInt(L"Parameter", L"SkipSelectDrive"), 1);
    // Unchanged, so not written.
    EXPECT_EQ(StoredInt(L"Parameter", L"ImeAutoDisable"), 12345);
    // Owner-held values go back in the record only.
    EXPECT_EQ(values.scrollBarType, -1);
    EXPECT_EQ(values.toolTipType, 0);
    EXPECT_EQ(values.homeKeyAction, 2);
    EXPECT_TRUE(values.treeHasLines);
    // The scroll bar type changed, yet the page left saving it to the owner.
    EXPECT_EQ(StoredInt(L"ListView", L"ScrollBarType"), 12345);
}

TEST_F(PageCustDetailTest, TheCopyCounterAndTheTotalSizeProgressGoTogether)
{
    CPageCustDetail page(values, 7, &lastPage);
    int totalAfterCounter = -1, counterAfterTotal = -1;
    RunPageInSheet(page, [&](CPropertySheet& sheet) {
        tree = page.m_tree.m_hWnd;
        HTREEITEM total = Item({kCopyGroup, kTotal});
        // Nothing is stored in this test, so the total size progress is on by default.
        EXPECT_EQ(Image(total), CPageCustDetail::kCheckOn);
        // Counting only the selected items rules out a total over subfolders, so the progress
        // option goes off.
        page.ToggleItem(Item({kCopyGroup, kCounter, kOnlySelected}));
        totalAfterCounter = Image(total);
        // Turning the total on again moves the counter back to the choice with subfolders; both
        // end up stored as 1.
        page.ToggleItem(total);
        counterAfterTotal = Image(Item({kCopyGroup, kCounter, L"サブフォルダ内のファイルも含む"}));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(totalAfterCounter, CPageCustDetail::kCheckOff);
    EXPECT_EQ(counterAfterTotal, CPageCustDetail::kRadioOn);
    EXPECT_EQ(StoredInt(L"FileCopy", L"AddSubItem"), 1);
    EXPECT_EQ(StoredInt(L"FileCopy", L"TotalProgress"), 1);
}

TEST_F(PageCustDetailTest, APageNeverShownWritesNothingAndKeepsTheOwnerValues)
{
    values.scrollBarType = 1;
    CPageCustDetail detail(values, 7, &lastPage);
    // The first page is the one shown. A page's window is made when the page is first opened, so
    // the detail page never gets one before OK.
    CPageOptionCopy first(16);
    CPropertySheet sheet(L"カスタマイズ");
    sheet.AddPage(&first);
    sheet.AddPage(&detail);
    EXPECT_EQ(ktest::RunWhenShown(ktest::DialogOfThisThread(), [&](HWND) { sheet.PressButton(PSBTN_OK); },
                                  [&] { return sheet.DoModal(); }),
              IDOK);
    EXPECT_EQ(values.scrollBarType, 1);
    HKEY key = nullptr;
    // The open must fail, as the profile was cleared and nothing wrote this section. On failure
    // there is no key to close.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, CustomiseSectionKey(L"RemoveFile").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
}

TEST_F(PageCustDetailTest, TheActiveReaderStopsAndSaysTheStateOfTheItemMovedTo)
{
    if (!theReadWare.m_98Reader.IsInstalled())
        GTEST_SKIP() << "the stand-in speech library is not built";
    ktest::SpeechLog log;
    // The reader is chosen in a global object, so the old kind is kept and put back before the
    // sheet closes.
    const int before = theReadWare.GetActiveKind();
    CPageCustDetail page(values, 7, &lastPage);
    RunPageInSheet(page, [&](CPropertySheet& sheet) {
        tree = page.m_tree.m_hWnd;
        log.On();
        theReadWare.SetActiveKind(CReadWare::k98Reader);
        // An option that is on, then a radio that is off, then a group: the log should hold their
        // states in this order.
        TreeView_SelectItem(tree, Item({L"ファイルの削除", L"削除時の確認", L"空でないフォルダの削除"}));
        TreeView_SelectItem(tree, Item({L"ファイルの削除", L"削除のデフォルトボタン", L"削除"}));
        TreeView_SelectItem(tree, Item({L"ファイルの検索"}));
        theReadWare.SetActiveKind(before);
        log.Off();
        sheet.PressButton(PSBTN_CANCEL);
    });
    // In the ANSI code page of the reader: "有効 " and "非選択 "; the group says nothing.
    auto ansi = [](LPCWSTR wide) {
        // The length of -1 makes the conversion include the terminator, which the std::string
        // needs.
        char bytes[64] = {};
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, wide, -1, bytes, sizeof bytes, nullptr, nullptr);
        return std::string(bytes);
    };
    const std::string on = ansi(L"有効 "), off = ansi(L"非選択 ");
    const std::string got = log.Text();
    EXPECT_NE(got.find("SoundStop"), std::string::npos) << got;
    EXPECT_NE(got.find(on), std::string::npos) << got;
    EXPECT_NE(got.find(off), std::string::npos) << got;
    // Searches from the end of the second state's text, so a hit would be a message for the group.
    EXPECT_EQ(got.find("SoundMessage", got.find(off) + off.size()), std::string::npos) << got;
}

TEST_F(PageCustDetailTest, AClickTogglesTheItemUnderThePointerOnlyOnItsIconOrLabel)
{
    values.scrollBarType = 7;  // no choice stands for it
    CPageCustDetail page(values, 7, &lastPage);
    int onLabel = -1, besideLabel = -1;
    RunPageInSheet(page, [&](CPropertySheet& sheet) {
        tree = page.m_tree.m_hWnd;
        // A click as the tree gets it: its messages carry the pointer's place when they
        // were posted, and the tree tells the page on the button's release.
        auto clickAt = [&](HTREEITEM item, int dx) {
            RECT label{};
            // TRUE limits the rectangle to the label, without the rest of the row. dx is then
            // measured from the label's middle.
            TreeView_GetItemRect(tree, item, &label, TRUE);
            POINT at{(label.left + label.right) / 2 + dx, (label.top + label.bottom) / 2};
            POINT screen = at;
            ::ClientToScreen(tree, &screen);
            EXPECT_TRUE(ktest::MovePointerTo(screen));
            ::PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            ::PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            // The clicks were posted, so they must be handled before the image is read.
            PumpMessages(0);
            return Image(item);
        };
        HTREEITEM folders = Item({L"ファイルの削除", L"削除時の確認", L"フォルダの削除"});
        onLabel = clickAt(folders, 0);
        HTREEITEM animation = Item({kCopyGroup, L"アニメーションを表示"});
        RECT label{};
        TreeView_GetItemRect(tree, animation, &label, TRUE);
        // Half the width reaches the label's right edge and 20 more goes past it. For a label 100
        // wide, the click lands 70 from the middle.
        besideLabel = clickAt(animation, (label.right - label.left) / 2 + 20);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(onLabel, CPageCustDetail::kCheckOn);
    // This option was on already, so a click that toggled it would show it off.
    EXPECT_EQ(besideLabel, CPageCustDetail::kCheckOn);
    EXPECT_EQ(StoredInt(L"RemoveFile", L"QueryRemoveFolder"), 1);
    EXPECT_EQ(StoredInt(L"FileCopy", L"Animation"), 1);
    // With no radio on for the value, OK leaves the record's number as it is.
    EXPECT_EQ(values.scrollBarType, 7);
}

}  // namespace

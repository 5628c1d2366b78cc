/*
 * Shows a table of options as a tree in which an item's image number is its state: check box or
 * radio button, on or off. FillTree reads the values from the edited record or the profile and
 * sets the images, clicks and the space bar change them through ToggleItem, and OnOK turns them
 * back into stored values. The table, m_items and m_readValues share one index, so an entry's
 * position links its description, its tree item and the value read for it. Toggling changes images
 * alone; record and profile are written in OnOK.
 */
#include "PageCustDetail.h"

#include "AppProfile.h"
#include "CustomiseOptionPagesResource.h"
#include "KeltoApp.h"
#include "ReadWare.h"

#include <shellapi.h>

namespace {

// A Group is a heading without a value, a Check carries its state on its own item, and a Radio
// carries it on the child items made for its choices, which have no table entry of their own.
enum class Kind { Group, Check, Radio };

enum EntryFlags : unsigned {
    kInverted = 1,       // on when the stored value is 0
    kCollapsed = 2,      // the group stays closed
    kWriteChanged = 4,   // written only when changed
    kNonZeroLast = 8,    // any value other than 0 shows the last choice
    kHighShowsLast = 16, // values above the last choice show it
    kMdiCall = 32,       // one of the tools' MDI flags
};

// A value lives either in the record, through owner, or in the profile, under section and key.
// Headings have neither.
struct Entry {
    int level;
    Kind kind;
    LPCWSTR text;
    int image;
    LPCWSTR section;
    LPCWSTR key;
    int defaultValue;
    unsigned flags;
    // Owner-held values travel in the record, not the profile.
    int CustomizeDetailValues::*owner;
    // A radio group's choices and the value each stands for.
    int choiceCount;
    // These two arrays limit a radio group to four choices.
    LPCWSTR choices[4];
    int values[4];
};

constexpr Entry Group(int level, LPCWSTR text, int image, unsigned flags = 0)
{
    return {level, Kind::Group, text, image, nullptr, nullptr, 0, flags, nullptr, 0, {}, {}};
}

constexpr Entry Check(int level, LPCWSTR text, LPCWSTR section, LPCWSTR key, int defaultValue, unsigned flags = 0)
{
    return {level, Kind::Check, text, 0, section, key, defaultValue, flags, nullptr, 0, {}, {}};
}

// BOOL is a plain int, so this member pointer reaches the record's BOOL members as well as its int
// ones.
constexpr Entry OwnerCheck(int level, LPCWSTR text, int CustomizeDetailValues::*owner)
{
    return {level, Kind::Check, text, 0, nullptr, nullptr, 0, 0, owner, 0, {}, {}};
}

// Without a list of values a choice stands for its position: 0, 1, 2. The list replaces these from
// the front, so {0, 1, -1} makes the third choice stand for -1.
constexpr Entry Radio(int level, LPCWSTR text, int image, LPCWSTR section, LPCWSTR key, int defaultValue,
                      std::initializer_list<LPCWSTR> choices, unsigned flags = 0,
                      int CustomizeDetailValues::*owner = nullptr, std::initializer_list<int> values = {})
{
    Entry e{level, Kind::Radio, text, image, section, key, defaultValue, flags, owner, 0, {}, {}};
    for (LPCWSTR choice : choices) {
        // Has to come before the next line, which moves choiceCount on.
        e.values[e.choiceCount] = e.choiceCount;
        e.choices[e.choiceCount++] = choice;
    }
    int n = 0;
    for (int value : values)
        e.values[n++] = value;
    return e;
}

using V = CustomizeDetailValues;
constexpr wchar_t kRemove[] = L"RemoveFile";
constexpr wchar_t kCopy[] = L"FileCopy";
constexpr wchar_t kInPlace[] = L"InPlaceEdit";
constexpr wchar_t kMdi[] = L"Tools\\MdiCall";
constexpr wchar_t kLink[] = L"ShellLink";
constexpr wchar_t kDetailParameter[] = L"Parameter";
constexpr wchar_t kKeltoTree[] = L"KeltoTree";

// The order here is the order in the tree, and an entry goes under the latest group one level
// above it, so a group must come before its entries. The five kMdiCall entries also supply the
// arguments of SetToolMdiCall in this order, and OnOK has room for five.
const Entry kEntries[] = {
    Group(0, L"ファイルの削除", 5),
    Group(1, L"削除時の確認", 29),
    Check(2, L"フォルダの削除", kRemove, L"QueryRemoveFolder", 0),
    Check(2, L"空でないフォルダの削除", kRemove, L"QueryRemoveNotEmpty", 1),
    Check(2, L"読み取り専用属性の削除", kRemove, L"QueryRemoveROnly", 1),
    Radio(1, L"削除ダイアログ", 10, kRemove, L"Dialog", 0, {L"Kelto2008標準", L"Kelto2000互換", L"エクスプローラ互換"}),
    Radio(1, L"削除のデフォルトボタン", 6, kRemove, L"DefButton", 0, {L"ごみ箱", L"削除"}, kNonZeroLast),
    Group(0, L"ファイルのコピーと移動", 19),
    Check(1, L"アニメーションを表示", kCopy, L"Animation", 1),
    Check(1, L"プロセスを別スレッドで実行", kCopy, L"MultiThread", 1),
    Check(1, L"実行前にコピー・移動先の空き容量を確認する", kCopy, L"DriveSize", 1),
    Check(1, L"同一フォルダへのコピーでは自動で名前を付ける（コピー ～ [名前])", kCopy, L"AutoName", 1),
    Check(1, L"FATパーティションでも、フォルダのタイムスタンプのコピーを行う", kCopy, L"FatCopyFolderTime", 0),
    Radio(1, L"経過表示のカウンタ", 20, kCopy, L"AddSubItem", 2,
          {L"選択されたファイルとフォルダのみ", L"サブフォルダ内のファイルも含む",
           L"サブフォルダ内のファイルも含む（パス名入力時に総数を表示）"}),
    Check(1, L"プログレス表示を、対象となるファイルのトータルサイズで行う", kCopy, L"TotalProgress", 1),
    Group(0, L"パス名入力時、カレントフォルダ名で初期化", 4),
    OwnerCheck(1, L"フォルダの変更", &V::initPathChgFolder),
    OwnerCheck(1, L"ファイルの複写/移動", &V::initPathCopyFile),
    OwnerCheck(1, L"圧縮書庫の解凍", &V::initPathUnpack),
    OwnerCheck(1, L"圧縮書庫の作成", &V::initPathPackFile),
    Group(0, L"インプレース編集 （無効の場合は、ダイアログになります）", 9),
    Check(1, L"フォルダの新規作成", kInPlace, L"NewFolder", 0, kInverted),
    Check(1, L"ファイルの新規作成", kInPlace, L"NewFile", 0, kInverted),
    Check(1, L"ジャンプフォルダへの登録", kInPlace, L"AddJump", 0, kInverted),
    Group(0, L"ツールの ＭＤＩ 呼び出し", 11),
    Check(1, L"テキスト エディター", kMdi, L"TextEditor", 1, kMdiCall),
    Check(1, L"バイナリ エディター", kMdi, L"BinEditor", 1, kMdiCall),
    Check(1, L"テキスト ビューア", kMdi, L"TextViewer", 0, kMdiCall),
    Check(1, L"画像 ビューア", kMdi, L"GraphViewer", 0, kMdiCall),
    Check(1, L"圧縮書庫ツール", kMdi, L"Archiver", 0, kMdiCall),
    Group(0, L"特殊キーの割り当て", 16),
    Radio(1, L"Home キーの割り当て", 12, nullptr, nullptr, 0,
          {L"ファイルをすべて選択", L"オブジェクトをすべて選択", L"リストの先頭へ移動"}, 0, &V::homeKeyAction),
    Radio(1, L"End キーの割り当て", 13, nullptr, nullptr, 0, {L"リストの後方へ移動", L"Kelto2008の終了"}, 0,
          &V::endKeyAction),
    Radio(1, L"Escape キーの割り当て", 21, nullptr, nullptr, 0, {L"終了方法の選択", L"メッセージのみ", L"確認なしで終了"},
          0, &V::escKeyAction),
    Group(0, L"ショートカットの作成", 14),
    Radio(1, L"ファイル名の初期値", 14, kLink, L"PrefixName", 1,
          {L"ファイル名のみ", L"<filename> - ショートカット", L"<filename>へのショートカット"}, kHighShowsLast),
    Check(1, L"元ファイルの拡張子は除く", kLink, L"StripOffExt", 1),
    Group(0, L"ツリー ビュー オプション", 23),
    OwnerCheck(1, L"共有フォルダの検索時に、ドメイン・ワークグループを考慮する", &V::globalNet),
    OwnerCheck(1, L"ツリーのラインを表示", &V::treeHasLines),
    OwnerCheck(1, L"ホット トラック選択", &V::treeTrackSelect),
    Group(0, L"KeltoTree オプション", 15),
    Check(1, L"パス入力画面のスキップ", kDetailParameter, L"SkipInputPath", 0),
    Check(1, L"指定ドライブから開く - ツリーを開く前にドライブを指定します。", kDetailParameter, L"SkipSelectDrive", 1, kInverted),
    Check(1, L"フロッピーディスクドライブの種類を取得する。", kKeltoTree, L"GetFDDType", 1),
    Check(1, L"[Computer Near Me] を表示する。", kKeltoTree, L"ShowNetwork", 1),
    Radio(1, L"共有フォルダのマーク", 17, kKeltoTree, L"IconOverlayShared", 0,
          {L"印をつけない", L"ローカルドライブのみ", L"ネットワークドライブを含む"}),
    Group(0, L"内蔵ビューア (Pavix2008)", 28),
    OwnerCheck(1, L"テキスト ビューア", &V::useTextViewer),
    OwnerCheck(1, L"画像 ビューア", &V::usePictViewer),
    Group(0, L"ファイルの検索", 25),
    Radio(1, L"検索対象フォルダ", 26, L"FindFile", L"TargetFolder", 1, {L"ルート フォルダ", L"カレント フォルダ"}),
    Group(0, L"名前の変更（ダイアログ版）", 27),
    Check(1, L"履歴を有効にする", kDetailParameter, L"RenameHistory", 0),
    Check(1, L"登録されている拡張子は変更しない", kDetailParameter, L"RenameChangeExt", 0, kInverted),
    Group(0, L"ファイル属性の変更", 31),
    Check(1, L"フォルダ選択時に、フォルダ内のファイルの属性をチェックする", kDetailParameter, L"AttrScanSubDir", 1),
    Radio(0, L"ファイル一覧のスクロール バー", 30, nullptr, nullptr, 0,
          {L"水平 スクロール バー", L"垂直 スクロール バー", L"非表示"}, 0, &V::scrollBarType, {0, 1, -1}),
    Radio(0, L"ツール ヒント", 32, nullptr, nullptr, 0,
          {L"標準", L"詳細（10MB以上の AVI ファイルも含む）", L"表示仕切れていないファイル名のみ", L"なし"}, 0,
          &V::toolTipType, {2, 3, 1, 0}),
    Group(0, L"過去の互換性（変更が推奨されないオプション）", 33, kCollapsed),
    OwnerCheck(1, L"現在時刻表示で、秒まで表示する", &V::clockDispSec),
    Check(1, L"フォーカス時にIMEをOFFにする", kDetailParameter, L"ImeAutoDisable", 0, kWriteChanged),
};

constexpr size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];
// The highest image number in the table is 33, so the list needs the images 0 to 33.
constexpr int kImageCount = 34;

// The choice a stored value shows, or -1 for none.
int PositionOf(const Entry& e, int value)
{
    // An exact match wins, and the flags matter only after it. For the tool tips a stored 3 is
    // position 1. With kNonZeroLast a stored 5 shows the last choice, as would -1; with
    // kHighShowsLast a stored 7 shows the last choice, but -1 shows none.
    for (int n = 0; n < e.choiceCount; ++n)
        if (e.values[n] == value)
            return n;
    if ((e.flags & kNonZeroLast) && value != 0)
        return e.choiceCount - 1;
    if ((e.flags & kHighShowsLast) && value > e.values[e.choiceCount - 1])
        return e.choiceCount - 1;
    return -1;
}

}  // namespace

// The second click of a quick pair arrives as NM_DBLCLK, so both notifications lead to the same
// handler; otherwise fast clicking would lose a toggle.
BEGIN_MESSAGE_MAP(CPageCustDetail, CCustomizePage<CustomizeDetailValues>)
    ON_NOTIFY(NM_CLICK, IDC_DETAIL_TREE, &CPageCustDetail::OnClickTree)
    ON_NOTIFY(NM_DBLCLK, IDC_DETAIL_TREE, &CPageCustDetail::OnClickTree)
    ON_NOTIFY(TVN_KEYDOWN, IDC_DETAIL_TREE, &CPageCustDetail::OnKeyDownTree)
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_DETAIL_TREE, &CPageCustDetail::OnSelChangedTree)
END_MESSAGE_MAP()

CPageCustDetail::CPageCustDetail(CustomizeDetailValues& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_PAGE_CUST_DETAIL, values, pageNumber, lastActivePage)
{
}

// A tree control does not destroy the image list it was given, so the page does.
CPageCustDetail::~CPageCustDetail()
{
    if (m_images)
        ::ImageList_Destroy(m_images);
}

BOOL CPageCustDetail::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The tree has to be attached first, because both calls below work through m_tree.
    m_tree.SubclassWindow(::GetDlgItem(m_hWnd, IDC_DETAIL_TREE));
    BuildImages();
    FillTree();
    return TRUE;
}

void CPageCustDetail::BuildImages()
{
    // Drawn check boxes and radio buttons, then the shell's folder icon for every group.
    m_images = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, kImageCount, 20);
    if (!m_images)
        return;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // This order makes the images 0 to 3, and kCheckOff, kCheckOn, kRadioOff and kRadioOn have to
    // agree with it.
    static constexpr UINT kFrames[4] = {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTONRADIO,
                                        DFCS_BUTTONRADIO | DFCS_CHECKED};
    // ImageList_AddMasked makes pixels of this colour transparent, so the area filled around the
    // box lets the tree's background through.
    constexpr COLORREF kMask = RGB(0x00, 0x80, 0x80);
    for (UINT frame : kFrames) {
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all{0, 0, 16, 16};
        HBRUSH mask = ::CreateSolidBrush(kMask);
        ::FillRect(dc, &all, mask);
        ::DeleteObject(mask);
        // The box is 13 by 13 pixels inside the 16 by 16 image.
        RECT box{2, 2, 15, 15};
        ::DrawFrameControl(dc, &box, DFC_BUTTON, frame | DFCS_FLAT);
        ::SelectObject(dc, old);
        ::ImageList_AddMasked(m_images, bitmap, kMask);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // SHGFI_USEFILEATTRIBUTES makes the shell answer from the attribute alone, so no folder of
    // that name has to exist.
    SHFILEINFOW info{};
    ::SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                     SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    // The fallback is a shared system icon that must not be destroyed, which is why the clean-up
    // below tests info.hIcon and not folder.
    HICON folder = info.hIcon ? info.hIcon : ::LoadIconW(nullptr, IDI_APPLICATION);
    // Fills the numbers from 4 up to 33 with the same icon, so that each image number used in the
    // table exists.
    while (::ImageList_GetImageCount(m_images) < kImageCount)
        ::ImageList_AddIcon(m_images, folder);
    if (info.hIcon)
        ::DestroyIcon(info.hIcon);
    TreeView_SetImageList(m_tree.m_hWnd, m_images, TVSIL_NORMAL);
}

void CPageCustDetail::FillTree()
{
    // Sized before the loop, as ShowValue already looks up m_items while the tree is being filled.
    m_items.assign(kEntryCount, nullptr);
    m_readValues.assign(kEntryCount, 0);
    // Slot n holds the item under which entries of level n go. A group puts itself in the next
    // slot, replacing the group before it.
    HTREEITEM parents[3] = {TVI_ROOT, nullptr, nullptr};
    std::vector<HTREEITEM> groups;
    std::vector<bool> collapsed;
    for (size_t n = 0; n < kEntryCount; ++n) {
        const Entry& e = kEntries[n];
        HTREEITEM parent = parents[e.level];
        int value = 0;
        if (e.owner)
            value = m_work.*e.owner;
        else if (e.key)
            value = ProfileInt(e.section, e.key, e.defaultValue);
        // The value is kept as read, not as shown. OnOK compares with it for kWriteChanged entries
        // and falls back on it for an owner's radio group without a choice.
        m_readValues[n] = value;
        if (e.kind == Kind::Check) {
            // For an inverted entry such as NewFolder a stored 0 shows a ticked box.
            bool on = (e.flags & kInverted) ? value == 0 : value != 0;
            int image = on ? kCheckOn : kCheckOff;
            m_items[n] = m_tree.InsertItem(e.text, image, image, parent);
            continue;
        }
        HTREEITEM item = m_tree.InsertItem(e.text, e.image, e.image, parent);
        m_items[n] = item;
        groups.push_back(item);
        collapsed.push_back((e.flags & kCollapsed) != 0);
        if (e.kind == Kind::Radio) {
            for (int c = 0; c < e.choiceCount; ++c)
                m_tree.InsertItem(e.choices[c], kRadioOff, kRadioOff, item);
            // Needs m_items[n] and the child items made just above. A position of -1 matches no
            // child and leaves all the choices off.
            ShowValue(n, PositionOf(e, value));
        } else if (e.level + 1 < 3) {
            parents[e.level + 1] = item;
        }
    }
    // A size counter of only the selected entries counts their contents as well.
    size_t counter = EntryOf(L"AddSubItem");
    // With TotalProgress 1 and AddSubItem 0 in the profile, the counter is shown at its second
    // choice. This changes the image alone; the profile gets the new value on OK.
    if (ShownValue(EntryOf(L"TotalProgress")) == 1 && ShownValue(counter) == 0)
        ShowValue(counter, 1);
    // Goes backwards, so nested groups are opened before the group that holds them. The index is
    // tested before it is lowered, so group 0 is still handled and the unsigned count ends there.
    for (size_t g = groups.size(); g-- > 0;)
        if (!collapsed[g])
            m_tree.Expand(groups[g], TVE_EXPAND);
    if (HTREEITEM first = m_tree.GetRootItem()) {
        m_tree.SelectItem(first);
        // Opening the groups can scroll the tree, so the first item is brought back into view.
        m_tree.EnsureVisible(first);
    }
}

// Compares the key alone and not its section, so a key looked up here must occur once in the
// table. When nothing matches, the result is kEntryCount, which ShownValue answers with -1 and
// ShowValue ignores.
size_t CPageCustDetail::EntryOf(LPCWSTR key) const
{
    for (size_t n = 0; n < kEntryCount; ++n)
        if (kEntries[n].key && lstrcmpW(kEntries[n].key, key) == 0)
            return n;
    return kEntryCount;
}

// Gives -1 for no item, so that ToggleItem and StateText treat it like an item without a state.
int CPageCustDetail::ImageOf(HTREEITEM item) const
{
    int image = -1, selected = -1;
    if (!item || !m_tree.GetItemImage(item, image, selected))
        return -1;
    return image;
}

void CPageCustDetail::SetImage(HTREEITEM item, int image)
{
    // The second number is the image for the selected item; setting both keeps the state visible
    // when the selection moves.
    m_tree.SetItemImage(item, image, image);
}

// For a radio group the result is the position of the choice, not the value it stands for, and -1
// when none is on. OnOK does the translation.
int CPageCustDetail::ShownValue(size_t entry) const
{
    if (entry >= kEntryCount)
        return -1;
    HTREEITEM item = m_items[entry];
    if (kEntries[entry].kind == Kind::Check)
        return ImageOf(item) == kCheckOn ? 1 : 0;
    int position = 0;
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child), ++position)
        if (ImageOf(child) == kRadioOn)
            return position;
    return -1;
}

// Takes a position for a radio group, as ShownValue returns it. Setting all the children in one
// pass leaves at most one of them on.
void CPageCustDetail::ShowValue(size_t entry, int value)
{
    if (entry >= kEntryCount)
        return;
    HTREEITEM item = m_items[entry];
    if (kEntries[entry].kind == Kind::Check) {
        SetImage(item, value ? kCheckOn : kCheckOff);
        return;
    }
    int position = 0;
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child), ++position)
        SetImage(child, position == value ? kRadioOn : kRadioOff);
}

// Flips a check box or moves a radio group's mark to the item. A choice that is already on, a
// heading and a null item change nothing and give FALSE, so a radio group cannot be emptied by
// clicking.
BOOL CPageCustDetail::ToggleItem(HTREEITEM item)
{
    const int image = ImageOf(item);
    if (image == kCheckOff || image == kCheckOn) {
        SetImage(item, image == kCheckOn ? kCheckOff : kCheckOn);
    } else if (image == kRadioOff) {
        for (HTREEITEM s = m_tree.GetChildItem(m_tree.GetParentItem(item)); s; s = m_tree.GetNextSiblingItem(s))
            if (ImageOf(s) == kRadioOn)
                SetImage(s, kRadioOff);
        SetImage(item, kRadioOn);
    } else {
        return FALSE;
    }
    // The copy counter and the total-size progress go together, whichever way the item
    // was toggled.
    const size_t counter = EntryOf(L"AddSubItem");
    // Both results are used as indexes into m_items without a test, so the two keys must stay in
    // the table.
    const size_t total = EntryOf(L"TotalProgress");
    // What the user just chose stays and the other setting gives way. Ticking the total while the
    // counter is at 0 moves the counter to 1; choosing counter 0 while the total is ticked clears
    // the total. ShowValue sets images directly, so neither change sets off another.
    if (item == m_items[total] && ShownValue(total) == 1 && ShownValue(counter) == 0)
        ShowValue(counter, 1);
    else if (m_tree.GetParentItem(item) == m_items[counter] && ShownValue(counter) == 0 && ShownValue(total) == 1)
        ShowValue(total, 0);
    return TRUE;
}

CString CPageCustDetail::StateText(HTREEITEM item) const
{
    switch (ImageOf(item)) {
    case kCheckOn:
        return L"有効 ";
    case kCheckOff:
        return L"無効 ";
    case kRadioOn:
        return L"選択 ";
    case kRadioOff:
        return L"非選択 ";
    // Headings have folder images and give an empty text, for which nothing is spoken.
    default:
        return CString();
    }
}

void CPageCustDetail::OnClickTree(NMHDR*, LRESULT* result)
{
    *result = 0;
    // Where the click was, not where the pointer has gone since.
    const DWORD clicked = ::GetMessagePos();
    // Screen coordinates are negative on a monitor left of or above the main one. The cast to
    // short keeps the sign: 0xFFF6 becomes -10 and not 65526.
    POINT at{static_cast<short>(LOWORD(clicked)), static_cast<short>(HIWORD(clicked))};
    ::ScreenToClient(m_tree.m_hWnd, &at);
    TVHITTESTINFO hit{};
    hit.pt = at;
    HTREEITEM item = TreeView_HitTest(m_tree.m_hWnd, &hit);
    // Clicks on the expand button, the indentation or the empty space beside the label must not
    // change a setting.
    if (item && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)))
        ToggleItem(item);
}

void CPageCustDetail::OnKeyDownTree(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey != VK_SPACE)
        return;
    // The result 1 set afterwards keeps the space out of the tree's search by typed characters, on
    // a heading too.
    ToggleItem(m_tree.GetSelectedItem());
    *result = 1;
}

void CPageCustDetail::OnSelChangedTree(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (theReadWare.GetActiveKind() == CReadWare::kNone)
        return;
    CString text = StateText(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
    // Cuts off what is still being spoken, so that moving quickly through the tree does not leave
    // the voice behind. This happens for a heading too, although no new text follows.
    if (CPcReader* reader = theReadWare.GetActive())
        reader->Stop();
    if (!text.IsEmpty())
        theReadWare.Speak(text);
}

// Turns the images back into stored values. Owner values go to m_work, the MDI flags are
// collected, and the rest is written to the profile at once.
void CPageCustDetail::OnOK()
{
    int mdi[5] = {};
    int mdiCount = 0;
    for (size_t n = 0; n < kEntryCount; ++n) {
        const Entry& e = kEntries[n];
        if (e.kind == Kind::Group)
            continue;
        int value = ShownValue(n);
        // Undoes the inversion made in FillTree: a ticked NewFolder is stored as 0.
        if (e.kind == Kind::Check && (e.flags & kInverted))
            value = !value;
        else if (e.kind == Kind::Radio && value >= 0)
            value = e.values[value];
        else if (e.kind == Kind::Radio && e.owner)
            // No choice on: an owner's value that none stands for goes back as it came
            // (a -1 would mean a choice of its own there).
            value = m_readValues[n];
        if (e.owner) {
            // Reaches m_work only; the base class's OnOK after the loop copies it to the record,
            // so that call must stay behind the loop.
            m_work.*e.owner = value;
            continue;
        }
        if (e.flags & kMdiCall) {
            // The position in mdi is the order of the flagged entries in the table, which both
            // uses below rely on.
            mdi[mdiCount++] = value;
            continue;
        }
        // An untouched value is not written, so a key that the profile lacks stays absent and its
        // default still applies.
        if ((e.flags & kWriteChanged) && value == m_readValues[n])
            continue;
        WriteProfileInt(e.section, e.key, value);
        // The running application keeps its own copy of this setting, which is updated here so
        // that the change counts at once and not just in the profile.
        if (lstrcmpW(e.key, L"ImeAutoDisable") == 0)
            if (auto* app = dynamic_cast<CKeltoApp*>(AfxGetApp()))
                app->m_imeAutoDisable = value;
    }
    CCustomizePage::OnOK();
    // The application object takes the five flags in table order. Where it is not a CKeltoApp the
    // flags go straight to the profile, with m moving on just for flagged entries, so that each
    // gets the value collected for it.
    if (auto* app = dynamic_cast<CKeltoApp*>(AfxGetApp()))
        app->SetToolMdiCall(mdi[0], mdi[1], mdi[2], mdi[3], mdi[4]);
    else
        for (size_t n = 0, m = 0; n < kEntryCount; ++n)
            if (kEntries[n].flags & kMdiCall)
                WriteProfileInt(kEntries[n].section, kEntries[n].key, mdi[m++]);
}

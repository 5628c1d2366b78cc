/*
 * Checks the main menu and accelerator resources, and the key labels written into the menu while
 * the program runs. The resource tests load the menu and the accelerator table directly and
 * compare them with fixed lists. The MenuFrame tests create a real frame with that menu, whose
 * update handlers call the key-text functions. Labels change only during such an update, so a test
 * first sets its bindings, then opens the popup or has its opening message sent, and reads the
 * texts last.
 */
#include "KeyAssign.h"

#include "CommandIds.h"
#include "CommandsTestSupport.h"
#include "MainMenuResource.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// The whole menu bar, one entry a line: depth, then P for a popup, - for a separator or the
// command id, then the text (a key label follows a tab).
constexpr wchar_t kExpectedMenu[] = LR"(0|P|ファイル(&F)
1|57601|開く(&O)	Ctrl+Enter
1|33031|フォルダを開く(&L)
1|33034|エクスプローラ(&E)
1|33035|コマンド プロンプト(&S)	F3
1|-|
1|33134|移動(&M)...
1|33135|複写(&C)...
1|32784|削除(&D)...
1|P|名前の変更(&R)
2|33136|名前の変更(&N)...
2|-|
2|33199|名前の置換(&Q)...
2|33198|名前の一括変換(&I)...
2|33156|大文字・小文字変換(&U)...
1|33036|プロパティ(&P)...
1|-|
1|33138|ファイル属性の変更(&A)...
1|33139|タイムスタンプの変更(&T)...
1|33187|ソートの書き込み(&W)...
1|-|
1|P|新規作成(&N)
2|33140|フォルダ(&D)...
2|33142|ファイル(&F)...
2|33436|ハードリンク(&H)...
1|33212|ショートカットの作成(&K)...
1|-|
1|33182|フォーマット(&F)...
1|33405|メディアの取り出し(&J)...
1|33173|ボリュームラベルの設定(&V)...
1|-|
1|P|ごみ箱(&G)
2|33246|ごみ箱を開く(&O)
2|33245|ごみ箱を空にする(&E)
2|33442|ドライブを選択して空にする(&S)...
1|-|
1|57616|最近開いたフォルダ
1|-|
1|57665|終了(&X)
0|P|編集(&E)
1|57635|切り取り(&T)
1|57634|コピー(&C)
1|57637|貼り付け(&P)
1|33179|ファイル情報をコピー(&F)
1|57638|ショートカットの貼り付け(&S)
1|-|
1|32798|ファイルをすべて選択(&A)
1|32797|オブジェクトをすべて選択(&O)
1|32799|選択の切替え(&R)
1|-|
1|33143|マスクで選択(&M)...
0|P|表示(&V)
1|P|ツール バー(&T)
2|59392|コマンド バー(&T)
2|33218|コマンド バーのカスタマイズ(&C)...
2|-|
2|33027|ドライブ バー(&D)
2|33184|ドライブ バー オプション(&O)...
2|-|
2|33091|ランチ バー 1(&L)
2|P|ランチ バー 1 のページ切り替え(P)
3|33095|ページ &1
3|33096|ページ &2
3|33097|ページ &3
3|33098|ページ &4
2|P|ランチ バー 1 のアイコンサイズ(&S)
3|33094|大(&L)
3|33093|中(&M)
3|33092|小(&S)
2|-|
2|33099|ランチ バー 2(&U)
2|P|ランチ バー 2 のページ切り替え(A)
3|33103|ページ &1
3|33104|ページ &2
3|33105|ページ &3
3|33106|ページ &4
2|P|ランチ バー 2 のアイコンサイズ(&I)
3|33102|大(&L)
3|33101|中(&M)
3|33100|小(&S)
2|-|
2|33395|ソート バー(&R)
1|59393|ステータス バー(&S)
1|-|
1|32778|フォルダ ツリー(&E)	F6
1|P|情報 ボックス(&F)
2|32777|情報 ボックスの表示(&F)
2|33213|キーガイダンスの表示(&K)
2|33423|ファイルマスクの表示(&A)
2|-|
2|33214|TAKMIRE風タイトル(&E)
1|-|
1|33354|Web ビューア(&W)	F12
1|-|
1|P|アイコン(&I)
2|32786|フォルダ ツリー(&T)
2|-|
2|32787|ファイル一覧(&F)
2|33415|大きいアイコン(&L)
1|-|
1|P|表示モード(&H)
2|33160|モード：&1	Shift+1
2|33161|モード：&2	Shift+2
2|33162|モード：&3	Shift+3
2|33163|モード：&4	Shift+4
2|33164|モード：&5	Shift+5
2|-|
2|33168|自動列モード(&A)	Shift+9
1|P|ファイルの日時(&D)
2|33149|作成日時(&C)
2|33150|更新日時(&M)
2|33151|最終アクセス日(&A)
2|-|
2|33159|日時モードの変更(&D)	F9
1|-|
1|32783|オブジェクトのソート(&O)...
1|32789|マスクの設定(&Y)...
1|-|
1|33378|サブフォルダのサイズ(&U)
1|-|
1|32779|最新の情報に更新(&R)	F5
0|P|移動(&G)
1|33112|前に戻る(&B)	Alt+←
1|33122|次に進む(&F)	Alt+→
1|33425|最近開いたフォルダ(&R)
1|-|
1|32773|一つ上のフォルダへ(&U)	Back
1|32790|ルート フォルダへ(&O)	\
1|-|
1|P|システム フォルダへ(&S)
2|33420|マイ コンピュータ(&C)
2|33419|マイ ネットワーク(&N)
2|-|
2|33372|マイ ドキュメント(&M)
2|33398|マイ ピクチャ(&P)
2|33404|マイ ビデオ(&V)
2|33403|マイ ミュージック(&K)
2|-|
2|33370|デスクトップ(&D)
2|33375|お気に入り(&F)
2|P|パブリック フォルダ(&O)
3|33411|共有ドキュメント(&D)
3|33431|共有ピクチャ(&P)
3|33432|共有ビデオ(&V)
3|33433|共有ミュージック(&K)
3|33444|パブリックのダウンロード(&O)
3|-|
3|33413|共通デスクトップ(&T)
3|33412|共通スタート メニュー(&S)
2|-|
2|33396|スタート メニュー(&A)
2|33397|スタートアップ(&U)
2|33401|プログラム(&G)
2|P|アプリケーション データ(&I)
3|33424|ローカル(&L)
3|33430|ローミング(&R)
2|-|
2|33399|最近使ったファイル(&R)
2|33400|送る(&E)
2|-|
2|33373|Windows(&W)
2|33374|システム(&S)
2|33371|テンポラリ(&T)
2|33402|Program Files(&L)
1|33409|システム フォルダの選択(&Y)...
1|-|
1|32788|ドライブの変更(&L)...
1|33137|フォルダの変更(&H)...
1|-|
1|33386|イニシャル サーチ(&I)
1|33171|ジャンプ(&J)...
1|33172|巡回(&N)	/
1|-|
1|33169|ツリー表示(&T)...
0|P|ツール(&T)
1|33197|ファイルの検索(&F)...
1|33249|ファイルやフォルダの検索(&S)
1|-|
1|33152|圧縮(&P)...
1|33153|解凍(&U)...
1|33154|圧縮移動(&M)...
1|33205|自己解凍書庫の作成(&X)...
1|33185|圧縮書庫ツールで開く(&A)
1|-|
1|33449|Base64 / Uuencode のエンコード(&Z)...
1|33232|Base64 / Uuencode のデコード(&Y)
1|-|
1|33202|ファイルの分割(&I)...
1|33203|ファイルの連結(&T)...
1|33206|ミラーコピー(&O)...
1|-|
1|33145|テキスト エディターで開く(&E)
1|33146|バイナリ エディターで開く(&B)
1|-|
1|33111|テキスト ビューア(&V)
1|33233|画像 ビューア(&G)
1|-|
1|33180|プログラムの実行(&R)...
1|33181|コマンドの実行(&Q)...
1|-|
1|33157|クイック ランチャー &1...	F7
1|33158|クイック ランチャー &2...	F8
1|-|
1|33204|ネットワーク コンピュータ(&N)...
1|33418|近くのコンピュータ(&H)...
1|-|
1|33192|ネットワーク ドライブの割り当て(&C)...
1|33193|ネットワーク ドライブの切断(&D)...
1|33247|ネットワーク ドライブの接続と切断(&W)...
0|P|オプション(&O)
1|32800|カスタマイズ(&C)...	F10
1|-|
1|33231|キーのカスタマイズ(&K)
1|33414|クイック アクセス(&Q)...
1|-|
1|33407|画像 ビューア(&G)...
1|-|
1|33177|マクロ(&M)...	F2
1|33183|拡張子の関連付け(&R)...	F4
1|33144|特殊属性ファイルの表示(&D)...
1|-|
1|33385|レジストリ ファイルの書き出し(&E)...
0|P|ウィンドウ(&W)
1|57648|新しい Kelto2008 を開く(&N)
1|33190|すべて閉じる(&C)
1|33191|すべて最小化(&I)
1|-|
1|33194|ウィンドウ サイズの復元(&O)
1|33195|ウィンドウ サイズの記憶(&M)
1|-|
1|33377|透過表示(&T)	F11
1|33376|常に手前に表示(&A)
0|P|ヘルプ(&H)
1|57667|ヘルプ(&H)	F1
1|33429|オンライン ヘルプ(&O)
1|-|
1|33186|オンライン サポート(&S)
1|33353|最新版のダウンロード(&D)
1|-|
1|57664|バージョン情報(&A)...)";

// Walks the menu depth first and writes a popup's own line before those of its items, in the
// format of kExpectedMenu. The stream and the counter are passed down by reference, so the nested
// calls continue one listing.
void ListMenu(HMENU menu, int depth, std::wostringstream& out, int& entries)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = L"";
        MENUITEMINFOW info{};
        // The structure is built anew for each item because GetMenuItemInfoW replaces cch with the
        // length of the text it found.
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 128;
        // A failed ASSERT leaves only this level of the recursion; the levels above carry on with
        // their next item.
        ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
        ++entries;
        // The line break goes in front of every entry but the first, so the listing has no empty
        // line at its end, like the expected text.
        if (entries > 1)
            out << L"\n";
        if (info.hSubMenu) {
            out << depth << L"|P|" << text;
            ListMenu(info.hSubMenu, depth + 1, out, entries);
        } else if (info.fType & MFT_SEPARATOR) {
            out << depth << L"|-|";
        } else {
            out << depth << L"|" << info.wID << L"|" << text;
        }
    }
}

// Compares only the start of the text, because the bar's texts go on with their access key: "ファイル"
// finds "ファイル(&F)". The first match wins, and without one the result is nullptr.
HMENU PopupNamed(HMENU bar, LPCWSTR prefix)
{
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        wchar_t text[128] = L"";
        GetMenuStringW(bar, i, text, 128, MF_BYPOSITION);
        if (wcsncmp(text, prefix, wcslen(prefix)) == 0)
            return GetSubMenu(bar, i);
    }
    return nullptr;
}

// An id that is not in the menu gives an empty string, and a text of more than 127 characters is
// cut.
std::wstring ItemText(HMENU menu, UINT id)
{
    wchar_t text[128] = L"";
    GetMenuStringW(menu, id, text, 128, MF_BYCOMMAND);
    return text;
}

TEST(MainMenu, HasEveryPopupAndItemWithItsText)
{
    HMENU bar = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 8);
    std::wostringstream listing;
    int entries = 0;
    ListMenu(bar, 0, listing, entries);
    // Counts popups, separators and commands at all depths, not just the bar.
    EXPECT_EQ(entries, 240);
    // Line by line, so that a difference names its entry.
    std::wistringstream expected(kExpectedMenu), actual(listing.str());
    std::wstring want, got;
    int line = 0;
    while (std::getline(expected, want)) {
        ++line;
        ASSERT_TRUE(std::getline(actual, got)) << "missing from line " << line;
        EXPECT_EQ(got, want) << "line " << line;
    }
    // The loop above reads only as many lines as are expected, so anything left over is an entry
    // too many.
    EXPECT_FALSE(std::getline(actual, got)) << "extra entries";
    // A menu that is attached to no window is not freed by the system along with one.
    DestroyMenu(bar);
}

TEST(MainMenu, AcceleratorsCarryTheFrameKeys)
{
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    ACCEL keys[32];
    int count = CopyAcceleratorTableW(table, keys, 32);
    // The checks below name 8 Shift keys and 8 others, 16 different entries, so with this count
    // they cover the whole table.
    ASSERT_EQ(count, 16);
    auto has = [&](BYTE flags, WORD key, WORD id) {
        for (int i = 0; i < count; ++i) {
            // FNOINVERT has no influence on which keys match, so it is masked out. The remaining
            // flags must be equal: an entry with an additional Shift or Alt does not pass.
            if ((keys[i].fVirt & ~FNOINVERT) == (flags | FVIRTKEY) && keys[i].key == key && keys[i].cmd == id)
                return true;
        }
        return false;
    };
    // Runs from Shift+F1 with 33041 to Shift+F8 with 33048.
    for (WORD n = 0; n < 8; ++n)
        EXPECT_TRUE(has(FSHIFT, static_cast<WORD>(VK_F1 + n), static_cast<WORD>(33041 + n))) << n;
    EXPECT_TRUE(has(FCONTROL, VK_INSERT, 57634));
    EXPECT_TRUE(has(FSHIFT, VK_DELETE, 57635));
    EXPECT_TRUE(has(FSHIFT, VK_INSERT, 57637));
    EXPECT_TRUE(has(FALT, VK_RETURN, 33036));
    EXPECT_TRUE(has(0, VK_F12, 33354));
    EXPECT_TRUE(has(FALT, VK_LEFT, 33112));
    EXPECT_TRUE(has(FALT, VK_RIGHT, 33122));
    EXPECT_TRUE(has(0, VK_F10, 32800));
    DestroyAcceleratorTable(table);
}

// A frame with the main menu whose update handlers run the key-text step for every item.
class CMenuTestFrame : public CFrameWnd {
public:
    void OnUpdateAny(CCmdUI* ui)
    {
        // MFC greys an item whose command has no handler unless its update handler calls Enable,
        // and this frame has only update handlers for these commands.
        ui->Enable(TRUE);
        SetMenuKeyText(ui, m_keys);
    }
    void OnUpdateFixed(CCmdUI* ui) { SetMenuAccelText(ui, FALSE, FALSE, m_fixedLetter); }
    void OnUpdateRecent(CCmdUI* ui) { m_recent.UpdateMenu(ui); }
    CKeyAssign m_keys;
    CRecentFileList m_recent{ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 4};
    WCHAR m_fixedLetter = 0;
    DECLARE_MESSAGE_MAP()
};
// The range at the end also covers the two single ids. MFC takes the first entry that matches, so
// the single ones have to stand before it.
BEGIN_MESSAGE_MAP(CMenuTestFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_GO_PATROL, &CMenuTestFrame::OnUpdateFixed)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CMenuTestFrame::OnUpdateRecent)
    ON_UPDATE_COMMAND_UI_RANGE(0x8000, 0xEFFF, &CMenuTestFrame::OnUpdateAny)
END_MESSAGE_MAP()

struct MenuFrame : ::testing::Test {
    void SetUp() override
    {
        frame = new CMenuTestFrame;
        frame->m_keys.SetDefaults();
        // The last argument names the menu resource, so the frame loads the menu and owns it; bar
        // needs no DestroyMenu.
        ASSERT_TRUE(frame->Create(nullptr, L"Kelto2008", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 420), nullptr,
                                  MAKEINTRESOURCEW(IDR_MAINFRAME)));
        bar = GetMenu(frame->GetSafeHwnd());
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override
    {
        // The window is missing when Create failed in SetUp. Otherwise destroying it also deletes
        // the frame object, so the pointer must not be used afterwards.
        if (IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
    }
    HMENU Open(LPCWSTR name)
    {
        HMENU popup = PopupNamed(bar, name);
        // Windows sends this message just before it shows a popup, and MFC answers by running the
        // update handlers for the popup's items. SendMessage returns when they are done, so the
        // texts can be read at once without a visible menu.
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        return popup;
    }
    CMenuTestFrame* frame = nullptr;
    HMENU bar = nullptr;
};

TEST_F(MenuFrame, AnUpdateWritesTheAssignedKeyAfterATab)
{
    tagCommandEntry* online = FindCommandEntry(33186);
    frame->m_keys.SetBinding(3, 1, online);  // Ctrl+Shift+B
    tagCommandEntry* tree = FindCommandEntry(ID_VIEW_FOLDER_TREE);
    frame->m_keys.SetBinding(1, 19, tree);   // Shift+T on an item labelled F6
    frame->m_keys.SetBinding(2, 3, FindCommandEntry(ID_FILE_DELETE));  // Ctrl+D besides plain D

    // Opened only after the bindings are set, since the labels are written at this moment.
    HMENU file = Open(L"ファイル");
    struct Case {
        HMENU menu;
        UINT id;
        LPCWSTR text;
    };
    HMENU help = Open(L"ヘルプ");
    HMENU view = Open(L"表示");
    HMENU go = Open(L"移動");
    // Delete shows D although Ctrl+D is bound too, because the plain table is searched first. A
    // letter key takes the place of a fixed label, as Shift+T does for F6 on the folder tree,
    // while items without a letter key keep their text as it is.
    const Case cases[] = {
        {file, ID_FILE_DELETE, L"削除(&D)...\tD"},
        {file, ID_FILE_MOVE, L"移動(&M)...\tM"},
        {file, ID_FILE_COMMAND_PROMPT, L"コマンド プロンプト(&S)\tF3"},  // no letter key: label kept
        {file, ID_FILE_OPEN_FOLDER, L"フォルダを開く(&L)"},
        {file, ID_FILE_EXPLORER, L"エクスプローラ(&E)"},
        {help, ID_HELP_ONLINE_SUPPORT, L"オンライン サポート(&S)\tShift+Ctrl+B"},
        {help, ID_HELP_FINDER, L"ヘルプ(&H)\tF1"},
        {view, ID_VIEW_FOLDER_TREE, L"フォルダ ツリー(&E)\tShift+T"},
        {view, ID_VIEW_REFRESH, L"最新の情報に更新(&R)\tF5"},
        {go, ID_GO_RECENT_FOLDERS, L"最近開いたフォルダ(&R)\tCtrl+H"},
        {go, ID_GO_PATROL, L"巡回(&N)"},  // letter 0 cuts the old key part off
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemText(c.menu, c.id), c.text) << c.id;

    // A later update replaces the key part instead of adding another.
    frame->m_keys.SetBinding(1, 19, nullptr);
    // The tree command moves from Shift+T to plain E, slot 4 of table 0, so the old label has to
    // disappear completely.
    frame->m_keys.SetBinding(0, 4, tree);
    frame->m_fixedLetter = L'P';
    // The second opening runs the handlers again. The popup handles stay the same, so view and go
    // are still good for reading.
    Open(L"表示");
    Open(L"移動");
    EXPECT_EQ(ItemText(view, ID_VIEW_FOLDER_TREE), L"フォルダ ツリー(&E)\tE");
    EXPECT_EQ(ItemText(go, ID_GO_PATROL), L"巡回(&N)\tP");
}

TEST_F(MenuFrame, LongTextsKeepTheirTail)
{
    HMENU file = PopupNamed(bar, L"ファイル");
    // With its ending the text has 90 + 4 + 1 + 3 = 98 characters. A key-text step that worked
    // with too small a buffer would lose the access key behind the long part.
    std::wstring longText(90, L'長');
    longText += L"(&Z)\told";
    // The item keeps its id, so the update handler still finds it and swaps "old" for the default
    // key M.
    ModifyMenuW(file, ID_FILE_MOVE, MF_BYCOMMAND | MF_STRING, ID_FILE_MOVE, longText.c_str());
    Open(L"ファイル");
    wchar_t text[200] = L"";
    GetMenuStringW(file, ID_FILE_MOVE, text, 200, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(text), std::wstring(90, L'長') + L"(&Z)\tM");
}

TEST_F(MenuFrame, RecentSlotListsUpToFourFolders)
{
    HMENU file = Open(L"ファイル");
    // With an empty list the slot stays in the menu as a grey item.
    EXPECT_EQ(GetMenuState(file, ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    // The newest folder goes to the front and only four are kept, so the fifth pushes C:\one out:
    // five comes first and two last.
    for (LPCWSTR folder : {L"C:\\one", L"C:\\two", L"C:\\three", L"C:\\four", L"C:\\five"})
        frame->m_recent.Add(folder);
    Open(L"ファイル");
    std::vector<std::wstring> shown;
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id) {
        // GetMenuState returns -1 for an id that is not in the menu, so only items that really
        // exist are collected.
        if (GetMenuState(file, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
            shown.push_back(ItemText(file, id));
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NE(shown[0].find(L"five"), std::wstring::npos);
    EXPECT_NE(shown[3].find(L"two"), std::wstring::npos);
    // The exit item still follows the list.
    int count = GetMenuItemCount(file);
    EXPECT_EQ(GetMenuItemID(file, count - 1), static_cast<UINT>(ID_APP_EXIT));
}

// Shows the frame with its File popup open; KELTO_MENU_SHOT_MS keeps it open for a screenshot.
TEST_F(MenuFrame, FilePopupOpensWithItsKeys)
{
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->SetForegroundWindow();
    char hold[16] = "";
    // The function returns 0 when the variable is not set, and the popup then stays open for 200
    // ms.
    DWORD holdMs = GetEnvironmentVariableA("KELTO_MENU_SHOT_MS", hold, sizeof(hold)) ? atoi(hold) : 200;
    // The timer callback is a lambda without captures, so it can reach these two only as statics.
    static DWORD s_hold;
    static bool s_sawPopup;
    s_hold = holdMs;
    s_sawPopup = false;
    // TrackPopupMenu does not return until the menu is closed, so the timer has to be set before
    // it. The callback then runs inside the menu's own message loop, looks for a window of the
    // system's menu class #32768 and ends the menu. Without it the test would wait for someone to
    // close the popup.
    SetTimer(frame->GetSafeHwnd(), 1, s_hold, [](HWND window, UINT, UINT_PTR id, DWORD) {
        KillTimer(window, id);
        s_sawPopup = FindWindowW(L"#32768", nullptr) != nullptr;
        EndMenu();
    });
    RECT item{};
    // The rectangle is in screen coordinates, which is also what TrackPopupMenu takes, so the
    // popup opens right below the first entry of the bar.
    GetMenuItemRect(frame->GetSafeHwnd(), bar, 0, &item);
    HMENU file = PopupNamed(bar, L"ファイル");
    // Showing the popup makes Windows send the opening message to the frame itself, so the key
    // labels are written here without a call of Open.
    TrackPopupMenu(file, TPM_LEFTALIGN | TPM_TOPALIGN, item.left, item.bottom, 0, frame->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(s_sawPopup);
    EXPECT_EQ(ItemText(file, ID_FILE_DELETE), L"削除(&D)...\tD");
}

}  // namespace

/*
 * Moves the colour table between memory and the profile, and translates between two orders of the
 * same colours. Slot order indexes kSlotKeys and the table itself, while design order indexes
 * kDesign, kSchemes and the arrays handed to callers. GetColorTableEntries goes from slots to
 * design positions and UpdateColorTable goes back, both through kDesign. MatchColorScheme compares
 * design-order colours directly with the schemes. The lookup functions accept any index and answer
 * null, 0 or -1 outside their range.
 */
#include "ColorTableStore.h"

#include <algorithm>

namespace {

constexpr wchar_t kColorSection[] = L"Color";

// Indexed by slot, in step with kDefaultColorTable. Moving a line here would make values already
// stored under a key load into another slot.
constexpr LPCWSTR kSlotKeys[kColorTableSlots] = {
    L"BackGndColor",
    L"DirectoryColor",
    L"ArchiveFileColor",
    L"HiddenFileColor",
    L"SystemFileColor",
    L"ReadOnlyFileColor",
    L"ReparsePointColor",
    L"EncryptedDirColor",
    L"EncryptedFileColor",
    L"CompressedFolderColor",
    L"CompressedROnlyColor",
    L"CompressedHiddenColor",
    L"CompressedFileColor",
    L"TreeTextColor",
    L"TreeBackColor",
    L"TreeLineColor",
    L"FileInfoBackColor",
    L"FileInfoTitleColor",
    L"FileInfoItemColor",
    L"FileInfoDataColor",
    L"FileInfoTimeColor",
    L"FileInfoVersionColor",
    L"FunctionColor",
    L"FunctionTitleColor",
    L"FunctionTitleBkColor",
    L"PopupWindowTextColor",
    L"PopupWindowBackColor",
    L"PopupWindowSelTextColor",
    L"PopupWindowSelBackColor",
    L"KzqTreeLineColor",
    L"KzqTreeBoxColor",
    L"FrameColor",
};

struct DesignEntry {
    int slot;
    LPCWSTR name;
};

// Position in this array is the design position, and kSchemes follows the same order, so an entry
// moved here must move in every scheme too. Slot 15 (TreeLineColor) has no entry. The order is not
// that of the slots: position 0 is slot 1, position 9 is slot 12 and position 11 is slot 10.
constexpr DesignEntry kDesign[kColorDesignEntries] = {
    {1, L"ファイル フォルダ"},
    {2, L"一般のファイル"},
    {3, L"隠しファイル"},
    {4, L"システムファイル"},
    {5, L"書き込み禁止ファイル"},
    {6, L"リパース ポイント"},
    {7, L"暗号化 フォルダ"},
    {8, L"暗号化 ファイル"},
    {9, L"圧縮属性(フォルダ)"},
    {12, L"圧縮属性(一般のファイル)"},
    {11, L"圧縮属性(隠しファイル)"},
    {10, L"圧縮属性(書き込み禁止)"},
    {22, L"ファンクション"},
    {23, L"ファンクション タイトル文字色"},
    {24, L"ファンクション タイトル背景色"},
    {17, L"インフォメーション タイトル"},
    {18, L"インフォメーション 項目"},
    {19, L"インフォメーション データ"},
    {20, L"インフォメーション 時間"},
    {21, L"バージョン"},
    {31, L"フレーム"},
    {0, L"ファイル一覧：背景色"},
    {16, L"情報ボックス：背景色"},
    {25, L"その他のウィンドウ：文字色"},
    {26, L"その他のウィンドウ：背景色"},
    {27, L"その他のウィンドウ：選択文字"},
    {28, L"その他のウィンドウ：選択背景"},
    {29, L"KeltoTree：罫線"},
    {30, L"KeltoTree：ボタン色"},
    {13, L"ツリー ビュー：文字色"},
    {14, L"ツリー ビュー：背景色"},
};

constexpr LPCWSTR kSchemeNames[kColorSchemeCount] = {L"Classic", L"Windows White", L"Windows Sliver",
                                                     L"Something New", L"Classic Paper"};

// Values are COLORREFs, 0x00BBGGRR, so blue is the high byte. Position 21 is slot 0, the file
// list's background: Classic has 0x400000 there, a dark blue, and Windows White 0xFFFFFF.
constexpr COLORREF kSchemes[kColorSchemeCount][kColorDesignEntries] = {
    {0xFFFF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FF00, 0xFFFF00, 0xE0E000, 0xA0D8A0, 0x808080, 0xC0C0C0, 0xC0C0C0,
     0x008080, 0xFFFFFF, 0xFFFFFF, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFFFFFF, 0x00FF00, 0x808080, 0xFFFF00, 0x400000,
     0x400000, 0xFFFFFF, 0x400000, 0x400000, 0x00FFFF, 0x808080, 0xFFFFFF, 0xFFFFFF, 0x400000},
    {0x000000, 0x000000, 0x808080, 0x000000, 0xA8A8FF, 0x000000, 0x000000, 0x808080, 0xFF0000, 0xFF0000, 0xFFC0C0,
     0x808080, 0x004080, 0xFF0000, 0x00FF00, 0x00003C, 0x00003C, 0x00001E, 0x000000, 0xFF0000, 0x000000, 0xFFFFFF,
     0xFFFFFF, 0x00003C, 0xFFFFFF, 0xFFFFFF, 0xC56A31, 0x000000, 0x000000, 0x000000, 0xFFFFFF},
    {0x823C64, 0x000000, 0xB47800, 0x733CB4, 0x46A000, 0x823C64, 0x000000, 0xB47800, 0x8C8080, 0x8C8080, 0x8C8080,
     0x00AAAA, 0x0A0000, 0xFFFFFF, 0x000000, 0x000000, 0x827878, 0x000000, 0x9B5D00, 0xBE9B79, 0x504646, 0xFAF5F5,
     0xD7CDCD, 0x000000, 0xD7CDCD, 0x00001E, 0x807F7E, 0x323232, 0x000000, 0x000000, 0xD7CDCD},
    {0x000000, 0x000000, 0x808080, 0x000000, 0xA8A8FF, 0x000000, 0x000000, 0x808080, 0xFF0000, 0xFF0000, 0xFFC0C0,
     0x808080, 0x004080, 0xFF0000, 0x00FF00, 0xFF0000, 0x004000, 0x000000, 0x008000, 0xFF00FF, 0x008000, 0xFFFFFF,
     0xEFEFEF, 0x00003C, 0xFFFFFF, 0xFFFFFF, 0xC56A31, 0x000000, 0x000000, 0x000000, 0xFFFFFF},
    {0x825A14, 0x000014, 0xB47800, 0x3C3CB4, 0x467300, 0x825A14, 0x000014, 0xB47800, 0x808080, 0x808080, 0x808080,
     0x808080, 0x000000, 0xC8E1F5, 0x32326E, 0x00003C, 0x00003C, 0x00001E, 0x509628, 0x7878A0, 0x464664, 0xC8E6F5,
     0xAFCDE1, 0x00003C, 0xAFCDE1, 0x00001E, 0x807F7E, 0x323250, 0x000000, 0x00001E, 0xAFCDE1},
};

}  // namespace

LPCWSTR GetColorSlotKey(int slot)
{
    return slot >= 0 && slot < kColorTableSlots ? kSlotKeys[slot] : nullptr;
}

COLORREF GetColorSlotDefault(int slot)
{
    return slot >= 0 && slot < kColorTableSlots ? kDefaultColorTable.colors[slot] : 0;
}

int GetColorDesignSlot(int position)
{
    return position >= 0 && position < kColorDesignEntries ? kDesign[position].slot : -1;
}

LPCWSTR GetColorDesignName(int position)
{
    return position >= 0 && position < kColorDesignEntries ? kDesign[position].name : nullptr;
}

LPCWSTR GetColorSchemeName(int scheme)
{
    return scheme >= 0 && scheme < kColorSchemeCount ? kSchemeNames[scheme] : nullptr;
}

const COLORREF* GetColorSchemeColors(int scheme)
{
    return scheme >= 0 && scheme < kColorSchemeCount ? kSchemes[scheme] : nullptr;
}

// Without an application object every slot still gets its default, so a table passed in is always
// filled completely.
void LoadColorTable(ColorTable* table)
{
    if (!table)
        return;
    CWinApp* app = AfxGetApp();
    for (int slot = 0; slot < kColorTableSlots; ++slot) {
        COLORREF value = kDefaultColorTable.colors[slot];
        if (app)
            value = app->GetProfileInt(kColorSection, kSlotKeys[slot], static_cast<int>(value));
        table->colors[slot] = value;
    }
}

void SaveColorTable(const ColorTable* table)
{
    CWinApp* app = AfxGetApp();
    if (!table || !app)
        return;
    for (int slot = 0; slot < kColorTableSlots; ++slot)
        app->WriteProfileInt(kColorSection, kSlotKeys[slot], static_cast<int>(table->colors[slot]));
}

// Adds to whatever the arrays already hold. A colour and its name share an index only if both
// arrays had the same length before the call.
void GetColorTableEntries(const ColorTable* table, CArray<COLORREF, COLORREF>& colors, CStringArray& names)
{
    if (!table)
        return;
    for (const DesignEntry& entry : kDesign) {
        colors.Add(table->colors[entry.slot]);
        names.Add(entry.name);
    }
}

// Position i of the array goes to slot kDesign[i].slot, so slot 15 keeps its value. Entries past
// the 31st are ignored. Nothing is written to the profile when every colour was already equal, but
// one difference writes all 32 slots.
BOOL UpdateColorTable(ColorTable* table, const CArray<COLORREF, COLORREF>& colors)
{
    if (!table)
        return FALSE;
    INT_PTR count = std::min<INT_PTR>(colors.GetSize(), kColorDesignEntries);
    bool changed = false;
    for (INT_PTR i = 0; i < count; ++i) {
        COLORREF& slot = table->colors[kDesign[i].slot];
        if (slot != colors[i]) {
            slot = colors[i];
            changed = true;
        }
    }
    if (!changed)
        return FALSE;
    SaveColorTable(table);
    return TRUE;
}

// Compares only the first n colours, so a short array can fit several schemes and the lowest index
// wins. Windows White (1) and Something New (3) agree in their first 15 colours and differ at
// position 15: 15 colours of scheme 3 answer 1, 16 answer 3. An empty array matches scheme 0, even
// with a null pointer.
int MatchColorScheme(const COLORREF* colors, INT_PTR count)
{
    INT_PTR n = std::clamp<INT_PTR>(count, 0, kColorDesignEntries);
    if (!colors && n > 0)
        return -1;
    for (int scheme = 0; scheme < kColorSchemeCount; ++scheme) {
        if (std::equal(colors, colors + n, kSchemes[scheme]))
            return scheme;
    }
    return -1;
}

int MatchColorScheme(const CArray<COLORREF, COLORREF>& colors)
{
    return MatchColorScheme(colors.GetData(), colors.GetSize());
}

/*
 * Turns list files, keys and edited fields into values a window can act on, without touching a
 * window, a file or a setting. A slot's index ties the parts together: it is the line number in
 * the file, the number the label functions turn into text, and the number the key functions
 * return, so labels and keys must change together. The key functions answer with an action and,
 * for some keys, a slot; the caller moves its cursor and then runs ClampPopupCursor. Nothing is
 * kept between calls, the tables being constant.
 */
#include "PopupListText.h"

#include "MacroExpansion.h"

#include <cwctype>

namespace {

// Counts the content alone; PopupRowText adds the label and the separator on top.
constexpr std::size_t kPopupRowColumns = 256;

// The order here is the order on screen. The null entry holds the place of the one line that
// MacroHelpText swaps in or leaves out, so it must stay a single entry.
const wchar_t* const kMacroHelpLines[] = {
    L"$P ： カレントディレクトリのパスと置換します。",
    L"$p ： カレントディレクトリのパス(DOS ファイル名)と置換します。",
    L"$D ： カレントドライブと置換します。",
    L"$C ： カレントファイル（拡張子を含む）と置換します。",
    L"$c ： カレントファイル（拡張子を含む DOS ファイル名）と置換します。",
    L"$X ： カレントファイル（拡張子を含まない）と置換します。",
    L"$x ： カレントファイル（拡張子を含まない DOS ファイル名）と置換します。",
    L"$R ： マクロ実行時、パラメータの追加入力を行う。",
    L"$T ： タグファイル（拡張子を含む）と置換します。",
    L"$t ： タグファイル（拡張子を含まない）と置換します。",
    L"$U ： タグファイル（拡張子を含む DOS ファイル名）と置換します。",
    L"$u ： タグファイル（拡張子を含まない DOS ファイル名）と置換します。",
    L"$Q ： 『\"』(ダブルクォーテーション)と置換します。",
    L"$Z ： 『,』(カンマ)と置換します。",
    nullptr,  // the macro editor's $g line
    L"$G ： Konsit64.exeを起動します。",
    L"$M ： タグファイル（拡張子を含む DOS ファイル名）と置換し、それより",
    L"実行ごとのバッチファイル ~0~KZQ2k-*.BAT を作成し、このバッチファイルを実行します。",
    L"(* は実行ごとに変わる番号)",
    L"このマクロはバッチファイルを使用しますので DOS コマンド専用です。",
    L"バッチファイルは実行が終わると削除されます。",
    L"$m ： タグファイル（拡張子を含まない DOS ファイル名）と置換。動作は$Mと同じ。",
    L"$L ： $Mと同じ動作を、ロングファイル名で行います。",
    L"$l ： $mと同じ動作を、ロングファイル名で行います。",
    L"$k ： $M $m 実行時、一時停止しない。",
    L";  ： 複数のコマンドを指定する(マルチステートメント)場合、コマンドとコ",
    L"マンドの間に書きます。",
    L"$YY ： 年(西暦４桁)と置換します。",
    L"$Yy ： 年(西暦下２桁)と置換します。",
    L"$YG ： 年(年号H+２桁)と置換します。",
    L"$Yg ： 年(年号２桁)と置換します。",
    L"$YM ： 月と置換します。",
    L"$YD ： 日と置換します。",
    L"$Yh ： 時間と置換します。",
    L"$Ym ： 分と置換します。",
    L"$Ys ： 秒と置換します。",
    L"１つのマクロは、最大２５６バイトまでで、最大１００個まで定義できます。",
    L"マクロの中に、文字$を指定するときは、$$と指定して下さい。",
    L"マクロに指定する実行ファイル名は \"\" でくくって設定してください。",
    L"『\"』は実行ファイル名をくくる以外の場所では使用しないでください。『\"』",
    L"を使用する場合は $Q を使用してください。$P 等で置換したファイル名に",
    L"ロングファイルネームが含まれる場合、$Q を使用してファイル名をくくってください。",
};
constexpr wchar_t kKonsitHelpLine[] =
    L"$g ： KONSIT.EXEを起動します。（KONSIT.EXEを使うには、Kelto32に付属のものをコピーしてください。）";

struct JumpOptionRow {
    const wchar_t* label;
    const wchar_t* program;
    const wchar_t* option;
};
// The index is the number that JumpOptionIndexFor returns and that JumpOptionText and
// JumpOptionLabel take, so all three follow a change of order. Two rows share MIW.EXE, and a
// search by program finds the earlier one.
const JumpOptionRow kJumpOptions[kJumpOptionCount] = {
    {L"秀丸エディター(&H)", L"HIDEMARU.EXE", L"/J%L \"%F\""},
    {L"Dana(&D)", L"Dana.EXE", L"/J%L \"%F\""},
    {L"EmEditor(&E)", L"EMEDITOR.EXE", L"/l %L \"%F\""},
    {L"Wz Editor(&W)", L"WzEditor.exe", L"/J%L \"%F\""},
    {L"MIFES for Windows(&M)", L"MIW.EXE", L"\"%F+%L\""},
    {L"MIFES for Windows Ver.8.0(&I)", L"MIW.EXE", L"/+%L %F"},
};

bool PopupTextEqualsNoCase(const std::wstring& a, const wchar_t* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    // Both texts must end together; otherwise "Dana.EX" would pass for "Dana.EXE".
    return i == a.size() && !b[i];
}

std::wstring PopupNumber(int value, int width, wchar_t fill)
{
    std::wstring digits = std::to_wstring(value);
    // Only shorter numbers are filled: 7 at width 3 with '0' gives "007", while a number wider
    // than the field stays whole.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), fill);
    return digits;
}

std::wstring PopupLetterLabel(int letter)
{
    return std::wstring(L"  ") + static_cast<wchar_t>(L'A' + letter);
}

// The diamond letters with Ctrl: E up, X down, R a page up, C a page down.
PopupKey DiamondPopupKey(unsigned key, const PopupKeyState& state)
{
    // An empty result means kNothing, which lets the list's own key function go on and read the
    // same letter as a slot.
    if (!state.diamond || !state.ctrl)
        return {};
    switch (key) {
    case 'E': return {PopupKeyAction::kUp};
    case 'X': return {PopupKeyAction::kDown};
    case 'R': return {PopupKeyAction::kPageUp};
    case 'C': return {PopupKeyAction::kPageDown};
    default: return {};
    }
}

}  // namespace

std::vector<std::wstring> SplitListSlots(const std::wstring& text, std::size_t limit, std::size_t count)
{
    // With a fixed count all slots exist from the start, so a short text leaves the rest empty and
    // lines past the last slot are dropped. With count 0 the vector grows by one for each line
    // found.
    std::vector<std::wstring> slots(count);
    std::size_t start = 0;
    for (std::size_t i = 0; (count == 0 || i < count) && start < text.size(); ++i) {
        if (count == 0)
            slots.emplace_back();
        std::size_t end = text.find(L'\n', start);
        // Taken from the line's real end, before the CR and the limit shorten it, so the cut part
        // of a long line is skipped. "abcdef\nxy" with limit 3 gives "abc" and "xy".
        const std::size_t next = end == std::wstring::npos ? text.size() : end + 1;
        if (end == std::wstring::npos)
            end = text.size();
        // The CR goes before the limit is applied, so it never uses up a character of the slot.
        // The first test keeps an empty line from looking at the character before it.
        if (end > start && text[end - 1] == L'\r')
            --end;
        slots[i] = text.substr(start, std::min(end - start, limit));
        start = next;
    }
    return slots;
}

std::wstring JoinListSlots(const std::vector<std::wstring>& slots)
{
    std::wstring text;
    for (const std::wstring& slot : slots) {
        // A slot never holds a line break of its own: it would become two slots.
        for (wchar_t c : slot)
            text += (c == L'\r' || c == L'\n') ? L' ' : c;
        // Empty slots get their line end too; without it every later slot would move up one place
        // at the next load.
        text += L"\r\n";
    }
    return text;
}

std::wstring ExtentionRowLabel(int slot)
{
    return PopupNumber(slot + 1, 3, L'0');
}

std::wstring JumpFolderRowLabel(int slot)
{
    // Slots 0 to 8 are the function keys, 9 to 34 the letters, and the rest count from 1: slot 35
    // is " 01" and slot 99 is " 65". JumpFolderKey uses the same borders.
    if (slot < 9)
        return L"F" + PopupNumber(slot + 1, 2, L'0');
    if (slot < 35)
        return PopupLetterLabel(slot - 9);
    return L" " + PopupNumber(slot - 34, 2, L'0');
}

std::wstring OrgMacroRowLabel(int slot)
{
    if (slot < 26)
        return PopupLetterLabel(slot);
    // Counts from 0, unlike the jump list: slot 26 shows "  0", the slot that OrgMacroKey gives
    // for the 0 key.
    return PopupNumber(slot - 26, 3, L' ');
}

std::wstring PopupRowText(const std::wstring& label, const std::wstring& content)
{
    std::wstring row = label + L" : " + content;
    // A three-character label makes a row of 3 + 3 + 256 = 262 characters. Longer content is not
    // cut. The blanks matter to painting: drawn with an opaque background, they cover what the row
    // showed before.
    const std::size_t width = label.size() + 3 + kPopupRowColumns;
    if (row.size() < width)
        row.append(width - row.size(), L' ');
    return row;
}

// Takes a cursor and top that a key may have pushed out of range at either end. With 20 rows
// lastTop is 80: cursor 100 becomes 0 with top 0 when wrapping, else 99 with top 80; cursor -1
// becomes 99 with top 80, or 0 with top 0. The steps for top come after the cursor is settled at
// that end, and the last two limit a top that paging moved too far, such as 85 back to 80.
void ClampPopupCursor(int& cursor, int& top, int visibleRows, bool wrap)
{
    // A window too low for a whole row counts as one row, so that the cursor's row is still the
    // top one.
    const int visible = visibleRows < 1 ? 1 : visibleRows;
    const int lastTop = kPopupListSlots - visible < 0 ? 0 : kPopupListSlots - visible;
    if (cursor >= kPopupListSlots) {
        cursor = wrap ? 0 : kPopupListSlots - 1;
        top = wrap ? 0 : lastTop;
    }
    if (cursor >= top + visible)
        top = cursor - visible + 1;
    if (cursor < 0) {
        cursor = wrap ? kPopupListSlots - 1 : 0;
        top = wrap ? lastTop : 0;
    }
    if (top > cursor)
        top = cursor;
    if (top > lastTop)
        top = lastTop;
    if (top < 0)
        top = 0;
}

PopupKey CommonPopupKey(unsigned key, const PopupKeyState& state)
{
    switch (key) {
    case kPopupKeyEscape:
    case kPopupKeyBack: return {PopupKeyAction::kClose};
    case kPopupKeyUp: return {PopupKeyAction::kUp};
    case kPopupKeyDown: return {PopupKeyAction::kDown};
    case kPopupKeyPageUp:
    case kPopupKeyLeft: return {PopupKeyAction::kPageUp};
    case kPopupKeyPageDown:
    case kPopupKeyRight: return {PopupKeyAction::kPageDown};
    case kPopupKeyInsert: return {PopupKeyAction::kEdit};
    case kPopupKeyDelete: return {PopupKeyAction::kClear};
    // Reached only by keys without a fixed meaning, so the diamond letters cannot displace the
    // arrows or Insert and Delete.
    default: return DiamondPopupKey(key, state);
    }
}

PopupKey ExtentionKey(unsigned key, const PopupKeyState& state)
{
    // The upper bound is 'X', the highest diamond letter. Function keys and the number pad end
    // here.
    if (key < 8 || key > 88)
        return {};
    if (key == kPopupKeyReturn)
        return {PopupKeyAction::kEdit};
    return CommonPopupKey(key, state);
}

PopupKey JumpFolderKey(unsigned key, const PopupKeyState& state)
{
    if (key > kPopupKeyStoreFolder)
        return {};
    // Asked first, so with the diamond cursor on, Ctrl with E, X, R or C moves the cursor and does
    // not choose that letter's folder.
    PopupKey common = CommonPopupKey(key, state);
    if (common.action != PopupKeyAction::kNothing)
        return common;
    // Leaves slot at -1, so the choice falls on the row where the cursor already stands.
    if (key == kPopupKeyReturn)
        return {PopupKeyAction::kChoose};
    if (key >= kPopupKeyF1 && key < kPopupKeyF1 + 9)
        return {PopupKeyAction::kChoose, static_cast<int>(key - kPopupKeyF1)};
    // A is slot 9 and Z slot 34, after the nine function keys. Shift only takes the cursor there,
    // which lets the user reach a slot without jumping.
    if (key >= 'A' && key <= 'Z')
        return {state.shift ? PopupKeyAction::kMoveOnly : PopupKeyAction::kChoose, static_cast<int>(key - 'A') + 9};
    if (key >= '1' && key <= '9')
        return {PopupKeyAction::kChoose, static_cast<int>(key - '1') + 35};
    if (key >= kPopupKeyNumpad0 + 1 && key <= kPopupKeyNumpad0 + 9)
        return {PopupKeyAction::kChoose, static_cast<int>(key - kPopupKeyNumpad0 - 1) + 35};
    // The 0 key stands for ten: 1 to 9 give slots 35 to 43 and 0 gives 44, whose label is " 10".
    if (key == '0' || key == kPopupKeyNumpad0)
        return {PopupKeyAction::kChoose, 44};
    if (key == kPopupKeyTab)
        return {PopupKeyAction::kPickFromTree};
    if (key == kPopupKeyStoreFolder)
        return {PopupKeyAction::kStoreFolder};
    return {};
}

PopupKey OrgMacroKey(unsigned key, const PopupKeyState& state)
{
    if (key > 'Z')
        return {};
    PopupKey common = CommonPopupKey(key, state);
    if (common.action != PopupKeyAction::kNothing)
        return common;
    if (key == kPopupKeyReturn)
        return {PopupKeyAction::kChoose};
    if (key >= 'A' && key <= 'Z')
        return {PopupKeyAction::kChoose, static_cast<int>(key - 'A')};
    // Here 0 comes before 1: it gives slot 26, and 1 to 9 give 27 to 35. Slots from 36 on have no
    // key of their own and are reached with the cursor.
    if (key == '0')
        return {PopupKeyAction::kChoose, 26};
    if (key >= '1' && key <= '9')
        return {PopupKeyAction::kChoose, static_cast<int>(key - '1') + 27};
    return {};
}

void SplitRuleForEditor(const std::wstring& rule, std::wstring& patterns, std::wstring& command)
{
    // With one comma both searches find the same place. With more, the text between the first and
    // the last comma goes to neither field: "a,b,c" gives "a" and "c".
    const std::size_t first = rule.find(L',');
    const std::size_t last = rule.rfind(L',');
    patterns = first == std::wstring::npos ? std::wstring() : rule.substr(0, first);
    command = last == std::wstring::npos ? rule : rule.substr(last + 1);
}

bool SplitRuleLine(const std::wstring& line, std::wstring& patterns, std::wstring& command)
{
    const std::size_t comma = line.find(L',');
    // Leaves both outputs as they were, so a caller may use them only after true.
    if (comma == std::wstring::npos)
        return false;
    patterns = line.substr(0, comma);
    command = line.substr(comma + 1);
    return true;
}

bool SplitMacroLine(const std::wstring& line, std::wstring& title, std::wstring& command)
{
    // Shares the split at the first comma, so a command may hold commas of its own: "T,a,b" gives
    // "T" and "a,b". The clearing below is what it adds for a line without a comma.
    if (!SplitRuleLine(line, title, command)) {
        title.clear();
        command.clear();
        return false;
    }
    return true;
}

std::wstring MacroHelpText(bool withKonsitLine)
{
    std::wstring text;
    for (const wchar_t* line : kMacroHelpLines) {
        // The null entry is passed over entirely, so no blank line marks where it was.
        if (!line && !withKonsitLine)
            continue;
        text += line ? line : kKonsitHelpLine;
        text += L"\r\n";
    }
    return text;
}

int JumpOptionIndexFor(const std::wstring& editorPath)
{
    const std::size_t separator = editorPath.find_last_of(L"\\/");
    // A text without a separator gets 0 with no comparison made.
    if (separator == std::wstring::npos)
        return 0;
    const std::wstring name = editorPath.substr(separator + 1);
    for (int i = 0; i < kJumpOptionCount; ++i)
        if (PopupTextEqualsNoCase(name, kJumpOptions[i].program))
            return i;
    return 0;
}

const wchar_t* JumpOptionText(int index)
{
    // An index out of range gives an empty text, never null, so the result can be used as a string
    // at once.
    return index >= 0 && index < kJumpOptionCount ? kJumpOptions[index].option : L"";
}

const wchar_t* JumpOptionLabel(int index)
{
    return index >= 0 && index < kJumpOptionCount ? kJumpOptions[index].label : L"";
}

namespace {

std::wstring FieldsRefusal(const std::wstring& first, const std::wstring& command, std::size_t lineLimit,
                           const wchar_t* tooLongToRun, const wchar_t* tooLongLine)
{
    // Built exactly as the editors' fields are stored and then split again at its first comma. A
    // comma in the first field therefore counts towards the command: "a,b" with "cmd" is tested as
    // "b,cmd".
    const std::wstring line = first + L"," + command;
    // The rule lookup and the macro list hand the runner what follows the line's first comma.
    if (IsMacroCommandCut(line.substr(line.find(L',') + 1)))
        return tooLongToRun;
    if (line.size() > lineLimit)
        return tooLongLine;
    return {};
}

}  // namespace

std::wstring RuleFieldsRefusal(const std::wstring& patterns, const std::wstring& command)
{
    // The limit of 259 characters includes the joining comma, hence the 258 in the message for
    // both fields together.
    return FieldsRefusal(patterns, command, kRuleSlotChars,
                         L"実行プログラムが長すぎます。\n実行できるのは 255 文字までです。",
                         L"拡張子と実行プログラムが長すぎます。\n合わせて 258 文字までにしてください。");
}

std::wstring MacroFieldsRefusal(const std::wstring& title, const std::wstring& command)
{
    // As with the rules, the comma takes one of the 511 characters and leaves 510 for the title
    // and the macro.
    return FieldsRefusal(title, command, kMacroSlotChars, L"マクロが長すぎます。\n実行できるのは 255 文字までです。",
                         L"タイトルとマクロが長すぎます。\n合わせて 510 文字までにしてください。");
}

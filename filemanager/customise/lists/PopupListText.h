// What the popup lists (run rules, jump folders, user macros) decide without a window: the
// slots of a list file, the row labels, the meaning of each key, the cursor's bounds, the
// parts of a rule or macro line, the $ help text and the editors' jump options.
#pragma once

#include <string>
#include <vector>

constexpr int kPopupListSlots = 100;

// The longest line of a run rule and of a user macro that the editors store, so that every
// reader of the files takes it whole; the jump folders' slot.
constexpr std::size_t kRuleSlotChars = 259;
constexpr std::size_t kJumpSlotChars = 299;
constexpr std::size_t kMacroSlotChars = 511;
// The run rules and user macros read each line whole: a longer line written elsewhere
// comes back unchanged on the next save.
constexpr std::size_t kWholeSlotLine = std::wstring::npos;
// The rule lookup of the file list reads the run rules this far.
constexpr std::size_t kRuleLookupChars = 299;

// One slot per whole line of the text (lines end with LF or CR LF), each cut to `limit`
// characters, so that a long line never spills into the next slot; `count` slots, those
// past the text's end empty (0: one for each line of the text).
std::vector<std::wstring> SplitListSlots(const std::wstring& text, std::size_t limit,
                                         std::size_t count = kPopupListSlots);
// Every slot followed by CR LF.
std::wstring JoinListSlots(const std::vector<std::wstring>& slots);

// Row labels: "001" to "100"; "F01" to "F09", "  A" to "  Z", " 01" to " 65"; "  A" to
// "  Z", "  0" to " 73".
std::wstring ExtentionRowLabel(int slot);
std::wstring JumpFolderRowLabel(int slot);
std::wstring OrgMacroRowLabel(int slot);
// The row text: label, " : " and the content padded with blanks to 256 columns.
std::wstring PopupRowText(const std::wstring& label, const std::wstring& content);

// The cursor brought back into 0 to 99 after a key, with the top row keeping it in view.
void ClampPopupCursor(int& cursor, int& top, int visibleRows, bool wrap);

// What a key does in a list.
enum class PopupKeyAction {
    kNothing,
    kClose,
    kUp,
    kDown,
    kPageUp,
    kPageDown,
    kEdit,
    kClear,
    kChoose,    // jump to the folder, run the macro (then close)
    kMoveOnly,  // the cursor goes to the slot
    kPickFromTree,
    kStoreFolder,
};
struct PopupKey {
    PopupKeyAction action = PopupKeyAction::kNothing;
    int slot = -1;  // the slot the cursor goes to first; -1 the cursor's own
};
// Virtual-key codes the tables use.
enum PopupVirtualKey : unsigned {
    kPopupKeyBack = 0x08,
    kPopupKeyTab = 0x09,
    kPopupKeyReturn = 0x0D,
    kPopupKeyEscape = 0x1B,
    kPopupKeySpace = 0x20,
    kPopupKeyPageUp = 0x21,
    kPopupKeyPageDown = 0x22,
    kPopupKeyLeft = 0x25,
    kPopupKeyUp = 0x26,
    kPopupKeyRight = 0x27,
    kPopupKeyDown = 0x28,
    kPopupKeyInsert = 0x2D,
    kPopupKeyDelete = 0x2E,
    kPopupKeyNumpad0 = 0x60,
    kPopupKeyF1 = 0x70,
    kPopupKeyStoreFolder = 0xDC,
};
struct PopupKeyState {
    bool shift = false;
    bool ctrl = false;
    bool diamond = false;  // Parameter DiamondCursor
};
// The keys every list shares; kNothing for the others.
PopupKey CommonPopupKey(unsigned key, const PopupKeyState& state);
PopupKey ExtentionKey(unsigned key, const PopupKeyState& state);
PopupKey JumpFolderKey(unsigned key, const PopupKeyState& state);
PopupKey OrgMacroKey(unsigned key, const PopupKeyState& state);

// The rule editor's fields: the patterns before the first comma (none without a comma), the
// command after the last comma (the whole text without one).
void SplitRuleForEditor(const std::wstring& rule, std::wstring& patterns, std::wstring& command);
// The rule lookup's parts, split at the first comma; false for a line without one.
bool SplitRuleLine(const std::wstring& line, std::wstring& patterns, std::wstring& command);
// A macro line: title before the first comma, command after it; false (both empty) without
// a comma.
bool SplitMacroLine(const std::wstring& line, std::wstring& title, std::wstring& command);

// Why an editor cannot store its fields ("patterns,command" of a rule, "title,command" of a
// macro), or empty: the line would pass what the list stores, or the macro runner could not
// run the command. Nothing is cut behind the user's back.
std::wstring RuleFieldsRefusal(const std::wstring& patterns, const std::wstring& command);
std::wstring MacroFieldsRefusal(const std::wstring& title, const std::wstring& command);

// The $ macros' help: 41 lines for the run-rule editor, 42 with the $g line for the macro
// editor, each ending with CR LF.
std::wstring MacroHelpText(bool withKonsitLine);

// The editors the jump-option dialog knows.
constexpr int kJumpOptionCount = 6;
// The button preselected for the editor's path: the first whose program file name equals
// the path's file name, letter case ignored; 0 when none does.
int JumpOptionIndexFor(const std::wstring& editorPath);
const wchar_t* JumpOptionText(int index);
const wchar_t* JumpOptionLabel(int index);

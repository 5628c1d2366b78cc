/*
 * Keeps the letter bindings in memory as pointers to command table rows and in the profile as
 * command ids, and converts between the two. Load fills the tables from the stored bytes or from
 * the defaults. TranslateKey and Customize call Refresh first, which loads again only if the
 * stored bytes differ from m_stored, the copy of what was last read or written. FindKey searches
 * the other way, from command to key, for the menu texts.
 */
#include "KeyAssign.h"

#include "CustKeyDialog.h"

#include <string>

namespace {

constexpr LPCWSTR kSection = L"KeyAssign";
constexpr LPCWSTR kEntry = L"Data";

// Shared by all CKeyAssign objects; while it is null, Customize runs RunCustKeyDialog.
CKeyAssign::DialogRunner g_dialogRunner = nullptr;

int TableOf(bool shift, bool ctrl)
{
    // Yields 0 to 3, so no key press reaches the fifth table, index 4.
    return (ctrl ? 2 : 0) + (shift ? 1 : 0);
}

void WriteId(BYTE* at, UINT id)
{
    // Low byte first, whatever the machine's order: 33420 (0x828C) is stored as 8C 82 00 00.
    at[0] = static_cast<BYTE>(id);
    at[1] = static_cast<BYTE>(id >> 8);
    at[2] = static_cast<BYTE>(id >> 16);
    at[3] = static_cast<BYTE>(id >> 24);
}

UINT ReadId(const BYTE* at)
{
    // The top byte is cast before the shift because a BYTE promotes to int, where shifting by 24
    // could run into the sign bit.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<UINT>(at[3]) << 24);
}

}  // namespace

CKeyAssign::~CKeyAssign()
{
    // Frees only the arrays of pointers; the rows they point to belong to the command table.
    for (KeyTable& table : m_tables)
        table.RemoveAll();
}

void CKeyAssign::SetDialogRunner(DialogRunner runner)
{
    g_dialogRunner = runner;
}

void CKeyAssign::ResetTables()
{
    for (KeyTable& table : m_tables) {
        table.RemoveAll();
        // SetSize zeroes new elements, so after RemoveAll every slot starts out null.
        table.SetSize(kLetterCount);
    }
}

tagCommandEntry* CKeyAssign::GetBinding(int table, int letter) const
{
    // The letter is checked against the table's real size, so a table that was never sized reads
    // as unbound.
    if (table < 0 || table >= kTableCount || letter < 0 || letter >= m_tables[table].GetSize())
        return nullptr;
    return m_tables[table][letter];
}

void CKeyAssign::SetBinding(int table, int letter, tagCommandEntry* entry)
{
    if (table < 0 || table >= kTableCount || letter < 0 || letter >= kLetterCount)
        return;
    if (m_tables[table].GetSize() != kLetterCount)
        m_tables[table].SetSize(kLetterCount);
    m_tables[table][letter] = entry;
}

std::vector<BYTE> CKeyAssign::ReadStored() const
{
    std::vector<BYTE> stored;
    BYTE* data = nullptr;
    UINT bytes = 0;
    // GetProfileBinary allocates the buffer with new[], and the caller has to free it.
    if (AfxGetApp() && AfxGetApp()->GetProfileBinary(kSection, kEntry, &data, &bytes) && data)
        stored.assign(data, data + bytes);
    delete[] data;
    return stored;
}

void CKeyAssign::Load()
{
    tagCommandEntry* commands = GetCommandTable();
    for (int i = 0; i < kCommandCount; ++i)
        commands[i].position = static_cast<UINT>(i);

    // Kept even when its length is wrong. Refresh then finds the profile unchanged and does not
    // load the defaults again at every key press.
    m_stored = ReadStored();
    // A value of another length stays in the profile until the next confirmed change.
    if (m_stored.empty() || !ApplyData(m_stored.data(), static_cast<UINT>(m_stored.size())))
        SetDefaults();
}

void CKeyAssign::Refresh()
{
    // A difference reloads all five tables, so bindings made with SetBinding but not stored are
    // lost then.
    if (ReadStored() != m_stored)
        Load();
}

BOOL CKeyAssign::ApplyData(const BYTE* data, UINT bytes)
{
    // Tested before ResetTables, so a refused value leaves the current bindings as they were.
    if (!data || bytes != kDataBytes)
        return FALSE;
    ResetTables();
    for (int table = 0; table < kTableCount; ++table) {
        for (int letter = 0; letter < kLetterCount; ++letter) {
            // Four bytes per slot: Ctrl+B is table 2, letter 1, at offset 4 * (26 * 2 + 1) = 212.
            // The last slot starts at 516 and ends the 520 bytes.
            UINT id = ReadId(data + 4 * (kLetterCount * table + letter));
            // Ids that no row carries (another version's) leave the slot empty.
            m_tables[table][letter] = id ? FindCommandEntry(id) : nullptr;
        }
    }
    return TRUE;
}

// The caller's buffer must hold kDataBytes. Slots of a table that was never sized are written as
// 0.
void CKeyAssign::BuildData(BYTE* data) const
{
    for (int table = 0; table < kTableCount; ++table) {
        for (int letter = 0; letter < kLetterCount; ++letter) {
            tagCommandEntry* entry = GetBinding(table, letter);
            WriteId(data + 4 * (kLetterCount * table + letter), entry ? entry->commandId : 0);
        }
    }
}

void CKeyAssign::SetDefaults()
{
    ResetTables();
    const DefaultBinding* rows = GetDefaultBindings();
    for (int i = 0; i < kDefaultBindingCount; ++i) {
        const DefaultBinding& row = rows[i];
        if (row.letter < 'A' || row.letter > 'Z')
            continue;
        tagCommandEntry* entry = FindCommandEntry(row.commandId);
        if (!entry)
            continue;
        // Ctrl+C goes to table 2, slot 2. If two rows name the same key, the later one wins.
        m_tables[TableOf(row.shift, row.ctrl)][row.letter - 'A'] = entry;
    }
}

BOOL CKeyAssign::TranslateKey(CWnd* view, UINT virtualKey, int shift, int ctrl)
{
    if (!view || !::IsWindow(view->GetSafeHwnd()))
        return FALSE;
    Refresh();
    UINT target = 0;
    UINT commandId = 0;
    // The virtual key codes of the letters equal their capital ASCII codes, so subtracting 'A'
    // gives the slot.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        tagCommandEntry* entry = GetBinding(TableOf(shift != 0, ctrl != 0), static_cast<int>(virtualKey - 'A'));
        if (!entry)
            return FALSE;
        target = entry->target;
        commandId = entry->commandId;
    } else {
        const SpecialKey* keys = GetSpecialKeys();
        const SpecialKey* found = nullptr;
        for (int i = 0; i < kSpecialKeyCount && !found; ++i) {
            // shift and ctrl are reduced to 0 or 1 before comparing, so any nonzero argument
            // matches a row holding 1.
            if (keys[i].virtualKey == virtualKey && keys[i].shift == (shift != 0) && keys[i].ctrl == (ctrl != 0))
                found = &keys[i];
        }
        if (!found)
            return FALSE;
        target = found->target;
        commandId = found->commandId;
    }
    CWnd* receiver = view;
    if (target == kTargetFrame) {
        receiver = view->GetParentFrame();
        if (!receiver)
            return FALSE;
    }
    // The command runs later from the queue, never inside the key handler.
    return receiver->PostMessage(WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}

BOOL CKeyAssign::FindKey(UINT commandId, WCHAR& letter, BOOL& shift, BOOL& ctrl) const
{
    shift = FALSE;
    ctrl = FALSE;
    // The fifth table is never looked up.
    for (int table = 0; table < 4; ++table) {
        for (int slot = 0; slot < kLetterCount; ++slot) {
            tagCommandEntry* entry = GetBinding(table, slot);
            if (entry && entry->commandId == commandId) {
                letter = static_cast<WCHAR>(L'A' + slot);
                // Undoes TableOf: bit 0 is Shift and bit 1 is Ctrl, so table 3 gives both. When
                // nothing is found, letter keeps the caller's value.
                shift = (table & 1) ? TRUE : FALSE;
                ctrl = (table & 2) ? TRUE : FALSE;
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CKeyAssign::CopyTo(Tables& tables) const
{
    for (int table = 0; table < kTableCount; ++table) {
        for (int letter = 0; letter < kLetterCount; ++letter)
            tables[table][letter] = GetBinding(table, letter);
    }
}

void CKeyAssign::CopyFrom(const Tables& tables)
{
    ResetTables();
    for (int table = 0; table < kTableCount; ++table) {
        for (int letter = 0; letter < kLetterCount; ++letter)
            m_tables[table][letter] = tables[table][letter];
    }
}

void CKeyAssign::Customize(CWnd* parent)
{
    DialogRunner run = g_dialogRunner ? g_dialogRunner : RunCustKeyDialog;
    // The dialog shows and saves what is stored now, not what this window read at its start.
    Refresh();
    // The dialog edits this copy, so any answer but IDOK leaves the bindings untouched.
    Tables copy{};
    CopyTo(copy);
    if (run(parent, copy, GetCommandTable(), kCommandCount) != IDOK)
        return;
    // Only rows of the command table may come back.
    tagCommandEntry* first = GetCommandTable();
    for (auto& table : copy) {
        for (tagCommandEntry*& entry : table) {
            // BuildData reads commandId through these pointers, so one from outside the table must
            // not get that far.
            if (entry && (entry < first || entry >= first + kCommandCount))
                entry = nullptr;
        }
    }
    CopyFrom(copy);
    BYTE data[kDataBytes];
    BuildData(data);
    AfxGetApp()->WriteProfileBinary(kSection, kEntry, data, kDataBytes);
    // Matches what was just written, so the next Refresh does not take this save for another
    // window's change.
    m_stored.assign(data, data + kDataBytes);
}

void SetMenuAccelText(CCmdUI* ui, BOOL shift, BOOL ctrl, WCHAR letter)
{
    if (!ui || !ui->m_pMenu || ui->m_pSubMenu)
        return;
    HMENU menu = ui->m_pMenu->GetSafeHmenu();
    if (!menu)
        return;
    // The whole text is read, so a long item keeps its tail.
    int length = ::GetMenuStringW(menu, ui->m_nIndex, nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return;
    // One more than the length, because GetMenuStringW counts the terminating null in the buffer
    // size it is given.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    length = ::GetMenuStringW(menu, ui->m_nIndex, text.data(), length + 1, MF_BYPOSITION);
    if (length <= 0)
        return;
    text.resize(static_cast<size_t>(length));
    // Cutting at the first tab keeps repeated updates from piling up key names: "Copy", tab,
    // "Ctrl+C" becomes "Copy" before the new key is added.
    size_t tab = text.find(L'\t');
    if (tab != std::wstring::npos)
        text.resize(tab);
    if (letter) {
        text += L'\t';
        if (shift)
            text += L"Shift+";
        if (ctrl)
            text += L"Ctrl+";
        text += letter;
    }
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = text.data();
    ::SetMenuItemInfoW(menu, ui->m_nIndex, TRUE, &info);
}

void SetMenuKeyText(CCmdUI* ui, const CKeyAssign& keys)
{
    if (!ui || !ui->m_pMenu || ui->m_pSubMenu)
        return;
    // GetMenuState returns all bits set for an item that does not exist, so this test also leaves
    // on a bad index.
    if (::GetMenuState(ui->m_pMenu->GetSafeHmenu(), ui->m_nIndex, MF_BYPOSITION) & MF_OWNERDRAW)
        return;
    WCHAR letter = 0;
    BOOL shift = FALSE;
    BOOL ctrl = FALSE;
    if (keys.FindKey(ui->m_nID, letter, shift, ctrl))
        SetMenuAccelText(ui, shift, ctrl, letter);
}

/*
 * Binds commands to letter keys in four tables: plain, Shift, Ctrl and Shift+Ctrl. m_tables is the
 * real state; FillLists derives from it the two list boxes, m_keyMap (key row to command row) and
 * m_commandMap (command row to key row). Assigning a command or loading a file changes m_tables
 * and then refills, while saving reads it. RunCustKeyDialog lets the dialog work on a copy and
 * copies it back on IDOK.
 */
#include "CustKeyDialog.h"

#include "CustomiseResource.h"
#include "KeyFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr wchar_t kFilter[] = L"Keltoキー ファイル|*.vnk||";
constexpr wchar_t kNoCommand[] = L"（なし）";
constexpr wchar_t kToolTipText[] = L"キーを選択し、対応させるコマンドをダブルクリックしてください";
// The index is the table number. The blank in front is the place for the star of an assigned key,
// and the tab follows it; FillLists cuts both off with Mid(2) when it shows the key behind a
// command name.
constexpr LPCWSTR kKeyFormats[4] = {L" \t%c", L" \tShift+%c", L" \tCtrl+%c", L" \tShift+Ctrl+%c"};

BOOL ChooseKeyFileWithFileDialog(CWnd* owner, BOOL open, LPCWSTR initialFolder, CString& path)
{
    // Replacing a file asks first, so a slip of the mouse loses no other key file.
    DWORD flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | (open ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST
                                                              : OFN_OVERWRITEPROMPT);
    CFileDialog dialog(open, L"VNK", L"USER", flags, kFilter, owner);
    dialog.m_ofn.lpstrInitialDir = initialFolder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return !path.IsEmpty();
}

CDlgCustKey::PathChooser g_pathChooser = ChooseKeyFileWithFileDialog;

CString ProgramFolder()
{
    wchar_t buffer[MAX_PATH * 4] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    // The length is passed along, so a path that fills the whole buffer is still taken correctly.
    // C:\app\x.exe gives C:\app.
    CString folder(buffer, static_cast<int>(length));
    int slash = folder.ReverseFind(L'\\');
    return slash > 0 ? folder.Left(slash) : folder;
}

int Ceil(double value)
{
    return static_cast<int>(std::ceil(value));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCustKey, CDialog)
    ON_LBN_SELCHANGE(IDC_CUST_KEY_KEYS, &CDlgCustKey::OnSelChangeKeyList)
    ON_LBN_DBLCLK(IDC_CUST_KEY_COMMANDS, &CDlgCustKey::AssignSelected)
    ON_BN_CLICKED(IDC_CUST_KEY_SAVE, &CDlgCustKey::OnSaveKeyFile)
    ON_BN_CLICKED(IDC_CUST_KEY_LOAD, &CDlgCustKey::OnLoadKeyFile)
    ON_MESSAGE(WM_VKEYTOITEM, &CDlgCustKey::OnVKeyToItem)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgCustKey::CDlgCustKey(CWnd* parent) : CDialog(IDD_CUST_KEY, parent) {}

CDlgCustKey::~CDlgCustKey() = default;

void CDlgCustKey::SetPathChooser(PathChooser chooser)
{
    g_pathChooser = chooser ? chooser : ChooseKeyFileWithFileDialog;
}

BOOL CDlgCustKey::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Later loops index m_commands up to this count, so a missing command array has to count as
    // empty.
    if (!m_commands || m_commandCount < 0)
        m_commandCount = 0;
    m_commandList.SubclassDlgItem(IDC_CUST_KEY_COMMANDS, this);
    m_keyList.SubclassDlgItem(IDC_CUST_KEY_KEYS, this);

    // The widest command name decides the tab stop of the key texts behind it.
    int widest = 0;
    if (CDC* dc = m_commandList.GetDC()) {
        CFont font;
        font.CreatePointFont(90, L"MS UI Gothic", dc);
        // The text has to be measured with this font selected. The old font goes back before the
        // DC is released and before font is destroyed at the end of the block.
        HGDIOBJ old = ::SelectObject(dc->m_hDC, font.GetSafeHandle());
        for (int i = 0; i < m_commandCount; ++i) {
            LPCWSTR name = m_commands[i].name ? m_commands[i].name : L"";
            SIZE extent{};
            ::GetTextExtentPoint32W(dc->m_hDC, name, lstrlenW(name), &extent);
            widest = std::max<int>(widest, extent.cx);
        }
        ::SelectObject(dc->m_hDC, old);
        m_commandList.ReleaseDC(dc);
    }
    int baseX = std::max(1, static_cast<int>(LOWORD(::GetDialogBaseUnits())));
    // A horizontal dialog unit is a quarter of the base width, so pixels are multiplied by 4 and
    // divided by it; the 64 adds a gap of 16 pixels. A widest name of 200 pixels with a base width
    // of 8 gives 864 / 8 = 108 units.
    int tab = Ceil((4.0 * widest + 64) / baseX);
    m_commandList.SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
    RECT mapped{0, 0, tab, 0};
    MapDialogRect(&mapped);
    // The dialog's own font can have other units than the system base. If 4 units map to 6 pixels,
    // the 108 units reach 162 pixels and not the 216 needed, so the stop becomes 4 * 216 / 6 = 144
    // units.
    if (mapped.right < widest + 16) {
        RECT four{0, 0, 4, 0};
        MapDialogRect(&four);
        tab = Ceil(4.0 * (widest + 16) / std::max<LONG>(1, four.right));
        m_commandList.SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
    }
    m_keyList.SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&baseX));

    FillLists();

    if (m_toolTip.Create(this)) {
        m_toolTip.SetMaxTipWidth(200);
        m_toolTip.Activate(TRUE);
        m_toolTip.AddTool(&m_commandList, kToolTipText);
    }
    return TRUE;
}

// Command rows are one higher than array indexes because row 0 is the entry for no command. Null
// and pointers outside the command array give that row 0.
int CDlgCustKey::CommandRowOf(const tagCommandEntry* entry) const
{
    if (!entry || !m_commands || entry < m_commands || entry >= m_commands + m_commandCount)
        return 0;
    return static_cast<int>(entry - m_commands) + 1;
}

// Rebuilds both lists and both maps from m_tables, so the tables have to be changed before the
// call. The scroll positions are saved first because emptying a list loses them; the selections
// are lost as well, and a caller that needs them sets them again.
void CDlgCustKey::FillLists()
{
    m_commandList.SetRedraw(FALSE);
    m_keyList.SetRedraw(FALSE);
    int commandTop = static_cast<int>(m_commandList.SendMessage(LB_GETTOPINDEX));
    int keyTop = static_cast<int>(m_keyList.SendMessage(LB_GETTOPINDEX));
    m_followKey = FALSE;
    m_assignEnabled = FALSE;
    m_commandList.ResetContent();
    m_keyList.ResetContent();

    m_commandList.AddString(kNoCommand);
    for (int i = 0; i < m_commandCount; ++i)
        m_commandList.AddString(m_commands[i].name ? m_commands[i].name : L"");

    // The map is empty at first and again after OnDestroy. It has one element more than there are
    // commands, for row 0.
    if (m_commandMap.empty())
        m_commandMap.resize(static_cast<size_t>(m_commandCount) + 1);
    // -1 marks a command without a key, while 0 in m_keyMap marks a key without a command. Element
    // 0 of m_commandMap stays -1, so choosing no command takes nothing from another key.
    std::fill(m_commandMap.begin(), m_commandMap.end(), -1);
    std::fill(std::begin(m_keyMap), std::end(m_keyMap), 0);

    // Key rows run through all letters of one table before the next table begins; AssignSelected
    // splits a row number in the same way.
    for (int row = 0; row < kKeyRows; ++row) {
        int table = row / CKeyAssign::kLetterCount, letter = row % CKeyAssign::kLetterCount;
        CString text;
        text.Format(kKeyFormats[table], L'A' + letter);
        int command = CommandRowOf(m_tables[table][letter]);
        if (command > 0) {
            CString line;
            line.Format(L"%s\t%s", m_commands[command - 1].name ? m_commands[command - 1].name : L"",
                        text.Mid(2).GetString());
            // A list box row cannot be given a new text in place. Inserting at the same index
            // keeps the row number equal to the command number that the maps rely on.
            m_commandList.DeleteString(static_cast<UINT>(command));
            m_commandList.InsertString(command, line);
            m_keyMap[row] = command;
            // If two keys hold the same command, both key rows get the star, but the command's
            // line and this map keep the later key.
            m_commandMap[static_cast<size_t>(command)] = row;
            text.SetAt(0, L'*');
        }
        m_keyList.AddString(text);
    }

    m_followKey = TRUE;
    m_assignEnabled = TRUE;
    m_commandList.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(commandTop, 0)));
    m_keyList.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(keyTop, 0)));
    m_commandList.SetRedraw(TRUE);
    m_keyList.SetRedraw(TRUE);
    m_commandList.Invalidate();
    m_keyList.Invalidate();
}

// Selects the command of the chosen key; a key without one leads to row 0, the entry for no
// command.
void CDlgCustKey::OnSelChangeKeyList()
{
    if (!m_followKey)
        return;
    int key = m_keyList.GetCurSel();
    if (key >= 0 && key < kKeyRows)
        m_commandList.SetCurSel(m_keyMap[key]);
}

void CDlgCustKey::AssignSelected()
{
    if (!m_assignEnabled)
        return;
    int key = m_keyList.GetCurSel();
    int command = m_commandList.GetCurSel();
    // Equality with m_commandCount is allowed, since the list has one row more than there are
    // commands.
    if (key < 0 || key >= kKeyRows || command < 0 || command > m_commandCount)
        return;  // the key list keeps following the selection
    m_followKey = FALSE;
    int table = key / CKeyAssign::kLetterCount, letter = key % CKeyAssign::kLetterCount;

    // A command stays on one key: the key it had loses it.
    if (int previous = m_commandMap[static_cast<size_t>(command)]; previous >= 0) {
        // This has to come before the new entry is stored: if the command already sits on the
        // chosen key, previous equals key, and clearing afterwards would wipe the fresh
        // assignment.
        m_tables[previous / CKeyAssign::kLetterCount][previous % CKeyAssign::kLetterCount] = nullptr;
        m_commandMap[static_cast<size_t>(command)] = -1;
    }
    if (command > 0) {
        // Overwriting the entry also takes the key away from the command that had it; the map row
        // of that command is corrected by the refill below.
        m_tables[table][letter] = &m_commands[command - 1];
        m_keyMap[key] = command;
    } else {
        m_tables[table][letter] = nullptr;
        m_keyMap[key] = 0;
    }

    FillLists();
    m_keyList.SetCurSel(key);
    m_commandList.SetCurSel(command);
    m_followKey = TRUE;
}

// The file gets command ids and not pointers, with 0 for a key without a command.
BOOL CDlgCustKey::SaveKeyFile(LPCWSTR path) const
{
    KeyFileIds ids{};
    for (int table = 0; table < kKeyFileTables; ++table)
        for (int letter = 0; letter < kKeyFileLetters; ++letter) {
            const tagCommandEntry* entry = m_tables[table][letter];
            ids[table][letter] = entry ? entry->commandId : 0;
        }
    return WriteKeyFile(path, ids);
}

BOOL CDlgCustKey::LoadKeyFile(LPCWSTR path)
{
    KeyFileIds ids{};
    // A file that cannot be read leaves the current assignment as it was.
    if (!ReadKeyFile(path, ids))
        return FALSE;
    for (int table = 0; table < kKeyFileTables; ++table)
        for (int letter = 0; letter < kKeyFileLetters; ++letter) {
            tagCommandEntry* found = nullptr;
            // Id 0 skips the search and leaves the key unassigned, and so does an id that no
            // command has. The first command with a matching id wins.
            for (int i = 0; ids[table][letter] != 0 && i < m_commandCount && !found; ++i)
                if (m_commands[i].commandId == ids[table][letter])
                    found = &m_commands[i];
            m_tables[table][letter] = found;
        }
    // Without a window only the tables change, and OnInitDialog shows them later.
    if (m_hWnd)
        FillLists();
    return TRUE;
}

void CDlgCustKey::OnSaveKeyFile()
{
    CString path;
    CString folder = ProgramFolder();
    if (!g_pathChooser(this, FALSE, folder, path))
        return;
    BOOL saved;
    {
        // The block ends the wait cursor before the message box appears.
        CWaitCursor wait;
        saved = SaveKeyFile(path);
    }
    if (saved)
        AfxMessageBox(L"キーファイルを保存しました。", MB_ICONINFORMATION);
}

void CDlgCustKey::OnLoadKeyFile()
{
    CString path;
    CString folder = ProgramFolder();
    if (!g_pathChooser(this, TRUE, folder, path))
        return;
    BOOL loaded;
    {
        CWaitCursor wait;
        loaded = LoadKeyFile(path);
    }
    if (loaded)
        AfxMessageBox(L"キーファイルの復元に成功しました。", MB_ICONINFORMATION);
}

LRESULT CDlgCustKey::OnVKeyToItem(WPARAM wParam, LPARAM lParam)
{
    // The space bar in the command list assigns like a double click. The answer -2 tells the list
    // box that the key has been dealt with.
    if (LOWORD(wParam) == VK_SPACE && reinterpret_cast<HWND>(lParam) == m_commandList.GetSafeHwnd()) {
        AssignSelected();
        return -2;
    }
    // -1: the list box moves as it would by itself. A dialog's unhandled answer is 0, which
    // would send every moving key to the first row.
    return -1;
}

void CDlgCustKey::OnOK()
{
    // EndDialog only marks the dialog for closing, so the cleared flags make handler calls that
    // still arrive do nothing.
    m_followKey = FALSE;
    m_assignEnabled = FALSE;
    EndDialog(IDOK);
}

BOOL CDlgCustKey::PreTranslateMessage(MSG* msg)
{
    // The tool tip sees the mouse only through relayed messages, and it has no window before
    // OnInitDialog has created it.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CDlgCustKey::OnDestroy()
{
    // An empty map makes FillLists size it anew, which matters if the dialog is shown again with
    // another number of commands.
    m_commandMap.clear();
    m_commandMap.shrink_to_fit();
    CDialog::OnDestroy();
}

// The table entries are pointers into commands, so that array has to live as long as tables is in
// use. Any result other than IDOK leaves tables unchanged.
INT_PTR RunCustKeyDialog(CWnd* parent, CKeyAssign::Tables& tables, tagCommandEntry* commands, int count)
{
    CDlgCustKey dialog(parent);
    std::memcpy(dialog.m_tables, tables, sizeof tables);
    dialog.m_commands = commands;
    dialog.m_commandCount = count;
    INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        std::memcpy(tables, dialog.m_tables, sizeof tables);
    return result;
}

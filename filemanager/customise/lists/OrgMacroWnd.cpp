// The user-macro list.
#include "PopupLists.h"

#include "PopupListDialogs.h"
#include "PopupListFiles.h"

COrgMacroWnd::COrgMacroWnd() : CPopupListWnd(L"OrgMacro", L"Macro", L".MCR")
{
    LoadMacroFile();
    SetUpFont();
}

// Splits each line into title and command and overwrites all slots, so an unsaved edit survives
// only if it was copied first, as SaveMacroSlot does.
void COrgMacroWnd::LoadMacroFile()
{
    const std::vector<std::wstring> lines = LoadListFile(DataFilePath(), kWholeSlotLine);
    for (int i = 0; i < kSlotCount; ++i) {
        std::wstring title, command;
        SplitMacroLine(lines[static_cast<std::size_t>(i)], title, command);
        m_slots[i].m_strTitle = title.c_str();
        m_slots[i].m_strCommand = command.c_str();
    }
}

BOOL COrgMacroWnd::SaveMacroSlot(int slot)
{
    // Another window may have saved the list since it was read: only this slot is ours.
    const COrgMacroData value = m_slots[slot];
    LoadMacroFile();
    m_slots[slot] = value;
    return SaveMacroFile();
}

// Joins each slot as title, comma, command, the form SplitMacroLine takes apart on loading: "List"
// and "dir /w" give "List,dir /w". An empty slot still adds an entry holding just the comma, so
// the later slots keep their places.
BOOL COrgMacroWnd::SaveMacroFile()
{
    std::vector<std::wstring> lines;
    for (const COrgMacroData& slot : m_slots)
        lines.push_back(std::wstring(static_cast<LPCWSTR>(slot.m_strTitle)) + L"," +
                        static_cast<LPCWSTR>(slot.m_strCommand));
    return SaveListFileOrTell(m_hWnd, DataFilePath(), lines);
}

CString COrgMacroWnd::RowLabel(int slot) const
{
    return OrgMacroRowLabel(slot).c_str();
}

CString COrgMacroWnd::RowContent(int slot) const
{
    return m_slots[slot].m_strTitle + L"," + m_slots[slot].m_strCommand;
}

PopupKey COrgMacroWnd::KeyAction(UINT key, const PopupKeyState& state) const
{
    return OrgMacroKey(key, state);
}

// Takes over the second window's owner and callback, so that macros run from here go to its
// opener; a list of another class is ignored.
void COrgMacroWnd::TakeOpener(CPopupListWnd& second)
{
    if (auto* opener = dynamic_cast<COrgMacroWnd*>(&second)) {
        m_pOwner = opener->m_pOwner;
        m_pfnCallback = opener->m_pfnCallback;
    }
}

// Passes on the command alone, without the title; with no callback set, nothing happens.
void COrgMacroWnd::RunEntry()
{
    if (m_pfnCallback)
        m_pfnCallback(m_pOwner, m_slots[m_nCursor].m_strCommand);
}

void COrgMacroWnd::EditEntry()
{
    CDlgSetOrgMacro dialog(this);
    dialog.m_strTitle = m_slots[m_nCursor].m_strTitle;
    dialog.m_strMacro = m_slots[m_nCursor].m_strCommand;
    dialog.m_strHelp = MacroHelpText(true).c_str();
    HWND window = m_hWnd;
    // The list may be destroyed while the dialog is open, so the copied handle is tested before
    // any member is touched.
    if (dialog.DoModal() != IDOK || !::IsWindow(window))
        return;
    m_slots[m_nCursor].m_strTitle = dialog.m_strTitle;
    m_slots[m_nCursor].m_strCommand = dialog.m_strMacro;
    SaveMacroSlot(m_nCursor);
    Invalidate();
}

void COrgMacroWnd::ClearEntry()
{
    CString question;
    // The question shows the command, not the title, so a slot without a command asks with empty
    // brackets.
    question.Format(L"[ %s ]\n削除してよろしいですか？", static_cast<LPCWSTR>(m_slots[m_nCursor].m_strCommand));
    if (AskYesNo(question)) {
        // Both halves are emptied together; the slot itself stays in its place.
        m_slots[m_nCursor].m_strTitle.Empty();
        m_slots[m_nCursor].m_strCommand.Empty();
        SaveMacroSlot(m_nCursor);
    }
    Invalidate();
}

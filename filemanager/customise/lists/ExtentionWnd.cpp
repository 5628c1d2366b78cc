// The run-rule list.
#include "PopupLists.h"

#include "PopupListDialogs.h"
#include "PopupListFiles.h"

CExtentionWnd::CExtentionWnd() : CPopupListWnd(L"Extention", L"Extention", L".RUN")
{
    LoadExtentionFile();
    SetUpFont();
}

// Overwrites all slots with the file's content, so an edit that is not yet saved is lost unless
// the caller has put it aside, as SaveExtentionSlot does.
void CExtentionWnd::LoadExtentionFile()
{
    const std::vector<std::wstring> slots = LoadListFile(DataFilePath(), kWholeSlotLine);
    for (int i = 0; i < kSlotCount; ++i)
        m_slots[i] = slots[static_cast<std::size_t>(i)].c_str();
}

BOOL CExtentionWnd::SaveExtentionSlot(int slot)
{
    // Another window may have saved the list since it was read: only this slot is ours.
    const CString value = m_slots[slot];
    LoadExtentionFile();
    m_slots[slot] = value;
    return SaveExtentionFile();
}

BOOL CExtentionWnd::SaveExtentionFile()
{
    std::vector<std::wstring> slots;
    for (const CString& slot : m_slots)
        slots.emplace_back(static_cast<LPCWSTR>(slot));
    return SaveListFileOrTell(m_hWnd, DataFilePath(), slots);
}

CString CExtentionWnd::RowLabel(int slot) const
{
    return ExtentionRowLabel(slot).c_str();
}

CString CExtentionWnd::RowContent(int slot) const
{
    return m_slots[slot];
}

PopupKey CExtentionWnd::KeyAction(UINT key, const PopupKeyState& state) const
{
    return ExtentionKey(key, state);
}

// Splits the slot's single text into patterns and command for the dialog, and joins them again
// after OK.
void CExtentionWnd::EditEntry()
{
    std::wstring patterns, command;
    SplitRuleForEditor(static_cast<LPCWSTR>(m_slots[m_nCursor]), patterns, command);
    CSetExtentionDlg dialog(this);
    dialog.m_strExtention = patterns.c_str();
    dialog.m_strCommand = command.c_str();
    dialog.m_strHelp = MacroHelpText(false).c_str();
    HWND window = m_hWnd;
    // The list window may be destroyed while the modal dialog runs. The handle was copied
    // beforehand so that this test needs no member of an object that may be gone.
    if (dialog.DoModal() != IDOK || !::IsWindow(window))
        return;
    // The first comma parts the two fields: patterns "*.txt" with command "edit.exe" are stored as
    // "*.txt,edit.exe".
    m_slots[m_nCursor].Format(L"%s,%s", static_cast<LPCWSTR>(dialog.m_strExtention),
                              static_cast<LPCWSTR>(dialog.m_strCommand));
    SaveExtentionSlot(m_nCursor);
    Invalidate();
}

void CExtentionWnd::ClearEntry()
{
    CString question;
    // Slots count from 0 but are shown from 1, so slot 0 is asked about as number 1.
    question.Format(L"No.[ %3d ] 削除してよろしいですか？", m_nCursor + 1);
    if (AskYesNo(question)) {
        // Only the text goes; the slot stays, and the slots after it keep their numbers.
        m_slots[m_nCursor].Empty();
        SaveExtentionSlot(m_nCursor);
    }
    Invalidate();
}

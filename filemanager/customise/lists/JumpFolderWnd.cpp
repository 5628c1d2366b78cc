// The jump-folder list.
#include "PopupLists.h"

#include "AppProfile.h"
#include "DlgChgFolder.h"
#include "KeltoTreeWnd.h"
#include "PathForms.h"
#include "PathNames.h"
#include "PopupListFiles.h"
#include "VolumeInfo.h"

#include <shlwapi.h>

namespace {

constexpr UINT kJumpEditId = 1001;

void AttachJumpEditCompletion(HWND edit, DWORD flags)
{
    ::SHAutoComplete(edit, flags);
}

CJumpFolderWnd::AutoCompleteAttacher g_jumpEditCompletion = &AttachJumpEditCompletion;

}  // namespace

// Null puts the SHAutoComplete version back, so the pointer is never null and EditEntry can call
// it untested. The former attacher is returned so that the caller can restore it.
CJumpFolderWnd::AutoCompleteAttacher CJumpFolderWnd::SetAutoCompleteAttacher(AutoCompleteAttacher attacher)
{
    AutoCompleteAttacher previous = g_jumpEditCompletion;
    g_jumpEditCompletion = attacher ? attacher : &AttachJumpEditCompletion;
    return previous;
}

CJumpFolderWnd::CJumpFolderWnd() : CPopupListWnd(L"JumpFolder", L"JumpFolder", L".JMP")
{
    LoadJumpFile();
    SetUpFont();
}

CJumpFolderWnd::~CJumpFolderWnd() = default;

// Replaces every slot with the file's content; SaveJumpSlot therefore copies its own slot before
// calling this and puts it back afterwards.
void CJumpFolderWnd::LoadJumpFile()
{
    const std::vector<std::wstring> slots = LoadListFile(DataFilePath(), kJumpSlotChars);
    for (int i = 0; i < kSlotCount; ++i)
        m_slots[i].m_strFolder = slots[static_cast<std::size_t>(i)].c_str();
}

BOOL CJumpFolderWnd::SaveJumpSlot(int slot)
{
    // Another window may have saved the list since it was read: only this slot is ours.
    const CJumpData value = m_slots[slot];
    LoadJumpFile();
    m_slots[slot] = value;
    return SaveJumpFile();
}

BOOL CJumpFolderWnd::SaveJumpFile()
{
    std::vector<std::wstring> slots;
    for (const CJumpData& slot : m_slots)
        slots.emplace_back(static_cast<LPCWSTR>(slot.m_strFolder));
    return SaveListFileOrTell(m_hWnd, DataFilePath(), slots);
}

CString CJumpFolderWnd::RowLabel(int slot) const
{
    return JumpFolderRowLabel(slot).c_str();
}

CString CJumpFolderWnd::RowContent(int slot) const
{
    return m_slots[slot].m_strFolder;
}

PopupKey CJumpFolderWnd::KeyAction(UINT key, const PopupKeyState& state) const
{
    return JumpFolderKey(key, state);
}

// Takes over the owner, callback and start folder of the second window, so that later jumps from
// this window go to the second one's opener. A list of another class fails the cast and changes
// nothing.
void CJumpFolderWnd::TakeOpener(CPopupListWnd& second)
{
    if (auto* opener = dynamic_cast<CJumpFolderWnd*>(&second)) {
        m_pOwner = opener->m_pOwner;
        m_pfnCallback = opener->m_pfnCallback;
        m_strStartFolder = opener->m_strStartFolder;
    }
}

void CJumpFolderWnd::OtherAction(PopupKeyAction action)
{
    if (action == PopupKeyAction::kPickFromTree)
        PickFolderFromTree();
    else if (action == PopupKeyAction::kStoreFolder)
        StoreCurrentFolder();
}

// Hands the selected folder to the opener's callback. Without a callback, or with a folder that is
// empty, cannot be normalized or is not accessible, it returns without a message.
void CJumpFolderWnd::JumpToEntry()
{
    if (!m_pfnCallback)
        return;
    // A copy, so that trimming the backslash leaves the stored entry as the user wrote it.
    CString folder = m_slots[m_nCursor].m_strFolder;
    RemoveTrailingBackslash(folder);
    if (folder.IsEmpty())
        return;
    wchar_t normal[MAX_PATH] = {};
    if (!NormalizeUserPath(folder, normal, MAX_PATH) || !normal[0])
        return;
    // Exactly 1 counts as accessible; any other result ends the jump.
    if (IsFolderAccessible(normal, TRUE) != 1)
        return;
    // The path lies in a local buffer, so the receiver must copy it if it needs it after
    // returning.
    m_pfnCallback(m_pOwner, normal);
}

// Overwrites the selected slot with the start folder and saves at once, without asking, even if
// the slot was in use.
void CJumpFolderWnd::StoreCurrentFolder()
{
    m_slots[m_nCursor].m_strFolder = m_strStartFolder;
    SaveJumpSlot(m_nCursor);
    Invalidate();
}

void CJumpFolderWnd::ClearEntry()
{
    CString question;
    question.Format(L"[ %s ]\n削除してよろしいですか？", static_cast<LPCWSTR>(m_slots[m_nCursor].m_strFolder));
    if (AskYesNo(question)) {
        m_slots[m_nCursor].m_strFolder.Empty();
        SaveJumpSlot(m_nCursor);
    }
    Invalidate();
}

// The choice comes back through OnTreeFolderChosen, which saves it; nothing is stored here.
void CJumpFolderWnd::PickFolderFromTree()
{
    m_pTreeWnd = CWnd::FromHandle(CKeltoTreeWnd::OpenTreePicker(this, m_strStartFolder, this,
                                                                &CJumpFolderWnd::OnTreeFolderChosen,
                                                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

// Stores the path in the row under the cursor at the time of the choice, which need not be the row
// that was selected when the tree was opened.
void CJumpFolderWnd::OnTreeFolderChosen(CWnd* owner, LPCWSTR path)
{
    auto* list = dynamic_cast<CJumpFolderWnd*>(owner);
    if (!list || !::IsWindow(list->m_hWnd) || !path)
        return;
    list->m_slots[list->m_nCursor].m_strFolder = path;
    list->SaveJumpSlot(list->m_nCursor);
    list->Invalidate();
}

// Edits the selected folder either in a dialog, which saves right here after OK, or in an edit
// control laid over the row, whose result arrives later through OnEditEnd. The AddJump setting
// picks the way; its default of 0 means the edit control.
void CJumpFolderWnd::EditEntry()
{
    // An editor that is already open stays, since m_edit can hold just one window.
    if (m_bEditing && m_edit.m_hWnd)
        return;
    CString text = m_slots[m_nCursor].m_strFolder;
    // An empty slot offers the start folder as a first proposal.
    if (text.IsEmpty())
        text = m_strStartFolder;
    if (ProfileInt(L"InPlaceEdit", L"AddJump", 0)) {
        CDlgGetPathName dialog(this);
        dialog.m_strFolder = text;
        HWND window = m_hWnd;
        // Checked through the copied handle, because the list may have been destroyed while the
        // dialog was open.
        if (dialog.DoModal() != IDOK || !::IsWindow(window))
            return;
        m_slots[m_nCursor].m_strFolder = dialog.m_strFolder;
        SaveJumpSlot(m_nCursor);
        Invalidate();
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Lies over the row's text, from eight character widths to the right edge. With rows 20 high,
    // cursor 7 and top row 5 it spans 40 to 60.
    CRect rect(8 * m_nCharWidth, (m_nCursor - m_nTop) * m_nRowHeight, client.right, 0);
    rect.bottom = rect.top + m_nRowHeight;
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, kJumpEditId))
        return;
    if (ProfileInt(L"Parameter", L"AutoComplete", 1))
        g_jumpEditCompletion(m_edit.m_hWnd, kEditCompletionFlags);
    // Flag, context and callback are all set before BeginEdit, so the editor starts with
    // everything it needs to report its end.
    m_bEditing = 1;
    m_edit.m_pEditing = &m_bEditing;
    m_edit.m_nEditMode = CFileNameEdit::kPath;
    m_edit.m_pContext = this;
    m_edit.m_pfnCallback = &CJumpFolderWnd::OnEditEnd;
    m_edit.m_bCancelled = 0;
    m_edit.SetEditFont(m_bFontInUse ? &m_logFont : nullptr);
    m_edit.BeginEdit(L"", text);
    m_edit.SetFocus();
}

void CJumpFolderWnd::EndEditForClick()
{
    if (m_bEditing && m_edit.m_hWnd)
        m_edit.DestroyWindow();
}

// The owner is cast without a check, so nothing but a CJumpFolderWnd may be set as the editor's
// context.
int CJumpFolderWnd::OnEditEnd(void* owner, LPCWSTR startText, LPCWSTR newText, UINT, UINT)
{
    auto* list = static_cast<CJumpFolderWnd*>(owner);
    return list ? list->EditEnded(startText, newText) : 1;
}

// A null newText stores nothing and just repaints. Otherwise the text is read from the control
// itself and compared with the start text, ignoring case: starting from "C:\Work", a typed
// "c:\work" counts as unchanged and "C:\Work" is stored. As that test comes first, an empty text
// that also started empty is saved as empty and does not lead to the tree.
int CJumpFolderWnd::EditEnded(LPCWSTR startText, LPCWSTR newText)
{
    if (newText) {
        CString typed;
        if (m_edit.m_hWnd)
            m_edit.GetWindowText(typed);
        const CString start = startText ? startText : L"";
        if (typed.CompareNoCase(start) == 0) {
            m_slots[m_nCursor].m_strFolder = start;
            SaveJumpSlot(m_nCursor);
        } else if (typed.IsEmpty()) {
            // An emptied editor asks for the folder in the tree instead.
            PostMessage(WM_KEYDOWN, VK_TAB, 0);
        } else {
            m_slots[m_nCursor].m_strFolder = typed;
            SaveJumpSlot(m_nCursor);
        }
    }
    Invalidate();
    return 1;
}

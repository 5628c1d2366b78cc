// The three popup lists: the run rules (".RUN"), the jump folders (".JMP") and the user
// macros (".MCR"). Make one with new, set its owner, callback (and start folder), then
// CreatePopup; it frees itself when closed.
#pragma once
#include "Framework.h"

#include "NameInputControls.h"
#include "PopupListWnd.h"

#include <functional>

// The run rules: "patterns,command" a slot; Enter and Insert edit, the file list applies them.
class CExtentionWnd : public CPopupListWnd {
public:
    CExtentionWnd();
    void LoadExtentionFile();
    BOOL SaveExtentionFile();
    // Saves one changed slot over the list as it is stored now.
    BOOL SaveExtentionSlot(int slot);

    CString m_slots[kSlotCount];

    void EditEntry() override;
    void ClearEntry() override;

protected:
    CString RowLabel(int slot) const override;
    CString RowContent(int slot) const override;
    PopupKey KeyAction(UINT key, const PopupKeyState& state) const override;
    void ReloadSlots() override { LoadExtentionFile(); }
};

// The chosen slot's text goes to the owner: a folder or a macro's command. The result is
// not used.
using PopupListCallback = std::function<int(void* owner, LPCWSTR text)>;

struct CJumpData {
    CString m_strFolder;
};

// The jump folders: a key chooses a slot and hands its folder to the owner.
class CJumpFolderWnd : public CPopupListWnd {
public:
    CJumpFolderWnd();
    ~CJumpFolderWnd() override;
    void LoadJumpFile();
    BOOL SaveJumpFile();
    BOOL SaveJumpSlot(int slot);

    void JumpToEntry();
    void StoreCurrentFolder();
    void EditEntry() override;
    void ClearEntry() override;
    void PickFolderFromTree();
    static void OnTreeFolderChosen(CWnd* owner, LPCWSTR path);
    static int OnEditEnd(void* owner, LPCWSTR startText, LPCWSTR newText, UINT valueA, UINT valueB);

    // The seam through which the in-place editor gets its completion; tests record it.
    using AutoCompleteAttacher = void (*)(HWND edit, DWORD flags);
    static AutoCompleteAttacher SetAutoCompleteAttacher(AutoCompleteAttacher attacher);
    // SHACF_FILESYSTEM, SHACF_USETAB, SHACF_FILESYS_ONLY, SHACF_FILESYS_DIRS.
    static constexpr DWORD kEditCompletionFlags = 0x01 | 0x08 | 0x10 | 0x20;

    void* m_pOwner = nullptr;
    PopupListCallback m_pfnCallback;
    CString m_strStartFolder;
    CJumpData m_slots[kSlotCount];
    CNameEdit m_edit;
    int m_bEditing = 0;
    CWnd* m_pTreeWnd = nullptr;

protected:
    CString RowLabel(int slot) const override;
    CString RowContent(int slot) const override;
    PopupKey KeyAction(UINT key, const PopupKeyState& state) const override;
    void ChooseEntry() override { JumpToEntry(); }
    void OtherAction(PopupKeyAction action) override;
    bool EditsOnRightClickBelowSlots() const override { return true; }
    void EndEditForClick() override;
    void TakeOpener(CPopupListWnd& second) override;
    void ReloadSlots() override { LoadJumpFile(); }
    int EditEnded(LPCWSTR startText, LPCWSTR newText);
};

struct COrgMacroData {
    CString m_strTitle;
    CString m_strCommand;
};

// The user macros: a key runs a slot's command through the owner's callback.
class COrgMacroWnd : public CPopupListWnd {
public:
    COrgMacroWnd();
    void LoadMacroFile();
    BOOL SaveMacroFile();
    BOOL SaveMacroSlot(int slot);

    void RunEntry();
    void EditEntry() override;
    void ClearEntry() override;

    void* m_pOwner = nullptr;
    PopupListCallback m_pfnCallback;
    COrgMacroData m_slots[kSlotCount];

protected:
    CString RowLabel(int slot) const override;
    CString RowContent(int slot) const override;
    PopupKey KeyAction(UINT key, const PopupKeyState& state) const override;
    void ChooseEntry() override { RunEntry(); }
    void TakeOpener(CPopupListWnd& second) override;
    void ReloadSlots() override { LoadMacroFile(); }
};

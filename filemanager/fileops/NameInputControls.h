// The controls that carry typed file names, paths and wildcard masks: an edit that refuses
// the characters its kind of text cannot hold, a combo box whose edit is one, the dialogs'
// combo that moves the pointer off a dropped list, and the in-place rename editor.
#pragma once
#include "Framework.h"

#include <functional>

// An edit that refuses, as they are typed or pasted, the characters that cannot stand in
// its kind of text, and explains the refusal in a balloon tip.
class CFileNameEdit : public CEdit {
    DECLARE_DYNAMIC(CFileNameEdit)
public:
    enum Mode { kNone = 0, kFileName = 1, kPath = 2, kMask = 3 };

    // Mode 0; the owner subclasses an edit window with it and then sets m_nEditMode.
    CFileNameEdit();
    ~CFileNameEdit() override;

    int m_nEditMode = kNone;

    // Whether `ch` may be typed at `selStart` into `text` in the mode; when not, the title
    // and message of the explaining balloon (message empty: refused with a bare beep).
    struct Refusal {
        bool refused = false;
        // Shown only where edits have balloon tips (else refused silently).
        bool needsBalloons = false;
        CString title;
        CString message;
    };
    static Refusal CheckChar(int mode, wchar_t ch, LPCWSTR text, int selStart);
    // The setting "Parameter\FileNameChar" as read once by the first edit built.
    static bool IsFilteringEnabled();

    // For tests: the next edit built reads the setting again; balloons go to the hook
    // (null: shown as edit balloon tips).
    static void ForgetSettings();
    using BalloonHook = std::function<void(HWND edit, LPCWSTR title, LPCWSTR text)>;
    static void SetBalloonHook(BalloonHook hook);

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    void ShowRefusal(const Refusal& refusal);
    DECLARE_MESSAGE_MAP()
};

// A combo box whose edit part is a CFileNameEdit.
class CFileNameCombo : public CComboBox {
    DECLARE_DYNAMIC(CFileNameCombo)
public:
    CFileNameCombo();
    ~CFileNameCombo() override;

    // The owners' attach sequence (in OnInitDialog): subclasses the combo `id` of `parent`,
    // its edit part once, and gives the edit the mode (CFileNameEdit::Mode).
    BOOL AttachCombo(UINT id, CWnd* parent, int mode);

    CFileNameEdit m_edit;
    int m_nReserved = 0;
    // -1 until the edit part is attached, then the edit's mode.
    int m_nAttachedMode = -1;

protected:
    DECLARE_MESSAGE_MAP()
};

// The dialogs' name combo: with "Parameter\CtrlMouse" on it moves the pointer just outside
// a dropped list that would lie under it, and back when the list closes.
class CComboMouse : public CFileNameCombo {
    DECLARE_DYNAMIC(CComboMouse)
public:
    CComboMouse();
    ~CComboMouse() override;

    // The setting as read once by the first combo built.
    static bool IsPointerMoving();
    // For tests: the next combo built reads the setting again.
    static void ForgetSettings();
    // The pointer the combo reads and moves: the system's, or for tests one of their own
    // (Wine reports the system pointer's moves late under load).
    struct Pointer {
        BOOL(WINAPI* get)(LPPOINT) = ::GetCursorPos;
        BOOL(WINAPI* set)(int, int) = ::SetCursorPos;
    };
    static Pointer& PointerOps();

    CString m_strLastText;
    POINT m_ptSaved{-1, -1};
    POINT m_ptMovedTo{-1, -1};

protected:
    void OnDropDown();
    void OnCloseUp();
    DECLARE_MESSAGE_MAP()
};

// The in-place rename editor of the file list, the folder tree and the popup lists.
// Callback: (context, old name, new name or null, value A, value B) → nonzero accepted.
// Cancel: (context, old, null, cancel value, 0); commit: (context, old, new, 0, commit
// value), the new name empty when the text was not changed.
using NameEditCallback = int (*)(void* context, LPCWSTR oldName, LPCWSTR newName, UINT valueA, UINT valueB);

class CNameEdit : public CFileNameEdit {
    DECLARE_DYNAMIC(CNameEdit)
public:
    static constexpr int kNameChars = 260;

    CNameEdit();
    ~CNameEdit() override;

    // Takes the stock fixed-pitch font when none was set, shows `name` all selected, limits
    // the text to what fits after `folder`; returns 1.
    BOOL BeginEdit(LPCWSTR folder, LPCWSTR name);
    // A font made from `font` and owned, or the stock fixed-pitch font for null.
    void SetEditFont(const LOGFONT* font);
    // Runs the commit; a refused one restores the old name, keeps the window and returns 0.
    BOOL DestroyWindow() override;

    UINT m_nCancelValue = 0;
    UINT m_nCommitValue = 0;
    int* m_pEditing = nullptr;  // the owner's flag, 0 once the editor window is gone
    int m_bBusy = 0;
    int m_bCancelled = 0;
    CFont m_font;
    CString m_strOldName;
    CString m_strFolder;
    void* m_pContext = nullptr;
    NameEditCallback m_pfnCallback = nullptr;

protected:
    int Commit();
    void ResetState();
    int OnCreate(LPCREATESTRUCT cs);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnEditKillFocus();
    void OnNcDestroy();
    UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    bool m_destroying = false;
};

// The tool tips of a dialog's name fields: active, margins of 2, at most 300 pixels wide.
BOOL CreateDialogToolTips(CToolTipCtrl& tips, CWnd* dialog);

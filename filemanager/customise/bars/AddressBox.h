// The address box of the web viewer: an editable drop-down list that shows the folder or
// address on display, offers those used before (kept in the per-user ".HIU" list file) and
// hands what the user types or picks to its owner.
#pragma once
#include "Framework.h"

#include <string>

class CAddressBox : public CComboBoxEx {
    DECLARE_DYNAMIC(CAddressBox)
public:
    using Target = void (*)(void* owner, LPCWSTR address);

    // Creates the box (control id 59397 by convention) and loads the history into it.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetOwner(void* owner, Target target)
    {
        m_owner = owner;
        m_target = target;
    }
    // With it set, the end of an edit hands nothing over; Enter still does.
    void SetEndEditFlag(BOOL on) { m_endEditFlag = on; }
    // Shows a folder: the edit field and the top item, its other spellings gone.
    void SetCurrentPath(LPCWSTR path);
    // Hands the typed text over when it differs from the last address handed over.
    void GoToTypedPath();
    const std::wstring& GetLastAddress() const { return m_lastAddress; }
    int GetItemCount() const;
    std::wstring GetItemText(int index) const;

    void OnEndEdit(NMHDR* header, LRESULT* result);
    void OnSelEndOk();
    void OnOk();

    // Texts the same but for the letter case of ASCII letters.
    static bool SameAddress(const std::wstring& a, const std::wstring& b);
    // A full path ("X:\..." or "\\server\...") in the program's normal form; other text as it is.
    static std::wstring NormalForm(const std::wstring& text);

protected:
    void OnDestroy();

private:
    void LoadHistory();
    void SaveHistory();
    void HandOver(const std::wstring& text);
    std::wstring EditText() const;

    void* m_owner = nullptr;
    Target m_target = nullptr;
    std::wstring m_lastAddress;
    BOOL m_endEditFlag = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The new name of an entry: its folder and its file name edited apart, checked for the
// characters no name may hold.
#pragma once
#include "Framework.h"

#include <cstdint>
#include <string>

class CDlgRename : public CDialog {
public:
    explicit CDlgRename(CWnd* parent = nullptr);

    bool m_bCheckChars = true;
    bool m_bFolder = false;
    // The entry's name in ('/' separators, a folder ends in '/'), the new name out; empty
    // after "skip".
    std::wstring m_strName;
    std::wstring m_strDir;
    std::wstring m_strFile;
    __time64_t m_tTime = 0;
    uint64_t m_nSize = 0;

    // The characters a folder name may not hold, and those a file name may not hold.
    static const wchar_t kFolderForbidden[];
    static const wchar_t kFileForbidden[];

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSkip();

private:
    std::wstring ItemText(int id) const;
    // False, with the character selected and a balloon on the control, when text holds one
    // of forbidden.
    bool CheckCharacters(int id, const std::wstring& text, const wchar_t* forbidden);
    void AskForName(int id);

    DECLARE_MESSAGE_MAP()
};

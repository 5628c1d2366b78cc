// "基準フォルダの指定": the path as a chain of tree items from its root down; the selected
// item becomes the archive's base folder and the items below it the remainder.
#pragma once
#include "Framework.h"

class CDlgSelBaseFolder : public CDialog {
public:
    static constexpr int kPathChars = 300;

    explicit CDlgSelBaseFolder(CWnd* parent = nullptr);
    ~CDlgSelBaseFolder() override;

    wchar_t m_szBaseFolder[kPathChars] = {};
    wchar_t m_szRemainder[kPathChars] = {};
    LPCWSTR m_pszPath = nullptr;
    CTreeCtrl m_tree;
    CImageList m_images;
    HICON m_hRootOpenIcon = nullptr;
    HICON m_hRootIcon = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The picture information dialog: the file's icon, name, type, folder and size, which it
// reads itself when it opens, and the picture's texts, which the viewer sets before.
#pragma once
#include "Framework.h"

class CDlgPictInfo : public CDialog {
public:
    explicit CDlgPictInfo(CWnd* parent = nullptr);
    ~CDlgPictInfo() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CString m_strName;        // the file's full path on entry, empty without a file
    CString m_strLocation;
    CString m_strImageSize;
    CString m_strColors;
    CString m_strPalette;
    CString m_strFormat;
    CString m_strCountLabel;  // empty: the template's label stays
    HICON m_hIcon = nullptr;

private:
    void ReadFilePart();
};

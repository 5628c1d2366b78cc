// The question whether a missing folder is to be created, with the NTFS compression option
// (dialog 289).
#pragma once
#include "Framework.h"

class CDlgNtfsFolder : public CDialog {
    DECLARE_DYNAMIC(CDlgNtfsFolder)
public:
    explicit CDlgNtfsFolder(CWnd* parent = nullptr);
    ~CDlgNtfsFolder() override = default;

    // Set by the caller when the path lies on an NTFS volume; without it the compression
    // box is disabled and compress reads 0 after the dialog.
    BOOL m_ntfs = FALSE;
    BOOL m_compress = FALSE;
    CString m_path;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The text viewer's file information dialog: name, icon, type, folder, size, 8.3 name,
// the three times, the code set and line breaks, line counts, page size and how much of
// the file was read. The caller sets the fields and runs it modally.
#pragma once
#include "Framework.h"

class CDlgFileInfo : public CDialog {
public:
    explicit CDlgFileInfo(CWnd* parent = nullptr);
    ~CDlgFileInfo() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CString m_strShortName;
    CString m_strCreated;
    CString m_strWritten;
    CString m_strAccessed;
    LPCWSTR m_pszPath = nullptr;
    LPCWSTR m_pszCodeSet = nullptr;
    LPCWSTR m_pszLineBreak = nullptr;
    ULONGLONG m_nFileSize = 0;
    DWORD m_nBytesRead = 0;
    DWORD m_nPhysicalLines = 0;
    DWORD m_nLogicalLines = 0;
    int m_nColumns = 0;
    int m_nRows = 0;
    HICON m_hIcon = nullptr;
};

// "37.5" for the share of the file read: two decimals without trailing zeros and point. A
// file of 0 bytes counts as read completely.
CString FormatReadShare(ULONGLONG bytesRead, ULONGLONG fileSize);

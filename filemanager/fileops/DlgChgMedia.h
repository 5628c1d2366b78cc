// The media-change prompt of the copy engine (dialog 291 "メディアの交換"): the target medium
// has too little room for the next file. OK goes on, "中止" stops the operation.
#pragma once
#include "Framework.h"

class CDlgChgMedia : public CDialog {
public:
    explicit CDlgChgMedia(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    // The room a file takes: its size rounded up to whole clusters when they are known.
    static ULONGLONG NeededSpace(ULONGLONG size, ULONGLONG clusterSize);
    // A size as the dialog shows it: "%s バイト" up to 999,999, else "%s (%s バイト)".
    static CString SizeText(ULONGLONG bytes);

    ULONGLONG m_nFree = 0;
    ULONGLONG m_nNeeded = 0;
    ULONGLONG m_nFileSize = 0;
    CString m_strPath;
    CString m_strRoot;
};

// The drive list of the copy dialog (dialog 334 "ドライブ情報"): the drives that can take
// a copy with their free space, size and file system; OK returns the chosen drive's root.
#pragma once
#include "Framework.h"

class CDlgDriveInfo : public CDialog {
public:
    explicit CDlgDriveInfo(CWnd* parent = nullptr);

    // "X:\" of the chosen drive after OK; empty when no row was selected.
    CString m_strResult;
    CImageList m_images;
    CListCtrl m_list;

    // Whether a drive of this type is offered: fixed and remote drives always, removable
    // and optical drives only with a writable medium in them (asked of the device).
    static BOOL IsDriveOffered(int drive, UINT driveType);

protected:
    // The system's answers, replaceable for drives the machine does not have.
    virtual DWORD LogicalDrives();
    virtual UINT DriveType(LPCWSTR root);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillDrives();
    DECLARE_MESSAGE_MAP()
};

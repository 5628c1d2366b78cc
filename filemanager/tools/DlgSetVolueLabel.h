// The volume-label dialog (188 "ボリューム ラベルの設定"): the properties of the volume that
// holds a folder (root or mount point, kind, file system, sizes, cluster size, a drawn bar
// of the used part) and its label to edit.
#pragma once
#include "Framework.h"

class CDlgSetVolueLabel : public CDialog {
public:
    explicit CDlgSetVolueLabel(CWnd* parent = nullptr);
    ~CDlgSetVolueLabel() override;

    // The text of the kind table; `shellName` stands for anything else.
    static CString KindText(BOOL mounted, UINT driveType, int floppyKind, BOOL uncRoot, LPCWSTR shellName);

    // On entry the folder; after initialisation the root or mount point of its volume.
    CString m_strRoot;
    CString m_strKind;
    CString m_strLabel;
    int m_nUsedX = 0;
    double m_dUsed = 0.0;
    RECT m_rcBar{};
    HICON m_hIcon = nullptr;

protected:
    // The system's answers, replaceable for drives and volumes the machine does not have.
    virtual BOOL VolumePathName(LPCWSTR folder, CString& volume);
    virtual UINT DriveType(LPCWSTR root);
    virtual int FloppyKind(int driveNumber);
    virtual BOOL VolumeInformation(LPCWSTR root, CString& label, CString& fileSystem);
    virtual BOOL DiskSpace(LPCWSTR root, ULONGLONG* total, ULONGLONG* free);
    virtual BOOL ClusterBytes(LPCWSTR root, DWORD* bytes);
    virtual BOOL NetworkCaption(LPCWSTR drive, CString& caption);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

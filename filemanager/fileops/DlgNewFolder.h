// The name prompt of a new folder "フォルダの新規作成", with NTFS compression where the
// volume offers it and a warning before a path of more than 258 characters.
#pragma once
#include "NameInputControls.h"

class CDlgNewFolder : public CDialog {
public:
    explicit CDlgNewFolder(CWnd* parent = nullptr);
    ~CDlgNewFolder() override;

    int m_bCompressionAvailable = 0;
    CString m_strName;
    int m_bCompress = 0;
    CFileNameEdit m_edit;
    // The folder a relative name is created in: the asking list's folder when the parent is
    // a list view, else empty (the process's current folder).
    CString m_strBaseFolder;

    // The full path of the typed name as the length warning measures it: made full against
    // the base folder (or the current folder when there is none), without a long-path
    // prefix, a UNC root with its backslash; empty when the system cannot make it full.
    static CString MeasuredPath(const CString& name, const CString& baseFolder = CString());

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

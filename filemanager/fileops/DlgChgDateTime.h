// "タイムスタンプの変更" (166): the last-write time and, optionally, the creation time of
// the selection, in local time, and whether the contents of selected folders change too.
#pragma once
#include "Framework.h"

class CDlgChgDateTime : public CDialog {
public:
    // Creation modes.
    enum CreationMode { kCreationKeep = 0, kCreationSameAsWrite = 1, kCreationGiven = 2 };

    explicit CDlgChgDateTime(CWnd* parent = nullptr);
    ~CDlgChgDateTime() override;

    int m_nCount = 1;
    // 2 all folders, 1 files of one extension, 0 anything else.
    int m_nClass = 0;
    SYSTEMTIME m_creation{};
    SYSTEMTIME m_lastWrite{};
    BOOL m_bChangeWrite = TRUE;
    int m_nCreationMode = kCreationKeep;
    CString m_strName;
    CString m_strFolder;
    BOOL m_bFilesInFolders = FALSE;
    BOOL m_bSubFolders = FALSE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnChangeWrite();
    void OnCreationMode();
    void OnToday();
    void OnNow();
    DECLARE_MESSAGE_MAP()

private:
    void EnableWritePickers(BOOL on);
    void EnableCreationPickers(BOOL on);
    int ReadCreationMode() const;
    HICON m_hIcon = nullptr;
    bool m_ownsIcon = false;
};

// The split dialog (212 "ファイルの分割"): the target folder, the part name, the part
// size with its units and presets, the part count, the split type and the batch name.
#pragma once
#include "DlgChgFolder.h"

class CDlgFileDivide : public CDlgChgFolder {
    DECLARE_DYNAMIC(CDlgFileDivide)
public:
    explicit CDlgFileDivide(CWnd* parent = nullptr);
    ~CDlgFileDivide() override;

    // While open the number last read from the size edit; after OK the part size in bytes.
    ULONGLONG m_nPartSize = 0;
    ULONGLONG m_nFileSize = 0;
    // The source's name as shown and named in the parts; the path it is read from (the
    // name itself, in the current folder, when empty).
    CString m_strSourceName;
    CString m_strSourcePath;
    CString m_strPartName;
    CString m_strBatchName;
    int m_nDivideType = 2;
    int m_nUnit = 1;
    int m_nPrevUnit = 1;
    HICON m_hIcon = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy();
    void OnSizeChange();
    void OnUnit(UINT id);
    void OnPreset(UINT id);
    void OnType(UINT id);
    void RecountParts();
    void ShowNumber(ULONGLONG number);
    int CheckedUnit() const;
    BOOL CheckSplitChoice(ULONGLONG partBytes);
    CString SourcePath() const;
    CFileNameEdit m_partEdit;
    CFileNameEdit m_batchEdit;
    DECLARE_MESSAGE_MAP()
};

// The question before an existing file is overwritten: both files' times and sizes.
#pragma once
#include "Framework.h"

#include <cstdint>
#include <string>

class CDlgOverWrite : public CDialog {
public:
    explicit CDlgOverWrite(CWnd* parent = nullptr);
    ~CDlgOverWrite() override;

    std::wstring m_strPath;
    int m_bYesToAll = 0;
    int m_bNoToAll = 0;
    __time64_t m_tArc = 0;
    __time64_t m_tDisk = 0;
    uint64_t m_nArcSize = 0;
    uint64_t m_nDiskSize = 0;
    HICON m_hIcon = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnYesToAll();
    void OnNoToAll();

    DECLARE_MESSAGE_MAP()
};

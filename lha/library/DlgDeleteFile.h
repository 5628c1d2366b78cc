// The question before an entry is deleted from the archive.
#pragma once
#include "Framework.h"

#include <cstdint>
#include <string>

class CDlgDeleteFile : public CDialog {
public:
    explicit CDlgDeleteFile(CWnd* parent = nullptr);

    std::wstring m_strName;
    __time64_t m_tTime = 0;
    uint64_t m_nSize = 0;

protected:
    BOOL OnInitDialog() override;
};

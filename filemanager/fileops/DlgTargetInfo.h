// The last question before a copy or move (dialog 290 "ドライブ空き容量の確認"): the target
// drive's label, file system, total and free space and a bar of the used part.
#pragma once
#include "Framework.h"

class CDlgTargetInfo : public CDialog {
public:
    explicit CDlgTargetInfo(LPCWSTR target, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    // The used part of a volume, 0 for a volume of no size.
    static double UsedFraction(ULONGLONG total, ULONGLONG free);
    // The bar's right end for the fraction inside a bar from left to right.
    static int UsedPosition(int left, int right, double fraction);

    CString m_strTarget;
    int m_nUsedX = 0;
    double m_dUsed = 0.0;
    RECT m_rcBar{};

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

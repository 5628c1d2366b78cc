// The resize dialog of the picture viewer: the new pixel size, optionally kept in the
// proportion it had when the dialog opened, and the interpolation.
#pragma once
#include "Framework.h"

class CResize : public CDialog {
public:
    explicit CResize(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnWidthChanged();
    void OnHeightChanged();

    UINT m_nWidth = 0;
    UINT m_nHeight = 0;
    BOOL m_bKeepRatio = TRUE;
    // Width ÷ height as the dialog opened.
    double m_dRatio = 1.0;
    // 0 fast, 1 precise, 2 the classic resampler.
    int m_nInterpolation = 0;

private:
    // The other side follows the one typed while the proportion is kept.
    void FollowEdit(int typedId, bool widthTyped);
    // Writes a side only when its text differs.
    void ShowSide(int id, UINT value);

    // Set while the other side is written: its change must not write back into the side
    // being typed (10 of 100 would become 11 before the last 0 comes).
    bool m_bFollowing = false;

    DECLARE_MESSAGE_MAP()
};

// The main window's transparency (dialog 286 "背景の透過"): on or off, the kind (colour
// key, or the whole window translucent) and the level of a translucent window.
#pragma once
#include "Framework.h"

class CDlgSetLayer : public CDialog {
    DECLARE_DYNAMIC(CDlgSetLayer)
public:
    explicit CDlgSetLayer(CWnd* parent = nullptr);

    enum Kind { kColorKey = 0, kAlphaBlend = 1 };
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 16;

    // The stored settings (type 1 colour key, 2 alpha blending; alpha 1..255) to the
    // dialog's fields and back. Values out of range come in as the nearest valid one.
    static int KindFromType(int type);
    static int LevelFromAlpha(int alpha);
    static int TypeFromKind(int kind);
    static int AlphaFromLevel(int level);

    int m_nLevel = kMaxLevel;
    int m_nKind = kColorKey;
    BOOL m_bEnabled = FALSE;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnKindClicked();
    void EnableLevel();
    DECLARE_MESSAGE_MAP()
};

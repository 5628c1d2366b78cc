/*
 * Edits an on-off flag, a kind and a level, and converts the last two from and to the stored type
 * and alpha. The fields are forced into range before the controls take them over. The level can be
 * changed only while alpha blending is the chosen kind.
 */
#include "DlgSetLayer.h"

#include "FileOpsResource.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDlgSetLayer, CDialog)

BEGIN_MESSAGE_MAP(CDlgSetLayer, CDialog)
    ON_BN_CLICKED(IDC_FO_LAYER_COLOR_KEY, &CDlgSetLayer::OnKindClicked)
    ON_BN_CLICKED(IDC_FO_LAYER_ALPHA, &CDlgSetLayer::OnKindClicked)
END_MESSAGE_MAP()

CDlgSetLayer::CDlgSetLayer(CWnd* parent) : CDialog(IDD_SET_LAYER, parent) {}

int CDlgSetLayer::KindFromType(int type) { return type == 2 ? kAlphaBlend : kColorKey; }

// One level is 16 alpha steps, rounded down: 128 gives 8, and 5 gives 0, raised to 1. 255 is
// caught first because 255 / 16 would give only 15.
int CDlgSetLayer::LevelFromAlpha(int alpha)
{
    if (alpha >= 255)
        return kMaxLevel;
    return std::clamp(alpha / 16, kMinLevel, kMaxLevel);
}

int CDlgSetLayer::TypeFromKind(int kind) { return (kind == kAlphaBlend ? kAlphaBlend : kColorKey) + 1; }

// Level 16 would give 256, one more than a byte holds, so it becomes 255. The way there and back
// is coarse: alpha 100 becomes level 6 and returns as 96.
int CDlgSetLayer::AlphaFromLevel(int level)
{
    int alpha = level * 16;
    if (alpha >= 256)
        return 255;
    if (alpha < 1)
        return 16;
    return alpha;
}

void CDlgSetLayer::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Slider(dx, IDC_FO_LAYER_LEVEL, m_nLevel);
    DDX_Radio(dx, IDC_FO_LAYER_COLOR_KEY, m_nKind);
    DDX_Check(dx, IDC_FO_LAYER_ENABLE, m_bEnabled);
}

BOOL CDlgSetLayer::OnInitDialog()
{
    // The slider's range must stand before the exchange puts the level on it.
    SendDlgItemMessage(IDC_FO_LAYER_LEVEL, TBM_SETRANGE, FALSE, MAKELPARAM(kMinLevel, kMaxLevel));
    SendDlgItemMessage(IDC_FO_LAYER_LEVEL, TBM_SETTICFREQ, 1);
    m_nLevel = std::clamp(m_nLevel, kMinLevel, kMaxLevel);
    if (m_nKind != kColorKey && m_nKind != kAlphaBlend)
        m_nKind = kColorKey;
    CDialog::OnInitDialog();
    EnableLevel();
    return TRUE;
}

void CDlgSetLayer::OnKindClicked() { EnableLevel(); }

// A disabled slider keeps its position and is still read by the exchange, so the level survives a
// switch to the colour key.
void CDlgSetLayer::EnableLevel()
{
    BOOL alpha = IsDlgButtonChecked(IDC_FO_LAYER_ALPHA) == BST_CHECKED;
    for (int id : {IDC_FO_LAYER_LEVEL, IDC_FO_LAYER_LEVEL_LABEL})
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(alpha);
}

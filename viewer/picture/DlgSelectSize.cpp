/*
 * Lets the user type a selection size or take one from a button. m_nWidth and m_nHeight hold the
 * picture's size on entry, and OnInitDialog uses them to decide which buttons are enabled. A
 * preset button changes only the two edit fields through OnPreset; the members follow at the next
 * data exchange.
 */
#include "DlgSelectSize.h"

#include "resource.h"

const SelectSizePreset kSelectSizePresets[4] = {
    {IDC_SELSIZE_160, 160, 120},
    {IDC_SELSIZE_320, 320, 240},
    {IDC_SELSIZE_640, 640, 480},
    {IDC_SELSIZE_800, 800, 600},
};

BEGIN_MESSAGE_MAP(CDlgSelectSize, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SELSIZE_320, IDC_SELSIZE_SECOND, &CDlgSelectSize::OnPreset)
END_MESSAGE_MAP()

CDlgSelectSize::CDlgSelectSize(CWnd* parent) : CDialog(IDD_SELECT_SIZE, parent) {}

BOOL CDlgSelectSize::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A preset as large as the picture still fits.
    for (const SelectSizePreset& preset : kSelectSizePresets)
        ::EnableWindow(::GetDlgItem(m_hWnd, preset.id), m_nWidth >= preset.width && m_nHeight >= preset.height);
    // A remembered size is offered only when it is smaller than the picture both ways.
    const struct {
        UINT id;
        SIZE size;
    } remembered[] = {{IDC_SELSIZE_FIRST, m_firstSize}, {IDC_SELSIZE_SECOND, m_secondSize}};
    for (const auto& entry : remembered) {
        // An unset size is skipped, so its button keeps the template's text and state.
        if (entry.size.cx == 0 || entry.size.cy == 0)
            continue;
        CString text;
        text.Format(L"%d x %d", entry.size.cx, entry.size.cy);
        // The test below is strict, unlike the one for the fixed presets: for a 640 x 480 picture
        // the fixed 640 x 480 stays enabled, a remembered 640 x 480 does not.
        SetDlgItemText(entry.id, text);
        ::EnableWindow(::GetDlgItem(m_hWnd, entry.id), m_nWidth > entry.size.cx && m_nHeight > entry.size.cy);
    }
    return TRUE;
}

void CDlgSelectSize::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_SELSIZE_HEIGHT, m_nHeight);
    DDX_Text(dx, IDC_SELSIZE_WIDTH, m_nWidth);
}

SIZE CDlgSelectSize::PresetSize(UINT id) const
{
    if (id == IDC_SELSIZE_FIRST)
        return m_firstSize;
    if (id == IDC_SELSIZE_SECOND)
        return m_secondSize;
    for (const SelectSizePreset& preset : kSelectSizePresets)
        if (preset.id == id)
            return SIZE{preset.width, preset.height};
    // An unknown id yields 0 x 0, which OnPreset ignores just like an unset remembered size.
    return SIZE{};
}

void CDlgSelectSize::OnPreset(UINT id)
{
    const SIZE size = PresetSize(id);
    if (size.cx == 0 || size.cy == 0)
        return;
    SetDlgItemInt(IDC_SELSIZE_WIDTH, size.cx, TRUE);
    SetDlgItemInt(IDC_SELSIZE_HEIGHT, size.cy, TRUE);
}

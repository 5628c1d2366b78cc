// The design page: the 31 colours of the list, tree and other windows one at a time with
// their built-in schemes, the fonts of four windows, the mark style, the line gap, the
// list's background picture and the main window's transparency. It edits its own copies;
// the frame applies them after OK.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"

#include <vector>

class CDlgSetLayer;

class CPageCustStyle : public CCustomizePage<CustomizeStyleValues> {
public:
    static constexpr int kCustomScheme = 5;

    CPageCustStyle(CustomizeStyleValues& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Hands the edited colours, fonts, looks and (when changed) the picture to the record.
    void OnOK() override;

    void OnSelChangeList();
    void OnChangeComponent(UINT id);
    void OnChooseColor();
    void OnSelChangeScheme();
    void OnFontButton(UINT id);
    void OnBackImage();
    void OnLayer();
    // Selects the scheme the colours match, or "Custom" (added when missing, and the set
    // remembered) when they match none.
    void SyncScheme();

    // The system's colour and font dialogs; seams for the tests. TRUE when the user chose.
    using ColorChooser = BOOL (*)(CWnd* owner, COLORREF& color);
    using FontChooser = BOOL (*)(CWnd* owner, LOGFONTW& font, DWORD flags);
    static void SetColorChooser(ColorChooser chooser);
    static void SetFontChooser(FontChooser chooser);
    // Runs the filled transparency dialog; a seam for the tests. IDOK when it was accepted.
    using LayerRunner = INT_PTR (*)(CDlgSetLayer& dialog);
    static void SetLayerRunner(LayerRunner runner);

    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;
    int m_nMarkType = -1;
    int m_nLineGap = 0;
    CString m_strBackImage;
    BOOL m_bBackImage = FALSE;
    BOOL m_bBackImageChanged = FALSE;
    int m_nBrightness = 0;
    std::vector<CString> m_names;
    LOGFONTW m_listFont{};
    LOGFONTW m_infoFont{};
    LOGFONTW m_treeFont{};
    LOGFONTW m_treeWindowFont{};
    BOOL m_bLayered = FALSE;
    int m_nAlpha = 192;
    int m_nTransparentMode = 0;
    std::vector<COLORREF> m_colors;
    std::vector<COLORREF> m_customColors;
    CRect m_sampleRect;
    int m_nCurrent = 0;

protected:
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnPaint();
    // Shows the current item's components in the edits and the sliders.
    void ShowComponents();
    COLORREF CurrentColor() const;
    int& Component(int index);
    void EnableBackImageButton();

    CListBox m_list;
    CComboBox m_schemes;
    COLORREF m_highlight = 0;
    COLORREF m_highlightText = 0;
    COLORREF m_btnHighlight = 0;
    COLORREF m_light3d = 0;
    COLORREF m_btnShadow = 0;
    COLORREF m_darkShadow3d = 0;
    // Set while the page writes the edits itself, so their change is not taken as typing.
    bool m_bFilling = true;

    DECLARE_MESSAGE_MAP()
};

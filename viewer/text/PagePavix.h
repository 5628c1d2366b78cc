// The pages of the text viewer's options sheet: settings, design and advanced settings.
// Each page remembers its number in the sheet's last-active index when it is shown.
#pragma once
#include "Framework.h"

class CPagePavixOpt : public CPropertyPage {
public:
    // The pointer is stored, not the number behind it, so the variable it points to must outlive
    // the page.
    CPagePavixOpt(int pageNumber, int* lastActive);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnScrollFast();
    void OnScrollLines();
    void OnWheelSystem();
    void OnWheelLines();

    int m_nScrollMode = -1;
    int m_nScrollCount = 0;
    int m_nShiftControl = -1;
    int m_nSpaceAction = -1;
    int m_nMessageType = -1;
    // An index, not a width: the width is 2 shifted left by it, so 0 gives 2, 1 gives 4 and 2
    // gives 8. The initial -1 is none of the choices and must not be used in that calculation.
    int m_nTabColumn = -1;   // 0 two columns, 1 four, 2 eight
    int m_nEnterEdit = -1;   // 0 Enter, 1 Shift+Enter
    int m_nWheelMouse = 0;
    int m_nWheelLines = 3;
    int m_nPage;
    int* m_pLastActive;

    DECLARE_MESSAGE_MAP()
};

class CPagePavixStyle : public CPropertyPage {
public:
    // Sizes both the names and the colours, which must stay in step: a new component needs an
    // entry in each.
    static constexpr int kColors = 10;

    CPagePavixStyle(int pageNumber, int* lastActive);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSelectColor();
    void OnComponentEdit();
    void OnChooseColor();
    void OnChooseFont();
    void OnChoosePicture();

    int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
    int m_bTransParency = 0;
    int m_bDoubleLine = 0;
    int m_nLanguage = 0;
    int m_bDispCrCode = 0;
    int m_bUnderLine = 0;
    int m_nLineGap = 0;
    int m_bFontChanged = 0;
    CString m_strNames[kColors];
    LOGFONTW m_logFont{};
    int m_nPage;
    int* m_pLastActive;
    COLORREF m_colors[kColors] = {};
    CString m_strBackImage;
    int m_bBackImage = 0;
    int m_bBackImageChanged = 0;
    int m_nBrightness = 0;
    int m_nCurrent = 0;

private:
    void ShowComponents(BOOL sliders);
    BOOL m_bFilling = FALSE;

    DECLARE_MESSAGE_MAP()
};

class CPagePavixOther : public CPropertyPage {
public:
    // The picture setting comes in as a pointer to const, so the page can read its current value
    // but not change it. Like lastActive, it must stay valid as long as the page.
    CPagePavixOther(int pageNumber, int* lastActive, const int* backImageEnabled);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int m_nScrollWait = 0;
    int m_nMaxReadSize = 0;
    int m_bMultiThreadLoad = 0;
    int m_bArchiveDirect = 0;
    int m_nScrollType = -1;
    int m_bMultiCode = 0;
    int m_nPage;
    int* m_pLastActive;
    const int* m_pBackImage;

private:
    // An MFC tooltip control gets its mouse messages by relay, and PreTranslateMessage is the
    // usual place for that, so the two belong together.
    CToolTipCtrl m_tips;

    DECLARE_MESSAGE_MAP()
};

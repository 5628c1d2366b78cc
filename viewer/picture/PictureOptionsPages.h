// The nine pages of the picture viewer's options sheet. Each page holds copies of the values
// it shows (given before the sheet runs, read back after OK), its index in the sheet and
// the library's last-page index, which it sets whenever it becomes the shown page.
#pragma once
#include "Framework.h"

class CPictureOptionsPage : public CPropertyPage {
public:
    CPictureOptionsPage(UINT templateId, int* lastPage) : CPropertyPage(templateId), m_pLastPage(lastPage) {}
    BOOL OnSetActive() override;

    int m_nPage = 0;
    int* m_pLastPage;
};

class CPageGViewGen : public CPictureOptionsPage {
public:
    explicit CPageGViewGen(int* lastPage);
    void DoDataExchange(CDataExchange* dx) override;
    void OnBrowse();

    int m_nGifBackColor = 3;
    int m_bDispProgress = 0;
    int m_bDisplayNumColors = 1;
    int m_bDisplaySize = 1;
    int m_bShortName = 1;
    int m_nScrollType = 1;
    CString m_strPluginFolder;

    DECLARE_MESSAGE_MAP()
};

class CPageGViewCol : public CPictureOptionsPage {
public:
    explicit CPageGViewCol(int* lastPage);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnMethod();
    void OnPalette236();
    void OnPaletteLarge();

    int m_nDecreaseColor = 2;
    int m_nPaletteMode = 2;
    int m_bRefSysPalette = 1;

private:
    // The palette radios and the system-colour check follow the method shown.
    void EnableByMethod();
    void SetSystemCheck(bool checked);

    DECLARE_MESSAGE_MAP()
};

class CPageGViewJpg : public CPictureOptionsPage {
public:
    explicit CPageGViewJpg(int* lastPage);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnReading();
    void OnWriting();

    int m_bReadSse = 0;
    int m_bReadSmoothing = 1;
    int m_nReadDct = 0;
    int m_nQuality = 80;
    int m_nSmoothing = 0;
    int m_nWriteDct = 0;
    int m_bProgressive = 0;
    CString m_strComment;
    // The one DCT choice shown and the direction it belongs to (0 reading, 1 writing).
    int m_nDct = 0;
    int m_nDirection = 0;

private:
    void SwitchDirection(int direction);
    int ShownDct() const;

    DECLARE_MESSAGE_MAP()
};

class CPageGViewTif : public CPictureOptionsPage {
public:
    explicit CPageGViewTif(int* lastPage);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_nCompression = 1;
    int m_nPlanar = 0;
    int m_bDateTime = 0;
};

class CPageGViewGif : public CPictureOptionsPage {
public:
    explicit CPageGViewGif(int* lastPage);
    void DoDataExchange(CDataExchange* dx) override;

    int m_nCompress = 1;
    int m_bInterlace = 1;
};

class CPageGViewPng : public CPictureOptionsPage {
public:
    static constexpr int kFilters = 5;

    explicit CPageGViewPng(int* lastPage);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnNoFilter();

    int m_nLevel = 6;
    int m_nFilters = 0;
    int m_bInterlace = 1;
    // The check states: "なし" and the five filters (8 None, 16 Sub, 32 Up, 64 Average,
    // 128 Paeth).
    int m_bNoFilter = 1;
    int m_bFilter[kFilters] = {};
    CSliderCtrl m_slider;

private:
    void EnableFilters();

    DECLARE_MESSAGE_MAP()
};

class CPageGViewPcd : public CPictureOptionsPage {
public:
    explicit CPageGViewPcd(int* lastPage);
    void DoDataExchange(CDataExchange* dx) override;

    int m_nImageSize = 2;
    int m_bAutoRotate = 1;
};

class CPageGViewDec : public CPictureOptionsPage {
public:
    explicit CPageGViewDec(int* lastPage);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CCheckListBox m_list;
};

class CPageGViewMci : public CPictureOptionsPage {
public:
    explicit CPageGViewMci(int* lastPage);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CListCtrl m_list;
    CImageList m_images;
};

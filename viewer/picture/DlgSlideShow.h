// The slide-show interval dialog of the picture viewer: seconds from 0 to 30.
#pragma once
#include "Framework.h"

class CSlideShow : public CDialog {
public:
    explicit CSlideShow(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;

    double m_dSeconds = 0.0;
};

// The slide-show interval in milliseconds for a number of seconds, rounded.
UINT SlideIntervalOfSeconds(double seconds);

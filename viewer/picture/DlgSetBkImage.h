// The text viewer's background picture dialog: whether a picture is shown behind the
// text, which one, and how bright (slider position 0 to 32, 16 the standard).
#pragma once
#include "Framework.h"

#include <vector>

class CDlgSetBkImage : public CDialog {
public:
    explicit CDlgSetBkImage(CWnd* owner = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnEnableClicked();
    void OnBrowse();

    BOOL m_bEnable = FALSE;
    CString m_strPath;
    int m_nBrightness = 16;

private:
    void EnablePictureControls(BOOL enable);

    DECLARE_MESSAGE_MAP()
};

// The lines of the per-user picture history ("Kelto2kW.BKI", UTF-8); empty when there is
// none or it is not a list file.
std::vector<CString> ReadPictureHistory();
// Rewrites the history from the combo box: its edit text when not empty, then the first 49
// entries of its list that are not empty and differ from it ignoring case. FALSE, the old
// history kept, when the combo has no window or the file cannot be written whole.
BOOL WritePictureHistory(HWND combo);

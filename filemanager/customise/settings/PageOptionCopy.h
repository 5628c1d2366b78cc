// The copy options' page "オプション": the size of the buffer that copies and moves use,
// a power of two in kilobytes chosen on a slider.
#pragma once
#include "Framework.h"

class CPageOptionCopy : public CPropertyPage {
public:
    explicit CPageOptionCopy(int bufferSizeKB);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // The slider position of a size: its base-2 logarithm rounded down (0 below 2).
    static int PositionOfSize(int sizeKB);
    // The label of a position: "%d K バイト" below 1 MB, else "%d M バイト".
    static CString SizeText(int position);

    // In: the size shown first; after OK: 1 << position.
    int m_bufferSizeKB;
    int m_position = 0;

protected:
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void ShowSizeText();

    DECLARE_MESSAGE_MAP()
};

// Runs the one-page sheet "複写・移動のオプション" on FileCopy BufferSize (16 KB when
// missing) and stores the size after OK. The sheet's result comes back.
INT_PTR RunCopyOptionsSheet(CWnd* parent);

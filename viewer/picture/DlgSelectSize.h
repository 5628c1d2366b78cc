// The selection-size dialog of the picture viewer: a width and height, with four fixed
// presets and the two sizes typed last, each offered only where it fits the picture.
#pragma once
#include "Framework.h"

class CDlgSelectSize : public CDialog {
public:
    explicit CDlgSelectSize(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnPreset(UINT id);

    // In: the picture's shown size, also the limit of the presets. Out: the size chosen.
    int m_nHeight = 0;
    int m_nWidth = 0;
    // The sizes remembered from earlier selections; 0 × 0 for none.
    SIZE m_firstSize{};
    SIZE m_secondSize{};

private:
    // The size a preset button stands for (the remembered ones as the dialog opened).
    SIZE PresetSize(UINT id) const;

    DECLARE_MESSAGE_MAP()
};

// The preset sizes of the fixed buttons, in button order.
struct SelectSizePreset {
    UINT id;
    int width, height;
};
extern const SelectSizePreset kSelectSizePresets[4];

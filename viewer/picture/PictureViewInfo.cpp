// The picture information command: the picture's texts for the dialog, which reads the
// file part itself.
#include "DlgPictInfo.h"
#include "PictureView.h"
#include "SizeText.h"

// The size, depth and colours of a picture that is not a media file.
void CPictureView::DescribePicture(CDlgPictInfo& dialog) const
{
    const CPicture& picture = m_picture;
    // The display size counts only when both sides are set; otherwise the stored size is shown.
    const bool displaySize = picture.m_nDisplayWidth && picture.m_nDisplayHeight;
    const int width = displaySize ? picture.m_nDisplayWidth : picture.m_nWidth;
    const int height = displaySize ? picture.m_nDisplayHeight : picture.m_nHeight;
    const int bits = picture.GetOriginalBitCount();
    dialog.m_strImageSize.Format(L"%d x %d x %d bits", width, height, bits);
    if (!picture.m_hOriginalDib && picture.m_bReduced)
        dialog.m_strImageSize += L" ( <- 24bits )";

    // An animation shows its number of frames in the colour field, under a changed label, and its
    // colours are not counted.
    if (IsAnimated()) {
        dialog.m_strCountLabel = L"画像数 ：";
        dialog.m_strColors.Format(L"%d", static_cast<int>(picture.m_frameBitmaps.GetSize()));
    } else if (AfxGetApp() && AfxGetApp()->GetProfileInt(L"Graphics", L"Display NumColors", 1) == 0) {
        dialog.m_strColors = L"オプションが選択されていません";
    } else {
        // Two results are not counts: -1 stands for a format that cannot be counted and 0 for a
        // picture without DIB data.
        const int count = picture.CountColors(nullptr, nullptr);
        if (count == -1) {
            dialog.m_strColors = L"未対応フォーマット(RLE or BITFIELDS)";
        } else if (count == 0) {
            dialog.m_strColors = L"DIBデータが保持されていません";
        } else {
            // Shifting a 64-bit value by 64 or more is undefined, so depths outside 1 to 63 give
            // 0. A depth of 8 gives 256, one of 24 gives 16777216.
            const ULONGLONG possible = bits > 0 && bits < 64 ? 1ull << bits : 0;
            dialog.m_strColors.Format(L"%s 色中 %s 色", static_cast<LPCWSTR>(GroupDigits(possible)),
                                      static_cast<LPCWSTR>(GroupDigits(static_cast<ULONGLONG>(count))));
        }
    }
}

void CPictureView::ShowPictureInfo()
{
    CWaitCursor wait;
    CDlgPictInfo dialog(this);
    CPicture& picture = m_picture;
    dialog.m_strFormat = picture.m_strFormatName;

    // Read once, so that the resume after the dialog matches the pause before it even if the media
    // handle changes meanwhile.
    const bool media = picture.m_hMediaWnd != nullptr;
    if (media) {
        // A playing file pauses while its length is shown, and goes on afterwards.
        picture.PauseMedia();
        RECT source{};
        if (picture.GetMediaSourceRect(&source))
            dialog.m_strImageSize.Format(L"%d x %d", source.right - source.left, source.bottom - source.top);
        dialog.m_strCountLabel = L"再生時間 : ";
        // Zeroed, so the field shows an empty text if no length is written.
        wchar_t length[64] = {};
        picture.FormatMediaLength(length, 64);
        dialog.m_strColors = length;
    } else {
        DescribePicture(dialog);
    }

    if (const int entries = picture.GetPaletteColorCount())
        dialog.m_strPalette.Format(L"%d 色", entries);
    else
        dialog.m_strPalette = L"なし";
    if (!m_strPath.IsEmpty())
        dialog.m_strName = m_strPath;
    // All texts must be set by now: DoModal returns only when the dialog has closed.
    dialog.DoModal();
    if (media)
        picture.ResumeMedia();
}

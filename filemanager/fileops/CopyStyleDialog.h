// The overwrite choice (dialog 104 "複写・移動の方法"): both files side by side with icons or
// thumbnails, dates and sizes; the answer is one of the engine's choices 0 to 8.
#pragma once
#include "Framework.h"

#include <shlobj.h>

#include <functional>

class CCopyStyleDialog : public CDialog {
public:
    // What a thumbnail worker needs: the dialog, the extractor it owns from then on, which
    // picture (0 the new file, 1 the existing one), the size, and the closing flag.
    struct ThumbnailJob {
        CCopyStyleDialog* dialog = nullptr;
        IExtractImage* extractor = nullptr;
        int index = 0;
        int size = 60;
        volatile BYTE* closing = nullptr;
        HWND window = nullptr;
    };
    // Where thumbnails come from (the shell, unless a test says otherwise): a bitmap at
    // once, or null with a pending extractor, or null.
    using ThumbnailSource = std::function<HBITMAP(HWND owner, LPCWSTR path, int size, IExtractImage** pending)>;
    static ThumbnailSource SetThumbnailSource(ThumbnailSource source);

    explicit CCopyStyleDialog(CWnd* parent = nullptr);
    ~CCopyStyleDialog() override;

    int m_bMove = 0;
    int m_bNamesOfNew = 1;
    CString m_pszNew;
    CString m_pszExisting;
    int m_bSameForRest = 0;
    int m_nChoice = 8;
    HANDLE m_hThread[2]{};
    BYTE m_bThumbShown[2]{};
    HICON m_hIcon[2]{};
    CBitmap m_bmpThumb[2];
    RECT m_rcPicture[2]{};
    CMutex m_lock;
    volatile BYTE m_bClosing = 0;
    CToolTipCtrl m_tooltip;
    ThumbnailJob m_job[2];

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void Choose(int choice);
    void OnChoiceButton(UINT id);
    void OnDestroy();
    LRESULT OnThumbnailReady(WPARAM index, LPARAM bitmap);
    void PutThumbnail(int index, HBITMAP bitmap);
    void ShowIcon(int index, HICON icon, int size);
    void ShowIconAndNames(int index, bool withNames);
    void ShowDatesAndSizes();
    void JoinWorkers();
    static DWORD WINAPI ThumbnailWorker(LPVOID param);
    LPCWSTR PathOf(int index) const { return index == 0 ? m_pszNew.GetString() : m_pszExisting.GetString(); }

    DECLARE_MESSAGE_MAP()
};

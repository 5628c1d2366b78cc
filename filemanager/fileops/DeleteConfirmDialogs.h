// The questions the file list asks before it deletes: several entries (dialog 131
// "削除の確認"), one file (357 "ファイルの削除") with its picture, type, size and time, and
// one folder (364 "フォルダの削除"), whose size is summed on a worker and which may limit the
// deletion to matching files or to files only. IDOK means delete; the recycle flag tells
// whether the user chose the recycle bin.
#pragma once
#include "NameInputControls.h"


class CDlgDelObject : public CDialog {
public:
    explicit CDlgDelObject(CWnd* parent = nullptr);
    ~CDlgDelObject() override;
    BOOL OnInitDialog() override;

    int m_nFolders = 0;
    int m_nFiles = 0;
    // 0 one entry, 2 several (1 is understood too).
    int m_nMode = 0;
    BOOL m_bRecycle = FALSE;
    CString m_strText;
    HICON m_hIcon = nullptr;

protected:
    void OnRecycle();
    DECLARE_MESSAGE_MAP()
};

class CDelSingleFile : public CDialog {
public:
    explicit CDelSingleFile(CWnd* parent = nullptr);
    CDelSingleFile(UINT templateId, CWnd* parent);
    ~CDelSingleFile() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Shows the bitmap in the picture (the dialog takes it); FALSE when another picture
    // was shown first.
    BOOL ShowThumbnail(HBITMAP bitmap);
    // The size text once the worker has summed the folder (posted from the worker).
    static constexpr UINT kSizeSummed = WM_APP + 0x357;

    LPCWSTR m_pszPath = nullptr;
    BYTE m_bRecycle = FALSE;
    CMutex m_lock;
    HANDLE m_hThumbWorker = nullptr;
    HANDLE m_hSizeWorker = nullptr;
    RECT m_rcPicture{};
    HICON m_hLargeIcon = nullptr;
    HICON m_hTypeIcon = nullptr;
    int m_nThumbWidth = 96;
    int m_nThumbHeight = 96;
    CBitmap m_thumbnail;
    volatile BYTE m_bThumbShown = FALSE;
    volatile BYTE m_bStop = FALSE;
    UINT m_nDefaultId = IDOK;
    struct SizeContext {
        CDelSingleFile* dialog = nullptr;
        CString path;
        volatile BYTE* stop = nullptr;
    } m_sizeContext;

protected:
    void OnRecycle();
    LRESULT OnSizeSummed(WPARAM, LPARAM);
    // Stops both workers and forgets this dialog as the thumbnail's receiver.
    void StopWorkers();
    void ShowTypeAndIcon();
    static DWORD WINAPI SizeWorker(LPVOID context);
    static DWORD WINAPI ThumbnailWorker(LPVOID context);
    ULONGLONG m_nSummedBytes = 0;
    DECLARE_MESSAGE_MAP()
};

class CDelSingleFolder : public CDelSingleFile {
public:
    explicit CDelSingleFolder(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Whether the recycle bin can serve this choice: only the whole folder with every file.
    static BOOL RecycleAllowed(BOOL filesOnly, const CString& filter);

    CString m_strFilter = L"*.*";
    int m_bFilesOnly = 0;
    CToolTipCtrl m_tooltip;
    POINT m_ptSaved{-1, -1};
    POINT m_ptMovedTo{-1, -1};
    int m_bPointerMove = 0;

protected:
    void UpdateRecycleButton(const CString& handedFilter);
    void OnFilterEdited();
    void OnFilesOnlyClicked();
    void OnFilterDropDown();
    void OnFilterCloseUp();
    void OnRecycleFolder();
    DECLARE_MESSAGE_MAP()
};

// Adds the sizes of the files below the folder in `buffer` (which has room for `size`
// characters and is restored before returning) to `total`. Junctions and symbolic links
// are counted as entries, never followed, and a name that would not fit the buffer is left
// out. FALSE when the stop flag ended the walk.
BOOL SumFolderSize(LPWSTR buffer, int size, ULONGLONG* total, volatile BYTE* stop);

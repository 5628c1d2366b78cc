// The progress dialogs of a command: the extraction form (shown once the work takes longer
// than a tick) and the compression form (shown at once) for adding, deleting and renaming.
// They are modeless windows of the command's thread, kept alive between units of work by
// their own message pump, and they carry the user's cancel to the command and the codec.
#pragma once
#include "Framework.h"
#include "LhaStreams.h"

#include <cstdint>
#include <string>

class CDlgExtMsg : public CDialog, public LhaProgress {
public:
    CDlgExtMsg();
    explicit CDlgExtMsg(UINT templateId);

    // mode 0 extraction, 1 compression, 2 deletion, 3 renaming.
    BOOL Create(HWND parent, int mode);
    // Destroys the window; the object deletes itself with it.
    void Destroy();

    void SetArchive(const std::wstring& path);
    void SetTotalCount(int64_t total, int64_t aux);
    void SetCaption(const wchar_t* name);
    void SetFile(const std::wstring& name, uint64_t size);
    void SetOutput(const std::wstring& name, uint64_t size);
    void SetProgress(uint64_t done);
    // The same without the message pump, for callers that take the messages themselves.
    void ShowProgress(uint64_t done);
    // What the command does with the current file ("copying...", "skipping...").
    void SetStatus(const wchar_t* text);
    void CountStep();
    void PumpMessages();
    bool IsCancelled() const { return m_bCancel != 0; }

    // The final move of a rewritten archive: the cancel button is off meanwhile.
    void BeginMove(const std::wstring& source);
    bool CopyWithProgress(const std::wstring& source, const std::wstring& target);
    void EndMove();

    bool Continue(uint64_t bytesDone) override;

    CProgressCtrl m_ctlProgress;
    int m_bExtract = 1;
    uint64_t m_nFileSize = 0;
    int m_bCancel = 0;
    const wchar_t* m_pCaptionName = nullptr;
    DWORD m_dwStart = 0;
    DWORD m_dwShowDelay = 0;
    int64_t m_nCountTotal = 0;
    int64_t m_nCountDone = 0;
    int64_t m_nCountAux = 0;
    std::wstring m_strCountFmt;
    int m_nMode = 0;
    std::wstring m_strArcName;
    std::wstring m_strFileName;
    std::wstring m_strOutName;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    LRESULT OnSetFocusMessage(WPARAM wParam, LPARAM lParam);

private:
    void ShowCheck();
    void ShowSizeLine(uint64_t done);
    void ShowCountLine();
    static DWORD CALLBACK CopyProgress(LARGE_INTEGER total, LARGE_INTEGER done, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                                       DWORD, HANDLE, HANDLE, LPVOID data);

    UINT m_nTemplate;
    CWnd m_owner;
    std::wstring m_strStatus;
    int m_nMoveThreshold = 4;
    bool m_bMoving = false;

    DECLARE_MESSAGE_MAP()
};

// The compression form: template 101, shown at once.
class CDlgCmpMsg : public CDlgExtMsg {
public:
    CDlgCmpMsg();
};

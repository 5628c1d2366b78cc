// The delete engine: removes entries of one folder for good (not to the recycle bin),
// descending into folders, and is its own modeless progress window (dialog 144). One
// object runs one DeleteItems and frees itself when its window is gone.
#pragma once
#include "ElevatedFileOps.h"
#include "Framework.h"

class CDlgDelProg : public CDialog {
public:
    // The window is made at once, hidden, owned by the frame.
    explicit CDlgDelProg(CWnd* parent);
    ~CDlgDelProg() override;

    // A mask other than empty or "*.*" limits the deletion to the files it matches.
    void SetFileMask(LPCWSTR mask);
    // Deletes the names (folders by FILE_ATTRIBUTE_DIRECTORY in their attributes) of the
    // folder. The short names are accepted and not used. TRUE unless cancelled; the object
    // is gone afterwards and the main window is asked to reload.
    BOOL DeleteItems(CWnd* parentView, LPCWSTR folder, const CStringArray& names, const CStringArray& shortNames,
                     const CDWordArray& attributes);

    // The document's busy counter, raised for the run; set by the caller.
    int* m_pBusy = nullptr;
    int m_bCancel = 0;
    CAnimateCtrl m_animate;
    // TRUE when the matching question is not asked (again).
    int m_bSkipReadOnly = 0;
    int m_bSkipSystemFile = 0;
    int m_bSkipFolder = 0;
    int m_bSkipSystemFolder = 0;
    int m_bSkipNotEmpty = 0;
    // Keep every folder and delete only files.
    int m_bFilesOnly = 0;
    int m_bUseMask = 0;
    ULONGLONG m_nDeleted = 0;
    ULONGLONG m_nShown = 0;
    CString m_strMask;
    CElevatedFileOps* m_pElevated = nullptr;
    CElevatedFileOps m_elevated;

    // The last answers, process-wide; they only choose the next question's default button.
    static INT_PTR s_lastFolderAnswer;
    static INT_PTR s_lastFileAnswer;

    // The steps, public for the engine's tests.
    BOOL QueryFolderDelete(LPCWSTR path, DWORD attributes, BOOL last, BOOL notEmpty);
    BOOL DeleteOneFile(LPCWSTR path, DWORD attributes, LPCWSTR shortName);
    BOOL DeleteFolderContents(CString& path);
    BOOL RemoveFolder(LPCWSTR path, DWORD attributes);
    // Removes a junction or folder link itself, never entering it; TRUE when it is gone.
    BOOL RemoveLink(LPCWSTR path, DWORD attributes);
    BOOL ShowProgress(LPCWSTR path);
    BOOL MatchesFileMask(LPCWSTR path) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    void OpenAnimation();
    void PlayAnimation();
    void StopAnimation();
    // The error box of a failed deletion, with the animation paused: its answer (abort, retry
    // or ignore); abort cancels the run.
    int AskAfterDeleteError(LPCWSTR path, DWORD error);

    int m_bAnimOpen = 0;
    int m_bAnimPlaying = 0;
};

// The copy and move engine, which is also its own modeless progress window (dialog 159).
// One object runs one operation through one of its three entries and deletes itself when
// its window is gone; the caller never touches it after the entry returns.
#pragma once
#include "CopyAhead.h"
#include "ElevatedFileOps.h"
#include "Framework.h"
#include "HandleCloser.h"

#include <deque>
#include <utility>
#include <vector>

struct CopyNamePrompt;

// One entry of a mirror copy's update list, as the folder comparison finds it: the path
// relative to both folders and both sides' attributes, sizes and times. Target attributes
// 0xFFFFFFFF mean the target has no such entry; its other fields then mean nothing.
struct tagMirrorItem {
    CString relativePath;
    DWORD sourceAttributes = 0;
    DWORD targetAttributes = INVALID_FILE_ATTRIBUTES;
    ULONGLONG sourceSize = 0;
    ULONGLONG targetSize = 0;
    FILETIME sourceCreationTime{};
    FILETIME sourceLastWriteTime{};
    FILETIME targetCreationTime{};
    FILETIME targetLastWriteTime{};
};

class CDlgCopyProg : public CDialog {
public:
    // The record of one file's transfer that the system's copy routine hands back.
    struct CopyProgressData {
        CDlgCopyProg* engine = nullptr;
        int nextPercent = 2;
        ULONGLONG base = 0;
        DWORD startTicks = 0;
        int showRemaining = 1;
    };

    CDlgCopyProg();
    ~CDlgCopyProg() override;

    // Names relative to the source folder; an attribute with FILE_ATTRIBUTE_DIRECTORY
    // marks a folder. Each entry returns 0 when the copy mutex was not had or the
    // operation was cancelled, else 1; the object is gone afterwards.
    int CopyFolderItems(CWnd* parent, LPCWSTR sourceFolder, LPCWSTR targetFolder, const CStringArray& names,
                        const CDWordArray& attributes);
    // Full paths; each one's parent folder is its source folder.
    int CopyPathList(CWnd* parent, const CStringArray& paths, LPCWSTR targetFolder);
    // A mirror copy: existing targets are replaced only by newer sources, nobody is asked.
    int CopyMirrorItems(CWnd* parent, LPCWSTR sourceFolder, LPCWSTR targetFolder,
                        const std::vector<tagMirrorItem>& items);

    // The process has an engine holding the copy mutex.
    static BOOL IsCopyRunning();

    // The system's copy routine calls this; so do the tests, as Wine never does.
    static DWORD CALLBACK CopyProgressRoutine(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER streamSize,
                                              LARGE_INTEGER streamTransferred, DWORD stream, DWORD reason,
                                              HANDLE source, HANDLE target, LPVOID data);

    // Options, set by the caller between construction and the entry.
    int m_bAskName = 0;
    int m_bTotalProgress = 0;
    ULONGLONG m_nTotalBytes = 0;
    ULONGLONG m_nDoneBytes = 0;
    ULONGLONG m_nDoneFiles = 0;
    ULONGLONG m_nTotalFiles = 0;
    int m_bSound = 0;
    int m_bStructureOnly = 0;
    LPCWSTR m_pszInclude = nullptr;
    LPCWSTR m_pszExclude = nullptr;
    UINT* m_pRunning = nullptr;
    // The caller counted the operation in m_pRunning before the engine began: the engine
    // does not count it again, and takes it off as it ends, even when it never runs.
    int m_bRunningCounted = 0;
    int m_bCancel = 0;
    int m_bMove = 0;
    int m_bClearReadOnly = 0;
    int m_bExistingOnly = 0;
    int m_bRecycleMoved = 0;
    int m_bRecycleOverwritten = 0;

    // State of the operation.
    CMutex m_mutex;
    CProgressCtrl m_progress;
    CAnimateCtrl m_animate;
    int m_bAnimOpen = 0;
    int m_bAnimPlaying = 0;
    int m_bSameVolume = 0;
    int m_nSameChoice = -1;
    int m_bSameForRest = 0;
    int m_bIgnoreAllErrors = 0;
    int m_bFatFolderTime = 0;
    int m_bRemovableTarget = 0;
    int m_bMoveStructure = 0;
    WIN32_FIND_DATAW m_findSrc{};
    WIN32_FIND_DATAW m_findDst{};
    UINT m_nFilesSeen = 0;
    CStringArray m_movedSources;
    UINT m_nClusterSize = 0;
    int m_bShowRemaining = 1;
    double m_dSpeed = 0.0;
    DWORD m_nRemainTicks = 0;
    UINT m_nPumpCountdown = 20;
    HRESULT m_hrCom = E_FAIL;
    CElevatedFileOps* m_pElevated = nullptr;
    CElevatedFileOps m_elevated;
    // The operation's own source items, as its entry gets them: a link that leads into one
    // of them (or above one) is not walked, as that data is copied anyway.
    CStringArray m_topSources;
    // Each item in comparable form beside the item, made when a link first needs it.
    std::vector<std::pair<CString, CString>> m_comparedTops;
    const std::vector<std::pair<CString, CString>>& ComparableTopSources();

    // The steps, public for the engine's own tests.
    int CopyFolder(LPCWSTR sourceFolder, LPCWSTR targetFolder);
    // A junction or folder link copied as a link, never walked; a link the system cannot
    // copy goes through the copy's error prompt. 1 = go on, 0 = stop.
    int CopyFolderLink(LPCWSTR source, LPCWSTR target);
    int CopyOneFile(LPCWSTR source, LPCWSTR target, const WIN32_FIND_DATAW* found);
    int AskOverwriteChoice(LPCWSTR source, LPCWSTR target);
    int TransferFile(LPCWSTR source, LPCWSTR target, int* deleteSource, BOOL mayReplace = TRUE);
    int CopyFileWithProgress(LPCWSTR source, LPCWSTR target, int* deleteSource, BOOL mayReplace = TRUE);
    int ShowCopyError(LPCWSTR target, DWORD error);
    BOOL CheckTargetSpace(LPCWSTR source, LPCWSTR target);
    int PumpMessages();
    // The pump at most every few hundredths of a second, for the steps of every file.
    int PumpMessagesWhenDue();
    void UpdateItemCounter();
    // An entry's two folders, each with its trailing backslash, shown in the window.
    void ShowFolderPair(CString& source, CString& target);
    // "number / count" of the entry's items.
    void ShowItemNumber(int number, int count);
    void ShowCurrentFile(LPCWSTR source, LPCWSTR target);
    ULONGLONG ShowTargetFreeSpace(LPCWSTR path);
    // The free space, asked only when the window's texts are due to change.
    void ShowFreeSpaceWhenDue(LPCWSTR path);
    void UpdateTotalRemaining();
    DWORD OnCopyProgress(CopyProgressData& data, ULONGLONG total, ULONGLONG transferred);

    // The name prompt with the animation paused: 0 when it is cancelled, 2 when the item is
    // skipped, 1 with the folder and the name in the prompt.
    int AskCopyName(CopyNamePrompt& prompt);
    int AskNameForItem(LPCWSTR source, CString& target);
    int CopyUnderNewName(LPCWSTR source, LPCWSTR target, int* deleteSource);
    int RenameExistingTarget(LPCWSTR target);
    int RenameFolderTarget(LPCWSTR sourceFolder, CString& target);
    int DeleteMovedSource(LPCWSTR path);

    // Stops the animation for a question; the window shows its latest texts first.
    void StopAnimation();
    void StartAnimation();
    // Shows what the texts and the bar wait to show.
    void ShowPending();

    // The window of the operation is shown on this thread.
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnDestroy();

private:
    enum class Entry { Items, Paths, Mirror };
    // Start and end of every entry; FALSE when the mutex was not had (the object is gone).
    BOOL BeginEntry(CWnd* parent, Entry entry, LPCWSTR targetFolder);
    int EndEntry(CWnd* parent, Entry entry, const CStringArray& topLevel, int lastStep);
    void BeginOperation();
    void OpenAnimation();
    void SetBarToOperation();
    // The texts and the bar of a file's step: shown at most every few tenths of a second and
    // whenever the window must be up to date (a question, the end), as a person reads no
    // faster and every change repaints the window. SetItemTextNow shows at once.
    void SetItemText(int id, LPCWSTR text);
    void SetItemTextNow(int id, LPCWSTR text);
    void SetBarPos(int percent);
    struct ShownText {
        int id;
        CString pending;
        CString shown;
    };
    ShownText& TextSlot(int id);
    std::vector<ShownText> m_texts;
    int m_nBarPending = -1;
    int m_nBarShown = -1;
    DWORD m_nShownTicks = 0;
    bool m_bShownOnce = false;
    int CountedMove(LPCWSTR source, LPCWSTR target, BOOL mayReplace);
    int PrepareTarget(LPCWSTR target);
    BOOL MatchesMasks(LPCWSTR name) const;
    int CopyToFreeName(LPCWSTR source, LPCWSTR target, int* deleteSource);

    // The walk's record of the file that CopyOneFile works on (null when it has none), so
    // that its size, kind, times and attributes are not asked again; the record of source
    // when it names that file, else null.
    const WIN32_FIND_DATAW* m_pSourceFound = nullptr;
    const WIN32_FIND_DATAW* FoundRecordOf(LPCWSTR source) const;
    // The source's folder and the target's folder are on one volume.
    bool AreFoldersOnOneVolume(LPCWSTR source, LPCWSTR target);
    CString m_volumeSourceFolder;
    CString m_volumeTargetFolder;
    bool m_bFoldersOnOneVolume = false;

    CWaitCursor* m_pWait = nullptr;
    DWORD m_nPumpTicks = 0;
    bool m_bPumpedOnce = false;
    // The target that the per-file step found missing just before its transfer, so that the
    // transfer need not look again (emptied when read).
    CString m_absentTarget;
    bool IsKnownAbsent(LPCWSTR target);
    // The chunk of the program's own copy, made once for the operation.
    std::vector<char> m_copyBuffer;
    // Closes the handles of copied files behind the copy; drained before every question,
    // before a target is touched again and at the end.
    CHandleCloser m_closer;
    // Opens the next files of a folder's walk ahead of their copy; emptied before every
    // question and at the end, so that no target is made ahead of an answer.
    CCopyAhead m_ahead;
    // The files opened ahead for the file at hand, and its target (for the walk's step of
    // that file only): its target exists as this copy's own.
    OwnCopyFiles m_ready;
    CString m_readyTarget;
    bool IsReady(LPCWSTR target) const;
    OwnCopyFiles* ReadyFor(LPCWSTR target);
    // Whether the files of the folder pair may be opened ahead: only a plain copy of each
    // file to a new target, the way that asks nothing before the file's bytes.
    bool OpensAhead(const CString& sourceBase, const CString& targetBase);
    // Gives the helper the walk's next files up to the first folder, one it must not open or
    // a few ahead; `entries` are the walk's entries from the one at hand on, read on by `more`.
    template <class More>
    void OpenNextAhead(std::deque<WIN32_FIND_DATAW>& entries, More&& more, const CString& sourceBase,
                       const CString& targetBase);
    // Ends what is opened ahead, the targets made for it removed.
    void DropOpenedAhead();
    // A moved source that the copy removed itself: the delete step then only checks that it
    // is gone (emptied when read).
    CString m_deletedSource;
    // The folders whose contents the walk copies now in place of links, innermost last. A
    // member, not a thread's own variable: such a variable's end at the thread's exit kept
    // the process from ending under Wine.
    std::vector<CString> m_linkWalks;
    // A file was left out of the walk (masks, unreadable folders): the top-level items are
    // then not sent to the recycle bin whole.
    BOOL m_bLeftOut = FALSE;

    DECLARE_MESSAGE_MAP()
};

// Times and attributes of a copied file or walked folder onto the target; `found` is the
// source's find record or null. The result is that of setting the attributes.
int CopyTimesAndAttributes(LPCWSTR source, LPCWSTR target, BOOL clearReadOnly, BOOL forceFolderTimes,
                           const WIN32_FIND_DATAW* found, CElevatedFileOps* ops);

// The copy of a plain file into a new file by the program itself (the paths in their long
// forms where needed): the bytes in chunks, then the source's times and attributes (without
// read-only when told) through the new file's own handle; timesSet tells that they were set.
// `found` is the source's find record or null. The progress routine is called after each
// chunk of a file of more than one chunk, and its cancel or stop abandons the copy. A copy
// that fails removes the file it made and keeps the last error (ERROR_REQUEST_ABORTED for a
// cancel, ERROR_FILE_EXISTS for a name that is taken).
// With closers, the handles of a copied file are handed to them instead of being closed.
// With sourceDeleted, the source is opened for its removal too and, once the copy is whole,
// removed as its handle closes; *sourceDeleted tells whether that was asked for successfully.
// With opened files (made by OpenOwnCopy for these paths and that removal), the copy takes
// them over in place of opening its own.
OwnCopy CopyToNewFile(LPCWSTR from, LPCWSTR to, const WIN32_FIND_DATAW* found, BOOL clearReadOnly,
                      LPPROGRESS_ROUTINE progress, LPVOID data, std::vector<char>& buffer, bool& timesSet,
                      CHandleCloser* targetCloser = nullptr, CHandleCloser* sourceCloser = nullptr,
                      bool* sourceDeleted = nullptr, OwnCopyFiles* opened = nullptr);

// Clears the read-only attribute of every entry below the folder, all levels.
void ClearReadOnlyInTree(LPCWSTR folder, CElevatedFileOps* ops);

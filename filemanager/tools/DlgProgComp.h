// "フォルダの比較": the modeless progress window of a mirror copy's folder comparison, and
// the comparison itself. The target scan lists what the target has and the source lacks
// (the delete list); the source scan lists what the source has newer or the target lacks
// (the update list).
#pragma once
#include "DlgCopyProg.h"
#include "Framework.h"

#include <functional>
#include <vector>

// The question before the whole content of the target is deleted (string 61214).
constexpr UINT kIdsMirrorDeletesAll = 61214;

class CDlgProgComp : public CDialog {
public:
    // Creates the window and shows it; it is destroyed by CompareFolders, which frees it.
    explicit CDlgProgComp(CWnd* parent);

    // TRUE when both scans ran to the end; FALSE when cancelled (Cancel, Enter, Esc), when
    // a root cannot be listed or when the warning before deleting everything was refused.
    // The lists are appended to. Masks are PathMatchSpecW patterns; empty or "*.*" is none.
    // The window is gone afterwards and the object with it.
    // linkedLeft, when given, gets the relative paths of the entries that are a folder link
    // on one side and not on the other: left as they are, so the trees may still differ.
    // When there is something else to delete or update, they are named here in a message
    // before the caller goes on; else the caller names them.
    BOOL CompareFolders(CWnd* parent, LPCWSTR source, LPCWSTR target, LPCWSTR include, LPCWSTR exclude,
                        CStringArray& deleteList, std::vector<tagMirrorItem>& updateList,
                        CStringArray* linkedLeft = nullptr);

    // The question of the warning; tests replace it (IDYES to go on).
    using DeleteAllQuestion = int (*)(HWND owner, LPCWSTR text);
    static DeleteAllQuestion SetDeleteAllQuestion(DeleteAllQuestion question);

    BOOL m_bCancel = FALSE;
    CAnimateCtrl m_animate;
    int m_nFound = 0;
    LPCWSTR m_pszInclude = nullptr;
    LPCWSTR m_pszExclude = nullptr;
    LPCWSTR m_pszSource = nullptr;
    LPCWSTR m_pszTarget = nullptr;
    // Extended and cut back as the scans descend; no length limit.
    CString m_strTargetPath;
    CString m_strSourcePath;
    CString m_strRelative;
    CStringArray* m_pLinkedLeft = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // FALSE when the folder cannot be listed or the scan was cancelled.
    BOOL ScanTarget(CStringArray& deleteList);
    // Lists one level, each entry appended to the paths while `each` looks at it; FALSE when
    // the folder cannot be listed, `each` gave FALSE or the scan was cancelled.
    BOOL ScanLevel(const CString& folder, const std::function<BOOL(const WIN32_FIND_DATAW&)>& each);
    BOOL ScanSource(std::vector<tagMirrorItem>& updateList);
    BOOL Pump();
    BOOL IsMaskedOut(LPCWSTR name) const;
    // Appends the name to the three paths; returns the lengths to cut back to.
    struct PathMarks {
        int target, source, relative;
    };
    PathMarks Descend(LPCWSTR name);
    void CutBack(const PathMarks& marks);
    BOOL m_bWindowGone = FALSE;
    // While CompareFolders runs, which then frees the object itself.
    BOOL m_bComparing = FALSE;
};

// Whether mirroring the source into the target would work on itself: the same folder, a
// target inside the source (the copy would grow into itself) or a target holding the source
// (the source itself would go on the delete list). Both are full paths.
BOOL MirrorFoldersOverlap(LPCWSTR source, LPCWSTR target);

// The lines that name the entries left as links (the first 20, then how many more), each
// after a line break.
CString MirrorLinkedLeftList(const CStringArray& linkedLeft);

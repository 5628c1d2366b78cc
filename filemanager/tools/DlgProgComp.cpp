#include "DlgProgComp.h"

#include "FindMirrorResource.h"
#include "FolderDeletion.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <shlwapi.h>

#include <functional>

namespace {

constexpr wchar_t kCompareDeletesAllText[] =
    L"%s\n\n複写先のすべてのオブジェクトを削除しようとしています。\n\n複写先は適切でない可能性があります。\n\n"
    L"処理を続行しますか？。";

int CompareAskDeleteAll(HWND owner, LPCWSTR text)
{
    return ::MessageBoxW(owner, text, L"ミラーコピー", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

CDlgProgComp::DeleteAllQuestion g_compareDeleteAllQuestion = CompareAskDeleteAll;

// A mask that is empty or exactly "*.*" is no mask.
LPCWSTR CompareMaskOrNull(LPCWSTR mask)
{
    return (!mask || !*mask || wcscmp(mask, L"*.*") == 0) ? nullptr : mask;
}

bool CompareIsDots(LPCWSTR name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

// The full path in a form that compares: separators as '\', no trailing one (a root keeps it).
CString CompareFullPath(LPCWSTR path)
{
    CString text = path;
    text.Replace(L'/', L'\\');
    const DWORD size = ::GetFullPathNameW(text, 0, nullptr, nullptr);
    if (size > 0) {
        CString full;
        ::GetFullPathNameW(text, size, full.GetBuffer(static_cast<int>(size)), nullptr);
        full.ReleaseBuffer();
        text = full;
    }
    while (text.GetLength() > 3 && text.Right(1) == L"\\")
        text = text.Left(text.GetLength() - 1);
    return text;
}

// The inner path lies in (or is) the outer one.
bool ComparePathWithin(const CString& inner, const CString& outer)
{
    if (inner.GetLength() < outer.GetLength() || inner.Left(outer.GetLength()).CompareNoCase(outer) != 0)
        return false;
    return inner.GetLength() == outer.GetLength() || outer.Right(1) == L"\\" || inner[outer.GetLength()] == L'\\';
}

bool CompareIsFolderLink(const WIN32_FIND_DATAW& found)
{
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsLinkRecord(found.dwFileAttributes, found.dwReserved0);
}

ULONGLONG CompareFoundSize(const WIN32_FIND_DATAW& found)
{
    return (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

// Says which entries the copy will leave as they are because a folder link stands on one
// side only, when it goes on with others: the trees may differ behind them afterwards.
void ShowLinkedLeftNotice(HWND owner, const CStringArray& linkedLeft)
{
    const CString text = L"次の項目は片側だけがフォルダ リンクのため、ミラーコピーはそのままにします。"
                         L"両側の中身は異なる場合があります。\n" +
                         MirrorLinkedLeftList(linkedLeft);
    ::MessageBoxW(owner, text, L"ミラーコピー", MB_OK | MB_ICONWARNING);
}

}  // namespace

CString MirrorLinkedLeftList(const CStringArray& linkedLeft)
{
    constexpr INT_PTR kShown = 20;
    CString list;
    for (INT_PTR i = 0; i < linkedLeft.GetSize() && i < kShown; ++i)
        list += L"\n" + linkedLeft[i];
    if (linkedLeft.GetSize() > kShown) {
        CString more;
        more.Format(L"\nほか %d 個", static_cast<int>(linkedLeft.GetSize() - kShown));
        list += more;
    }
    return list;
}

BOOL MirrorFoldersOverlap(LPCWSTR source, LPCWSTR target)
{
    const CString a = CompareFullPath(source), b = CompareFullPath(target);
    return ComparePathWithin(a, b) || ComparePathWithin(b, a);
}

CDlgProgComp::DeleteAllQuestion CDlgProgComp::SetDeleteAllQuestion(DeleteAllQuestion question)
{
    DeleteAllQuestion old = g_compareDeleteAllQuestion;
    g_compareDeleteAllQuestion = question ? question : CompareAskDeleteAll;
    return old;
}

CDlgProgComp::CDlgProgComp(CWnd* parent)
{
    if (Create(IDD_PROG_COMPARE, parent)) {
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
}

BOOL CDlgProgComp::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_animate.SubclassDlgItem(IDC_FM_ANIMATE, this);
    CenterWindow();
    return TRUE;
}

void CDlgProgComp::OnOK() { m_bCancel = TRUE; }

void CDlgProgComp::OnCancel() { m_bCancel = TRUE; }

void CDlgProgComp::PostNcDestroy()
{
    m_bWindowGone = TRUE;
    // Destroyed with its owner while a comparison runs (the main window closed under the
    // question or the scan): the comparison stops and frees the object when it returns.
    m_bCancel = TRUE;
    if (!m_bComparing)
        delete this;
}

BOOL CDlgProgComp::Pump()
{
    if (m_hWnd && m_animate.m_hWnd)
        m_animate.UpdateWindow();
    MSG message;
    while (!m_bCancel && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            m_bCancel = TRUE;
            break;
        }
        if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
            m_bCancel = TRUE;
            break;
        }
        if (!m_hWnd || !::IsDialogMessageW(m_hWnd, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return !m_bCancel;
}

BOOL CDlgProgComp::IsMaskedOut(LPCWSTR name) const
{
    if (m_pszInclude && !::PathMatchSpecW(name, m_pszInclude))
        return TRUE;
    return m_pszExclude && ::PathMatchSpecW(name, m_pszExclude);
}

CDlgProgComp::PathMarks CDlgProgComp::Descend(LPCWSTR name)
{
    PathMarks marks{m_strTargetPath.GetLength(), m_strSourcePath.GetLength(), m_strRelative.GetLength()};
    if (!m_strRelative.IsEmpty())
        m_strRelative += L'\\';
    m_strRelative += name;
    if (m_hWnd)
        SetDlgItemText(IDC_FM_CURRENT_PATH, m_strRelative);
    AddTrailingBackslash(m_strTargetPath);
    m_strTargetPath += name;
    AddTrailingBackslash(m_strSourcePath);
    m_strSourcePath += name;
    return marks;
}

void CDlgProgComp::CutBack(const PathMarks& marks)
{
    m_strTargetPath = m_strTargetPath.Left(marks.target);
    m_strSourcePath = m_strSourcePath.Left(marks.source);
    m_strRelative = m_strRelative.Left(marks.relative);
}

BOOL CDlgProgComp::ScanLevel(const CString& folder, const std::function<BOOL(const WIN32_FIND_DATAW&)>& each)
{
    CString pattern = folder;
    AddTrailingBackslash(pattern);
    pattern += L"*.*";
    WIN32_FIND_DATAW found{};
    HANDLE search = FsFindFirstFile(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL going = TRUE;
    do {
        if (CompareIsDots(found.cFileName))
            continue;
        const PathMarks marks = Descend(found.cFileName);
        going = each(found);
        CutBack(marks);
        if (!going || !Pump())
            going = FALSE;
    } while (going && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return going && !m_bCancel;
}

BOOL CDlgProgComp::ScanTarget(CStringArray& deleteList)
{
    return ScanLevel(m_strTargetPath, [&](const WIN32_FIND_DATAW& found) -> BOOL {
        const DWORD sourceAttributes = FsGetFileAttributes(m_strSourcePath);
        if (sourceAttributes != INVALID_FILE_ATTRIBUTES) {
            // A folder link on either side is one entry, matched by the other side's: looking
            // through it would compare, and delete, what it points to.
            const bool linked = CompareIsFolderLink(found) || ((sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                                               IsLinkEntry(m_strSourcePath, sourceAttributes));
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || linked)
                ++m_nFound;
            else if (!ScanTarget(deleteList) && m_bCancel)
                return FALSE;
        } else if (!IsMaskedOut(found.cFileName)) {
            // A folder so listed goes whole; its content is not looked at.
            deleteList.Add(m_strTargetPath);
        }
        return TRUE;
    });
}

BOOL CDlgProgComp::ScanSource(std::vector<tagMirrorItem>& updateList)
{
    const bool masked = m_pszInclude || m_pszExclude;
    return ScanLevel(m_strSourcePath, [&](const WIN32_FIND_DATAW& found) -> BOOL {
        const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const BOOL maskedOut = IsMaskedOut(found.cFileName);
        tagMirrorItem item;
        item.relativePath = m_strRelative;
        item.sourceAttributes = found.dwFileAttributes;
        item.sourceSize = folder ? 0 : CompareFoundSize(found);
        item.sourceCreationTime = found.ftCreationTime;
        item.sourceLastWriteTime = found.ftLastWriteTime;
        WIN32_FIND_DATAW other{};
        HANDLE targetEntry = FsFindFirstFile(m_strTargetPath, &other);
        const bool inTarget = targetEntry != INVALID_HANDLE_VALUE;
        if (inTarget)
            ::FindClose(targetEntry);
        // A folder link on either side is one entry, never looked into: the copy makes the
        // link itself where the target has nothing of that name, and replaces nothing.
        if (CompareIsFolderLink(found) || (inTarget && CompareIsFolderLink(other))) {
            if (!inTarget && !maskedOut)
                updateList.push_back(item);
            else if (inTarget && m_pLinkedLeft && CompareIsFolderLink(found) != CompareIsFolderLink(other))
                m_pLinkedLeft->Add(m_strRelative);
            return TRUE;
        }
        // Folders are looked into whenever their files may be listed one by one; masks
        // never apply to them.
        if (folder && (inTarget || masked))
            return ScanSource(updateList) || !m_bCancel;
        if (inTarget) {
            // Only a later write counts: equal times with other sizes add nothing.
            if (!maskedOut && ::CompareFileTime(&found.ftLastWriteTime, &other.ftLastWriteTime) > 0) {
                item.targetAttributes = other.dwFileAttributes;
                item.targetSize = CompareFoundSize(other);
                item.targetCreationTime = other.ftCreationTime;
                item.targetLastWriteTime = other.ftLastWriteTime;
                updateList.push_back(item);
            }
        } else if (!maskedOut) {
            updateList.push_back(item);
        }
        return TRUE;
    });
}

BOOL CDlgProgComp::CompareFolders(CWnd* parent, LPCWSTR source, LPCWSTR target, LPCWSTR include, LPCWSTR exclude,
                                  CStringArray& deleteList, std::vector<tagMirrorItem>& updateList,
                                  CStringArray* linkedLeft)
{
    m_pLinkedLeft = linkedLeft;
    m_pszInclude = CompareMaskOrNull(include);
    m_pszExclude = CompareMaskOrNull(exclude);
    m_pszSource = source;
    m_pszTarget = target;
    m_strSourcePath = source;
    m_strTargetPath = target;
    m_strRelative.Empty();
    // Taken now: the parent may be gone by the end.
    const HWND back = parent ? parent->GetSafeHwnd() : nullptr;
    m_bComparing = TRUE;
    if (m_hWnd) {
        SetDlgItemText(IDC_FM_COMPARE_SOURCE, source);
        SetDlgItemText(IDC_FM_COMPARE_TARGET, target);
        if (m_animate.m_hWnd && m_animate.Open(IDR_AVI_FIND_COMPARE))
            m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
    }
    Pump();
    m_nFound = 0;
    if (m_hWnd)
        SetDlgItemText(IDC_FM_COMPARE_PHASE, L"ターゲットフォルダの検索中・・・");
    BOOL result = ScanTarget(deleteList);
    if (result && m_nFound == 0 && deleteList.GetSize() > 0) {
        CString text;
        text.Format(kCompareDeletesAllText, target);
        result = g_compareDeleteAllQuestion(m_hWnd ? m_hWnd : nullptr, text) == IDYES;
    }
    if (result) {
        if (m_hWnd)
            SetDlgItemText(IDC_FM_COMPARE_PHASE, L"ソースフォルダの検索中・・・");
        result = ScanSource(updateList);
    }
    if (m_bWindowGone)
        result = FALSE;
    if (m_hWnd) {
        if (m_animate.m_hWnd) {
            m_animate.Stop();
            m_animate.Close();
        }
        ShowWindow(SW_HIDE);
    }
    m_bComparing = FALSE;
    // The caller names them itself when nothing else is to be done.
    const bool nameLinkedLeft = result && m_pLinkedLeft && !m_pLinkedLeft->IsEmpty() &&
                                (deleteList.GetSize() > 0 || !updateList.empty());
    CStringArray* const linkedLeftList = m_pLinkedLeft;
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
    if (nameLinkedLeft)
        ShowLinkedLeftNotice(back && ::IsWindow(back) ? back : nullptr, *linkedLeftList);
    if (back && ::IsWindow(back))
        ::SetFocus(back);
    return result;
}

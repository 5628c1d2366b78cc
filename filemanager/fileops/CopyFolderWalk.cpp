// The copy engine's walk over folders, its per-file step with the overwrite rules, and the
// removal of moved sources.
#include "DlgCopyProg.h"

#include "CopyNames.h"
#include "CopyPrompts.h"
#include "ErrorMessage.h"
#include "FileOpsResource.h"
#include "FolderCreation.h"
#include "FolderDeletion.h"
#include "FolderSizes.h"
#include "Recycling.h"
#include "FsFaultInjector.h"
#include "FsWrappers.h"
#include "OverwriteDialogs.h"
#include "PathForms.h"
#include "PathNames.h"
#include "RecycleLeftovers.h"

#include <shlwapi.h>
#include <winioctl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

bool IsDots(LPCWSTR name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

ULONGLONG SizeOf(const WIN32_FIND_DATAW& found)
{
    return (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

// Last-write time and size of an entry, from its record when given.
bool ReadTimeAndSize(LPCWSTR path, const WIN32_FIND_DATAW* found, FILETIME& time, ULONGLONG& size)
{
    if (found) {
        time = found->ftLastWriteTime;
        size = SizeOf(*found);
        return true;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!FsGetFileAttributesEx(path, &data))
        return false;
    time = data.ftLastWriteTime;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

struct OwnedHandle {
    HANDLE handle;
    ~OwnedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};

// Makes target a folder link that points where the link source points (the same reparse
// data, so a relative link stays relative). FALSE with the last error when the system can
// neither read the link itself nor make one, as under Wine, which opens the link's target.
BOOL CopyLinkItself(LPCWSTR source, LPCWSTR target)
{
    constexpr DWORD kLinkFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
    OwnedHandle from{FsCreateFile(source, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, kLinkFlags)};
    if (from.handle == INVALID_HANDLE_VALUE)
        return FALSE;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(from.handle, FileAttributeTagInfo, &tag, sizeof tag))
        return FALSE;
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto data = std::make_unique<BYTE[]>(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    if (!::DeviceIoControl(from.handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.get(),
                           MAXIMUM_REPARSE_DATA_BUFFER_SIZE, &size, nullptr))
        return FALSE;
    if (!FsCreateDirectory(target, nullptr))
        return FALSE;
    DWORD error = 0;
    {
        OwnedHandle to{FsCreateFile(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, kLinkFlags)};
        DWORD unused = 0;
        if (to.handle == INVALID_HANDLE_VALUE ||
            !::DeviceIoControl(to.handle, FSCTL_SET_REPARSE_POINT, data.get(), size, nullptr, 0, &unused, nullptr))
            error = ::GetLastError();
    }
    if (error) {
        FsRemoveDirectory(target);
        ::SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// The form in which the copy opens a path.
CString LongForm(const CString& path)
{
    CString form = path;
    if (NeedsLongPath(path))
        MakeLongPath(path, form);
    return form;
}

CString LeafOf(LPCWSTR path)
{
    LPCWSTR separator = FindLastSeparator(path);
    return separator ? CString(separator + 1) : CString(path);
}

// The folder a link leads to, as the system resolves it.
bool LinkTargetOf(LPCWSTR link, CString& pointed)
{
    OwnedHandle handle{FsCreateFile(link, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS)};
    if (handle.handle == INVALID_HANDLE_VALUE)
        return false;
    std::wstring path(kLongestPathChars + 1, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(handle.handle, path.data(), static_cast<DWORD>(path.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= path.size())
        return false;
    path.resize(length);
    pointed = path.c_str();
    if (HasLongPathPrefix(pointed))
        RemoveLongPathPrefix(pointed);
    return !pointed.IsEmpty();
}

// The full, upper-cased form with a final separator, for comparing folders.
CString ComparableFolder(LPCWSTR path)
{
    CString full = path;
    if (HasLongPathPrefix(full))
        RemoveLongPathPrefix(full);
    full.Replace(L'/', L'\\');
    AddTrailingBackslash(full);
    full.MakeUpper();
    return full;
}

bool IsWithin(const CString& inner, const CString& outer) { return inner.Left(outer.GetLength()) == outer; }

// A folder whose contents the engine copies now in place of a link, for as long as it does.
struct LinkWalk {
    LinkWalk(std::vector<CString>& walks, LPCWSTR folder) : m_walks(walks) { walks.push_back(ComparableFolder(folder)); }
    ~LinkWalk() { m_walks.pop_back(); }
    LinkWalk(const LinkWalk&) = delete;
    LinkWalk& operator=(const LinkWalk&) = delete;
    std::vector<CString>& m_walks;
};

// Says that a link was copied as the folder it points to.
void ShowLinkNote(HWND owner, LPCWSTR link, LPCWSTR pointed)
{
    CString text;
    text.Format(L"フォルダ リンク '%s' を作成できないため、リンク先 '%s' の中身をコピーします。", link, pointed);
    ::MessageBoxW(owner, text, L"フォルダ リンクのコピー", MB_OK | MB_ICONINFORMATION);
}

// Where a link leads when what it points to would be copied in its place.
enum class LinkLeads { Away, OwnFolder, TargetSide, OtherLink, CopiedItem };

// Whether copying what the link points to would walk into the copy: the link's own folder or
// one above it, the target side, a folder whose contents are being copied for another link,
// or one of the operation's own items or a folder above one (their contents are copied
// anyway, so the data would land twice). `copied` holds the items' comparable forms, each
// with the item as shown.
LinkLeads LeadsIntoCopy(LPCWSTR pointed, LPCWSTR link, LPCWSTR target, const std::vector<CString>& linkWalks,
                        const std::vector<std::pair<CString, CString>>& copied, CString& copiedItem)
{
    const CString there = ComparableFolder(pointed), from = ComparableFolder(link), to = ComparableFolder(target);
    if (IsWithin(from, there))
        return LinkLeads::OwnFolder;
    if (IsWithin(to, there) || IsWithin(there, to))
        return LinkLeads::TargetSide;
    for (const CString& walked : linkWalks)
        if (IsWithin(walked, there) || IsWithin(there, walked))
            return LinkLeads::OtherLink;
    for (const auto& item : copied) {
        if (IsWithin(item.first, there) || IsWithin(there, item.first)) {
            copiedItem = item.second;
            return LinkLeads::CopiedItem;
        }
    }
    return LinkLeads::Away;
}

// The error prompt's question for a link that is neither made nor walked; short enough that
// the question's own line shows below the reason.
CString RefusedLinkQuestion(bool resolved, LinkLeads leads, const CString& copiedItem)
{
    CString why;
    switch (resolved ? leads : LinkLeads::Away) {
    case LinkLeads::OwnFolder:
        why = L"リンク先はこのリンクのあるフォルダかその上位なので、中身もコピーしません。";
        break;
    case LinkLeads::TargetSide:
        why = L"リンク先はコピー先のフォルダかその上位なので、中身もコピーしません。";
        break;
    case LinkLeads::OtherLink:
        why = L"リンク先は別のリンクからコピー中なので、中身もコピーしません。";
        break;
    case LinkLeads::CopiedItem:
        why.Format(L"リンク先はコピーする '%s' と重なるので、中身は二重にコピーしません。", LeafOf(copiedItem).GetString());
        break;
    case LinkLeads::Away:
        break;
    }
    return L"フォルダ リンクを作成できません。" + why + L"\nこのリンクを無視して作業を続けますか？";
}

}  // namespace

BOOL CDlgCopyProg::MatchesMasks(LPCWSTR name) const
{
    if (m_pszInclude && *m_pszInclude && !::PathMatchSpecW(name, m_pszInclude))
        return FALSE;
    if (m_pszExclude && *m_pszExclude && ::PathMatchSpecW(name, m_pszExclude))
        return FALSE;
    return TRUE;
}

int CDlgCopyProg::CopyFolder(LPCWSTR sourceFolder, LPCWSTR targetFolder)
{
    CString source = sourceFolder, target = targetFolder;
    RemoveTrailingBackslash(source);
    RemoveTrailingBackslash(target);
    DWORD targetAttributes = FsGetFileAttributes(target);
    bool exists = targetAttributes != INVALID_FILE_ATTRIBUTES;
    if (exists && IsSamePath(source, target, FALSE)) {
        if (RenameFolderTarget(source, target) != 1)
            return 0;
        targetAttributes = FsGetFileAttributes(target);
        exists = targetAttributes != INVALID_FILE_ATTRIBUTES;
    }
    SetItemText(IDC_FO_SOURCE_FOLDER, source);
    SetItemText(IDC_FO_TARGET_FOLDER, target);

    if (exists && !(targetAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        StopAnimation();
        CDlgCopyFolderStyle conflict(this, source, target);
        INT_PTR answer = conflict.DoModal();
        StartAnimation();
        switch (answer) {
        case IDOK:
            if (!FsDeleteFile(target, -1, m_pElevated)) {
                DWORD code = ::GetLastError();
                if (code) {
                    CString text;
                    text.Format(L"'%s' を削除できません。", target.GetString());
                    ShowErrorMessage(text, MB_OK, code);
                }
                return 0;
            }
            exists = false;
            break;
        case IDC_FO_RENAME_COPY: {
            int deleteSource = 1;
            int renamed = CopyUnderNewName(source, target, &deleteSource);
            if (renamed != 1)
                return renamed == 2 ? 1 : 0;
            if (m_bMove && !m_bMoveStructure && deleteSource && !DeleteMovedSource(source))
                return 0;
            return 1;
        }
        case IDC_FO_RENAME_EXISTING: {
            int renamed = RenameExistingTarget(target);
            if (renamed != 1)
                return renamed == 2 ? 1 : 0;
            exists = false;
            break;
        }
        case IDC_FO_SKIP:
            return 1;
        default:
            return 0;
        }
    }

    if (m_bMove && m_bSameVolume && !m_bMoveStructure && !exists &&
        FsMoveFileEx(source, target, MOVEFILE_REPLACE_EXISTING, nullptr, m_pElevated)) {
        if (m_bClearReadOnly)
            ClearReadOnlyInTree(target, m_pElevated);
        if (m_nTotalFiles) {
            ULONGLONG bytes = 0;
            DWORD files = 0, folders = 0;
            AddFolderSize(target, &bytes, &files, &folders, FALSE, 0, nullptr);
            m_nDoneFiles += files ? files - 1 : 0;
            m_nDoneBytes += bytes;
            UpdateItemCounter();
        }
        return 1;
    }

    // A junction or folder link may lead anywhere, an ancestor too: it is never walked.
    const DWORD sourceAttributes = FsGetFileAttributes(source);
    if (sourceAttributes != INVALID_FILE_ATTRIBUTES && IsLinkEntry(source, sourceAttributes))
        return CopyFolderLink(source, target);

    // The walk works with full paths only: the process's current folder is shared with
    // other threads and cannot hold a deep folder.
    int result = 1;
    bool targetReady = (m_bExistingOnly && exists) || CreateFolderTree(target);
    if (targetReady) {
        WIN32_FIND_DATAW own{};
        HANDLE self = FsFindFirstFile(source, &own);
        if (self == INVALID_HANDLE_VALUE) {
            m_bLeftOut = TRUE;
        } else {
            ::FindClose(self);
            CString sourceBase = source, targetBase = target;
            AddTrailingBackslash(sourceBase);
            AddTrailingBackslash(targetBase);
            WIN32_FIND_DATAW found{};
            HANDLE find = FsFindFirstFile(sourceBase + L"*.*", &found);
            SetItemText(IDC_FO_SOURCE_FOLDER, source);
            SetItemText(IDC_FO_TARGET_FOLDER, target);
            if (find == INVALID_HANDLE_VALUE) {
                m_bLeftOut = TRUE;
            } else {
                // The entries from the one at hand on, as the listing gives them: the next
                // files are opened ahead of their copy where nothing can ask about them.
                std::deque<WIN32_FIND_DATAW> entries{found};
                bool listed = false;
                auto more = [&] {
                    if (!listed && ::FindNextFileW(find, &found))
                        entries.push_back(found);
                    else
                        listed = true;
                    return !listed;
                };
                const bool ahead = OpensAhead(sourceBase, targetBase);
                while (!entries.empty() || more()) {
                    const WIN32_FIND_DATAW& entry = entries.front();
                    int step = 1;
                    if (IsDots(entry.cFileName)) {
                        // the folder itself and the one above
                    } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                        step = CopyFolder(sourceBase + entry.cFileName, targetBase + entry.cFileName);
                    } else if (!MatchesMasks(entry.cFileName)) {
                        m_bLeftOut = TRUE;
                    } else {
                        const CString childSource = sourceBase + entry.cFileName, childTarget = targetBase + entry.cFileName;
                        if (ahead && !m_bCancel) {
                            OpenNextAhead(entries, more, sourceBase, targetBase);
                            if (m_ahead.Held() && m_ahead.TakeFirst(LongForm(childTarget), m_ready))
                                m_readyTarget = childTarget;
                        }
                        step = CopyOneFile(childSource, childTarget, &entry);
                        m_ready.Abandon();
                    }
                    entries.pop_front();
                    if (!step) {
                        result = 0;
                        break;
                    }
                }
                DropOpenedAhead();
                ::FindClose(find);
            }
            SetItemText(IDC_FO_SOURCE_FOLDER, source);
            SetItemText(IDC_FO_TARGET_FOLDER, target);
            m_closer.Drain();
            CopyTimesAndAttributes(source, target, m_bClearReadOnly, m_bFatFolderTime, &own, m_pElevated);
        }
    }

    // A folder whose copy could not be made keeps its source.
    if (result == 1 && targetReady && m_bMove && !m_bMoveStructure) {
        DWORD attributes = FsGetFileAttributes(source);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            FsSetFileAttributes(source, attributes & ~FILE_ATTRIBUTE_READONLY, -1, m_pElevated);
        // A folder that still holds kept sources stays.
        FsRemoveDirectory(source, -1, m_pElevated);
    }
    return result;
}

bool CDlgCopyProg::OpensAhead(const CString& sourceBase, const CString& targetBase)
{
    // A move within a volume renames; the other options may skip a file or ask before it.
    if (m_bStructureOnly || m_bExistingOnly || m_bRemovableTarget)
        return false;
    return !m_bMove || (!m_bSameVolume && !AreFoldersOnOneVolume(sourceBase + L"*", targetBase + L"*"));
}

template <class More>
void CDlgCopyProg::OpenNextAhead(std::deque<WIN32_FIND_DATAW>& entries, More&& more, const CString& sourceBase,
                                 const CString& targetBase)
{
    // Enough to keep the helper a few round trips ahead; each holds two files open.
    constexpr size_t kFilesAhead = 8;
    // The helper holds the first files of the entries, in their order.
    size_t files = 0;
    const size_t held = m_ahead.Held();
    for (size_t at = 0; files < kFilesAhead && (at < entries.size() || more()); ++at) {
        const WIN32_FIND_DATAW& entry = entries[at];
        if (IsDots(entry.cFileName) || !MatchesMasks(entry.cFileName))
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return;
        if (files++ < held)
            continue;
        const CString from = LongForm(sourceBase + entry.cFileName), to = LongForm(targetBase + entry.cFileName);
        // A copy the test seam refuses or cuts short asks: nothing past it is opened.
        if (FsIsRefusedPath(from, FsRefuseCopy | FsCutCopy) || FsIsRefusedPath(to, FsRefuseCopy))
            return;
        m_ahead.Add(from, to, entry, m_bMove && !m_bRecycleMoved);
    }
}

void CDlgCopyProg::DropOpenedAhead()
{
    m_ahead.Discard();
    m_ready.Abandon();
}

const std::vector<std::pair<CString, CString>>& CDlgCopyProg::ComparableTopSources()
{
    if (!m_comparedTops.empty())
        return m_comparedTops;
    // In the form the link's own path is compared in.
    for (CString item : m_topSources) {
        item.TrimRight(L"\\/");
        if (!LeafOf(item).IsEmpty())
            m_comparedTops.emplace_back(ComparableFolder(item), item);
    }
    return m_comparedTops;
}

int CDlgCopyProg::CopyFolderLink(LPCWSTR source, LPCWSTR target)
{
    ++m_nFilesSeen;
    SetItemText(IDC_FO_FILE_NAME, LeafOf(source));
    UpdateItemCounter();
    // A link already there is a name that exists: the overwrite question decides.
    const DWORD existing = FsGetFileAttributes(target);
    if (existing != INVALID_FILE_ATTRIBUTES && IsLinkEntry(target, existing)) {
        const int choice = AskOverwriteChoice(source, target);
        if (choice != 0 && choice != 1 && choice != 4)
            return choice < 0 || choice > 7 ? 0 : 1;
        if (!RemoveLinkEntry(target, TRUE)) {
            const int answer = ShowCopyError(target, ::GetLastError());
            m_bLeftOut = TRUE;
            return answer == kFileErrorSkip || answer == kFileErrorIgnoreAll ? 1 : 0;
        }
    }
    while (!CopyLinkItself(source, target)) {
        const DWORD error = ::GetLastError();
        // The link cannot be made here (no privilege, a system without them): what it points
        // to is copied instead, unless that leads back into the copy.
        CString pointed, copiedItem;
        const bool resolved = LinkTargetOf(source, pointed);
        const LinkLeads leads =
            resolved ? LeadsIntoCopy(pointed, source, target, m_linkWalks, ComparableTopSources(), copiedItem) : LinkLeads::Away;
        if (resolved && leads == LinkLeads::Away) {
            StopAnimation();
            ShowLinkNote(m_hWnd, source, pointed);
            StartAnimation();
            LinkWalk walk(m_linkWalks, pointed);
            return CopyFolder(pointed, target);
        }
        StopAnimation();
        const int answer = RunFileErrorPrompt(m_hWnd, target, RefusedLinkQuestion(resolved, leads, copiedItem),
                                              GetSystemErrorText(error));
        StartAnimation();
        if (answer == kFileErrorIgnoreAll)
            m_bIgnoreAllErrors = 1;
        if (answer == kFileErrorSkip || answer == kFileErrorIgnoreAll) {
            m_bLeftOut = TRUE;
            return 1;
        }
        if (answer != kFileErrorRetry)
            return 0;
    }
    if (!m_bMove || m_bMoveStructure)
        return 1;
    if (m_bRecycleMoved) {
        m_movedSources.Add(source);
        return 1;
    }
    // Only the moved link goes, never what it points to.
    if (!RemoveLinkEntry(source, TRUE))
        m_bLeftOut = TRUE;
    return 1;
}

int CDlgCopyProg::PrepareTarget(LPCWSTR target)
{
    // A target that cannot be made ready is skipped only after the user has heard why; true
    // to try again.
    auto refused = [&](LPCWSTR question, DWORD error) {
        m_bLeftOut = TRUE;
        if (m_bIgnoreAllErrors)
            return false;
        StopAnimation();
        CString standard;
        if (!question)
            standard.LoadString(IDS_COPY_FAILED_SKIP);
        const int answer = RunFileErrorPrompt(m_hWnd, target, question ? question : standard.GetString(),
                                              GetSystemErrorText(error));
        StartAnimation();
        if (answer == kFileErrorIgnoreAll)
            m_bIgnoreAllErrors = 1;
        else if (answer != kFileErrorSkip && answer != kFileErrorRetry)
            m_bCancel = 1;  // as the window's own stop: the walk ends at its next step
        return answer == kFileErrorRetry;
    };
    DWORD attributes = FsGetFileAttributes(target);
    while (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) &&
           !FsSetFileAttributes(target, FILE_ATTRIBUTE_ARCHIVE, -1, m_pElevated)) {
        if (!refused(nullptr, ::GetLastError()))
            return 0;
        attributes = FsGetFileAttributes(target);
    }
    if (m_bRecycleOverwritten && !m_bRemovableTarget) {
        CString root;
        GetRootPath(root, target);
        // On a share too: where the bin cannot take the old file, the user is asked first.
        if (!root.IsEmpty()) {
            CString previous, shown;
            GetDlgItemText(IDC_FO_TRANSFER, previous);
            shown.Format(L"'%s' をごみ箱へ移動しています。", LeafOf(target).GetString());
            for (;;) {
                SetItemTextNow(IDC_FO_TRANSFER, shown);
                const bool declined = !RecycleFile(target) && ::GetLastError() == ERROR_CANCELLED;
                SetItemTextNow(IDC_FO_TRANSFER, previous);
                // The shell may answer success for a file it left, and fail without a word.
                if (FsGetFileAttributes(target) == INVALID_FILE_ATTRIBUTES)
                    break;
                // No to deleting it for good instead: the user has chosen to keep it.
                if (declined)
                    return 0;
                if (!refused(L"上書きする前に既存のファイルをごみ箱へ移動できません。\nこのファイルを無視して作業を続けますか？",
                             WhyEntryStays(target)))
                    return 0;
            }
        }
    } else if (m_bRemovableTarget) {
        // The old file's room is needed on a small medium.
        while (!FsDeleteFile(target, -1, m_pElevated)) {
            const DWORD error = ::GetLastError();
            if (FsGetFileAttributes(target) == INVALID_FILE_ATTRIBUTES)
                break;
            if (!refused(nullptr, error))
                return 0;
        }
    }
    return 1;
}

int CDlgCopyProg::CopyToFreeName(LPCWSTR source, LPCWSTR target, int* deleteSource)
{
    wchar_t freeName[kCopyNameChars];
    // Without a free number the file is left alone; the existing target is never written.
    if (!MakeAutoNewName(target, freeName))
        return 2;
    return TransferFile(source, freeName, deleteSource, FALSE) ? 1 : 0;
}

int CDlgCopyProg::CopyOneFile(LPCWSTR source, LPCWSTR target, const WIN32_FIND_DATAW* found)
{
    ++m_nFilesSeen;
    SetItemText(IDC_FO_FILE_NAME, LeafOf(source));
    SetItemText(IDC_FO_TRANSFER, L"");
    ShowFreeSpaceWhenDue(target);
    UpdateItemCounter();
    const WIN32_FIND_DATAW* outerFound = m_pSourceFound;
    m_pSourceFound = found;
    struct Restore {
        const WIN32_FIND_DATAW*& record;
        const WIN32_FIND_DATAW* value;
        ~Restore() { record = value; }
    } restore{m_pSourceFound, outerFound};

    constexpr int kNoConflict = -1;
    int choice = kNoConflict;
    if (!m_bMove && m_bStructureOnly) {
        choice = 5;
    } else {
        // A target opened ahead is this copy's own new file.
        DWORD attributes = IsReady(target) ? INVALID_FILE_ATTRIBUTES : FsGetFileAttributes(target);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (m_bExistingOnly)
                choice = 5;
            else
                m_absentTarget = target;
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // The target may be a file this operation copied moments ago.
            m_closer.Drain();
            choice = AskOverwriteChoice(source, target);
        }
    }
    if (choice == 4 && !m_bMove)
        choice = 0;  // deleting sources belongs to a move only

    FILETIME sourceTime{}, targetTime{};
    ULONGLONG sourceSize = 0, targetSize = 0;
    auto readTimes = [&] {
        return ReadTimeAndSize(source, found, sourceTime, sourceSize) &&
               ReadTimeAndSize(target, nullptr, targetTime, targetSize);
    };
    bool counted = false, deleteSource = false, copy = false, prepare = false;
    switch (choice) {
    case kNoConflict:
        copy = true;
        break;
    case 0:
        if (!readTimes())
            break;
        if (::CompareFileTime(&sourceTime, &targetTime) > 0)
            prepare = copy = true;
        else
            counted = true;
        break;
    case 1:
        prepare = copy = true;
        break;
    case 2:
    case 6: {
        int transferDelete = 1;
        int renamed = choice == 2 ? CopyUnderNewName(source, target, &transferDelete)
                                  : CopyToFreeName(source, target, &transferDelete);
        if (renamed == 0)
            return 0;
        if (renamed == 1 && m_bMove && transferDelete)
            deleteSource = true;
        counted = renamed == 2;
        break;
    }
    case 3: {
        int renamed = RenameExistingTarget(target);
        if (renamed == 0)
            return 0;
        if (renamed == 2)
            counted = true;
        else
            copy = true;
        break;
    }
    case 4:
        if (!readTimes())
            break;
        if (::CompareFileTime(&sourceTime, &targetTime) < 0) {
            deleteSource = true;
            counted = true;
        } else {
            prepare = copy = true;
        }
        break;
    case 5:
        counted = true;
        break;
    case 7:
        if (!RenameExistingAuto(m_pElevated, target)) {
            CString text;
            text.Format(L"'%s' の名前を変更できません。", target);
            ShowErrorMessage(text, MB_OK, ::GetLastError());
            return 0;
        }
        copy = true;
        break;
    default:
        return 0;
    }
    if (prepare && !PrepareTarget(target))
        copy = false;
    if (copy) {
        int transferDelete = 1;
        if (!TransferFile(source, target, &transferDelete))
            return 0;
        if (m_bMove && transferDelete && !DeleteMovedSource(source))
            return 0;
        return 1;
    }

    if (--m_nPumpCountdown == 0) {
        m_nPumpCountdown = 20;
        if (PumpMessages())
            return 0;
    }
    if (counted && m_bTotalProgress) {
        ULONGLONG size = 0;
        FILETIME ignored;
        if (!ReadTimeAndSize(source, found, ignored, size))
            ReadTimeAndSize(target, nullptr, ignored, size);
        m_nDoneBytes += size;
        SetBarToOperation();
    }
    if (deleteSource && !DeleteMovedSource(source))
        return 0;
    return 1;
}

int CDlgCopyProg::DeleteMovedSource(LPCWSTR path)
{
    if (m_bRecycleMoved) {
        m_movedSources.Add(path);
        return 1;
    }
    // The copy may have removed it already: only a look is left, and what stays goes
    // through the delete.
    const bool removedByCopy = !m_deletedSource.IsEmpty() && m_deletedSource.CompareNoCase(path) == 0;
    m_deletedSource.Empty();
    if (removedByCopy && FsGetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return 1;
    // The walk's record of the file stands for a look at it; a source gone meanwhile is
    // seen after the delete.
    const WIN32_FIND_DATAW* found = FoundRecordOf(path);
    DWORD attributes = found ? found->dwFileAttributes : FsGetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 1;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY, -1, m_pElevated);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        FsRemoveDirectory(path, -1, m_pElevated);
        return 1;
    }
    for (;;) {
        const BOOL deleted = FsDeleteFile(path, -1, m_pElevated);
        DWORD error = deleted ? 0 : ::GetLastError();
        // A system may answer success for a file that stays (a folder nobody may change):
        // only a source that is gone is moved.
        if (FsGetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
            return 1;
        if (!error)
            error = WhyEntryStays(path);
        m_bLeftOut = TRUE;
        if (m_bIgnoreAllErrors)
            return 1;
        StopAnimation();
        const int answer = RunFileErrorPrompt(
            m_hWnd, path, L"移動元を削除できません。ファイルは移動先にもあります。\nこのファイルを無視して作業を続けますか？",
            GetSystemErrorText(error));
        StartAnimation();
        if (answer == kFileErrorRetry)
            continue;
        if (answer == kFileErrorIgnoreAll)
            m_bIgnoreAllErrors = 1;
        return answer == kFileErrorSkip || answer == kFileErrorIgnoreAll ? 1 : 0;
    }
}

void ClearReadOnlyInTree(LPCWSTR folder, CElevatedFileOps* ops)
{
    CString base = folder;
    AddTrailingBackslash(base);
    WIN32_FIND_DATAW found;
    HANDLE find = FsFindFirstFile(base + L"*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0)
            continue;
        CString path = base + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            FsSetFileAttributes(path, found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY, -1, ops);
        const bool link = IsLinkRecord(found.dwFileAttributes, found.dwReserved0);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link)
            ClearReadOnlyInTree(path, ops);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

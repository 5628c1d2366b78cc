// The document's commands that give many entries new names at once: the letter case, the
// batch rename from fixed texts and running numbers (directly or through temporary names),
// the replacement of a text in the names, and the record replacement that lets the list
// show a new name without a reload.
//
// Every move works on full paths built from the document's folder: the process's current
// folder need not be the document's.
#include "KeltoDoc.h"

#include "DlgRename.h"
#include "ElevatedFileOps.h"
#include "ErrorBoxes.h"
#include "ErrorMessage.h"
#include "FileObject.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <vector>

namespace {

constexpr int kBatchNameChars = 512;
// Attempts of the automatic name before the collision dialog is asked again.
constexpr int kBatchAutomaticAttempts = 100000;

// The part of a name from its last "." that no separator follows; empty when none.
int BatchExtensionStart(const CString& name)
{
    for (int i = name.GetLength() - 1; i >= 0; --i) {
        const wchar_t c = name[i];
        if (c == L'\\' || c == L'/')
            break;
        if (c == L'.')
            return i;
    }
    return name.GetLength();
}

bool BatchPathExists(const CString& path) { return FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

CString BatchJoin(const CString& folder, LPCWSTR name)
{
    CString path = folder;
    AddTrailingBackslash(path);
    return path + name;
}

CString BatchNumber(int digits, int value)
{
    CString text;
    text.Format(L"%0*d", digits, value);
    return text;
}

// The extension part of a batch name: the new extension with its number, or the old one.
CString BatchExtensionPart(const CString& oldExtension, BOOL changeExtension, LPCWSTR extensionText,
                           int extensionDigits, int* extensionCounter)
{
    if (!changeExtension)
        return oldExtension;
    CString part = L".";
    part += extensionText ? extensionText : L"";
    if (extensionDigits > 0) {
        part += BatchNumber(extensionDigits, *extensionCounter);
        ++*extensionCounter;
    }
    return part;
}

// The batch rename's description with its two running numbers.
struct BatchNameRule {
    BOOL changeName;
    BOOL reuseExisting;
    LPCWSTR nameText;
    int nameDigits;
    int nameCounter;
    int position;  // 0 number before the text, 1 after it, 2 both
    BOOL changeExtension;
    LPCWSTR extensionText;
    int extensionDigits;
    int extensionCounter;

    // The new bare name of an entry; empty when it would not fit the name buffers.
    CString Build(const CString& oldName)
    {
        const int dot = BatchExtensionStart(oldName);
        const CString stem = oldName.Left(dot);
        CString name = stem;
        if (changeName) {
            const CString base = reuseExisting ? stem : CString(nameText ? nameText : L"");
            if (nameDigits <= 0) {
                name = base;
            } else {
                const CString number = BatchNumber(nameDigits, nameCounter);
                name = position == 0 ? number + base : position == 1 ? base + number : number + base + number;
            }
            ++nameCounter;
        }
        name += BatchExtensionPart(oldName.Mid(dot), changeExtension, extensionText, extensionDigits,
                                   &extensionCounter);
        if (name.GetLength() >= kBatchNameChars)
            name.Empty();
        return name;
    }

    // Whether an automatic name can differ from one attempt to the next.
    bool Numbered() const { return (changeName && nameDigits > 0) || (changeExtension && extensionDigits > 0); }
};

// The wait cursor, the busy counter and the saved cursor of one command, and the
// elevation connection that its moves share.
class BatchCommandFrame {
public:
    explicit BatchCommandFrame(CKeltoDoc& doc) : m_doc(doc), m_cursor(doc.m_cursor)
    {
        doc.GetSelectedIndices(m_indices);
        ::InterlockedIncrement(&doc.m_busyCount);
        doc.GetFolderPath(m_folder, FALSE);
    }
    ~BatchCommandFrame()
    {
        m_doc.m_cursor = m_cursor;
        Follow(static_cast<INT_PTR>(m_cursor));
        if (::InterlockedDecrement(&m_doc.m_busyCount) < 0)
            ::InterlockedExchange(&m_doc.m_busyCount, 0);
        m_doc.SortItems(m_doc.m_sortKey, m_doc.m_sortDirection, m_updateViews);
        m_ops.Release();
    }
    BatchCommandFrame(const BatchCommandFrame&) = delete;
    BatchCommandFrame& operator=(const BatchCommandFrame&) = delete;

    void Follow(INT_PTR index)
    {
        m_doc.m_cursor = index;
        if (m_doc.m_pfnCursorCallback)
            m_doc.m_pfnCursorCallback(m_doc.m_pCursorContext, index, TRUE);
    }
    CString Path(LPCWSTR name) const { return BatchJoin(m_folder, name); }
    // The next entry of the set that has a name, with the list following it.
    bool Next(INT_PTR& at, INT_PTR& index, CString& name)
    {
        while (at < m_indices.GetSize()) {
            index = static_cast<INT_PTR>(m_indices[at++]);
            Follow(index);
            if (m_doc.CopyItemName(index, name) && !name.IsEmpty())
                return true;
        }
        return false;
    }

    CKeltoDoc& m_doc;
    CArray<INT64, INT64> m_indices;
    CString m_folder;
    CElevatedFileOps m_ops;
    BOOL m_updateViews = TRUE;

private:
    INT64 m_cursor;
    CWaitCursor m_wait;
};

// A name that would not fit the name buffers is refused for its entry, which is left alone.
void ReportBatchNameTooLong(const CString& oldName)
{
    AfxMessageBox(L"'" + oldName + L"' の新しい名前が長すぎるため、名前を変更しません。", MB_OK | MB_ICONEXCLAMATION);
}

// The collision dialog's answer for one entry.
enum class BatchCollision { Use, Skip, Cancel };

// Asks until the entry has a free name, is skipped or the command is cancelled. `oldName`
// is what the dialog shows; `automaticFrom` the bare name the automatic choice builds from.
BatchCollision ResolveBatchCollision(const BatchCommandFrame& frame, BatchNameRule& rule, const CString& oldName,
                                     const CString& automaticFrom, CString& newName)
{
    while (BatchPathExists(frame.Path(newName))) {
        CDlgNeedName dialog;
        dialog.m_strOldName = oldName;
        dialog.m_strNewName = newName;
        dialog.m_strFolder = frame.m_folder;
        if (dialog.DoModal() != IDOK)
            return BatchCollision::Cancel;
        if (dialog.m_nResult == CDlgNeedName::kSkip)
            return BatchCollision::Skip;
        if (dialog.m_nResult == CDlgNeedName::kChange) {
            newName = dialog.m_strNewName;  // taken in the document's folder: asked again
            continue;
        }
        // Automatic: without a running number every attempt is the same name, so the
        // dialog is asked again instead of trying forever.
        if (!rule.Numbered())
            continue;
        const int dot = BatchExtensionStart(automaticFrom);
        const CString stem = automaticFrom.Left(dot), extension = automaticFrom.Mid(dot);
        const CString text = rule.reuseExisting ? stem : CString(rule.nameText ? rule.nameText : L"");
        for (int attempt = 0; attempt < kBatchAutomaticAttempts; ++attempt) {
            wchar_t built[kBatchNameChars] = {};
            if (!BuildBatchName(built, stem, extension, rule.changeName, text, rule.nameDigits, &rule.nameCounter,
                                rule.changeExtension, rule.extensionText, rule.extensionDigits,
                                &rule.extensionCounter))
                break;
            newName = built;
            if (!BatchPathExists(frame.Path(newName)))
                break;
        }
    }
    return BatchCollision::Use;
}

// A move that only changes the case of a name goes through a free name of the same
// folder: some file systems take the direct move as done and keep the old letters.
BOOL MoveToOtherCase(const CString& source, const CString& target, CElevatedFileOps& ops)
{
    CString between;
    for (int n = 0; n < 1000; ++n) {
        between.Format(L"%s.~%03d", static_cast<LPCWSTR>(source), n);
        if (!BatchPathExists(between))
            break;
    }
    if (!FsMoveFileEx(source, between, 0, nullptr, &ops))
        return FsMoveFile(source, target, &ops);
    if (FsMoveFileEx(between, target, 0, nullptr, &ops))
        return TRUE;
    const DWORD error = ::GetLastError();
    FsMoveFileEx(between, source, 0, nullptr, &ops);
    ::SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL BuildBatchName(LPWSTR buffer, LPCWSTR oldName, LPCWSTR oldExtension, BOOL changeName, LPCWSTR nameText,
                    int nameDigits, int* nameCounter, BOOL changeExtension, LPCWSTR extensionText, int extensionDigits,
                    int* extensionCounter)
{
    CString name = changeName ? CString(nameText ? nameText : L"") : CString(oldName ? oldName : L"");
    if (changeName && nameDigits > 0) {
        name += BatchNumber(nameDigits, *nameCounter);
        ++*nameCounter;
    }
    name += BatchExtensionPart(oldExtension ? oldExtension : L"", changeExtension, extensionText, extensionDigits,
                               extensionCounter);
    buffer[0] = L'\0';
    if (name.GetLength() >= kBatchNameChars)
        return FALSE;
    lstrcpynW(buffer, name, kBatchNameChars);
    return TRUE;
}

BOOL CKeltoDoc::RefreshItem(INT_PTR index, LPCWSTR path)
{
    if (index < 0 || index >= m_shownItems.GetSize() || !path)
        return FALSE;
    WIN32_FIND_DATAW found{};
    HANDLE search = FsFindFirstFile(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(search);
    CSingleLock lock(&m_listMutex, TRUE);
    CFileObject* old = m_shownItems[index];
    const INT_PTR allIndex = static_cast<INT_PTR>(old->m_listIndex);
    auto* fresh = new CFileObject(allIndex, &found, nullptr, nullptr, nullptr);
    fresh->m_marked = old->m_marked;
    m_shownItems[index] = fresh;
    ShownEntriesChanged();
    if (allIndex >= 0 && allIndex < m_allItems.GetSize() && m_allItems[allIndex] == old)
        m_allItems[allIndex] = fresh;
    delete old;
    return TRUE;
}

void CKeltoDoc::ChangeMarkedNameCase(BOOL upper)
{
    BatchCommandFrame frame(*this);
    frame.m_updateViews = FALSE;
    INT_PTR index = 0;
    CString name;
    for (INT_PTR at = 0; frame.Next(at, index, name);) {
        CString converted = name;
        if (upper)
            ::CharUpperW(converted.GetBuffer());
        else
            ::CharLowerW(converted.GetBuffer());
        converted.ReleaseBuffer();
        if (converted == name)
            continue;
        const CString target = frame.Path(converted);
        if (!MoveToOtherCase(frame.Path(name), target, frame.m_ops)) {
            ShowErrorMessage(name, MB_OK, ::GetLastError());
            break;
        }
        RefreshItem(index, target);
    }
}

void CKeltoDoc::BatchRename(BOOL changeName, BOOL reuseExisting, LPCWSTR nameText, int nameDigits, int nameStart,
                            int numberPosition, BOOL changeExtension, LPCWSTR extensionText, int extensionDigits,
                            int extensionStart)
{
    BatchNameRule rule{changeName,      reuseExisting, nameText,        nameDigits,     nameStart,
                       numberPosition, changeExtension, extensionText, extensionDigits, extensionStart};
    BatchCommandFrame frame(*this);
    INT_PTR index = 0;
    CString oldName;
    for (INT_PTR at = 0; frame.Next(at, index, oldName);) {
        CString newName = rule.Build(oldName);
        if (newName.IsEmpty()) {
            ReportBatchNameTooLong(oldName);
            continue;
        }
        if (newName == oldName)
            continue;
        const BatchCollision answer = ResolveBatchCollision(frame, rule, oldName, oldName, newName);
        if (answer == BatchCollision::Cancel)
            break;
        if (answer == BatchCollision::Skip)
            continue;
        const CString target = frame.Path(newName);
        if (!FsMoveFile(frame.Path(oldName), target, &frame.m_ops)) {
            ShowSystemErrorMessage(::GetLastError(), MB_OK | MB_ICONERROR);
            break;
        }
        RefreshItem(index, target);
    }
}

namespace {

// One entry of the two-pass rename: its old path and its temporary one.
struct BatchTempEntry {
    INT_PTR index;
    CString oldName;
    CString oldPath;
    CString tempPath;
    bool renamed = false;
};

// Moves the entries that did not get their new names back under their old ones, never
// over anything that holds that name by now; those that cannot go back keep their
// temporary names and are listed in one message.
void PutBatchEntriesBack(std::vector<BatchTempEntry>& entries, CElevatedFileOps& ops)
{
    CString stuck;
    for (BatchTempEntry& entry : entries) {
        if (entry.renamed || entry.tempPath.IsEmpty())
            continue;
        if (!FsMoveFileEx(entry.tempPath, entry.oldPath, 0, nullptr, &ops))
            stuck += L"\n" + entry.oldName + L" → " + entry.tempPath.Mid(entry.tempPath.ReverseFind(L'\\') + 1);
    }
    if (!stuck.IsEmpty())
        AfxMessageBox(L"次の項目は元の名前に戻せないため、一時的な名前のまま残りました。\n" + stuck,
                      MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void CKeltoDoc::BatchRenameViaTempNames(BOOL changeName, BOOL reuseExisting, LPCWSTR nameText, int nameDigits,
                                        int nameStart, int numberPosition, BOOL changeExtension,
                                        LPCWSTR extensionText, int extensionDigits, int extensionStart)
{
    BatchNameRule rule{changeName,      reuseExisting, nameText,        nameDigits,     nameStart,
                       numberPosition, changeExtension, extensionText, extensionDigits, extensionStart};
    BatchCommandFrame frame(*this);
    std::vector<BatchTempEntry> entries;
    bool firstPassDone = true;
    INT_PTR index = 0;
    CString oldName;
    for (INT_PTR at = 0; frame.Next(at, index, oldName);) {
        BatchTempEntry moved{index, oldName};
        moved.oldPath = frame.Path(moved.oldName);
        wchar_t temp[MAX_PATH + 1] = {};
        if (!::GetTempFileNameW(frame.m_folder, L"KZQ", 0, temp)) {
            ShowSystemErrorMessage(::GetLastError(), MB_OK | MB_ICONERROR);
            firstPassDone = false;
            break;
        }
        // A folder cannot replace a file: its placeholder goes first.
        const bool folder = IsItemFolder(index) != FALSE;
        if (folder)
            FsDeleteFile(temp);
        DWORD error = 0;
        if (!FsMoveFileEx(moved.oldPath, temp, folder ? 0 : MOVEFILE_REPLACE_EXISTING, &error, &frame.m_ops)) {
            FsDeleteFile(temp);  // the placeholder the system made for the name
            ShowSystemErrorMessage(error, MB_OK | MB_ICONERROR);
            firstPassDone = false;
            break;
        }
        moved.tempPath = temp;
        entries.push_back(moved);
    }
    if (!firstPassDone) {
        PutBatchEntriesBack(entries, frame.m_ops);
        return;
    }
    for (BatchTempEntry& entry : entries) {
        frame.Follow(entry.index);
        CString newName = rule.Build(entry.oldName);
        if (newName.IsEmpty()) {
            ReportBatchNameTooLong(entry.oldName);
            continue;
        }
        const BatchCollision answer = ResolveBatchCollision(frame, rule, entry.oldPath, entry.oldName, newName);
        if (answer == BatchCollision::Cancel)
            break;
        if (answer == BatchCollision::Skip)
            continue;
        const CString target = frame.Path(newName);
        if (!FsMoveFile(entry.tempPath, target, &frame.m_ops)) {
            ShowSystemErrorMessage(::GetLastError(), MB_OK | MB_ICONERROR);
            break;
        }
        entry.renamed = true;
        RefreshItem(entry.index, target);
    }
    PutBatchEntriesBack(entries, frame.m_ops);
}

void CKeltoDoc::ReplaceInMarkedNames(CKeltoView* view, LPCWSTR findText, LPCWSTR replaceText)
{
    (void)view;  // the elevation prompt is owned by the helper's own window
    if (!findText || !*findText)
        return;
    // Only a to z change, as the C runtime's default locale does.
    auto upperAscii = [](CString text) {
        for (int i = 0; i < text.GetLength(); ++i)
            if (text[i] >= L'a' && text[i] <= L'z')
                text.SetAt(i, static_cast<wchar_t>(text[i] - L'a' + L'A'));
        return text;
    };
    const CString find = upperAscii(findText);
    BatchCommandFrame frame(*this);
    INT_PTR index = 0;
    CString name;
    for (INT_PTR at = 0; frame.Next(at, index, name);) {
        const int hit = upperAscii(name).Find(find);
        if (hit < 0)
            continue;
        const CString newName = name.Left(hit) + (replaceText ? replaceText : L"") + name.Mid(hit + find.GetLength());
        if (newName == name)
            continue;
        const CString target = frame.Path(newName);
        bool stop = false, skip = false;
        while (!FsMoveFile(frame.Path(name), target, &frame.m_ops)) {
            const DWORD error = ::GetLastError();
            CString text = GetSystemErrorText(error);
            if (text.IsEmpty())
                text.Format(L"エラー %lu", error);
            CString message;
            message.Format(L"'%s' の名前を変更できません。\n\n%s", static_cast<LPCWSTR>(name),
                           static_cast<LPCWSTR>(text));
            const int answer = AfxMessageBox(message, MB_ABORTRETRYIGNORE | MB_ICONERROR);
            if (answer == IDRETRY)
                continue;
            stop = answer != IDIGNORE;
            skip = true;
            break;
        }
        if (stop)
            break;
        if (!skip)
            RefreshItem(index, target);
    }
}

/*
 * Carries lists of files between the clipboard or a drop and the program, as a CF_HDROP block plus
 * a "Preferred DropEffect" value that tells a cut from a copy. For pasting, GetClipboardPasteList
 * reads the effect, gets the paths through ReadDropPaths and refuses a cut whose source folder is
 * the target. For copying, SetClipboardPaths builds both blocks first, then waits for the
 * clipboard and hands them over. A block belongs to this code until the clipboard accepts it.
 */
#include "ClipboardFiles.h"

#include "FsWrappers.h"
#include "PathForms.h"
#include "PathNames.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>

const wchar_t kPreferredDropEffectFormat[] = L"Preferred DropEffect";

namespace {

CLIPFORMAT PreferredDropEffectFormat()
{
    // Registering the same name again returns the same number, so no copy is kept. Registered
    // formats fit into the 16 bits of CLIPFORMAT.
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(kPreferredDropEffectFormat));
}

bool IsDriveRoot(LPCWSTR path)
{
    // The tests run left to right and stop at the terminator: "C:" fails at path[2], so path[3] is
    // not read.
    return HasDriveLetter(path) && path[2] == L'\\' && path[3] == 0;
}

// The 8.3 form where it can be had, then a file cut to its folder.
std::wstring FolderForm(LPCWSTR path)
{
    std::wstring form = path;
    if (!IsDriveRoot(path)) {
        // With no buffer the call returns the size including the terminator; on success the second
        // call returns the length without it. So length < needed means the name fitted.
        DWORD needed = FsGetShortPathName(path, nullptr, 0);
        if (needed) {
            std::wstring shortForm(needed, L'\0');
            DWORD length = FsGetShortPathName(path, shortForm.data(), needed);
            if (length && length < needed) {
                shortForm.resize(length);
                form = shortForm;
            }
        }
        // A path that does not exist is neither file nor folder here and stays uncut.
        DWORD attributes = FsGetFileAttributes(form.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            TruncateToParentFolder(form.data());
            // The cut only writes a zero into the buffer; the string's own length has to follow,
            // or the old tail would remain part of it.
            form.resize(wcslen(form.c_str()));
        }
    }
    return form;
}

}  // namespace

// Appends to paths and reports whether the list holds anything at the end, so the caller passes an
// empty list.
BOOL ReadDropPaths(COleDataObject* data, CStringList& paths)
{
    if (!data)
        return FALSE;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (data->GetData(CF_HDROP, &medium, &format)) {
        if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
            HDROP drop = static_cast<HDROP>(medium.hGlobal);
            UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // Long paths are read whole rather than cut at MAX_PATH.
                UINT length = DragQueryFileW(drop, i, nullptr, 0);
                if (!length)
                    continue;
                std::wstring name(length + 1, L'\0');
                if (DragQueryFileW(drop, i, name.data(), length + 1))
                    paths.AddTail(name.c_str());
            }
        }
        // Frees the drop block too, so the handle must not be used after this.
        ReleaseStgMedium(&medium);
    }
    return !paths.IsEmpty();
}

void TruncateToParentFolder(LPWSTR path)
{
    LPWSTR separator = FindLastSeparator(path);
    if (!separator)
        return;
    // A separator among the first three characters belongs to the root and is kept: "C:\a.txt"
    // becomes "C:\", while "C:\Work\a.txt" becomes "C:\Work".
    if (separator - path < 3)
        separator[1] = 0;
    else
        separator[0] = 0;
}

void TruncateToParentFolder(CString& path)
{
    LPWSTR buffer = path.GetBuffer(path.GetLength() + 1);
    TruncateToParentFolder(buffer);
    // Recomputes the length from the terminator, which the cut may have moved forward.
    path.ReleaseBuffer();
}

BOOL IsSameFolderOf(LPCWSTR a, LPCWSTR b)
{
    if (!a || !b)
        return FALSE;
    if (CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL)
        return TRUE;
    // Equal text was settled above. This slower comparison also matches a long name with its 8.3
    // form, and an existing file with the folder it is in.
    std::wstring formA = FolderForm(a), formB = FolderForm(b);
    return CompareStringOrdinal(formA.c_str(), -1, formB.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Leaves paths untouched when the answer is kPasteNothing.
int GetClipboardPasteList(LPCWSTR targetFolder, CStringList& paths)
{
    COleDataObject clipboard;
    if (!clipboard.AttachClipboard())
        return kPasteNothing;
    if (!clipboard.IsDataAvailable(CF_HDROP))
        return kPasteNothing;
    bool cut = false;
    CLIPFORMAT effectFormat = PreferredDropEffectFormat();
    if (clipboard.IsDataAvailable(effectFormat)) {
        if (HGLOBAL effect = clipboard.GetGlobalData(effectFormat)) {
            if (GlobalSize(effect) >= sizeof(DWORD)) {
                if (auto* value = static_cast<const DWORD*>(GlobalLock(effect))) {
                    // Only the move bit counts: an effect of 5, copy and link, gives 5 & 2 = 0 and
                    // is a copy. Without any effect value the list is a copy too.
                    cut = (*value & DROPEFFECT_MOVE) != 0;
                    GlobalUnlock(effect);
                }
            }
            // GetGlobalData gives the caller a block of its own to free.
            GlobalFree(effect);
        }
    }
    CStringList found;
    if (!ReadDropPaths(&clipboard, found))
        return kPasteNothing;
    if (cut) {
        CString source = found.GetHead();
        DWORD attributes = FsGetFileAttributes(source);
        // The first path stands for the whole list. A folder, or a path that is gone, is cut to
        // its parent here; an existing file is left for FolderForm to cut.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            TruncateToParentFolder(source);
        if (targetFolder && IsSameFolderOf(source, targetFolder))
            return kPasteNothing;
    }
    paths.AddTail(found);
    if (!cut)
        return kPasteCopy;
    // A cut can be pasted once: the data object is let go, then the clipboard is emptied.
    clipboard.Release();
    OleSetClipboard(nullptr);
    return kPasteMove;
}

HGLOBAL MakeDropFilesBlock(const CStringList& paths)
{
    // The list's final terminator; an empty list is still two zeros, else readers run past it.
    size_t chars = paths.IsEmpty() ? 2 : 1;
    for (POSITION pos = paths.GetHeadPosition(); pos;)
        chars += paths.GetNext(pos).GetLength() + 1;
    // "C:\a" and "C:\bc" need 1 + 5 + 6 = 12 characters. The zeroed memory supplies the
    // terminators, as the loop below copies only the text.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    if (!block)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(header + 1);
    for (POSITION pos = paths.GetHeadPosition(); pos;) {
        const CString& path = paths.GetNext(pos);
        memcpy(text, static_cast<LPCWSTR>(path), path.GetLength() * sizeof(wchar_t));
        text += path.GetLength() + 1;
    }
    GlobalUnlock(block);
    return block;
}

// Another program may hold the clipboard for a moment. 50 tries 10 ms apart block the calling
// thread for about half a second at most.
BOOL OpenClipboardWaiting(HWND owner)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::OpenClipboard(owner))
            return TRUE;
        ::Sleep(10);
    }
    return FALSE;
}

BOOL SetClipboardPaths(HWND owner, const CStringList& paths, DWORD dropEffect)
{
    if (paths.IsEmpty())
        return FALSE;
    // Both blocks are ready before the clipboard is opened, so running out of memory leaves its
    // old content in place.
    HGLOBAL files = MakeDropFilesBlock(paths);
    HGLOBAL effect = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    if (!files || !effect) {
        if (files)
            GlobalFree(files);
        if (effect)
            GlobalFree(effect);
        return FALSE;
    }
    *static_cast<DWORD*>(GlobalLock(effect)) = dropEffect;
    GlobalUnlock(effect);
    if (!OpenClipboardWaiting(owner)) {
        GlobalFree(files);
        GlobalFree(effect);
        return FALSE;
    }
    // Also makes the window that opened the clipboard its owner, so it has to come before
    // SetClipboardData.
    EmptyClipboard();
    // The clipboard owns what it took; what it refused is still ours.
    BOOL done = SetClipboardData(CF_HDROP, files) != nullptr;
    if (!done)
        GlobalFree(files);
    if (!SetClipboardData(PreferredDropEffectFormat(), effect)) {
        GlobalFree(effect);
        done = FALSE;
    }
    CloseClipboard();
    return done;
}

/*
 * Runs the prompts of the copy engine and the free space query of the overwrite check, each
 * through a handler that can be swapped at run time. A Run function copies its handler under the
 * shared lock, releases the lock, and then calls the copy or, when none is set, opens the dialog
 * or message box. Dialog results are translated into the answer codes of the header, with a closed
 * or cancelled box ending as stop or cancel.
 */
#include "CopyPrompts.h"

#include "DlgFileOpenError.h"
#include "DlgRename.h"
#include "FileOpsResource.h"
#include "FreeSpace.h"
#include "PathForms.h"
#include "SizeTexts.h"

#include <mutex>

namespace {

// Guards the four handlers below. It is held only while one is swapped or copied, since a prompt
// may stay open for long and a handler may itself call a setter, which would deadlock on this
// non-recursive mutex.
std::mutex g_lock;
CopyNamePromptHandler g_nameHandler;
FileErrorPromptHandler g_errorHandler;
ReplaceRoomPromptHandler g_roomHandler;
FreeSpaceProbe g_freeSpaceProbe;

}  // namespace

CopyNamePromptHandler SetCopyNamePromptHandler(CopyNamePromptHandler handler)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // After the swap the parameter holds the previous handler, so a caller can put it back later.
    std::swap(handler, g_nameHandler);
    return handler;
}

INT_PTR RunCopyNamePrompt(CopyNamePrompt& prompt)
{
    CopyNamePromptHandler handler;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        handler = g_nameHandler;
    }
    // The prompt starts with the entry's own name, or with a free "コピー ～" one.
    LPCWSTR separator = FindLastSeparator(prompt.path);
    const CString ownName = separator ? separator + 1 : prompt.path.GetString();
    // Filled in for a handler. The dialog gets the plain own name and the proposal flag instead,
    // and its result replaces this value.
    prompt.name = prompt.proposeAutoName ? CDlgRename::ProposeCopyName(prompt.folder, ownName) : ownName;
    prompt.skip = FALSE;
    INT_PTR result = IDCANCEL;
    if (handler) {
        result = handler(prompt);
    } else {
        CDlgRename dialog(CDlgRename::ChooseTemplate(), prompt.owner);
        dialog.m_pszItemPath = prompt.path;
        dialog.m_strFolder = prompt.folder;
        dialog.m_strNewName = ownName;
        dialog.m_bProposeCopyName = prompt.proposeAutoName;
        dialog.m_bCheckExisting = prompt.testCollision;
        result = dialog.DoModal();
        prompt.name = dialog.m_strNewName;
        prompt.skip = dialog.m_bSkipped;
    }
    // OK without a name counts as cancel, so callers can join the name to a folder unchecked. With
    // Skip the name may stay empty.
    if (result == IDOK && !prompt.skip && prompt.name.IsEmpty())
        result = IDCANCEL;
    return result == IDOK ? IDOK : IDCANCEL;
}

FileErrorPromptHandler SetFileErrorPromptHandler(FileErrorPromptHandler handler)
{
    std::lock_guard<std::mutex> hold(g_lock);
    std::swap(handler, g_errorHandler);
    return handler;
}

int RunFileErrorPrompt(HWND owner, LPCWSTR path, LPCWSTR message, LPCWSTR errorText)
{
    FileErrorPromptHandler handler;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        handler = g_errorHandler;
    }
    if (handler)
        return handler(owner, path, message, errorText);
    CDlgFileOpenError box(owner ? CWnd::FromHandle(owner) : nullptr);
    box.m_strFileName = path;
    box.m_strQuestion = message;
    box.m_strErrorText = errorText;
    // Closing the box in some other way falls to the default and stops the copy.
    switch (box.DoModal()) {
    case CDlgFileOpenError::kSkip:
        return kFileErrorSkip;
    case CDlgFileOpenError::kRetry:
        return kFileErrorRetry;
    case CDlgFileOpenError::kIgnoreAll:
        return kFileErrorIgnoreAll;
    default:
        return kFileErrorStop;
    }
}

ReplaceRoomPromptHandler SetReplaceRoomPromptHandler(ReplaceRoomPromptHandler handler)
{
    std::lock_guard<std::mutex> hold(g_lock);
    std::swap(handler, g_roomHandler);
    return handler;
}

int RunReplaceRoomPrompt(HWND owner, LPCWSTR target, ULONGLONG needed, ULONGLONG free)
{
    ReplaceRoomPromptHandler handler;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        handler = g_roomHandler;
    }
    if (handler)
        return handler(owner, target, needed, free);
    wchar_t neededText[64] = {}, freeText[64] = {};
    FormatSizeShort(needed, neededText, 64);
    FormatSizeShort(free, freeText, 64);
    CString text;
    text.Format(L"'%s' を置き換えるには、古いファイルを残したまま新しいファイルを書く空き (%s) が要りますが、"
                L"受け側の空きは %s です。\n\n古いファイルに直接上書きしますか？\n"
                L"(途中で失敗すると、古いファイルの内容は失われます)\n\nいいえ: このファイルを飛ばします。",
                target, neededText, freeText);
    // The second button, No, is the default, so a bare Enter skips the file and leaves the old one
    // whole. Cancel, or a box that could not be shown, stops.
    switch (::MessageBoxW(owner, text, L"上書きの確認", MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2)) {
    case IDYES:
        return kReplaceInPlace;
    case IDNO:
        return kReplaceSkip;
    default:
        return kReplaceStop;
    }
}

FreeSpaceProbe SetReplaceFreeSpaceProbe(FreeSpaceProbe probe)
{
    std::lock_guard<std::mutex> hold(g_lock);
    std::swap(probe, g_freeSpaceProbe);
    return probe;
}

ULONGLONG ReplaceFreeSpace(LPCWSTR folder)
{
    FreeSpaceProbe probe;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        probe = g_freeSpaceProbe;
    }
    // The probe runs on the local copy, outside the lock.
    return probe ? probe(folder) : GetFreeSpace(folder);
}

// The copy engine's choices for existing targets: the overwrite choice, and the typed names
// for an item, for the copy, for the existing target and for a folder copied onto itself.
#include "DlgCopyProg.h"

#include "CopyPrompts.h"
#include "CopyStyleDialog.h"
#include "CopyNames.h"
#include "ErrorMessage.h"
#include "FileOpsHost.h"
#include "FsWrappers.h"
#include "OverwriteDialogs.h"
#include "PathForms.h"
#include "PathNames.h"

namespace {

CString FolderOf(LPCWSTR path)
{
    CString folder;
    GetParentPath(path, folder);
    return folder;
}

// The name prompt for path, made in the folder of target.
CopyNamePrompt NamePrompt(CWnd* owner, LPCWSTR path, LPCWSTR target)
{
    // The path shown is that of the entry, while the folder comes from the target, so the new name
    // lands on the receiving side.
    CopyNamePrompt prompt;
    prompt.owner = owner;
    prompt.path = path;
    prompt.folder = FolderOf(target);
    return prompt;
}

// Adds the separator between folder and name on a copy; the folder passed in stays as it was.
CString Join(const CString& folder, const CString& name)
{
    CString path = folder;
    AddTrailingBackslash(path);
    return path + name;
}

}  // namespace

// Returns a button choice of the dialog, or 8 for cancel. The order of the tests matters: a file
// copied onto itself is settled first, as 5 (skip) or 2 (new name for the copy), so that a
// remembered "overwrite" cannot be applied to it.
int CDlgCopyProg::AskOverwriteChoice(LPCWSTR source, LPCWSTR target)
{
    if (m_bSameVolume && IsSamePath(source, target, FALSE))
        return m_bExistingOnly ? 5 : 2;
    if (m_bExistingOnly)
        return 0;
    if (m_nSameChoice >= 0)
        return m_nSameChoice;
    CCopyStyleDialog dialog(this);
    dialog.m_bMove = m_bMove;
    dialog.m_bNamesOfNew = m_bAskName ? 0 : 1;
    dialog.m_pszNew = source;
    dialog.m_pszExisting = target;
    dialog.m_bSameForRest = m_bSameForRest;
    StopAnimation();
    dialog.DoModal();
    StartAnimation();
    // A cancelled dialog leaves the remembered answer alone. Otherwise the choice is kept for
    // later files only with the box ticked; a negative m_nSameChoice means that none is kept.
    if (dialog.m_nChoice != 8) {
        m_bSameForRest = dialog.m_bSameForRest;
        if (m_bSameForRest)
            m_nSameChoice = dialog.m_nChoice;
    }
    return dialog.m_nChoice;
}

// Gives 0 for cancel, 1 for a name in the prompt and 2 for Skip. The animation is halted while the
// prompt is open.
int CDlgCopyProg::AskCopyName(CopyNamePrompt& prompt)
{
    StopAnimation();
    const INT_PTR answer = RunCopyNamePrompt(prompt);
    StartAnimation();
    if (answer != IDOK)
        return 0;
    return prompt.skip ? 2 : 1;
}

int CDlgCopyProg::AskNameForItem(LPCWSTR source, CString& target)
{
    CopyNamePrompt prompt = NamePrompt(this, source, target);
    const int answer = AskCopyName(prompt);
    // The target changes only when a name was given; after cancel or Skip it keeps its old value.
    if (answer == 1)
        target = Join(prompt.folder, prompt.name);
    return answer;
}

int CDlgCopyProg::CopyUnderNewName(LPCWSTR source, LPCWSTR target, int* deleteSource)
{
    *deleteSource = 1;
    CopyNamePrompt prompt = NamePrompt(this, source, target);
    prompt.proposeAutoName =
        IsSamePath(source, target, FALSE) && FileOpsHost().GetProfileInt(L"FileCopy", L"AutoName", 1) != 0;
    CString newPath;
    BOOL replace = FALSE;
    // Asks until the name is free, its overwrite is confirmed, or the user gives up. Each round
    // offers the starting name afresh.
    for (;;) {
        const int answer = AskCopyName(prompt);
        if (answer != 1)
            return answer;
        newPath = Join(prompt.folder, prompt.name);
        // The source itself is no valid target, so the prompt comes again without a message.
        if (IsSamePath(newPath, source, FALSE))
            continue;
        if (IsFreeName(newPath))
            break;
        CDlgOverWrite confirm(this, newPath);
        StopAnimation();
        INT_PTR overwrite = confirm.DoModal();
        StartAnimation();
        if (overwrite == IDOK) {
            // Windows refuses to write over a read-only file, so the attribute is cleared before
            // the transfer.
            DWORD attributes = FsGetFileAttributes(newPath);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                FsSetFileAttributes(newPath, attributes & ~FILE_ATTRIBUTE_READONLY, -1, m_pElevated);
            replace = TRUE;
            break;
        }
        // No returns to the name prompt; another answer, such as cancel, stops the operation.
        if (overwrite != CDlgOverWrite::kNo)
            return 0;
    }
    // A stopped transfer stops the operation, as it does for every other file.
    return TransferFile(source, newPath, deleteSource, replace) ? 1 : 0;
}

int CDlgCopyProg::RenameExistingTarget(LPCWSTR target)
{
    // The target serves as both entry and folder, so the move below stays in one folder and is a
    // plain rename.
    CopyNamePrompt prompt = NamePrompt(this, target, target);
    const int answer = AskCopyName(prompt);
    if (answer != 1)
        return answer;
    if (!FsMoveFile(target, Join(prompt.folder, prompt.name), m_pElevated)) {
        CString text;
        text.Format(L"'%s' の名前を変更できません。", target);
        ShowErrorMessage(text, MB_OK, ::GetLastError());
        return 0;
    }
    return 1;
}

int CDlgCopyProg::RenameFolderTarget(LPCWSTR sourceFolder, CString& target)
{
    CopyNamePrompt prompt = NamePrompt(this, sourceFolder, target);
    prompt.testCollision = TRUE;
    // Skip counts as cancel here: both return 0 and leave the target unchanged.
    if (AskCopyName(prompt) != 1)
        return 0;
    target = Join(prompt.folder, prompt.name);
    return 1;
}

// The run and tool commands of the file list: the configured tools on the selection, the
// run dialog, the command-execution dialog with the console runner, the format dialog and
// the folder's own shell verbs.
#include "KeltoView.h"
#include "KeltoViewRun.h"

#include "AppProfile.h"
#include "ChgDrive.h"
#include "CommandIds.h"
#include "ConsolePrograms.h"
#include "DlgExecFile.h"
#include "DlgGetFileName.h"
#include "DlgLogon.h"
#include "DlgRunFile.h"
#include "ErrorBoxes.h"
#include "FsWrappers.h"
#include "ListViewServices.h"
#include "OpenRules.h"
#include "PathNames.h"
#include "RunDialogsResource.h"
#include "SystemServices.h"
#include "VersionTests.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

constexpr int kToolArgumentChars = 512;
constexpr wchar_t kToolMdiSection[] = L"Tools\\MdiCall";
const wchar_t* const kToolMdiValues[] = {L"TextEditor", L"BinEditor", L"TextViewer", L"GraphViewer", L"Archiver"};
const int kToolMdiDefaults[] = {1, 1, 0, 0, 0};

constexpr wchar_t kRunCommandCutMessage[] = L"コマンドが 261 文字を超えているため、実行できません。";
constexpr wchar_t kRunOtherUserMissing[] = L"別のユーザーとして実行する機能は、使用できません。";

// The tool takes several files in one start.
BOOL RunToolTakesSeveralFiles(int tool)
{
    if (tool < 1 || tool > 5)
        return FALSE;
    return ProfileInt(kToolMdiSection, kToolMdiValues[tool - 1], kToolMdiDefaults[tool - 1]) != 0;
}

// The tool's options and one blank, for the tools that take options.
CString RunToolOptionsPrefix(int tool)
{
    if (tool == kToolTextEditor || tool == kToolArchiver)
        return CString();
    CString options = ListViewServices().GetToolOptions(tool);
    return options.IsEmpty() ? options : options + L" ";
}

BOOL NoLogonPrompt(CWnd*, CString&, CString&, CString&)
{
    AfxMessageBox(kRunOtherUserMissing, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

CKeltoView::LogonPrompt g_runLogonPrompt = &NoLogonPrompt;

void ShowRunFailure(DWORD error)
{
    ShowSystemErrorMessage(error, MB_OK | MB_ICONERROR);
}

}  // namespace

LPWSTR BuildToolArgument(LPCWSTR folder, LPCWSTR name, LPWSTR out, int size, BOOL longNames, BOOL alwaysQuote)
{
    if (!out || size <= 0)
        return out;
    out[0] = L'\0';
    CString path = folder ? folder : L"";
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\')
        path += L'\\';
    path += name ? name : L"";
    if (path.GetLength() >= kToolArgumentChars)
        path = path.Left(kToolArgumentChars - 1);
    if (!longNames) {
        wchar_t shortPath[kToolArgumentChars] = {};
        const DWORD length = FsGetShortPathName(path, shortPath, kToolArgumentChars);
        if (length && length < kToolArgumentChars) {
            lstrcpynW(out, shortPath, size);
            return out;
        }
    }
    if (alwaysQuote || path.Find(L' ') >= 0)
        path = L"\"" + path + L"\"";
    lstrcpynW(out, path, size);
    return out;
}

CKeltoView::LogonPrompt CKeltoView::SetLogonPrompt(LogonPrompt prompt)
{
    LogonPrompt previous = g_runLogonPrompt;
    g_runLogonPrompt = prompt ? prompt : &NoLogonPrompt;
    return previous;
}

BOOL CKeltoView::ShellExecuteInFolder(LPCWSTR program, LPCWSTR parameters, LPCWSTR folder, BOOL elevated)
{
    CString current;
    if (!folder || !*folder) {
        if (CKeltoDoc* doc = GetDocument())
            doc->GetFolderPath(current, FALSE);
        folder = current;
    }
    SHELLEXECUTEINFOW info{sizeof info};
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = m_hWnd;
    info.lpVerb = elevated ? L"runas" : L"open";
    info.lpFile = program;
    info.lpParameters = parameters && *parameters ? parameters : nullptr;
    info.lpDirectory = folder && *folder ? folder : nullptr;
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info);
}

BOOL CKeltoView::RunTool(int tool, BOOL cursorOnly)
{
    CKeltoDoc* doc = GetDocument();
    IListViewServices& services = ListViewServices();
    const CString program = services.GetToolProgram(tool);
    if (program.IsEmpty() || !doc)
        return FALSE;
    if (FsGetFileAttributes(program) == INVALID_FILE_ATTRIBUTES) {
        CString text;
        text.LoadString(IDS_RUN_TOOL_MISSING);
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    const BOOL longNames = services.GetToolLongNames(tool);
    const CString options = RunToolOptionsPrefix(tool);
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    wchar_t argument[kToolArgumentChars] = {};

    if (cursorOnly || doc->m_markedCount == 0) {
        const INT_PTR cursor = static_cast<INT_PTR>(m_cursor);
        CString file, fileFolder = folder;
        if (ShownCount() > 0 && !doc->IsItemFolder(cursor)) {
            if (doc->IsItemVirtual(cursor)) {
                file = ItemPath(m_cursor);
                fileFolder.Empty();
            } else if (LPCWSTR name = doc->GetItemName(cursor)) {
                file = name;
            }
        }
        BOOL elevated = FALSE;
        if (file.IsEmpty()) {
            CDlgGetFileName dialog(this);
            dialog.m_strHistoryFile = services.GetDataFilePath(L".HIE");
            if (dialog.DoModal() != IDOK)
                return FALSE;
            file = dialog.m_strText.Left(kToolArgumentChars);
            elevated = dialog.m_bRunElevated;
        }
        CString parameters = options;
        if (!file.IsEmpty())
            parameters += BuildToolArgument(fileFolder, file, argument, kToolArgumentChars, longNames, FALSE);
        else
            parameters.TrimRight();
        const BOOL started = ShellExecuteInFolder(program, parameters, folder, elevated);
        if (!started)
            ShowRunFailure(::GetLastError());
        return started;
    }

    CStringArray names;
    if (doc->GetSelectedNames(names, longNames, FALSE) == 0)
        return FALSE;
    if (names.GetSize() >= 2 && RunToolTakesSeveralFiles(tool)) {
        CString parameters = options;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (i)
                parameters += L' ';
            parameters += BuildToolArgument(folder, names[i], argument, kToolArgumentChars, TRUE, TRUE);
        }
        if (!ShellExecuteInFolder(program, parameters, folder, FALSE)) {
            ShowRunFailure(::GetLastError());
            return FALSE;
        }
    } else {
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            CString parameters = options + BuildToolArgument(folder, names[i], argument, kToolArgumentChars, TRUE, FALSE);
            if (parameters.GetLength() > kToolArgumentChars || !ShellExecuteInFolder(program, parameters, folder, FALSE))
                return FALSE;
        }
    }
    doc->MarkAll(TRUE);
    Invalidate(FALSE);
    return TRUE;
}

void CKeltoView::OnTextEditor()
{
    RunTool(kToolTextEditor, FALSE);
}

void CKeltoView::OnBinaryEditor()
{
    RunTool(kToolBinaryEditor, FALSE);
}

void CKeltoView::OnArchiverTool()
{
    RunTool(kToolArchiver, FALSE);
}

void CKeltoView::OnRunProgram()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgRunFile dialog(this);
    const INT_PTR cursor = static_cast<INT_PTR>(m_cursor);
    if (ShownCount() > 0 && !doc->IsItemFolder(cursor) && !doc->IsItemVirtual(cursor)) {
        const CString name = doc->GetItemName(cursor);
        const CString path = ItemPath(m_cursor);
        LPCWSTR ext = doc->GetItemExtension(cursor);
        wchar_t program[MAX_PATH] = {};
        if ((ext && *ext && IsExecutableExtension(ext, true)) ||
            reinterpret_cast<INT_PTR>(::FindExecutableW(path, nullptr, program)) > 32)
            dialog.m_strName = name;
        else
            dialog.m_strParameters = name;
    }
    const INT_PTR result = dialog.DoModal();
    if (result == IDCANCEL || dialog.m_strName.IsEmpty())
        return;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    if (result == kRunAsAdministratorId) {
        ShellExecuteInFolder(dialog.m_strName, dialog.m_strParameters, folder, TRUE);
        return;
    }
    if (result != IDOK)
        return;
    CWaitCursor wait;
    if (dialog.m_bOtherUser && GetWindowsVersion() >= 0x50000) {
        CString user, domain, password;
        if (g_runLogonPrompt(this, user, domain, password))
            RunAsUser(user, domain, password, dialog.m_strName, dialog.m_strParameters, folder);
        WipeSecretText(password);
        return;
    }
    ::ShellExecuteW(m_hWnd, L"open", dialog.m_strName,
                    dialog.m_strParameters.IsEmpty() ? nullptr : static_cast<LPCWSTR>(dialog.m_strParameters), folder,
                    SW_SHOWNORMAL);
}

void CKeltoView::OnRunCommand()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgExecFile dialog(this);
    dialog.m_nMode = CDlgExecFile::kCommandMode;
    dialog.m_bDosCommand = 1;
    const INT_PTR cursor = static_cast<INT_PTR>(m_cursor);
    if (ShownCount() > 0 && !doc->IsParentEntry(cursor))
        if (LPCWSTR name = doc->GetItemName(cursor))
            dialog.m_strCommand = name;
    if (dialog.DoModal() != IDOK)
        return;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    const BOOL elevated = dialog.m_bRunAsAdministrator;
    if (!dialog.m_bDosCommand) {
        ShellExecuteInFolder(dialog.m_strCommand, dialog.m_strCommandLine, folder, elevated);
        return;
    }
    const CString command = dialog.m_strCommand;
    if (command.Find(L'$') >= 0 || command.Find(L';') >= 0) {
        ListViewServices().RunCommandMacro(m_hWnd, command);
        return;
    }
    if (command.GetLength() > kRunCommandLimit) {
        AfxMessageBox(kRunCommandCutMessage, MB_OK | MB_ICONERROR);
        return;
    }
    // Our runner takes the finished line as one argument; the command processor keeps it
    // whole between the quotes that /S strips.
    std::wstring program = dialog.m_bNoRunner ? std::wstring() : FindConsoleRunner(ProgramFolderPath());
    std::wstring parameters;
    if (!program.empty()) {
        parameters = QuoteProcessArgument(static_cast<LPCWSTR>(command));
    } else {
        program = SystemCommandProcessor();
        parameters = L"/S /K \"" + std::wstring(static_cast<LPCWSTR>(command)) + L"\"";
    }
    if (!ShellExecuteInFolder(program.c_str(), parameters.c_str(), folder, elevated))
        ShowRunFailure(::GetLastError());
}

void CKeltoView::OnFormatDrive()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    CChgDrive chooser(this);
    chooser.m_bListMode = 1;
    // Only removable drives that hold a medium: a fixed drive is never offered for formatting.
    chooser.m_bRemovableOnly = 1;
    chooser.m_pszCaption = L"フォーマット";
    if (folder.GetLength() >= 2 && folder[1] == L':')
        chooser.m_nCurrentDrive = ::towupper(folder[0]) - L'A';
    if (chooser.DoModal() != IDOK || chooser.m_nChosenDrive < 0 || chooser.m_nChosenDrive >= 26)
        return;
    ::SHFormatDrive(m_hWnd, static_cast<UINT>(chooser.m_nChosenDrive), 0, 1);
}

void CKeltoView::OnOpenFolder()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->m_navigateMode) {
        InvokeVerbOnFolder("open");
        return;
    }
    CString folder;
    if (doc->m_webMode)
        folder = doc->m_webLocation;
    else
        doc->GetFolderPath(folder, FALSE);
    if (!folder.IsEmpty())
        ::ShellExecuteW(m_hWnd, L"open", folder, nullptr, nullptr, SW_SHOWNORMAL);
}

void CKeltoView::OnExplorer()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->m_navigateMode) {
        InvokeVerbOnFolder("explore");
        return;
    }
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    if (!folder.IsEmpty())
        ::ShellExecuteW(m_hWnd, L"explore", folder, nullptr, nullptr, SW_SHOWNORMAL);
}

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
#include "MacroRunner.h"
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
constexpr wchar_t kRunPercentOtherUserMessage[] =
    L"ファイル名に「%」が含まれているため、別のユーザーとして実行するバッチ ファイルには渡せません。";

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

constexpr wchar_t kBareProgramMissing[] =
    L"「%s」が見つかりません。\n\nフォルダーを付けずに指定したプログラムは、このプログラムのフォルダー、"
    L"App Paths、システム フォルダー、PATH のフォルダーから探します。表示中のフォルダーのファイルは、"
    L".\\ を付けて指定してください。";

// What a name typed into a run dialog starts: a bare program name from the system's places
// only (never the browsed folder, which is the current one), a name beginning with .\ or
// ..\ in the browsed folder, anything else as typed. Empty, after a message, when a bare
// name is found nowhere.
CString ResolveTypedProgram(const CString& typed, const CString& folder)
{
    CString name = typed;
    name.Trim();
    if (name.GetLength() >= 2 && name[0] == L'"' && name[name.GetLength() - 1] == L'"')
        name = name.Mid(1, name.GetLength() - 2);
    if (name.Left(2) == L".\\" || name.Left(3) == L"..\\") {
        CString joined = folder;
        if (!joined.IsEmpty() && joined[joined.GetLength() - 1] != L'\\')
            joined += L'\\';
        return joined + name;
    }
    if (!IsBareProgramName(static_cast<LPCWSTR>(name)))
        return name;
    const std::wstring found = ResolveBareProgram(static_cast<LPCWSTR>(name), ProgramFolderPath());
    if (found.empty()) {
        CString text;
        text.Format(kBareProgramMissing, static_cast<LPCWSTR>(name));
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return CString();
    }
    return found.c_str();
}

}  // namespace

BOOL StartBatchTool(HWND owner, const CString& program, const CString& options, const CString& arguments,
                    const CString& folder, BOOL elevated, BOOL& started)
{
    if (arguments.Find(L'%') < 0 || !IsBatchProgramName(static_cast<LPCWSTR>(program)))
        return FALSE;
    const std::wstring line = L"\"" + DoubleBatchPercent(static_cast<LPCWSTR>(program)) + L"\" " +
                              static_cast<LPCWSTR>(options) + DoubleBatchPercent(static_cast<LPCWSTR>(arguments));
    started = RunConsoleBatch(owner, {line}, static_cast<LPCWSTR>(FsWorkingFolder(folder)), false, false,
                              elevated != FALSE) != 0;
    return TRUE;
}

LPWSTR BuildToolArgument(LPCWSTR folder, LPCWSTR name, LPWSTR out, int size, BOOL longNames)
{
    if (!out || size <= 0)
        return out;
    out[0] = L'\0';
    CString path = folder ? folder : L"";
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\')
        path += L'\\';
    path += name ? name : L"";
    if (path.GetLength() >= kToolArgumentChars - 2)
        path = path.Left(kToolArgumentChars - 3);
    if (!longNames) {
        wchar_t shortPath[kToolArgumentChars] = {};
        const DWORD length = FsGetShortPathName(path, shortPath, kToolArgumentChars);
        if (length && length < kToolArgumentChars - 2)
            path = shortPath;
    }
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
    // A folder too long to be a program's current one has been refused with a message.
    const CString working = FsWorkingFolder(folder);
    if (folder && *folder && working.IsEmpty())
        return FALSE;
    folder = working;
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
    CString program = services.GetToolProgram(tool);
    if (program.IsEmpty() || !doc)
        return FALSE;
    // A bare program name is never taken from the browsed folder, the current one.
    if (IsBareProgramName(static_cast<LPCWSTR>(program)))
        program = ResolveBareProgram(static_cast<LPCWSTR>(program), ProgramFolderPath()).c_str();
    if (program.IsEmpty() || FsGetFileAttributes(program) == INVALID_FILE_ATTRIBUTES) {
        CString text;
        text.LoadString(IDS_RUN_TOOL_MISSING);
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    const BOOL longNames = services.GetToolLongNames(tool);
    const CString options = RunToolOptionsPrefix(tool);
    CString folder, working;
    doc->GetFolderPath(folder, FALSE);
    if (!WorkingFolderOrRefuse(folder, working))
        return FALSE;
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
        CString parameters = options, fileArgument;
        if (!file.IsEmpty())
            fileArgument = BuildToolArgument(fileFolder, file, argument, kToolArgumentChars, longNames);
        parameters += fileArgument;
        if (fileArgument.IsEmpty())
            parameters.TrimRight();
        BOOL started = FALSE;
        if (StartBatchTool(m_hWnd, program, options, fileArgument, folder, elevated, started))
            return started;
        started = ShellExecuteInFolder(program, parameters, folder, elevated);
        if (!started)
            ShowRunFailure(::GetLastError());
        return started;
    }

    CStringArray names;
    if (doc->GetSelectedNames(names, longNames, FALSE) == 0)
        return FALSE;
    if (names.GetSize() >= 2 && RunToolTakesSeveralFiles(tool)) {
        CString arguments;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (i)
                arguments += L' ';
            arguments += BuildToolArgument(folder, names[i], argument, kToolArgumentChars, TRUE);
        }
        BOOL started = FALSE;
        if (!StartBatchTool(m_hWnd, program, options, arguments, folder, FALSE, started))
            started = ShellExecuteInFolder(program, options + arguments, folder, FALSE);
        if (!started) {
            ShowRunFailure(::GetLastError());
            return FALSE;
        }
    } else {
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            const CString fileArgument = BuildToolArgument(folder, names[i], argument, kToolArgumentChars, TRUE);
            const CString parameters = options + fileArgument;
            if (parameters.GetLength() > kToolArgumentChars)
                return FALSE;
            BOOL started = FALSE;
            if (!StartBatchTool(m_hWnd, program, options, fileArgument, folder, FALSE, started))
                started = ShellExecuteInFolder(program, parameters, folder, FALSE);
            if (!started)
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

namespace {

// The command with every occurrence of the quoted name replaced.
CString ReplaceQuotedName(const CString& command, const CString& quoted, const CString& by)
{
    if (quoted.IsEmpty() || quoted[0] != L'"')
        return command;
    CString out = command;
    out.Replace(quoted, by);
    return out;
}

// The run dialog's program with the cursor's name holding %, as the program itself or as the
// quoted name among the parameters (`quotedName`, empty when not there). A batch program is
// run by the command processor, which expands %...% even inside quotes: it starts from a batch
// file of its own where that % is doubled. The command processor as the program would expand
// it on its own command line: refused, as is a batch program for another user. FALSE when the
// start goes on the usual way.
BOOL RunWithPercentName(HWND owner, const CString& program, const CString& parameters, const CString& quotedName,
                        const CString& folder, bool elevated, bool otherUser)
{
    if (IsCommandProcessorName(static_cast<LPCWSTR>(program))) {
        AfxMessageBox(kMacroPercentMessage, MB_OK | MB_ICONERROR);
        return TRUE;
    }
    if (!IsBatchProgramName(static_cast<LPCWSTR>(program)))
        return FALSE;
    if (otherUser) {
        AfxMessageBox(kRunPercentOtherUserMessage, MB_OK | MB_ICONERROR);
        return TRUE;
    }
    const CString doubled =
        ReplaceQuotedName(parameters, quotedName, DoubleBatchPercent(static_cast<LPCWSTR>(quotedName)).c_str());
    std::wstring line = L"\"" + DoubleBatchPercent(static_cast<LPCWSTR>(program)) + L"\"";
    if (!doubled.IsEmpty())
        line += L" " + std::wstring(static_cast<LPCWSTR>(doubled));
    if (!RunConsoleBatch(owner, {line}, static_cast<LPCWSTR>(folder), false, false, elevated))
        ShowRunFailure(ERROR_CANNOT_MAKE);
    return TRUE;
}

}  // namespace

void CKeltoView::OnRunProgram()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgRunFile dialog(this);
    const INT_PTR cursor = static_cast<INT_PTR>(m_cursor);
    CString prefilledName, prefilledPath, prefilledParameter;
    if (ShownCount() > 0 && !doc->IsItemFolder(cursor) && !doc->IsItemVirtual(cursor)) {
        const CString name = doc->GetItemName(cursor);
        const CString path = ItemPath(m_cursor);
        LPCWSTR ext = doc->GetItemExtension(cursor);
        wchar_t program[MAX_PATH] = {};
        if ((ext && *ext && IsExecutableExtension(ext, true)) ||
            reinterpret_cast<INT_PTR>(::FindExecutableW(path, nullptr, program)) > 32) {
            dialog.m_strName = prefilledName = name;
            prefilledPath = path;
        } else {
            dialog.m_strParameters = prefilledParameter = QuoteCommandName(static_cast<LPCWSTR>(name)).c_str();
        }
    }
    const INT_PTR result = dialog.DoModal();
    if (result == IDCANCEL || dialog.m_strName.IsEmpty())
        return;
    CString folder, working;
    doc->GetFolderPath(folder, FALSE);
    if (!WorkingFolderOrRefuse(folder, working))
        return;
    // The cursor's own file stays the one in the browsed folder; a typed name does not.
    const CString program =
        !prefilledPath.IsEmpty() && dialog.m_strName == prefilledName ? prefilledPath
                                                                      : ResolveTypedProgram(dialog.m_strName, folder);
    if (program.IsEmpty())
        return;
    if (result != IDOK && result != kRunAsAdministratorId)
        return;
    const bool nameInProgram = program == prefilledPath && prefilledPath.Find(L'%') >= 0;
    const bool nameInParameters =
        prefilledParameter.Find(L'%') >= 0 && dialog.m_strParameters.Find(prefilledParameter) >= 0;
    if ((nameInProgram || nameInParameters) &&
        RunWithPercentName(m_hWnd, program, dialog.m_strParameters, nameInParameters ? prefilledParameter : CString(),
                           folder, result == kRunAsAdministratorId,
                           result == IDOK && dialog.m_bOtherUser && GetWindowsVersion() >= 0x50000))
        return;
    if (result == kRunAsAdministratorId) {
        ShellExecuteInFolder(program, dialog.m_strParameters, folder, TRUE);
        return;
    }
    CWaitCursor wait;
    if (dialog.m_bOtherUser && GetWindowsVersion() >= 0x50000) {
        CString user, domain, password;
        if (g_runLogonPrompt(this, user, domain, password))
            RunAsUser(user, domain, password, program, dialog.m_strParameters, working);
        WipeSecretText(password);
        return;
    }
    ::ShellExecuteW(m_hWnd, L"open", program,
                    dialog.m_strParameters.IsEmpty() ? nullptr : static_cast<LPCWSTR>(dialog.m_strParameters), working,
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
    // The cursor's name goes in quoted when the command processor or a macro would read any of
    // it; while the command holds it so, it is run as that name and nothing else.
    CString cursorName, prefill;
    if (ShownCount() > 0 && !doc->IsParentEntry(cursor))
        if (LPCWSTR name = doc->GetItemName(cursor)) {
            cursorName = name;
            prefill = QuoteCommandName(name).c_str();
            dialog.m_strCommand = prefill;
        }
    if (dialog.DoModal() != IDOK)
        return;
    CString folder, working;
    doc->GetFolderPath(folder, FALSE);
    if (!WorkingFolderOrRefuse(folder, working))
        return;
    const BOOL elevated = dialog.m_bRunAsAdministrator;
    const BOOL sameCursor = !cursorName.IsEmpty() && ShownCount() > 0 &&
                            static_cast<INT_PTR>(m_cursor) == cursor && doc->GetItemName(cursor) &&
                            cursorName == doc->GetItemName(cursor);
    const CString command = dialog.m_strCommand;
    if (!dialog.m_bDosCommand) {
        CString program = sameCursor && command == prefill ? ItemPath(m_cursor) : ResolveTypedProgram(command, folder);
        if (!program.IsEmpty())
            ShellExecuteInFolder(program, dialog.m_strCommandLine, folder, elevated);
        return;
    }
    // The name's own $ and ; are no macros: the macro way is for what the user typed around it,
    // and the name goes to the runner as its cursor-name macro.
    const CString typed = sameCursor ? ReplaceQuotedName(command, prefill, CString()) : command;
    if (typed.Find(L'$') >= 0 || typed.Find(L';') >= 0) {
        ListViewServices().RunCommandMacro(m_hWnd, sameCursor ? ReplaceQuotedName(command, prefill, L"$C") : command);
        return;
    }
    if (command.GetLength() > kRunCommandLimit) {
        AfxMessageBox(kRunCommandCutMessage, MB_OK | MB_ICONERROR);
        return;
    }
    const BOOL useRunner = !dialog.m_bNoRunner && !FindConsoleRunner(ProgramFolderPath()).empty();
    // The command processor expands %...% even inside quotes: a line that holds a name with %
    // runs from a batch file, where the name's % is doubled and the typed ones stay as typed.
    // A second processor that the line starts would expand it after all: refused.
    if (sameCursor && prefill[0] == L'"' && cursorName.Find(L'%') >= 0 && command.Find(prefill) >= 0) {
        if (LineStartsCommandProcessor(static_cast<LPCWSTR>(command))) {
            AfxMessageBox(kMacroPercentMessage, MB_OK | MB_ICONERROR);
            return;
        }
        const CString line =
            ReplaceQuotedName(command, prefill, DoubleBatchPercent(static_cast<LPCWSTR>(prefill)).c_str());
        if (!RunConsoleBatch(m_hWnd, {static_cast<LPCWSTR>(line)}, static_cast<LPCWSTR>(working), useRunner != FALSE,
                             true, elevated != FALSE))
            ShowRunFailure(ERROR_CANNOT_MAKE);
        return;
    }
    // Our runner takes the finished line as one argument; the command processor keeps it
    // whole between the quotes that /S strips.
    std::wstring program = useRunner ? FindConsoleRunner(ProgramFolderPath()) : std::wstring();
    std::wstring parameters;
    if (!program.empty()) {
        parameters = QuoteProcessArgument(static_cast<LPCWSTR>(command));
    } else {
        program = SystemCommandProcessor();
        parameters = ElevatedProcessorSwitches(elevated != FALSE) + L"/S /K \"" +
                     std::wstring(static_cast<LPCWSTR>(command)) + L"\"";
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

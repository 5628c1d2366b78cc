// Opening entries of the file list: the dispatcher for Enter and double clicks and each of
// its branches, and the callbacks through which the viewer library's windows walk the list.
#include "KeltoView.h"

#include "AppProfile.h"
#include "ConsolePrograms.h"
#include "FsWrappers.h"
#include "KeltoViewRun.h"
#include "ListViewResource.h"
#include "ListViewServices.h"
#include "OpenRules.h"
#include "PathForms.h"
#include "PathNames.h"
#include "PopupListFiles.h"
#include "ShellLinks.h"
#include "ShellMenu.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>

namespace {

// The size, terminating null included, of the path buffers below. OpenEntry also cuts paths to
// this many characters, and RunExternalViewer refuses a parameter string that reaches it.
constexpr int kPathChars = 512;
constexpr wchar_t kDefaultOpenExtLists[] = L"*.doc;*.xl*;*.ppt;*.obd;*.mdb;*.htm;*.html;*.hlp";

using ViewerCallback = int(__cdecl*)(void*, int, PavixCallbackData*);
using DirCallback = int(__cdecl*)(void*, LPWSTR, int);
using OpenPavixFn = INT_PTR(WINAPI*)(HWND, LPCWSTR);
using OpenGViewFn = int(WINAPI*)(HWND, LPCWSTR);
using SetCallBackFn = void(WINAPI*)(void*, ViewerCallback);
using SetDirCallBackFn = void(WINAPI*)(void*, DirCallback);
using SetEditorNameFn = void(WINAPI*)(LPCWSTR, LPCWSTR);
using IsPictureFn = int(WINAPI*)(LPCWSTR);

// Any of the semicolon-separated patterns matches the text.
bool MatchesPatternList(LPCWSTR text, const CString& patterns)
{
    int start = 0;
    while (start <= patterns.GetLength()) {
        int end = patterns.Find(L';', start);
        // The last pattern has no semicolon after it, so the end of the text closes it. With
        // "*.doc;*.hlp" (11 characters) start goes 0, 6 and then 12, which ends the loop.
        if (end < 0)
            end = patterns.GetLength();
        CString pattern = patterns.Mid(start, end - start);
        pattern.Trim();
        // Empty pieces, from doubled or trailing semicolons, are passed over and match nothing.
        if (!pattern.IsEmpty() && ::PathMatchSpecW(text, pattern))
            return true;
        start = end + 1;
    }
    return false;
}

// A null on either side counts as different, so an entry without an extension can be tested
// directly.
bool EqualsNoCase(LPCWSTR a, LPCWSTR b)
{
    return a && b && lstrcmpiW(a, b) == 0;
}

}  // namespace

BOOL CKeltoView::ShellOpen(LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, int show)
{
    // The system starts no program in a folder of MAX_PATH characters or more: a deep folder
    // goes as its short form, else as the nearest folder above that it takes.
    const CString working = FsNearestWorkingFolder(folder);
    HINSTANCE result = ::ShellExecuteW(m_hWnd, L"open", file, parameters && *parameters ? parameters : nullptr,
                                       working.IsEmpty() ? nullptr : working.GetString(), show);
    // ShellExecuteW returns a status in the guise of an HINSTANCE: values up to 32 are error
    // codes, larger ones mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// Looks an export up on first use and keeps it in the caller's slot. The result is null while the
// library is not loaded or lacks the export, so callers must test it; a failed lookup is tried
// again next time.
FARPROC CKeltoView::ViewerExport(FARPROC& slot, LPCSTR name)
{
    if (!slot && m_viewerLibrary)
        slot = ::GetProcAddress(m_viewerLibrary, name);
    return slot;
}

// Opens one shown entry, trying the most specific way first. A plain open tries the folder, the
// run rules, the shell list, the archiver and the special extensions in that order, each falling
// through when it does not take the entry. What is left goes to the action set for the modifier
// keys. TRUE means the entry was dealt with, which includes a cancelled choice or a picture that
// was not shown.
BOOL CKeltoView::OpenEntry(INT64 index, BOOL shift, BOOL ctrl)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || index < 0 || index >= ShownCount())
        return FALSE;
    const INT_PTR i = static_cast<INT_PTR>(index);
    // The index into m_enterAction and m_shellOpenMode: 0 plain, 1 Shift, 2 Ctrl, 3 both. The
    // rules by extension further down apply to 0 only, so a modifier key goes past them to the
    // configured action.
    const int k = shift && ctrl ? 3 : ctrl ? 2 : shift ? 1 : 0;

    if (k == 0 && doc->IsItemFolder(i) && OpenFolderItem(index))
        return TRUE;
    BOOL shellResult = FALSE;
    if (doc->IsItemVirtual(static_cast<INT_PTR>(m_cursor))) {
        shellResult = OpenShellItem(index);
        if (shellResult)
            return TRUE;
    }
    // Folders and shell items get a null extension, which keeps them out of every test by
    // extension below, even when a folder's name contains a dot.
    LPCWSTR ext = doc->IsItemFolder(i) || doc->IsItemVirtual(i) ? nullptr : doc->GetItemExtension(i);
    LPCWSTR name = doc->GetItemName(i);
    if (k == 0 && ext && *ext) {
        // The user's run rules come before every built-in treatment of an extension, so a rule for
        // lnk or exe overrides the code below.
        if (RunByRunList(ext))
            return TRUE;
        if (IsOpenWithApplication(name) && OpenShellItem(index))
            return TRUE;
        if (IsArchiverFile(name) && ListViewServices().RunArchiverOnCursor(m_hWnd))
            return TRUE;
        // When the plain action is already the shell (3), these files need no special case and
        // reach it through the switch. Otherwise they would end up in a viewer.
        if (m_enterAction[0] != 3) {
            if (EqualsNoCase(ext, L".hlp") || EqualsNoCase(ext, L".url")) {
                CString folder;
                doc->GetFolderPath(folder, FALSE);
                if (ShellOpen(ItemPath(index), nullptr, folder, SW_SHOW))
                    return TRUE;
            }
            if (IsExecutableExtension(ext, false)) {
                // Posted, not called: the run dialog opens from the message loop after this method
                // has returned. TRUE here means only that the request is on its way.
                PostMessage(WM_COMMAND, ID_TOOL_RUN_PROGRAM, 0);
                return TRUE;
            }
        }
        if (EqualsNoCase(ext, L".lnk") && OpenShortcut(index))
            return TRUE;
    }

    CString path = ItemPath(index).Left(kPathChars);
    // The configured action: 0 is the viewer library, 1 the external viewers, 2 the text editor, 3
    // the shell. Case 0 leaves the switch when the built-in text viewer is off and then ends like
    // case 1.
    switch (m_enterAction[k]) {
    case 0: {
        if (!m_usePictViewer) {
            if (IsPictureFile(path)) {
                RunExternalViewer(kToolPictureViewer, path);
                return TRUE;
            }
            if (ext && *ext && PlayMediaItem(index, ext))
                return TRUE;
        } else if (ext && *ext) {
            CFileObject* item = doc->GetItem(i);
            BOOL opened = FALSE, picture = FALSE;
            // An empty file is never tried as a picture; it goes on to the media and text
            // branches.
            if (item && item->GetSize() != 0) {
                // For .PIC the extension does not decide: the library is asked about the file's
                // full path. Other entries are judged by extension alone.
                picture = EqualsNoCase(ext, L".PIC") ? IsViewerPictureFile(path) : IsPictureName(ext);
                if (picture)
                    opened = OpenPictureViewer(path);
            }
            if (opened)
                return TRUE;
            if (PlayMediaItem(index, ext))
                return TRUE;
            // A picture the viewer did not show (its reader said why, or the user stopped
            // the decode) is not shown again as text.
            if (picture)
                return TRUE;
        }
        if (m_useTextViewer) {
            OpenTextViewer(path);
            return TRUE;
        }
        break;
    }
    case 2:
        return RunExternalViewer(kToolTextEditor, path);
    case 3: {
        // Two ways through the shell, chosen per modifier: the entry's own default menu command,
        // or the plain open verb on its path.
        if (m_shellOpenMode[k])
            return OpenShellItem(index);
        // The shell takes the file and the working folder as they are: quotes would make a
        // folder with blanks an invalid working folder.
        CString folder;
        doc->GetFolderPath(folder, FALSE);
        return ShellOpen(path, nullptr, folder, SW_SHOWNORMAL);
    }
    case 1:
        break;
    default:
        // An unknown action opens nothing. shellResult is still FALSE here, since a successful
        // shell open has returned above.
        return shellResult;
    }
    return RunExternalViewer(IsPictureFile(path) ? kToolPictureViewer : kToolTextViewer, path);
}

// FALSE means only that the entry is no folder or there is no document. The outcome of the folder
// change itself is not reported, so OpenEntry stops after any folder.
BOOL CKeltoView::OpenFolderItem(INT64 index)
{
    CKeltoDoc* doc = GetDocument();
    const INT_PTR i = static_cast<INT_PTR>(index);
    if (!doc || !doc->IsItemFolder(i))
        return FALSE;
    if (doc->IsParentEntry(i)) {
        m_returnToPrevious = TRUE;
        // In navigate mode the way up belongs to the main window, which gets it as a posted
        // command instead of the document opening the parent entry.
        if (doc->m_navigateMode) {
            PostToMain(ID_GO_UP_FOLDER);
            return TRUE;
        }
    }
    doc->OpenItem(i);
    return TRUE;
}

// Runs the default command of the entry's shell context menu. Only when no such menu could be made
// does it fall back to the open verb on the path.
BOOL CKeltoView::OpenShellItem(INT64 index)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    BOOL result = FALSE;
    bool invoked = false;
    if (IShellFolder* folder = doc->GetFolderShellFolder(m_hWnd)) {
        CFileObject* item = doc->GetItem(static_cast<INT_PTR>(index));
        LPCITEMIDLIST id = item ? item->GetItemId(m_hWnd, folder) : nullptr;
        if (id) {
            auto* menu = new CShellMenu;
            PCUITEMID_CHILD items[1] = {static_cast<PCUITEMID_CHILD>(id)};
            if (menu->CreateFromFolder(m_hWnd, folder, 1, items)) {
                // Set only while the command runs. ReadListConditions reports it as shellMenu, so
                // the command states can depend on it during the call.
                m_pShellMenu = menu;
                result = menu->InvokeDefault(m_hWnd);
                m_pShellMenu = nullptr;
                menu->Release();
                invoked = true;
            }
            delete menu;
        }
        folder->Release();
    }
    // Once the menu was made its result is final, even when it is FALSE: going on would start the
    // same entry a second time.
    if (invoked)
        return result;
    // A deep file starts in its own folder (in the form ShellOpen makes of it), not in the
    // current folder, which may be another one.
    CString path = ItemPath(index);
    CString directory;
    if (path.GetLength() >= MAX_PATH) {
        directory = path;
        const int cut = directory.ReverseFind(L'\\');
        directory = cut > 0 ? directory.Left(cut) : CString();
        // Cutting at the last backslash takes the separator off a root folder, so it is put back.
        if (IsRootPath(directory))
            AddTrailingBackslash(directory);
    }
    return ShellOpen(path, nullptr, directory, SW_SHOW);
}

// Looks the extension up, without its dot, in the .RUN list and runs the command of the matching
// rule. For ".txt" the patterns are compared with "txt". FALSE when no rule matches, so that
// OpenEntry tries its other ways; a single match runs without asking.
BOOL CKeltoView::RunByRunList(LPCWSTR extension)
{
    if (!extension)
        return FALSE;
    if (*extension == L'.')
        ++extension;
    CString listPath = ListViewServices().GetDataFilePath(L".RUN");
    if (listPath.IsEmpty())
        return FALSE;
    // Whole lines, each one rule: the tail of a long line is no rule of its own.
    CStringArray matches;
    for (const std::wstring& line : LoadListFile(listPath, kRuleLookupChars, 0)) {
        std::wstring patterns, command;
        if (line.empty() || !SplitRuleLine(line, patterns, command))
            continue;
        if (MatchesPatternList(extension, patterns.c_str()))
            matches.Add(command.c_str());
    }
    if (matches.GetSize() == 0)
        return FALSE;
    if (matches.GetSize() == 1)
        return ListViewServices().RunCommandMacro(m_hWnd, matches[0]);
    // Several rules match, so the user picks one. An index outside the list means no choice was
    // made, and the TRUE below then keeps OpenEntry from opening the file some other way.
    int chosen = ListViewServices().ChooseCommand(m_hWnd, matches);
    if (chosen >= 0 && chosen < matches.GetSize())
        return ListViewServices().RunCommandMacro(m_hWnd, matches[chosen]);
    return TRUE;
}

BOOL CKeltoView::IsOpenWithApplication(LPCWSTR name)
{
    return name && MatchesPatternList(name, ProfileString(kParameterSection, L"OpenExtLists", kDefaultOpenExtLists));
}

BOOL CKeltoView::IsArchiverFile(LPCWSTR name)
{
    return IsExtensionInList(name, GetArchiverExtensions());
}

// Shows the file in the viewer library, or in the external tool when the library is missing or
// switched off. Without the OpenPavix export it returns FALSE and starts no other tool.
BOOL CKeltoView::OpenTextViewer(LPCWSTR path)
{
    if (!m_useTextViewer || !m_viewerLibrary)
        return RunExternalViewer(kToolTextViewer, path);
    if (!m_pfnOpenPavix) {
        if (!ViewerExport(m_pfnOpenPavix, "OpenPavix"))
            return FALSE;
        // Registered only when the open function is first looked up. This view is the context the
        // callback gets back, and through it the viewer's keys walk this list.
        if (auto setCallBack = reinterpret_cast<SetCallBackFn>(::GetProcAddress(m_viewerLibrary, "SetPavixCallBack")))
            setCallBack(this, &CKeltoView::ViewerFileCallBack);
    }
    // Passed on at every open, so a change of the configured editor reaches the viewer with the
    // next file.
    if (auto setEditor = reinterpret_cast<SetEditorNameFn>(ViewerExport(m_pfnSetEditorName, "SetEditorName"))) {
        CString editor = ListViewServices().GetToolProgram(kToolTextEditor);
        CString options = ListViewServices().GetToolOptions(kToolTextEditor);
        setEditor(editor, options);
    }
    return reinterpret_cast<OpenPavixFn>(m_pfnOpenPavix)(nullptr, path) != 0;
}

// The picture counterpart of OpenTextViewer, with a second callback that tells the viewer the
// current folder. On FALSE, OpenEntry still tries the file as media but not as text.
BOOL CKeltoView::OpenPictureViewer(LPCWSTR path)
{
    if (!m_usePictViewer || !m_viewerLibrary)
        return RunExternalViewer(kToolPictureViewer, path);
    if (!m_pfnOpenGView) {
        if (!ViewerExport(m_pfnOpenGView, "OpenGView"))
            return FALSE;
        if (auto setCallBack = reinterpret_cast<SetCallBackFn>(::GetProcAddress(m_viewerLibrary, "SetGViewCallBack")))
            setCallBack(this, &CKeltoView::ViewerFileCallBack);
        if (auto setDir = reinterpret_cast<SetDirCallBackFn>(::GetProcAddress(m_viewerLibrary, "SetDirCallBack")))
            setDir(this, &CKeltoView::ViewerDirCallBack);
    }
    return reinterpret_cast<OpenGViewFn>(m_pfnOpenGView)(m_hWnd, path) != 0;
}

// Starts the configured tool of this kind on one file, in the browsed folder. FALSE when no
// program is set or found, the parameters grow too long, or the start fails.
BOOL CKeltoView::RunExternalViewer(int kind, LPCWSTR path)
{
    IListViewServices& services = ListViewServices();
    CString program = services.GetToolProgram(kind);
    if (program.IsEmpty() || !path)
        return FALSE;
    // A bare program name is never taken from the browsed folder, the current one.
    if (IsBareProgramName(static_cast<LPCWSTR>(program)))
        program = ResolveBareProgram(static_cast<LPCWSTR>(program), ProgramFolderPath()).c_str();
    if (program.IsEmpty())
        return FALSE;
    CString folder;
    if (CKeltoDoc* doc = GetDocument())
        doc->GetFolderPath(folder, FALSE);
    int separator = program.ReverseFind(L'\\');
    // This picture viewer is a DLL and cannot be started itself, so rundll32 calls its full-screen
    // entry point. The tool's options and short-name setting do not apply on this way.
    if (separator >= 0 && program.Mid(separator).CompareNoCase(L"\\shimgvw.dll") == 0) {
        CString parameters = program + L",ImageView_Fullscreen " + QuoteArgument(path).c_str();
        return ShellOpen(L"rundll32.exe", parameters, folder, SW_SHOWNORMAL);
    }
    CString file = path;
    // Tools not set for long names get the short form. If the system gives none, or it does not
    // fit, the long path stays.
    if (!services.GetToolLongNames(kind)) {
        wchar_t shortPath[kPathChars];
        DWORD length = FsGetShortPathName(path, shortPath, kPathChars);
        if (length && length < kPathChars)
            file = shortPath;
    }
    const CString options = services.GetToolOptions(kind);
    const std::wstring argument = QuoteArgument(static_cast<LPCWSTR>(file));
    std::wstring parameters = BuildToolParameters(static_cast<LPCWSTR>(options), argument);
    if (parameters.size() >= kPathChars)
        return FALSE;
    BOOL started = FALSE;
    // Takes over only for a batch program whose argument holds a percent sign, and its result is
    // then final. It joins options and argument as they are, hence the added blank.
    if (StartBatchTool(m_hWnd, program, options.IsEmpty() ? options : options + L" ", argument.c_str(), folder,
                       FALSE, started))
        return started;
    return ShellOpen(program, parameters.c_str(), folder, SW_SHOWNORMAL);
}

// A missing library or export counts as "no picture", so OpenEntry goes on to its other viewers.
BOOL CKeltoView::IsPictureName(LPCWSTR name)
{
    auto isPicture = reinterpret_cast<IsPictureFn>(ViewerExport(m_pfnIsPicture, "IsPicture"));
    return isPicture && name && isPicture(name) != 0;
}

BOOL CKeltoView::IsViewerPictureFile(LPCWSTR path)
{
    auto isPicture2 = reinterpret_cast<IsPictureFn>(ViewerExport(m_pfnIsPicture2, "IsPicture2"));
    return isPicture2 && path && isPicture2(path) != 0;
}

// A shortcut to a folder moves the list there; any other is started through the shell. FALSE, for
// an unresolved or missing target or a refused folder change, lets OpenEntry go on with its
// configured action.
BOOL CKeltoView::OpenShortcut(INT64 index)
{
    CKeltoDoc* doc = GetDocument();
    const INT_PTR i = static_cast<INT_PTR>(index);
    if (!doc || !EqualsNoCase(doc->GetItemExtension(i), L".lnk"))
        return FALSE;
    CString link = ItemPath(index);
    CString target, working;
    if (!ResolveShortcut(m_hWnd, link, target, working))
        return FALSE;
    DWORD attributes = FsGetFileAttributes(target);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        wchar_t folder[kPathChars] = {};
        NormalizeUserPath(target, folder, kPathChars);
        if (folder[0]) {
            // The view and the document each keep a cursor. Both go to the top before the new
            // folder is read, and both must be put back when the change fails, because the old
            // list is then still shown.
            INT64 oldCursor = m_cursor;
            INT_PTR oldDocCursor = static_cast<INT_PTR>(doc->m_cursor);
            m_cursor = 0;
            doc->SetCursorIndex(0);
            if (!doc->ChangeFolder(folder, FALSE)) {
                m_cursor = oldCursor;
                doc->SetCursorIndex(oldDocCursor);
                return FALSE;
            }
            return TRUE;
        }
    }
    // The shell gets the link, not the target, so the arguments and working folder stored in the
    // link take effect.
    return ShellOpen(link, nullptr, nullptr, SW_SHOW);
}

// Called by the viewer when the user moves to another file. The action is a virtual key code; on
// success the record's path is overwritten with the next file and the result is 1. The search
// starts from the list's cursor and moves it, so each call continues where the last one ended.
int __cdecl CKeltoView::ViewerFileCallBack(void* context, int action, PavixCallbackData* data)
{
    auto* view = static_cast<CKeltoView*>(context);
    CKeltoDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !data)
        return 0;
    data->path[259] = L'\0';  // the record's path is read as a string below
    // Read before the field is cleared: -1 asks for any file, every other value for pictures only.
    const bool anyFile = data->filter == -1;
    data->filter = 0;
    data->reserved = 0;
    if (!view->HasEntriesBesidesParent())
        return 0;
    const INT64 c = view->m_cursor, r = view->m_rowsPerColumn, p = view->m_entriesPerPage, n = view->ShownCount();
    INT64 start = 0, step = 1;
    bool toggled = false;
    switch (action) {
    case VK_SPACE:
        // The mark changes only if the viewer still shows the cursor's entry. The move to the next
        // entry happens either way.
        if (view->ItemPath(c).CompareNoCase(data->path) == 0) {
            doc->ToggleItemMark(static_cast<INT_PTR>(c));
            toggled = true;
        }
        start = c + 1;
        break;
    case VK_PRIOR:
        start = c - p > 0 ? c - p : 0;
        step = -1;
        break;
    case VK_NEXT:
        // Page and column jumps are clamped to the list. With the cursor at 10, 20 entries a page
        // and 25 shown, 30 is too far and the search starts at 24.
        start = c + p < n - 1 ? c + p : n - 1;
        break;
    case VK_LEFT:
        start = c > r ? c - r : 0;
        break;
    case VK_UP:
        start = c - 1;
        step = -1;
        break;
    case VK_RIGHT:
        start = c + r < n - 1 ? c + r : n - 1;
        break;
    case VK_DOWN:
        start = c + 1;
        break;
    default:
        data->path[0] = L'\0';
        return 0;
    }
    data->path[0] = L'\0';
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Goes on from the start in the step's direction until an entry fits or the list ends; it does
    // not wrap round. Folders, shell items and empty files are passed over.
    for (INT64 k = start; k >= 0 && k < n; k += step) {
        const INT_PTR i = static_cast<INT_PTR>(k);
        CFileObject* item = doc->GetItem(i);
        if (!item || doc->IsItemFolder(i) || doc->IsItemVirtual(i) || item->GetSize() == 0)
            continue;
        CString path = view->ItemPath(k).Left(kPathChars);
        // A path the record cannot hold whole would reach the viewer cut, naming another
        // file or none: such an entry is passed over.
        if (path.IsEmpty() || path.GetLength() >= 260)
            continue;
        // When only pictures are wanted, holding Ctrl narrows the walk further to marked entries.
        // For any file neither condition applies.
        if (!anyFile) {
            LPCWSTR ext = doc->GetItemExtension(i);
            if (!ext || !*ext || (ctrl && !doc->IsItemMarked(i)) || !view->IsPictureName(path))
                continue;
        }
        view->SetCursor(k, TRUE, TRUE);
        lstrcpynW(data->path, path, 260);
        return 1;
    }
    // No entry was found, so the cursor did not move, and the row whose mark changed has to be
    // redrawn here.
    if (toggled)
        view->RedrawEntry(c);
    return 0;
}

// Gives the viewer the current folder with a closing backslash and returns the length copied. The
// size counts the terminating null, so a longer folder is cut to size - 1 characters.
int __cdecl CKeltoView::ViewerDirCallBack(void* context, LPWSTR buffer, int size)
{
    auto* view = static_cast<CKeltoView*>(context);
    CKeltoDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !buffer || size <= 0)
        return 0;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    lstrcpynW(buffer, folder, size);
    return lstrlenW(buffer);
}

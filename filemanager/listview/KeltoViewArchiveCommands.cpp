// The file list's archive commands: pack the selection (and move it into the archive),
// unpack the selected archives, make a self-extracting archive of the cursor entry.
#include "KeltoView.h"

#include "ArchiveTargetDialogs.h"
#include "ArchiverDll.h"
#include "ChosenEntries.h"
#include "CommandIds.h"
#include "DlgPackFile.h"
#include "DlgSelBaseFolder.h"
#include "DocumentHost.h"
#include "ListViewServices.h"
#include "RunAsDropDown.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

namespace {

// An empty folder leaves the name bare, and a folder already ending in a backslash gets no second
// one: "C:\" and "a.lzh" give "C:\a.lzh", "C:\work" gives "C:\work\a.lzh".
CString ArchivePathInFolder(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    return folder.Right(1) == L"\\" ? folder + name : folder + L"\\" + name;
}

// Without an MFC application object there is no profile to read, so the fallback is the answer.
int ArchiveCommandSetting(LPCWSTR section, LPCWSTR entry, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, fallback)) : fallback;
}

// The prompts receive a plain CWnd. An owner that is no CKeltoView, or is null, gives nullptr
// here, and the default prompts then answer FALSE just as for a cancelled dialog.
CKeltoDoc* ArchiveCommandDocument(CWnd* owner)
{
    auto* view = dynamic_cast<CKeltoView*>(owner);
    return view ? view->GetDocument() : nullptr;
}

// The full path of the first marked entry, else of the cursor entry; empty with two or
// more marked.
CString ArchiveCommandIconSource(CKeltoDoc& doc)
{
    if (doc.m_markedCount >= 2)
        return CString();
    CStringArray paths;
    CDWordArray attributes;
    if (doc.GetSelectedPaths(paths, attributes, TRUE) == 0)
        return CString();
    return paths[0];
}

// "ファイルの圧縮" on the document's archive options; the base-folder chooser follows when
// asked for.
BOOL DefaultPackPrompt(CWnd* owner, CKeltoView::PackRequest& request)
{
    CKeltoDoc* doc = ArchiveCommandDocument(owner);
    if (!doc)
        return FALSE;
    CDlgPackFile dialog(owner);
    // The dialog works on the document's own options through this pointer, not on a copy, so the
    // document must outlive the dialog.
    dialog.m_pOptions = &doc->m_archiveOptions;
    dialog.m_nMoveMode = request.move;
    dialog.m_strHistoryFile = ListViewServices().GetDataFilePath(L".HIL");
    dialog.m_strText = request.name;
    dialog.m_strFolder = request.folder;
    CStringArray names;
    CDWordArray attributes;
    doc->GetSelectedPaths(names, attributes, FALSE);
    // The single entry's name stands as summary only when the setting is not 2 and fewer than two
    // entries are marked. In all other cases the text PackSelection prepared is used.
    if (ArchiveCommandSetting(L"FileCopy", L"AddSubItem", 2) != 2 && doc->m_markedCount < 2 && names.GetSize() > 0)
        dialog.m_strSummary = names[0];
    else
        dialog.m_strSummary = request.summary;
    const CString icon = ArchiveCommandIconSource(*doc);
    // The dialog gets a raw pointer into the string, so the local must live until DoModal has
    // returned; null stands for no icon source.
    dialog.m_pszIconSource = icon.IsEmpty() ? nullptr : static_cast<LPCWSTR>(icon);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    request.type = PackKindArchiverType(dialog.m_nKind);
    request.name = dialog.m_strText;
    request.folder = dialog.m_strFolder;
    request.move = dialog.m_nMoveMode;
    request.eachItem = dialog.m_bPerObject;
    request.selfExtract = dialog.m_bSelfExtract;
    request.elevate = dialog.m_bRunElevated;
    // Cancelling the chooser does not cancel the packing: base folder and subfolder keep the
    // values they came with and the function still answers TRUE.
    if (dialog.m_bChangeBase) {
        CString folder;
        doc->GetFolderPath(folder, FALSE);
        CDlgSelBaseFolder chooser(owner);
        chooser.m_pszPath = folder;
        if (chooser.DoModal() == IDOK) {
            request.baseFolder = chooser.m_szBaseFolder;
            request.subFolder = chooser.m_szRemainder;
        }
    }
    return TRUE;
}

// "圧縮ファイルの解凍"; "管理者として実行(&A)" of its OK menu unpacks elevated.
BOOL DefaultExtractPrompt(CWnd* owner, CKeltoView::ExtractRequest& request)
{
    CKeltoDoc* doc = ArchiveCommandDocument(owner);
    if (!doc)
        return FALSE;
    const tagExtractOptions& options = doc->m_extractOptions;
    CExtractFolder dialog(owner);
    dialog.m_strFolder = request.target;
    dialog.m_strSummary = request.summary;
    dialog.m_bIgnoreTime = request.ignoreTime;
    dialog.m_bKeepFolders = request.keepFolders;
    dialog.m_bIgnoreWarnings = request.ignoreWarnings;
    // The box starts ticked only if the stored options already suppress every one of these
    // questions. One inquiry left on, or OverWriteMode 1, starts it cleared.
    dialog.m_bNoConfirm = options.OverWriteMode != 1 && options.NoInquiryMkDir && options.NoInquiryRemove &&
                          options.NoInquiryNewName && options.NoInquiryDiskSpace;
    // Opening the target afterwards starts switched off each time; unlike the three flags above it
    // is not taken from the request.
    dialog.m_bOpenAfter = 0;
    const CString icon = ArchiveCommandIconSource(*doc);
    dialog.m_pszIconSource = icon.IsEmpty() ? nullptr : static_cast<LPCWSTR>(icon);
    const INT_PTR result = dialog.DoModal();
    // The elevated choice ends the dialog with its own command ID instead of IDOK, so both count
    // as acceptance. Any other result leaves the request untouched.
    if (result != IDOK && result != static_cast<INT_PTR>(kRunAsAdministratorId))
        return FALSE;
    request.target = dialog.m_strFolder;
    request.ignoreTime = dialog.m_bIgnoreTime;
    request.keepFolders = dialog.m_bKeepFolders;
    request.ignoreWarnings = dialog.m_bIgnoreWarnings;
    request.quiet = dialog.m_bNoConfirm;
    request.openAfter = dialog.m_bOpenAfter;
    request.elevate = result == static_cast<INT_PTR>(kRunAsAdministratorId);
    return TRUE;
}

// "自己解凍書庫の作成" for an LHA archive.
BOOL DefaultSelfExtractPrompt(CWnd* owner, CKeltoView::SelfExtractRequest& request)
{
    CDlgSelfExtract dialog(owner);
    dialog.m_strArchive = request.archive;
    dialog.m_strFolder = request.outputFolder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    request.outputFolder = dialog.m_strFolder;
    request.kind = dialog.m_nOsType;
    request.large = dialog.m_nSize == 1;
    request.english = dialog.m_nLanguage == 1;
    request.settingsDialog = dialog.m_bSettingsDialog;
    return TRUE;
}

// The self-extracting program the library makes of the archive: the archive's name with
// ".exe" in the output folder.
CString SelfExtractorOutputPath(const CString& archive, const CString& folder)
{
    // With no backslash ReverseFind gives -1, so Mid(0) keeps the whole string.
    CString name = archive.Mid(archive.ReverseFind(L'\\') + 1);
    const int dot = name.ReverseFind(L'.');
    // Only the last extension goes, and a dot in first place is no extension: "b.tar.gz" becomes
    // "b.tar.exe", ".lzh" becomes ".lzh.exe".
    if (dot > 0)
        name = name.Left(dot);
    return ArchivePathInFolder(folder, name + L".exe");
}

// Why no self-extractor came. An LHA library that answers -1 has no self-extractor command
// (the own one knows no "s"); another library may have one, so the road stays and the
// refusal is told as such. The archive itself was never touched.
CString SelfExtractorFailureText(int type, const CString& archive, int code)
{
    CString text;
    if (type == kArchiverLha && code == -1) {
        const ArchiverTypeInfo* info = GetArchiverTypeInfo(type);
        text.Format(L"このアーカイバー ライブラリ (%s) は自己解凍書庫を作成できません。\n\n"
                    L"書庫 '%s' はそのまま残っています。",
                    info ? info->libraryName : L"", static_cast<LPCWSTR>(archive));
        return text;
    }
    text.Format(L"自己解凍書庫を作成できませんでした。\n%s\n\nエラーコード: %d", static_cast<LPCWSTR>(archive), code);
    return text;
}

// One text of a library's version resource (its first language), or empty.
CString LibraryVersionText(LPCWSTR path, LPCWSTR name)
{
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &handle);
    if (!size)
        return CString();
    // VerQueryValueW hands back pointers into this block, so it must stay alive until the text has
    // been copied into the returned CString.
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(path, 0, size, block.data()))
        return CString();
    struct Language {
        WORD language, codePage;
    }* languages = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&languages),
                          &length) ||
        length < sizeof(Language))
        return CString();
    CString key;
    // Both numbers are written as four hex digits: language 0x0411 with code page 0x04b0 gives the
    // key "\StringFileInfo\041104b0\" followed by the name.
    key.Format(L"\\StringFileInfo\\%04x%04x\\%s", languages->language, languages->codePage, name);
    LPCWSTR text = nullptr;
    if (!::VerQueryValueW(block.data(), key, reinterpret_cast<void**>(const_cast<LPWSTR*>(&text)), &length) || !text)
        return CString();
    return CString(text);
}

// Why an LHA archive gets no self-extractor here; empty when its library can make one. The
// program's own LHA library has no self-extractor command; another library of that name
// may have one. The answer is kept for as long as the same library file is found.
CString LhaSelfExtractorRefusal()
{
    // An empty refusal is a valid remembered answer, meaning the library can do it, so a separate
    // flag tells whether the library was examined at all.
    static CString foundPath, refusal;
    static bool known = false;
    const ArchiverTypeInfo* info = GetArchiverTypeInfo(kArchiverLha);
    CString path;
    // A missing library is reported without being remembered, so one that turns up later is
    // noticed on the next call.
    if (!info || !FindArchiverLibrary(info->libraryName, path)) {
        CString text;
        text.Format(L"アーカイバー ライブラリ (%s) が見つからないため、自己解凍書庫を作成できません。",
                    info ? info->libraryName : L"");
        return text;
    }
    if (known && path.CompareNoCase(foundPath) == 0)
        return refusal;
    foundPath = path;
    known = true;
    refusal.Empty();
    // Both texts must match before the library is refused. One without a version resource yields
    // empty texts and is therefore let through.
    if (LibraryVersionText(path, L"InternalName") == L"QelLHA32" &&
        LibraryVersionText(path, L"OriginalFilename").CompareNoCase(L"QelLHA64.dll") == 0)
        refusal.Format(L"このアーカイバー ライブラリ (%s) は自己解凍書庫を作成できません。", info->libraryName);
    return refusal;
}

// The slot is a function-local static, set up with the default prompt on first use. It is handed
// out by reference, so SetPackPrompt replaces exactly what PackSelection calls; the two slots
// below work the same way.
CKeltoView::PackPrompt& PackPromptSlot()
{
    static CKeltoView::PackPrompt prompt = DefaultPackPrompt;
    return prompt;
}

CKeltoView::ExtractPrompt& ExtractPromptSlot()
{
    static CKeltoView::ExtractPrompt prompt = DefaultExtractPrompt;
    return prompt;
}

CKeltoView::SelfExtractPrompt& SelfExtractPromptSlot()
{
    static CKeltoView::SelfExtractPrompt prompt = DefaultSelfExtractPrompt;
    return prompt;
}

// The archive's folder: its last component removed, the separator kept for a root.
CString ArchiveFolderOf(const CString& archive)
{
    int cut = archive.ReverseFind(L'\\');
    if (cut < 0)
        return CString();
    // A cut at index 2 or less is a root, where the backslash must stay: "C:\a.lzh" is cut at 2
    // and gives "C:\", while "C:\w\a.lzh" is cut at 4 and gives "C:\w".
    return cut <= 2 ? archive.Left(cut + 1) : archive.Left(cut);
}

void LowerBusyCount(CKeltoDoc& doc)
{
    // The count never stays negative: a decrement without its matching increment is set back to 0,
    // so that the next increment really raises it above zero.
    if (InterlockedDecrement(&doc.m_busyCount) < 0)
        InterlockedExchange(&doc.m_busyCount, 0);
}

}  // namespace

// The previous prompt is copied out before the slot is overwritten, so the caller can put it back
// later. An empty prompt restores the default dialog.
CKeltoView::PackPrompt CKeltoView::SetPackPrompt(PackPrompt prompt)
{
    PackPrompt previous = PackPromptSlot();
    PackPromptSlot() = prompt ? std::move(prompt) : PackPrompt(DefaultPackPrompt);
    return previous;
}

CKeltoView::ExtractPrompt CKeltoView::SetExtractPrompt(ExtractPrompt prompt)
{
    ExtractPrompt previous = ExtractPromptSlot();
    ExtractPromptSlot() = prompt ? std::move(prompt) : ExtractPrompt(DefaultExtractPrompt);
    return previous;
}

CKeltoView::SelfExtractPrompt CKeltoView::SetSelfExtractPrompt(SelfExtractPrompt prompt)
{
    SelfExtractPrompt previous = SelfExtractPromptSlot();
    SelfExtractPromptSlot() = prompt ? std::move(prompt) : SelfExtractPrompt(DefaultSelfExtractPrompt);
    return previous;
}

// Fills a request from the document, lets the prompt change it, then packs. The result tells of
// the packing alone; a self-extractor that fails afterwards does not turn it to FALSE.
BOOL CKeltoView::PackSelection(BOOL move)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || !CanActOnSelection() || doc->m_isShellFolder)
        return FALSE;
    // Version 0 marks options that have not been loaded yet, so they are read on first use and
    // kept in the document.
    if (doc->m_archiveOptions.Version == 0)
        doc->LoadArchiveOptions();
    PackRequest request;
    request.move = move;
    int format = doc->m_archiveOptions.FormatType;
    request.type = PackKindArchiverType(format);
    if (GetInitialPathOption(3))
        doc->GetFolderPath(request.folder, FALSE);
    CString base;
    request.name = doc->GetSelectionBaseName(base);
    // Like the copy dialog: with the counter setting on, the summary names the sizes too.
    doc->GetMarkedSummaryText(request.summary, ArchiveCommandSetting(L"FileCopy", L"AddSubItem", 2) == 2, nullptr,
                              nullptr);
    // The entries are noted before the prompt, because a modal dialog runs a message loop during
    // which the list can change. StillThere then checks them before anything is packed.
    CChosenEntries chosen(*this);
    if (!PackPromptSlot()(this, request) || !chosen.StillThere(this))
        return FALSE;
    // The prompt can be replaced and may return any number; a type outside 0 to kArchiverTypeCount
    // - 1, such as -1, falls back to LHA.
    request.type = request.type >= 0 && request.type < kArchiverTypeCount ? request.type : kArchiverLha;
    doc->m_archiveOptions.SelfExtract = request.selfExtract;
    CWnd* frame = CWnd::FromHandle(MainWindow());
    // Raised for a move, so that no reload runs while the sources are removed.
    if (move)
        InterlockedIncrement(&doc->m_busyCount);
    CString archive = ArchivePathInFolder(request.folder, request.name);
    // With one archive per entry only the folder matters; the typed name and the base folder serve
    // the single archive.
    BOOL done = request.eachItem
                    ? doc->ArchiveEachItem(frame, request.folder, request.type, move)
                    : doc->AddToArchive(frame, archive, request.baseFolder, request.subFolder, request.type, move,
                                        request.elevate, request.selfExtract);
    // Balances the increment above, so no return may be put between the two. It comes before the
    // reload is posted, which a raised count would hold off.
    if (move)
        LowerBusyCount(*doc);
    // For 7-Zip the wish has already gone to AddToArchive with the request, and MakeSelfExtracting
    // does not handle that type.
    if (done && request.selfExtract && !request.eachItem && request.type != kArchiverSevenZip)
        MakeSelfExtracting(request.type, archive, ArchiveFolderOf(archive));
    PostToMain(ID_RELOAD);
    return done;
}

BOOL CKeltoView::ExtractSelection()
{
    CKeltoDoc* doc = GetDocument();
    // One marked folder refuses the whole command. With no files marked the cursor entry is what
    // counts, so a folder under the cursor is refused next.
    if (!doc || doc->m_markedFolders > 0)
        return FALSE;
    if (doc->IsItemFolder(static_cast<INT_PTR>(m_cursor)) && doc->m_markedFiles == 0)
        return FALSE;
    if (doc->m_extractOptions.Version == 0)
        doc->LoadExtractOptions();
    tagExtractOptions& options = doc->m_extractOptions;
    ExtractRequest request;
    if (GetInitialPathOption(2))
        doc->GetFolderPath(request.target, FALSE);
    request.keepFolders = options.ExtractPath;
    request.ignoreTime = options.IgnoreModifyTime;
    request.ignoreWarnings = options.IgnoreWarning;
    doc->GetMarkedSummaryText(request.summary, TRUE, nullptr, nullptr);
    CChosenEntries chosen(*this);
    // The order matters: the entries are checked only once the prompt has been accepted. An empty
    // target counts as a cancel, and entries that vanished meanwhile are dropped rather than
    // stopping the rest.
    if (!ExtractPromptSlot()(this, request) || request.target.IsEmpty() || !chosen.KeepThoseStillThere(this))
        return FALSE;
    // Only an accepted prompt changes the document's options. The quiet and elevated choices apply
    // to this run and are not stored here.
    options.ExtractPath = request.keepFolders;
    options.IgnoreModifyTime = request.ignoreTime;
    options.IgnoreWarning = request.ignoreWarnings;
    const CStringArray& paths = chosen.Paths();
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        // The first failure ends the command: with three archives and the second failing, the
        // third is not tried and the target folder is not opened.
        if (!doc->ExtractArchive(paths[i], request.target, request.ignoreTime, request.keepFolders, request.quiet,
                                 request.ignoreWarnings, request.elevate))
            return FALSE;
    }
    if (request.openAfter)
        ShellExecuteW(m_hWnd, L"open", request.target, nullptr, nullptr, SW_SHOW);
    PostToMain(ID_RELOAD);
    return TRUE;
}

// PackSelection passes the archive it just made, while the menu command passes null, which means
// the cursor entry. Cancelled prompts and unsupported types return FALSE without a message or a
// reload.
BOOL CKeltoView::MakeSelfExtracting(int type, LPCWSTR archive, LPCWSTR outputFolder)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    CString archivePath, made;
    if (archive && archive[0])
        archivePath = archive;
    else
        doc->GetItemPath(archivePath, -1);
    BOOL done = FALSE;
    // Cleared first, so that the code shown after a failure belongs to this attempt and not to an
    // earlier archiver command.
    ClearLastArchiverCommandCode();
    if (type == kArchiverLha) {
        SelfExtractRequest request;
        request.archive = archivePath;
        request.outputFolder = outputFolder ? outputFolder : L"";
        if (!SelfExtractPromptSlot()(this, request))
            return FALSE;
        made = SelfExtractorOutputPath(archivePath, request.outputFolder);
        // Must be asked before the library runs, since afterwards an older program of that name
        // could not be told from a new one. If it existed, the path is emptied below and the
        // failure branch deletes nothing.
        const bool existed = ::GetFileAttributesW(made) != INVALID_FILE_ATTRIBUTES;
        done = doc->MakeSelfExtractor(archive, request.outputFolder, request.kind, request.large, kArchiverLha,
                                      request.english, request.settingsDialog);
        if (existed)
            made.Empty();
    } else if (type == kArchiverCab || type == kArchiverBgaGzip || type == kArchiverBgaBzip2 ||
               type == kArchiverYz1) {
        // These types have no options dialog here, only a yes or no question, and the size,
        // language and settings arguments are passed as fixed values.
        if (::MessageBoxW(MainWindow(), L"自己解凍ファイルを作成しますか？", L"自己解凍書庫の作成",
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
        CString folder;
        doc->GetFolderPath(folder, FALSE);
        made = SelfExtractorOutputPath(archivePath, folder);
        const bool existed = ::GetFileAttributesW(made) != INVALID_FILE_ATTRIBUTES;
        done = doc->MakeSelfExtractor(archive, nullptr, 0, FALSE, type, FALSE, FALSE);
        if (existed)
            made.Empty();
    } else {
        return FALSE;
    }
    if (!done) {
        // What a failed library left of the program goes, and the user learns why.
        if (!made.IsEmpty())
            ::DeleteFileW(made);
        ::MessageBoxW(MainWindow(), SelfExtractorFailureText(type, archivePath, GetLastArchiverCommandCode()),
                      L"自己解凍書庫の作成", MB_OK | MB_ICONERROR);
    }
    // Posted after a failure too, once the leftover program has been deleted, so the list shows
    // what is really on disk.
    PostToMain(ID_RELOAD);
    return done;
}

void CKeltoView::OnPackFiles()
{
    PackSelection(FALSE);
}

void CKeltoView::OnPackMoveFiles()
{
    PackSelection(TRUE);
}

void CKeltoView::OnExtractArchive()
{
    ExtractSelection();
}

void CKeltoView::OnMakeSelfExtractor()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->IsParentEntry(static_cast<INT_PTR>(m_cursor)))
        return;
    CString path, folder;
    doc->GetItemPath(path, -1);
    doc->GetFolderPath(folder, FALSE);
    const int type = doc->GetArchiverType(path);
    // An archive found to be LHA only by asking the libraries (a name of another kind).
    if (type == kArchiverLha) {
        const CString refusal = LhaSelfExtractorRefusal();
        if (!refusal.IsEmpty()) {
            ShowStatusReason(refusal);
            return;
        }
    }
    // The null archive makes the callee take the cursor entry itself; the folder is only the
    // starting value for the output folder in the LHA prompt.
    MakeSelfExtracting(type, nullptr, folder);
}

void CKeltoView::ShowStatusReason(LPCWSTR text)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(text);
    ::MessageBeep(MB_ICONASTERISK);
}

void CKeltoView::OnUpdatePackFiles(CCmdUI* ui)
{
    OnUpdateListCommand(ui);
}

void CKeltoView::OnUpdateExtractArchive(CCmdUI* ui)
{
    OnUpdateListCommand(ui);
}

void CKeltoView::OnUpdateMakeSelfExtractor(CCmdUI* ui)
{
    // The shared rule is run on a probe object first, so the real item is set once, from that rule
    // and the refusal together.
    CTestCmdUI state;
    state.m_nID = ui->m_nID;
    OnUpdateListCommand(&state);
    CKeltoDoc* doc = GetDocument();
    CString refusal;
    if (state.m_bEnabled && doc) {
        // Only by its name, as the update runs at idle time: no library is asked about it.
        CString path;
        doc->GetItemPath(path, -1);
        if (!path.IsEmpty() && ::PathMatchSpecW(path, L"*.lzh;*.lha"))
            refusal = LhaSelfExtractorRefusal();
    }
    // The real item is not a CTestCmdUI, so an ordinary menu update greys it silently; without the
    // cast below, idle updates would beep again and again.
    ui->Enable(state.m_bEnabled && refusal.IsEmpty());
    // A key or a post of the command finds it off: the status bar tells why.
    if (!refusal.IsEmpty() && dynamic_cast<CTestCmdUI*>(ui))
        ShowStatusReason(refusal);
}

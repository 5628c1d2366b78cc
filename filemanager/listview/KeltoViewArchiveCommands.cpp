// The file list's archive commands: pack the selection (and move it into the archive),
// unpack the selected archives, make a self-extracting archive of the cursor entry.
#include "KeltoView.h"

#include "ArchiverDll.h"
#include "CommandIds.h"
#include "DocumentHost.h"

#include <shellapi.h>

namespace {

// The pack dialog's list positions and their archiver types.
constexpr int kPackFormatTypes[] = {kArchiverLha,      kArchiverQelZip,   kArchiverCab,  kArchiverBgaGzip,
                                    kArchiverBgaBzip2, kArchiverSevenZip, kArchiverTar};

LPCWSTR PackExtension(int type)
{
    switch (type) {
    case kArchiverLha: return L".lzh";
    case kArchiverQelZip: return L".zip";
    case kArchiverCab: return L".cab";
    case kArchiverTar: return L".tar";
    case kArchiverBgaGzip: return L".gza";
    case kArchiverBgaBzip2: return L".bza";
    case kArchiverSevenZip: return L".7z";
    default: return L"";
    }
}

CString ArchivePathInFolder(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    return folder.Right(1) == L"\\" ? folder + name : folder + L"\\" + name;
}

bool AskArchiveQuestion(CWnd* owner, const CString& text, LPCWSTR caption)
{
    HWND window = owner ? owner->GetSafeHwnd() : nullptr;
    return ::MessageBoxW(window, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

BOOL DefaultPackPrompt(CWnd* owner, CKeltoView::PackRequest& request)
{
    CString text = L"「" + ArchivePathInFolder(request.folder, request.name) + L"」に圧縮します。\nよろしいですか？";
    return AskArchiveQuestion(owner, text, L"ファイルの圧縮");
}

BOOL DefaultExtractPrompt(CWnd* owner, CKeltoView::ExtractRequest& request)
{
    CString text = L"「" + request.target + L"」に解凍します。\nよろしいですか？";
    return AskArchiveQuestion(owner, text, L"圧縮ファイルの解凍");
}

BOOL DefaultSelfExtractPrompt(CWnd* owner, CKeltoView::SelfExtractRequest& request)
{
    CString text = L"「" + request.archive + L"」から自己解凍書庫を作成します。\nよろしいですか？";
    return AskArchiveQuestion(owner, text, L"自己解凍書庫の作成");
}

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
    return cut <= 2 ? archive.Left(cut + 1) : archive.Left(cut);
}

void LowerBusyCount(CKeltoDoc& doc)
{
    if (InterlockedDecrement(&doc.m_busyCount) < 0)
        InterlockedExchange(&doc.m_busyCount, 0);
}

}  // namespace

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

BOOL CKeltoView::PackSelection(BOOL move)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || !CanActOnSelection() || doc->m_isShellFolder)
        return FALSE;
    if (doc->m_archiveOptions.Version == 0)
        doc->LoadArchiveOptions();
    PackRequest request;
    request.move = move;
    int format = doc->m_archiveOptions.FormatType;
    request.type = kPackFormatTypes[format >= 0 && format < 7 ? format : 0];
    if (GetInitialPathOption(3))
        doc->GetFolderPath(request.folder, FALSE);
    CString base;
    request.name = doc->GetSelectionBaseName(base) + PackExtension(request.type);
    doc->GetMarkedSummaryText(request.summary, FALSE, nullptr, nullptr);
    if (!PackPromptSlot()(this, request))
        return FALSE;
    request.type = request.type >= 0 && request.type < kArchiverTypeCount ? request.type : kArchiverLha;
    doc->m_archiveOptions.SelfExtract = request.selfExtract;
    CWnd* frame = CWnd::FromHandle(MainWindow());
    // Raised for a move, so that no reload runs while the sources are removed.
    if (move)
        InterlockedIncrement(&doc->m_busyCount);
    CString archive = ArchivePathInFolder(request.folder, request.name);
    BOOL done = request.eachItem
                    ? doc->ArchiveEachItem(frame, request.folder, request.type, move)
                    : doc->AddToArchive(frame, archive, request.baseFolder, request.subFolder, request.type, move,
                                        request.elevate, request.selfExtract);
    if (move)
        LowerBusyCount(*doc);
    if (done && request.selfExtract && !request.eachItem && request.type != kArchiverSevenZip)
        MakeSelfExtracting(request.type, archive, ArchiveFolderOf(archive));
    PostToMain(ID_RELOAD);
    return done;
}

BOOL CKeltoView::ExtractSelection()
{
    CKeltoDoc* doc = GetDocument();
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
    if (!ExtractPromptSlot()(this, request) || request.target.IsEmpty())
        return FALSE;
    options.ExtractPath = request.keepFolders;
    options.IgnoreModifyTime = request.ignoreTime;
    options.IgnoreWarning = request.ignoreWarnings;
    CStringArray paths;
    CDWordArray attributes;
    doc->GetSelectedPaths(paths, attributes, TRUE);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        if (!doc->ExtractArchive(paths[i], request.target, request.ignoreTime, request.keepFolders, request.quiet,
                                 request.ignoreWarnings, request.elevate))
            return FALSE;
    }
    if (request.openAfter)
        ShellExecuteW(m_hWnd, L"open", request.target, nullptr, nullptr, SW_SHOW);
    PostToMain(ID_RELOAD);
    return TRUE;
}

BOOL CKeltoView::MakeSelfExtracting(int type, LPCWSTR archive, LPCWSTR outputFolder)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    BOOL done = FALSE;
    if (type == kArchiverLha) {
        SelfExtractRequest request;
        if (archive && archive[0])
            request.archive = archive;
        else
            doc->GetItemPath(request.archive, -1);
        request.outputFolder = outputFolder ? outputFolder : L"";
        if (!SelfExtractPromptSlot()(this, request))
            return FALSE;
        done = doc->MakeSelfExtractor(archive, request.outputFolder, request.kind, request.large, kArchiverLha,
                                      request.english, request.settingsDialog);
    } else if (type == kArchiverCab || type == kArchiverBgaGzip || type == kArchiverBgaBzip2 ||
               type == kArchiverYz1) {
        if (::MessageBoxW(MainWindow(), L"自己解凍ファイルを作成しますか？", L"自己解凍書庫の作成",
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
        done = doc->MakeSelfExtractor(archive, nullptr, 0, FALSE, type, FALSE, FALSE);
    } else {
        return FALSE;
    }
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
    MakeSelfExtracting(doc->GetArchiverType(path), nullptr, folder);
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
    OnUpdateListCommand(ui);
}

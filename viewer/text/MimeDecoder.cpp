/*
 * Runs the MIME walk on Windows by giving the portable RunMimeWalk a host for its files, folders,
 * text conversions and questions. The walk handles paths as UTF-8, and the host turns them into
 * UTF-16 for each system call and back for each result. Save dialogs and the failure message both
 * go through one process-wide function pointer, which starts as the system's dialogs and can be
 * exchanged.
 */
#include "MimeDecoder.h"

#include "PavixApp.h"
#include "ViewerPaths.h"

#include <cstdio>

namespace {

INT_PTR SystemTextDecodePrompt(tagTextDecodeQuestion& question, CString& path)
{
    HWND owner = question.pParent ? question.pParent->GetSafeHwnd() : nullptr;
    if (question.kind == tagTextDecodeQuestion::kMessage)
        return ::MessageBoxW(owner, question.strText, question.strCaption, MB_OK | MB_ICONWARNING);
    // FALSE makes it a save dialog. A null extension, unlike an empty one, tells it to append
    // nothing.
    CFileDialog dialog(FALSE, question.strDefaultExtension.IsEmpty() ? nullptr : LPCWSTR(question.strDefaultExtension),
                       question.strProposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, question.strFilter,
                       question.pParent);
    // The dialog keeps only this pointer, so the question's string has to outlive DoModal.
    dialog.m_ofn.lpstrInitialDir = question.strInitialFolder;
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    path = dialog.GetPathName();
    return IDOK;
}

// Handed out by reference, so that setting and asking use the same pointer; it is initialised on
// first use.
TextDecodePrompt& TextDecodePromptSlot()
{
    static TextDecodePrompt prompt = SystemTextDecodePrompt;
    return prompt;
}

CString TextDecodeCurrentFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = ::GetCurrentDirectoryW(MAX_PATH, folder);
    // For a path too long the call returns the size it needs, not less than MAX_PATH, and the
    // result is empty.
    return n && n < MAX_PATH ? CString(folder) : CString();
}

}  // namespace

TextDecodePrompt SetTextDecodePrompt(TextDecodePrompt prompt)
{
    TextDecodePrompt before = TextDecodePromptSlot();
    TextDecodePromptSlot() = prompt ? prompt : SystemTextDecodePrompt;
    return before;
}

INT_PTR AskTextDecode(tagTextDecodeQuestion& question, CString& path)
{
    return TextDecodePromptSlot()(question, path);
}

CString CTextDecodeHost::Wide(const std::string& utf8)
{
    if (utf8.empty())
        return CString();
    // The explicit length leaves the terminator out of n, so ReleaseBuffer gets the exact number
    // of characters.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    CString text;
    if (n > 0) {
        LPWSTR buffer = text.GetBuffer(n);
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), buffer, n);
        text.ReleaseBuffer(n);
    }
    return text;
}

std::string CTextDecodeHost::Utf8(LPCWSTR text)
{
    if (!text || !*text)
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
    // With length -1 the count includes the terminator: one character of three UTF-8 bytes gives n
    // = 4, and 3 remain after this.
    if (!utf8.empty())
        utf8.pop_back();
    return utf8;
}

std::FILE* CTextDecodeHost::Open(const std::string& path, bool write)
{
    // Binary in both directions, so that the runtime changes no line ends; writing empties an
    // existing file.
    return _wfopen(Wide(path), write ? L"wb" : L"rb");
}

bool CTextDecodeHost::Exists(const std::string& path)
{
    return ::GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

bool CTextDecodeHost::Remove(const std::string& path)
{
    return ::DeleteFileW(Wide(path)) != FALSE;
}

// Without the flag for replacing, the move fails when the target already exists.
bool CTextDecodeHost::Move(const std::string& from, const std::string& to)
{
    // The scratch text lies in the temporary folder, maybe on another volume than the target.
    return ::MoveFileExW(Wide(from), Wide(to), MOVEFILE_COPY_ALLOWED) != FALSE;
}

bool CTextDecodeHost::MakeFolder(const std::string& path)
{
    const CString wide = Wide(path);
    ::CreateDirectoryW(wide, nullptr);
    // The result of the creation is not looked at, since a folder already there is as good. A
    // plain file of that name gives false.
    const DWORD attributes = ::GetFileAttributesW(wide);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CTextDecodeHost::RemoveFolder(const std::string& path)
{
    ::RemoveDirectoryW(Wide(path));
}

std::string CTextDecodeHost::TempFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    // Without one the pieces wait in the current folder.
    if (n == 0 || n > MAX_PATH)
        return Utf8(TextDecodeCurrentFolder()) + "\\";
    return Utf8(folder);
}

// The unique number 0 makes the system pick a free name and create the empty file, so the caller
// has a file to remove even if it writes nothing. An empty result means failure.
std::string CTextDecodeHost::MakeScratchFile()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    wchar_t name[MAX_PATH] = {};
    if (n == 0 || n > MAX_PATH - 14 || !::GetTempFileNameW(folder, L"KZQ", 0, name))
        return {};
    return Utf8(name);
}

namespace {

// Goes through UTF-16, as Windows has no direct conversion between two byte code pages.
std::string Utf8FromCodePage(UINT codePage, const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return CTextDecodeHost::Utf8(wide.c_str());
}

}  // namespace

std::string CTextDecodeHost::FromAnsi(const std::string& bytes)
{
    return Utf8FromCodePage(CP_THREAD_ACP, bytes);
}

std::string CTextDecodeHost::FromShiftJis(const std::string& bytes)
{
    return Utf8FromCodePage(932, bytes);
}

bool CTextDecodeHost::AskSavePath(const textdecode::SaveQuestion& q, std::string& path)
{
    tagTextDecodeQuestion question;
    question.kind = tagTextDecodeQuestion::kSave;
    question.pParent = m_pParent;
    // A name the dialog's buffer holds.
    question.strProposed = Wide(q.proposed).Left(MAX_PATH - 1);
    question.strFilter = Wide(q.filter);
    question.strDefaultExtension = Wide(q.defaultExtension);
    question.strInitialFolder = TextDecodeCurrentFolder();
    CString chosen;
    // OK without a path counts as a cancel; path is written only on true.
    if (AskTextDecode(question, chosen) != IDOK || chosen.IsEmpty())
        return false;
    path = Utf8(chosen);
    return true;
}

void CTextDecodeHost::ReportNothingSaved(const std::string& name)
{
    tagTextDecodeQuestion question;
    question.kind = tagTextDecodeQuestion::kMessage;
    question.pParent = m_pParent;
    question.strText.Format(L"'%s'\n\nMIME または UUE でデコードできませんでした。", LPCWSTR(Wide(name)));
    CPavixApp* app = GetPavixApp();
    question.strCaption = app && app->m_pszAppName ? app->m_pszAppName : L"Pavix";
    CString unused;
    AskTextDecode(question, unused);
}

void CTextDecodeHost::Busy(bool on)
{
    fw::DoWaitCursor(on ? 1 : -1);
}

void CMimeDecoder::Decode(CWnd* parent, LPCWSTR path)
{
    if (!path)
        return;
    m_pParent = parent;
    CTextDecodeHost host(parent);
    LPCWSTR separator = FindLastPathSeparator(path);
    // The last argument is the bare file name, or the whole path when it has no separator.
    textdecode::RunMimeWalk(host, CTextDecodeHost::Utf8(path), CTextDecodeHost::Utf8(separator ? separator + 1 : path));
}

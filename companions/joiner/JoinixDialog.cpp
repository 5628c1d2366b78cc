/*
 * Shows a split file's name, time, size and part count in a modal dialog and joins the parts in
 * the folder the user picks. RunJoinDialog hands a JoinState to the dialog procedure;
 * WM_INITDIALOG fills it from the tail behind the stub, and OK runs Join, which settles the output
 * name, refuses or asks where a file is in the way, and copies through CopyParts. The join runs on
 * the dialog's own thread and pumps messages between blocks, so the busy flag has to hold off
 * commands that arrive meanwhile.
 */
#include "JoinixDialog.h"

#include "CFileObj.h"
#include "SplitTail.h"
#include "ZoneMark.h"
#include "resource.h"

#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

namespace {

int DefaultPrompt(HWND owner, const wchar_t* text, UINT flags)
{
    return MessageBoxW(owner, text, L"\u5206\u5272\u30d5\u30a1\u30a4\u30eb\u306e\u7d50\u5408", flags);
}

constexpr DWORD kBlock = 32768;

// One dialog's state, owned by RunJoinDialog's stack frame and reached through DWLP_USER. The
// tail's fields mean something only once haveTail is set; busy is true from the start of the copy
// until Join has finished with the output.
struct JoinState {
    std::wstring stubPath;
    SplitTail tail;
    bool haveTail = false;
    bool busy = false;
    HWND dialog = nullptr;
};

// The first call measures, the second converts. The length is passed explicitly, so no terminating
// zero is counted in n. The bytes are read in the system's ANSI code page, so the same name can
// come out differently on a system with another one.
std::wstring FromAnsi(const std::string& text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// FormatMessageW allocates the text, which LocalFree has to release. When the system has no
// message for the code, the pointer stays null and the text falls back to the number itself.
std::wstring SystemText(DWORD code)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out = text ? text : L"";
    LocalFree(text);
    if (out.empty())
        out = L"\u30a8\u30e9\u30fc " + std::to_wstring(code);
    return out;
}

void ShowSystemError(HWND owner, DWORD code)
{
    g_joinixPrompt(owner, SystemText(code).c_str(), MB_OK | MB_ICONERROR);
}

// Opens a part, asking again while it is missing. False when it cannot be had.
bool OpenPart(HWND owner, CFileObj& file, const std::wstring& path)
{
    for (;;) {
        if (file.OpenRead(path.c_str()))
            return true;
        // Read at once, before another call can replace the last error. Only a missing file or
        // folder is worth a retry, as the user may insert a disk or copy the part; other errors
        // are shown and end the join.
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            ShowSystemError(owner, error);
            return false;
        }
        std::wstring text = L"'" + path + L"'\n\n\u30d5\u30a1\u30a4\u30eb\u304c\u898b\u3064\u304b\u308a\u307e\u305b\u3093\u3002";
        if (g_joinixPrompt(owner, text.c_str(), MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY)
            return false;
    }
}

// CFileObj has no seek, so the stub and tail are read and thrown away. An offset of 70000 takes
// reads of 32768, 32768 and 4464; a short read means the file ends before its data starts.
bool SkipTo(CFileObj& file, uint64_t offset)
{
    std::vector<unsigned char> block(kBlock);
    while (offset) {
        DWORD want = offset < kBlock ? static_cast<DWORD>(offset) : kBlock;
        if (file.Read(block.data(), want) != want)
            return false;
        offset -= want;
    }
    return true;
}

void ShowTail(JoinState& s)
{
    HWND dlg = s.dialog;
    SetDlgItemTextW(dlg, IDC_NAME, FromAnsi(s.tail.ansiName).c_str());
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&s.tail.info.lastWrite, &local) || !FileTimeToSystemTime(&local, &st))
        return;
    wchar_t text[96];
    wsprintfW(text, L"%4d\u5e74%d\u6708%d\u65e5\u3001%d:%d:%d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
              st.wSecond);
    SetDlgItemTextW(dlg, IDC_TIME, text);
    SetDlgItemTextW(dlg, IDC_SIZE_TEXT, FormatSizeText(s.tail.info.originalSize).c_str());
    wsprintfW(text, L"%d \u30d5\u30a1\u30a4\u30eb", static_cast<int>(s.tail.info.partCount));
    SetDlgItemTextW(dlg, IDC_PARTS, text);
}

void EnableControls(HWND dlg, bool enable)
{
    for (int id : {IDC_FOLDER, IDC_BROWSE, IDOK, IDCANCEL})
        EnableWindow(GetDlgItem(dlg, id), enable);
}

// Asks the shell for its version at run time: below 5 autocompletion is left off, and from 6 on
// the suggestions are narrowed to folders. Without DllGetVersion the basic flags are used.
void SwitchOnAutoComplete(HWND edit)
{
    DWORD flags = SHACF_FILESYSTEM | SHACF_USETAB | SHACF_FILESYS_ONLY;
    DLLVERSIONINFO version{sizeof version};
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    auto getVersion = shell ? reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(shell, "DllGetVersion")) : nullptr;
    if (getVersion && SUCCEEDED(getVersion(&version))) {
        if (version.dwMajorVersion < 5)
            return;
        if (version.dwMajorVersion >= 6)
            flags |= SHACF_FILESYS_DIRS;
    }
    SHAutoComplete(edit, flags);
}

std::wstring CurrentFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// The start folder can be selected only once the browser window exists, hence the wait for
// BFFM_INITIALIZED. TRUE says that data is a path and not an item list; it points into Browse's
// local string, which outlives the modal call.
int CALLBACK BrowseCallback(HWND wnd, UINT msg, LPARAM, LPARAM data)
{
    if (msg == BFFM_INITIALIZED)
        SendMessageW(wnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

void Browse(HWND dlg)
{
    std::wstring current = CurrentFolder();
    SetDlgItemTextW(dlg, IDC_FOLDER, current.c_str());
    BROWSEINFOW bi{};
    bi.hwndOwner = dlg;
    bi.lpszTitle = L"\u5c55\u958b\u5148\u30d5\u30a9\u30eb\u30c0\u3092\u9078\u629e\u3057\u3066\u304f\u3060\u3055\u3044";
    bi.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    bi.lpfn = BrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(current.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi);
    // Null means the user cancelled; the edit then keeps the current folder that was put there
    // above.
    if (!chosen)
        return;
    wchar_t path[MAX_PATH];
    if (SHGetPathFromIDListW(chosen, path))
        SetDlgItemTextW(dlg, IDC_FOLDER, path);
    // The item list belongs to the caller, also when it has no file system path.
    CoTaskMemFree(chosen);
}

// Keeps the window painting during a long copy. Dispatching can re-enter JoinDialogProc in the
// middle of CopyParts, which is why the procedure checks busy before it joins, browses or closes.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The full, long form of a path, for comparing names; for a file that is not there, the
// long form of its folder.
std::wstring ComparablePath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD room = MAX_PATH * 2;
    DWORD n = GetFullPathNameW(path.c_str(), room, buffer, nullptr);
    // When the buffer is too small, these calls return the size they need, so a result counts only
    // if it is below the room. Otherwise the path goes on as it was given.
    const std::wstring full = n && n < room ? std::wstring(buffer) : path;
    n = GetLongPathNameW(full.c_str(), buffer, room);
    if (n && n < room)
        return buffer;
    // GetLongPathNameW fails for a file that does not exist, such as an output not yet written or
    // a part not yet there. Its folder is expanded alone and the last component put back
    // unchanged.
    const size_t slash = full.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        n = GetLongPathNameW(full.substr(0, slash).c_str(), buffer, room);
        if (n && n < room)
            return buffer + full.substr(slash);
    }
    return full;
}

// Ordinal and without regard to case, so the result does not depend on the user's locale.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Both there and one file (another name or a link to it).
bool SameFileObject(const std::wstring& a, const std::wstring& b)
{
    // Asks for attributes only and shares everything, so a file that is running or open elsewhere
    // can still be identified. Volume serial number and file index together name the file whatever
    // path led to it, which catches hard links that a comparison of names would miss.
    auto identify = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool known = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return identify(a, x) && identify(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// The output named as one of the further parts (.F02 up to the part count).
bool IsFurtherPart(const JoinState& s, const std::wstring& output)
{
    // The part path is built from the comparable form of the stub's path, because output has
    // already been brought into that form.
    const std::wstring stub = ComparablePath(s.stubPath);
    const std::wstring second = PartPath(stub, 2);
    const size_t base = second.size() - 3; // up to and with the '.'
    // At base stands the F, followed by one to ten digits; ten digits cannot overflow the 64-bit
    // number. For "C:\d\joined.F02" base is 12 and the digits start at 13. The size tests come
    // first, so output[base] exists.
    if (output.size() <= base + 1 || output.size() > base + 11 || (output[base] != L'F' && output[base] != L'f') ||
        !SamePath(output.substr(0, base), second.substr(0, base)))
        return false;
    uint64_t number = 0;
    for (size_t i = base + 1; i < output.size(); ++i) {
        if (output[i] < L'0' || output[i] > L'9')
            return false;
        number = number * 10 + (output[i] - L'0');
    }
    // Building the name again from the number rejects other spellings: "F2" and "F002" both give
    // 2, but part 2 is named "F02". The range check keeps the cast exact, as partCount has 32
    // bits.
    return number >= 2 && number <= s.tail.info.partCount &&
           SamePath(PartPath(stub, static_cast<unsigned>(number)), output);
}

// Writing the output must not replace a file the join reads: the stub's own file (which is
// running) or one of the further parts.
bool RefuseOutputThatIsRead(const JoinState& s, const std::wstring& outputPath)
{
    const std::wstring output = ComparablePath(outputPath);
    const wchar_t* reason = nullptr;
    // Names are compared first, then the files themselves, so a link to the stub is found as well.
    // The parts are compared by name alone, which also works while a part is missing.
    if (SamePath(output, ComparablePath(s.stubPath)) || SameFileObject(outputPath, s.stubPath))
        reason = L"\u7d50\u5408\u3057\u3066\u3044\u308b\u3053\u306e\u30d7\u30ed\u30b0\u30e9\u30e0\u81ea\u8eab\u306e\u30d5\u30a1\u30a4\u30eb\u3067\u3059\u3002";
    else if (IsFurtherPart(s, output))
        reason = L"\u7d50\u5408\u3059\u308b\u5206\u5272\u30d5\u30a1\u30a4\u30eb\u306e\u4e00\u3064\u3067\u3059\u3002";
    if (!reason)
        return false;
    const std::wstring text = L"'" + outputPath + L"'\n\n" + reason +
                              L"\n\n\u5225\u306e\u30d5\u30a9\u30eb\u30c0\u3092\u6307\u5b9a\u3057\u3066\u304f\u3060\u3055\u3044\u3002";
    g_joinixPrompt(s.dialog, text.c_str(), MB_OK | MB_ICONERROR);
    return true;
}

// Copies every part into the output. False, with the reason shown, on any failure.
bool CopyParts(JoinState& s, CFileObj& output, uint64_t& written)
{
    HWND dlg = s.dialog;
    HWND progress = GetDlgItem(dlg, IDC_PROGRESS);
    const uint64_t size = s.tail.info.originalSize;
    const unsigned parts = s.tail.info.partCount;
    std::vector<unsigned char> block(kBlock);
    CFileObj part;
    // The count is tested after a part is copied, so part 1 is read even when the record says 0 or
    // 1. The stub's own file is part 1; the others are found beside it by PartPath.
    for (unsigned number = 1;; ++number) {
        const std::wstring path = number == 1 ? s.stubPath : PartPath(s.stubPath, number);
        if (!OpenPart(dlg, part, path))
            return false;
        if (number == 1) {
            SetDlgItemTextW(dlg, IDC_PART_PATH, path.c_str());
            // Only part 1 has the program and the tail in front of its data; the further parts are
            // data from their first byte.
            if (!SkipTo(part, s.tail.dataOffset))
                return false;
        }
        for (;;) {
            DWORD got = part.Read(block.data(), kBlock);
            // Zero stands for the end of the part and for a read error alike. Join catches the
            // loss by comparing the total written with the recorded size.
            if (got == 0)
                break;
            if (!output.Write(block.data(), got)) {
                ShowSystemError(dlg, GetLastError());
                return false;
            }
            written += got;
            // Adding half the size rounds to the nearest percent: 32768 of 250000 gives 3401800 /
            // 250000 = 13. A size of 0 would divide by zero and counts as done, and parts longer
            // than the record says are capped at 100.
            const uint64_t percent = size ? (written * 100 + size / 2) / size : 100;
            SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(percent > 100 ? 100 : percent), 0);
            PumpMessages();
        }
        part.Close();
        if (number >= parts)
            return true;
    }
}

// True only when the output is complete, which closes the dialog. After false the dialog stays
// open, so the user can pick another folder or try again.
bool Join(JoinState& s)
{
    HWND dlg = s.dialog;
    wchar_t folderText[260] = {};
    GetDlgItemTextW(dlg, IDC_FOLDER, folderText, 260);
    std::wstring folder = folderText;
    // Without a tail there is no name, size or part count to join by, so OK does nothing.
    if (folder.empty() || !s.haveTail)
        return false;

    // The name comes out of the file and may hold folders or a device name; SafeOutputName reduces
    // it to a plain name or to nothing.
    const std::wstring name = SafeOutputName(FromAnsi(s.tail.ansiName));
    if (name.empty()) {
        g_joinixPrompt(dlg, L"\u7d50\u5408\u5f8c\u306e\u30d5\u30a1\u30a4\u30eb\u540d\u304c\u6b63\u3057\u304f\u3042\u308a\u307e\u305b\u3093\u3002",
                       MB_OK | MB_ICONERROR);
        return false;
    }
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const std::wstring outputPath = folder + name;
    // Must come before OpenWrite, which empties an existing file, and before the question below,
    // so that a yes cannot give up a part that is still to be read.
    if (RefuseOutputThatIsRead(s, outputPath))
        return false;
    if (GetFileAttributesW(outputPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::wstring text = L"'" + outputPath +
                            L"'\n\n\u3053\u306e\u30d5\u30a1\u30a4\u30eb\u306f\u65e2\u306b\u5b58\u5728\u3057\u307e\u3059\u3002"
                            L"\u4e0a\u66f8\u304d\u3057\u307e\u3059\u304b\uff1f";
        if (g_joinixPrompt(dlg, text.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }

    // Set before the first message is pumped. The controls are disabled too, but WM_CLOSE does not
    // come from a control and is stopped by busy alone.
    s.busy = true;
    EnableControls(dlg, false);
    HWND progress = GetDlgItem(dlg, IDC_PROGRESS);
    EnableWindow(progress, TRUE);
    SendMessageW(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageW(progress, PBM_SETPOS, 0, 0);

    bool joined = false;
    CFileObj output;
    if (!output.OpenWrite(outputPath.c_str())) {
        ShowSystemError(dlg, GetLastError());
    } else {
        uint64_t written = 0;
        bool copied = CopyParts(s, output, written);
        // The parts can all be readable and still be wrong: a part cut short or too long shows up
        // only in the total.
        if (copied && written == s.tail.info.originalSize) {
            // Set through the open handle after the last write, since a later write would change
            // the time again. The nulls leave the creation and access times alone.
            SetFileTime(output.Handle(), nullptr, nullptr, &s.tail.info.lastWrite);
            output.Close();
            // A downloaded stub or part is marked: so is what it joins, before a read-only
            // attribute would refuse the mark.
            std::vector<std::wstring> parts;
            for (unsigned number = 1; number <= s.tail.info.partCount; ++number)
                parts.push_back(number == 1 ? s.stubPath : PartPath(s.stubPath, number));
            zone_mark::CarryFirst(parts, outputPath);
            SetFileAttributesW(outputPath.c_str(), s.tail.info.attributes);
            joined = true;
        } else {
            // The handle does not share deletion, so DeleteFileW would fail while it is open.
            output.Close();
            // A partial file would pass for the original: remove it.
            DeleteFileW(outputPath.c_str());
            // Reached with copied true only when the size differs, a case CopyParts knows nothing
            // of.
            if (copied)
                g_joinixPrompt(dlg, L"\u7d50\u5408\u3057\u305f\u30b5\u30a4\u30ba\u304c\u5143\u306e\u30d5\u30a1\u30a4\u30eb\u3068\u4e00\u81f4\u3057\u307e\u305b\u3093\u3002",
                               MB_OK | MB_ICONERROR);
        }
    }
    EnableControls(dlg, true);
    s.busy = false;
    return joined;
}

INT_PTR CALLBACK JoinDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto s = reinterpret_cast<JoinState*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<JoinState*>(lParam);
        // Later messages find the state here. Messages sent before WM_INITDIALOG see a null
        // pointer, so it must not be used outside the cases below.
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        s->dialog = dlg;
        CFileObj self;
        // A file without a tail still gets its dialog, but with empty fields and haveTail false,
        // so only cancelling has an effect.
        if (self.OpenRead(s->stubPath.c_str()) && ReadSplitTail(self, s->tail)) {
            s->haveTail = true;
            ShowTail(*s);
            SetDlgItemTextW(dlg, IDC_FOLDER, CurrentFolder().c_str());
            SwitchOnAutoComplete(GetDlgItem(dlg, IDC_FOLDER));
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (!s->busy && Join(*s))
                EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            if (!s->busy)
                EndDialog(dlg, IDCANCEL);
            return TRUE;
        case IDC_BROWSE:
            if (!s->busy)
                Browse(dlg);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        if (!s->busy)
            EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

// Defined outside the unnamed namespace because the header declares it extern; a test replaces it
// before it runs the dialog.
JoinixPromptFn g_joinixPrompt = DefaultPrompt;

INT_PTR RunJoinDialog(HINSTANCE resources, const wchar_t* stubPath)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    // May live on the stack because DialogBoxParamW returns only after the dialog has ended.
    JoinState state;
    state.stubPath = stubPath;
    return DialogBoxParamW(resources, MAKEINTRESOURCEW(IDD_JOIN), nullptr, JoinDialogProc,
                           reinterpret_cast<LPARAM>(&state));
}

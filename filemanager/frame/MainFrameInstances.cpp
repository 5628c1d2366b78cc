/*
 * Lets running copies of the program find each other through window handles kept as text in the
 * application's profile. The setters and getters pass through one write and one read helper, so
 * both kinds of registration share a format. A stored handle may outlive its window, so the tray
 * lookup tests it again by title and by the file behind its process. The enumeration of open
 * windows applies the same two tests and does not use the stored handles.
 */
#include "MainFrameInstances.h"

#include <cwchar>

namespace {

constexpr wchar_t kSection[] = L"MainFrame";
constexpr wchar_t kTrayOwner[] = L"StatusHandle64";
constexpr wchar_t kTitleEnd[] = L" - Kelto2008";
constexpr wchar_t kTitleStart[] = L"Kelto2008 - ";

// Instance 3 gives "Handle643": the number follows the fixed 64 directly.
CString InstanceValueName(int instance)
{
    CString name;
    name.Format(L"Handle64%d", instance);
    return name;
}

void WriteHandle(LPCWSTR value, HWND window)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kSection, value, FormatWindowHandle(window));
}

HWND ReadHandle(LPCWSTR value)
{
    CWinApp* app = AfxGetApp();
    return app ? ParseWindowHandle(app->GetProfileString(kSection, value, L"")) : nullptr;
}

bool EndsWith(const std::wstring_view text, const std::wstring_view end)
{
    // The size test must come first: with a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The full path of the file a process was started from; empty when it cannot be asked.
std::wstring ProcessImage(DWORD processId)
{
    std::wstring path;
    // The limited query right is enough for the image path and is granted in more cases than full
    // query access, such as for an elevated copy asked by a normal one.
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return path;
    wchar_t buffer[32768];
    // Goes in as the buffer's capacity in characters and comes back as the path's length without
    // the terminator, which assign then uses.
    DWORD size = static_cast<DWORD>(std::size(buffer));
    if (::QueryFullProcessImageNameW(process, 0, buffer, &size))
        path.assign(buffer, size);
    ::CloseHandle(process);
    return path;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    wchar_t title[272];
    int length = ::GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    // A title too long for the buffer comes back cut to 271 characters, so the upper limit drops
    // it instead of judging a truncated ending.
    if (length < 11 || length > 269 || !::IsWindow(window) || ::IsIconic(window) || !::IsWindowVisible(window))
        return TRUE;
    // The title is tested first so that a process is opened just for windows whose title already
    // fits.
    if (IsKeltoWindowTitle(title) && IsSameProgramWindow(window))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    // TRUE keeps the enumeration going; a window that does not match must not end it.
    return TRUE;
}

}  // namespace

CString FormatWindowHandle(HWND window)
{
    CString text;
    // The format takes a 64-bit argument, so the handle is widened first; 0x1234 becomes
    // "0000000000001234".
    text.Format(L"%016I64x", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

HWND ParseWindowHandle(LPCWSTR text)
{
    if (!text || !*text)
        return nullptr;
    wchar_t* end = nullptr;
    unsigned long long value = std::wcstoull(text, &end, 16);
    // Rejects text without digits and text with anything after them: "12g" stops at the g and
    // gives null.
    if (end == text || *end)
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
}

void SetInstanceWindow(int instance, HWND window)
{
    WriteHandle(InstanceValueName(instance), window);
}

// Returns the handle as stored, without testing that the window still exists.
HWND GetInstanceWindow(int instance)
{
    return ReadHandle(InstanceValueName(instance));
}

void SetTrayOwner(HWND window)
{
    WriteHandle(kTrayOwner, window);
}

HWND GetTrayOwner()
{
    return ReadHandle(kTrayOwner);
}

HWND FindTrayOwner()
{
    HWND owner = GetTrayOwner();
    if (owner && ::IsWindow(owner)) {
        wchar_t title[272];
        int length = ::GetWindowTextW(owner, title, static_cast<int>(std::size(title)));
        if (length > 12 && IsKeltoWindowTitle(title) && IsSameProgramWindow(owner))
            return owner;
    }
    // Null is stored as sixteen zeros, which ParseWindowHandle turns back into null.
    SetTrayOwner(nullptr);
    return nullptr;
}

BOOL IsSameProgramWindow(HWND window)
{
    DWORD processId = 0;
    if (!window || !::GetWindowThreadProcessId(window, &processId))
        return FALSE;
    // The other copy's module handle means nothing in this process: compare the files
    // the two processes were started from.
    std::wstring other = ProcessImage(processId);
    std::wstring self = ProcessImage(::GetCurrentProcessId());
    // Two failed queries would give two empty paths that compare equal, hence the empty tests.
    // Case is ignored, as in Windows file names.
    return !other.empty() && !self.empty() && ::CompareStringOrdinal(other.c_str(), static_cast<int>(other.size()),
                                                                     self.c_str(), static_cast<int>(self.size()),
                                                                     TRUE) == CSTR_EQUAL;
}

BOOL IsKeltoWindowTitle(LPCWSTR title)
{
    if (!title)
        return FALSE;
    std::wstring_view text(title);
    if (text.size() < 14)
        return FALSE;
    if (EndsWith(text, kTitleEnd))
        return TRUE;
    // "<folder> - Kelto2008 (Administrator)" and the like: a bracketed note after the name.
    if (text.back() == L')') {
        // Searching from the end skips brackets in the folder name: "Work (old) - Kelto2008
        // (Administrator)" is cut to "Work (old) - Kelto2008".
        size_t open = text.rfind(L" (");
        if (open != std::wstring_view::npos && EndsWith(text.substr(0, open), kTitleEnd))
            return TRUE;
    }
    // The name and dash fill indexes 0 to 11, so in "Kelto2008 - C:\Work" the drive letter is at
    // 12, the colon at 13 and the backslash at 14.
    return text.substr(0, 12) == std::wstring_view(kTitleStart) && (text[14] == L':' || text[14] == L'\\');
}

std::vector<HWND> CollectKeltoWindows()
{
    // EnumWindows returns after its last callback, so passing the address of this local is valid.
    std::vector<HWND> windows;
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

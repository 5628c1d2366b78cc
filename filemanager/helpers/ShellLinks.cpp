/*
 * Creates, reads and names .lnk files through the shell's IShellLinkW and IPersistFile interfaces.
 * CreateShortcutInFolder is the full path: it gets the desktop folder, lets MakeShortcutName turn
 * the target into a display name, composes the file name and hands a new link object to
 * CreateShellLink, which fills and saves it. ResolveShortcut goes the other way, from a saved file
 * to its target and working folder.
 */
#include "ShellLinks.h"

#include "PathForms.h"
#include "VersionTests.h"

#include <cwchar>
#include <vector>

namespace {

// Owns one COM reference and releases it at scope end, so the functions below can return at any
// failure. The explicit constructor takes over a reference without AddRef; a copy would release it
// twice.
template <class T>
struct LinkComPtr {
    T* p = nullptr;
    LinkComPtr() = default;
    explicit LinkComPtr(T* taken) : p(taken) {}
    ~LinkComPtr()
    {
        if (p)
            p->Release();
    }
    LinkComPtr(const LinkComPtr&) = delete;
    LinkComPtr& operator=(const LinkComPtr&) = delete;
    T* operator->() const { return p; }
    T** Out() { return &p; }
};

struct ItemIdList {
    LPITEMIDLIST p = nullptr;
    ~ItemIdList() { CoTaskMemFree(p); }
};

// The boxes of failed link calls: plain, OK only, no icon.
void ShowLinkFailure(LPCWSTR text) { AfxMessageBox(text, MB_OK); }

const wchar_t kForbiddenNameChars[] = L"\\/:,;*?\"<>|";

}  // namespace

LPCWSTR GetShortcutSuffix()
{
    return IsWindowsVistaOrLater() ? L" - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8"   // " - ショートカット"
                                   : L"\u3078\u306e\u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8";  // "へのショートカット"
}

BOOL CreateShellLink(LPCWSTR target, LPCWSTR linkFile, LPCWSTR description, LPCWSTR workingFolder, int showCommand,
                     WORD hotKey, IShellLinkW* link)
{
    if (!link)
        return FALSE;
    // Taken over before anything can fail, so the caller's reference is released on each return
    // from here on.
    LinkComPtr<IShellLinkW> shellLink(link);
    LinkComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))))
        return FALSE;

    // A failed call ends the work: a link without its target or settings is never saved.
    if (FAILED(link->SetPath(target))) {
        ShowLinkFailure(L"SetPath failed!");
        return FALSE;
    }
    if (description && FAILED(link->SetDescription(description))) {
        ShowLinkFailure(L"SetDescription failed!");
        return FALSE;
    }
    if (workingFolder && FAILED(link->SetWorkingDirectory(workingFolder))) {
        ShowLinkFailure(L"SetWorkingDirectory failed!");
        return FALSE;
    }
    if (showCommand && FAILED(link->SetShowCmd(showCommand)))
        return FALSE;
    if (hotKey && FAILED(link->SetHotkey(hotKey)))
        return FALSE;
    if (FAILED(file->Save(linkFile, TRUE))) {
        ShowLinkFailure(L"Save failed!");
        return FALSE;
    }
    if (hotKey)
        SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHW, linkFile, nullptr);
    return TRUE;
}

BOOL ResolveShortcut(HWND owner, LPCWSTR linkFile, CString& target, CString& workingFolder)
{
    target.Empty();
    workingFolder.Empty();
    LinkComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Out()))))
        return FALSE;
    LinkComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))))
        return FALSE;
    if (FAILED(file->Load(linkFile, STGM_READ)) || FAILED(link->Resolve(owner, SLR_ANY_MATCH)))
        return FALSE;

    std::vector<wchar_t> buffer(512, L'\0');
    WIN32_FIND_DATAW found = {};
    // S_FALSE: the link has no file-system target.
    if (link->GetPath(buffer.data(), static_cast<int>(buffer.size()), &found, SLGP_SHORTPATH) != S_OK || !buffer[0])
        return FALSE;
    buffer.back() = L'\0';
    CString path = buffer.data();

    std::fill(buffer.begin(), buffer.end(), L'\0');
    CString folder;
    if (SUCCEEDED(link->GetWorkingDirectory(buffer.data(), static_cast<int>(buffer.size())))) {
        buffer.back() = L'\0';
        folder = buffer.data();
    }
    // A target D:\Docs\a.txt gives the folder D:\Docs, since the cut drops the last separator too;
    // a path without a separator is kept whole.
    if (folder.IsEmpty()) {
        folder = path;
        if (LPCWSTR separator = FindLastSeparator(path))
            folder = folder.Left(static_cast<int>(separator - path.GetString()));
    }
    // The outputs are filled only here, so each failure above leaves both empty.
    target = path;
    workingFolder = folder;
    return TRUE;
}

BOOL MakeShortcutName(LPCWSTR target, LPWSTR buffer, IShellFolder* desktop)
{
    if (!desktop)
        return FALSE;
    // Taken over before the other arguments are tested, so the desktop reference is consumed when
    // they are refused as well.
    LinkComPtr<IShellFolder> folder(desktop);
    if (!target || !buffer)
        return FALSE;
    // ParseDisplayName takes a writable string, hence the copy; the zeroed array and the limit of
    // MAX_PATH - 1 keep it terminated.
    wchar_t copy[MAX_PATH] = {};
    wcsncpy(copy, target, MAX_PATH - 1);
    ItemIdList item;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, copy, nullptr, &item.p, nullptr)) || !item.p)
        return FALSE;
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item.p), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME) ||
        !info.szDisplayName[0])
        return FALSE;
    int out = 0;
    // Forbidden characters are left out, not replaced: the name "a: b" becomes "a b". If nothing
    // remains, the result is an empty string and still TRUE, which is why CreateShortcutInFolder
    // also tests name[0].
    for (LPCWSTR p = info.szDisplayName; *p && out < MAX_PATH - 1; ++p) {
        if (!wcschr(kForbiddenNameChars, *p))
            buffer[out++] = *p;
    }
    buffer[out] = L'\0';
    return TRUE;
}

BOOL CreateShortcutInFolder(LPCWSTR folder, LPCWSTR target, BOOL bareName)
{
    if (!folder || !target)
        return FALSE;
    wchar_t name[MAX_PATH] = {};
    IShellFolder* desktop = nullptr;
    CString displayName;
    // MakeShortcutName releases desktop, so no Release follows here. When the shell gives no
    // usable name, the target path takes its place and loses its folder part below.
    if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop && MakeShortcutName(target, name, desktop) && name[0])
        displayName = name;
    else
        displayName = target;

    CString linkPath = folder;
    AddTrailingBackslash(linkPath);
    CString base = displayName;
    if (LPCWSTR separator = FindLastSeparator(displayName))
        base = separator + 1;
    CString description = base + GetShortcutSuffix();
    // For the display name report.txt, bareName gives report.lnk; otherwise the file is named
    // report.txt, then the suffix, then .lnk. The description holds the suffix in both cases.
    if (bareName) {
        CString bare = base;
        if (LPCWSTR dot = FindExtension(base))
            bare = bare.Left(static_cast<int>(dot - base.GetString()));
        linkPath += bare;
    } else {
        linkPath += description;
    }
    linkPath += L".lnk";

    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) || !link)
        return FALSE;
    return CreateShellLink(target, linkPath, description, nullptr, 0, 0, link);
}

// Services that several windows share (home folder, fonts, ending the session, the
// system image lists, folder menu texts) and the application's own commands.
#include "KeltoApp.h"

#include "ExitChoice.h"
#include "FsWrappers.h"
#include "PathNames.h"
#include "ShellIcons.h"
#include "ShellResources.h"
#include "SystemServices.h"
#include "VersionTests.h"

#include "KeyAssign.h"

#include <shellapi.h>

namespace {

// Supplies settings and shell data that are costly or awkward to get, and handles a few menu
// commands. The home folder, system image lists and folder menu texts are worked out on first
// request and kept in members, so later calls answer from there. Fonts are read from the profile
// each time, with fallbacks when no usable value is stored. Shell calls that want an owner get the
// main window through MainWindowOf, which gives null while there is none. The web commands all end
// in OpenWebPage.
constexpr wchar_t kServicesParameter[] = L"Parameter";
// The sizes tell the two stored forms apart: both have 28 bytes before the face name, then 32
// characters of two bytes (28 + 64 = 92) or of one (28 + 32 = 60).
constexpr UINT kWideFontBytes = sizeof(LOGFONTW);  // 92
constexpr UINT kAnsiFontBytes = sizeof(LOGFONTA);  // 60

constexpr wchar_t kHelpPage[] = L"https://www.vendrel.jp/kelto/help/index.html";
constexpr wchar_t kSupportPage[] = L"https://www.vendrel.jp/kelto/forum/";
constexpr wchar_t kHomePage[] = L"https://www.vendrel.jp/kelto/";

// A binary profile value of exactly `bytes` bytes.
bool ReadFontValue(CWinApp& app, LPCWSTR section, LPCWSTR entry, void* out, UINT bytes)
{
    LPBYTE data = nullptr;
    UINT size = 0;
    // A value of another size is refused and out stays untouched. The buffer comes from
    // GetProfileBinary by new[] and is released here in either case.
    bool ok = app.GetProfileBinary(section, entry, &data, &size) && size == bytes;
    if (ok)
        memcpy(out, data, bytes);
    delete[] data;
    return ok;
}

// A folder's display name as a menu item, with its access letter when it has one; empty when
// the folder has no name. The item id list is freed.
CString FolderMenuText(LPITEMIDLIST pidl, wchar_t letter)
{
    CString text;
    SHFILEINFOW info{};
    if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME) &&
        info.szDisplayName[0]) {
        text = info.szDisplayName;
        // With the letter D the name is followed by "(&D)"; a letter of zero adds nothing.
        if (letter) {
            text += L"(&";
            text += CString(letter);
            text += L")";
        }
    }
    CoTaskMemFree(pidl);
    return text;
}

HWND MainWindowOf(CWinApp& app)
{
    return app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : nullptr;
}

}  // namespace

LPCWSTR CKeltoApp::GetHomeFolder()
{
    // Tries the remembered value, the profile, the HOME variable and last the program's folder. A
    // fallback is remembered but not written to the profile.
    if (m_homeFolder.IsEmpty()) {
        m_homeFolder = GetProfileString(kServicesParameter, L"HomeFolder", L"");
        if (m_homeFolder.IsEmpty()) {
            wchar_t home[512] = {};
            DWORD length = GetEnvironmentVariableW(L"HOME", home, 512);
            // For a value that does not fit, the call returns the size it needs, so 512 or more
            // means that home holds no usable text.
            if (length && length < 512)
                m_homeFolder = home;
            else
                m_homeFolder = GetProgramFolder();
        }
    }
    return m_homeFolder;
}

void CKeltoApp::SetHomeFolder(LPCWSTR path)
{
    wchar_t normal[512] = {};
    // Text that cannot be normalised is stored as given. If the result is empty, the next
    // GetHomeFolder goes through its fallbacks again.
    if (NormalizeUserPath(path ? path : L"", normal, 512) && normal[0])
        m_homeFolder = normal;
    else
        m_homeFolder = path ? path : L"";
    WriteProfileString(kServicesParameter, L"HomeFolder", m_homeFolder);
}

void CKeltoApp::GetTreeWindowFont(LOGFONTW* font)
{
    // A stored font wins, then the system's message font from Vista on, then the stock GUI font,
    // so the caller gets a font without testing a result.
    if (ReadFontValue(*this, L"KeltoTree", L"DisplayFontW", font, kWideFontBytes))
        return;
    if (IsWindowsVistaOrLater()) {
        // The record size before Windows 6.0, accepted everywhere.
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = 500;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
            *font = metrics.lfMessageFont;
            return;
        }
    }
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof *font, font);
}

// Returns TRUE only when the section has its font switched on and a stored font of either form; on
// FALSE the caller's structure is left alone.
BOOL CKeltoApp::GetSectionFont(LPCWSTR section, LOGFONTW* font)
{
    if (!GetProfileInt(section, L"FontEnable", 0))
        return FALSE;
    if (ReadFontValue(*this, section, L"DisplayFontW", font, kWideFontBytes))
        return TRUE;
    LOGFONTA old{};
    if (!ReadFontValue(*this, section, L"DisplayFont", &old, kAnsiFontBytes))
        return FALSE;
    LOGFONTW wide{};
    // The fields before the face name have the same layout in both structures, so they are copied
    // as one block; only the name needs converting.
    memcpy(&wide, &old, offsetof(LOGFONTA, lfFaceName));
    char face[LF_FACESIZE + 1] = {};
    memcpy(face, old.lfFaceName, LF_FACESIZE);  // a face name without its zero stays bounded
    MultiByteToWideChar(CP_THREAD_ACP, 0, face, -1, wide.lfFaceName, LF_FACESIZE);
    // A name of 32 characters needs 33 with its zero and does not fit, and the conversion then
    // gives no terminator of its own.
    wide.lfFaceName[LF_FACESIZE - 1] = 0;
    // Once the wide form is stored, later calls return at the first read and skip this conversion.
    WriteProfileBinary(section, L"DisplayFontW", reinterpret_cast<LPBYTE>(&wide), kWideFontBytes);
    *font = wide;
    return TRUE;
}

void CKeltoApp::ShutdownWindows(UINT flags)
{
    // Has to come before the session is ended: Windows refuses a shutdown or restart to a process
    // that has not enabled this privilege.
    EnableShutdownPrivilege();
    EndWindowsSession(flags);
    // Posted rather than sent, so this function returns before the main window handles the close.
    if (HWND main = MainWindowOf(*this))
        ::PostMessageW(main, WM_CLOSE, 0, 0);
}

HIMAGELIST CKeltoApp::GetSystemImageList(BOOL large, int* indexes)
{
    int which = large ? 0 : 1;
    // Each size has its own row of icon indexes. A negative entry counts as not found yet, which
    // the fallbacks below rely on.
    int* record = m_iconIndexes[which];
    // The row is filled only while the list is missing; a failed attempt leaves the list null, so
    // the next call tries again.
    if (!m_systemImageLists[which]) {
        // The temp folder serves as a sample of an ordinary folder, for its closed and its open
        // icon.
        wchar_t temp[MAX_PATH] = {};
        DWORD length = GetTempPathW(MAX_PATH, temp);
        if (length && length < MAX_PATH) {
            UINT sizeFlags = large ? SHGFI_LARGEICON : (SHGFI_SMALLICON | SHGFI_SHELLICONSIZE);
            SHFILEINFOW info{};
            auto list = reinterpret_cast<HIMAGELIST>(
                SHGetFileInfoW(temp, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_ICON | sizeFlags));
            if (list) {
                m_systemImageLists[which] = list;
                // Keeps the low 24 bits, the image list index, because the shell can put an
                // overlay number in the upper eight: 0x01000003 gives 3.
                record[kIconClosedFolder] = info.iIcon & 0xFFFFFF;
                // SHGFI_ICON also creates an icon that the caller has to destroy. The image list
                // belongs to the system and must not be destroyed.
                if (info.hIcon)
                    DestroyIcon(info.hIcon);
                ImageList_SetBkColor(list, CLR_NONE);
                SHFILEINFOW open{};
                if (SHGetFileInfoW(temp, 0, &open, sizeof open,
                                   SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_OPENICON | sizeFlags)) {
                    record[kIconOpenFolder] = open.iIcon & 0xFFFFFF;
                    if (open.hIcon)
                        DestroyIcon(open.hIcon);
                }
                if (IsWindowsVistaOrLater()) {
                    UINT stockFlags = SHGSI_SYSICONINDEX | SHGSI_ICON | SHGSI_SHELLICONSIZE | (large ? 0 : SHGSI_SMALLICON);
                    SHSTOCKICONINFO stock{sizeof stock};
                    if (GetStockIconInfo(SIID_DOCNOASSOC, stockFlags, &stock) == S_OK) {
                        record[kIconUnknownFile] = stock.iSysImageIndex;
                        if (stock.hIcon)
                            DestroyIcon(stock.hIcon);
                    }
                    SHSTOCKICONINFO application{sizeof application};
                    if (GetStockIconInfo(SIID_APPLICATION, stockFlags, &application) == S_OK) {
                        record[kIconProgram] = application.iSysImageIndex;
                        if (application.hIcon)
                            DestroyIcon(application.hIcon);
                    }
                }
                CString folder = temp;
                // Without a stock icon, an empty file of a made-up type is created in the temp
                // folder and the shell is asked for its icon.
                if (record[kIconUnknownFile] < 0) {
                    for (int number = 0; number < 100; ++number) {
                        CString name;
                        // Number 7 gives "~KZQ)07("; names already taken are passed over, up to
                        // 99.
                        name.Format(L"~KZQ)%02d(", number);
                        CString probe = folder + name;
                        if (GetFileAttributesW(probe) != INVALID_FILE_ATTRIBUTES)
                            continue;
                        // CREATE_NEW fails if the name has appeared since the test, so a file of
                        // someone else's is not opened and later deleted.
                        HANDLE file = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                        if (file == INVALID_HANDLE_VALUE)
                            break;
                        // Opened without sharing, the file could not be deleted below while this
                        // handle is open.
                        CloseHandle(file);
                        int icon = -1, overlay = 0;
                        if (GetShellIconIndexes(MainWindowOf(*this), folder, name, &icon, &overlay))
                            record[kIconUnknownFile] = icon;
                        DeleteFileW(probe);
                        break;
                    }
                }
                if (record[kIconProgram] < 0) {
                    int icon = -1, overlay = 0;
                    if (GetShellIconIndexes(MainWindowOf(*this), L"C:\\", L"NTDETECT.COM", &icon, &overlay))
                        record[kIconProgram] = icon;
                }
            }
        }
    }
    // Copies the whole row even when no list was obtained, so the caller's array must have room
    // for all its entries.
    if (indexes)
        memcpy(indexes, record, sizeof m_iconIndexes[0]);
    return m_systemImageLists[which];
}

LPCWSTR CKeltoApp::GetSpecialFolderMenuText(int folder, wchar_t letter)
{
    // The key is the folder alone, so the letter of the first call stays in the text. An empty
    // text is remembered too, and a failed lookup is not repeated.
    auto found = m_specialFolderTexts.find(folder);
    if (found != m_specialFolderTexts.end())
        return found->second;
    CString text;
    LPITEMIDLIST pidl = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(MainWindowOf(*this), folder, &pidl)) && pidl)
        text = FolderMenuText(pidl, letter);
    return m_specialFolderTexts[folder] = text;
}

LPCWSTR CKeltoApp::GetKnownFolderMenuText(REFGUID folder, wchar_t letter)
{
    // The position in m_knownFolderIds is the key into the text map, so ids are only added at the
    // end; reordering them would mix up the texts.
    size_t index = 0;
    while (index < m_knownFolderIds.size() && !IsEqualGUID(m_knownFolderIds[index], folder))
        ++index;
    if (index == m_knownFolderIds.size())
        m_knownFolderIds.push_back(folder);
    auto found = m_knownFolderTexts.find(index);
    if (found != m_knownFolderTexts.end())
        return found->second;
    CString text;
    using GetKnownFolderIDList = HRESULT(WINAPI*)(REFGUID, DWORD, HANDLE, LPITEMIDLIST*);
    // Looked up at run time because shell32 has this function only from Vista on; a direct import
    // would keep the program from loading on older systems. The static keeps the result for later
    // calls.
    static GetKnownFolderIDList getIdList = [] {
        HMODULE shell = GetModuleHandleW(L"shell32.dll");
        return shell ? reinterpret_cast<GetKnownFolderIDList>(GetProcAddress(shell, "SHGetKnownFolderIDList")) : nullptr;
    }();
    LPITEMIDLIST pidl = nullptr;
    if (IsWindowsVistaOrLater() && getIdList && SUCCEEDED(getIdList(folder, 0, nullptr, &pidl)) && pidl)
        text = FolderMenuText(pidl, letter);
    return m_knownFolderTexts[index] = text;
}

void CKeltoApp::OpenWebPage(LPCWSTR url)
{
    ShellExecuteW(MainWindowOf(*this), L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

void CKeltoApp::OnOnlineHelp()
{
    OpenWebPage(kHelpPage);
}

void CKeltoApp::OnOnlineSupport()
{
    OpenWebPage(kSupportPage);
}

void CKeltoApp::OnDownload()
{
    OpenWebPage(kHomePage);
}

void CKeltoApp::UpgradeSectionFonts()
{
    // The panes read the wide form: an old profile's ANSI font becomes one before they start.
    for (LPCWSTR section : {L"ListView", L"InfoView"}) {
        // The font itself is thrown away; the call is made because GetSectionFont stores the wide
        // form when it finds only the ANSI one.
        LOGFONTW font{};
        GetSectionFont(section, &font);
    }
}

void CKeltoApp::OnHelpContents()
{
    // The help file is the program's own path with ".CHM"; without it, or when the help
    // system cannot open it, the user is told so rather than the help system showing nothing.
    LPCWSTR path = m_pszHelpFilePath ? m_pszHelpFilePath : L"";
    // Says that the file was not found, unless the file is there and opening it fails, when the
    // text is replaced below.
    LPCWSTR problem = L"が見つかりません。";
    if (*path && FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) {
        if (HtmlHelp(0, 0x0000))  // the table of contents
            return;
        problem = L"を開けませんでした。";
    }
    CString text;
    text.Format(L"ヘルプ ファイル\n'%s'\n%s", path, problem);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CKeltoApp::OnUpdateNewWindow(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
    SetMenuKeyText(cmdUI, m_keyAssign);
}

void CKeltoApp::OnNewWindow()
{
    wchar_t self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, and starting a shortened path could run
    // something else.
    if (!length || length >= MAX_PATH)
        return;
    ShellExecuteW(MainWindowOf(*this), L"open", self, L"/C", nullptr, SW_SHOW);
}

// One common-archiver library loaded for one archive type and one operation: the caller
// makes it on its stack, loads a type, runs a command or browses an archive, and unloads.
// The libraries are looked for only in the program's folder and then the system folder,
// never in the folder being browsed.
#pragma once
#include "Framework.h"

#include "ExactAnsi.h"

#include <functional>

// Archive types; every per-type table is indexed by them.
enum ArchiverType : int {
    kArchiverLha = 0,
    kArchiverUnZip = 1,
    kArchiverQelZip = 2,
    kArchiverCab = 3,
    kArchiverTar = 4,
    kArchiverArj = 5,
    kArchiverRar = 6,
    kArchiverGca = 7,
    kArchiverBgaGzip = 8,
    kArchiverBgaBzip2 = 9,
    kArchiverYz1 = 10,
    kArchiverSevenZip = 11,
    kArchiverTypeCount = 12,
};

// The records a library fills for the current entry: the same layout as the system's LHA
// library fills.
#include "../../lha/library/LhaEntryInfo.h"

// One row of the type table.
struct ArchiverTypeInfo {
    LPCWSTR libraryName;
    LPCSTR prefix;
    LPCWSTR defaultExtension;
    bool focusBack;
    int checkMode;
};
// The row of a type 0 to 11, or null.
const ArchiverTypeInfo* GetArchiverTypeInfo(int type);

// The result rule: 0 succeeds; with warnings accepted so does any code not above 0x8011
// read as a signed number.
inline BOOL IsArchiverSuccess(int code, BOOL acceptWarnings)
{
    return code == 0 || (acceptWarnings && code <= 0x8011);
}

// The messages of the archive commands go through this sink (a message box by default);
// tests answer them. Returns the previous sink.
using ArchiveMessageSink = std::function<int(HWND owner, LPCWSTR text, UINT type)>;
ArchiveMessageSink SetArchiveMessageSink(ArchiveMessageSink sink);
int ShowArchiveMessage(HWND owner, LPCWSTR text, UINT type);

// Where the libraries are looked for: the program's folder, then the system folder. Tests
// name another folder in place of the program's (empty restores it).
void SetArchiverLibraryFolder(LPCWSTR folder);
// The full path of a library found there; FALSE when it is in neither folder.
BOOL FindArchiverLibrary(LPCWSTR name, CString& path);
// Loads a library found by FindArchiverLibrary, its own dependencies from its folder and
// the system folder; null when missing.
HMODULE LoadArchiverLibrary(LPCWSTR name, CString* path = nullptr);

// The library's answer to the last command run on this thread (0 before any), for the
// messages that report a failure.
int GetLastArchiverCommandCode();
void ClearLastArchiverCommandCode();

class CArchiverDll {
public:
    CArchiverDll() = default;
    ~CArchiverDll();
    CArchiverDll(const CArchiverDll&) = delete;
    CArchiverDll& operator=(const CArchiverDll&) = delete;

    BOOL Load(int type);
    // Runs one command line. The elevated road (User Account Control in force) runs it in
    // the elevated helper. A line that must go in ANSI and has no exact ANSI form is
    // refused with a message, never run.
    BOOL Command(HWND owner, LPCWSTR commandLine, BOOL useSecondExport, BOOL acceptWarnings, BOOL elevate);
    void SetCursorMode();
    int CheckArchive(LPCWSTR path);
    BOOL FindFirstEntry(HWND owner, LPCWSTR archivePath);
    BOOL FindNextEntry();
    // The current entry's last-write time as seconds since 1970; 0 when none is known.
    INT64 GetEntryTime();
    // The library's attributes of the current entry; -1 when it gives none.
    int GetEntryAttributes();
    void CloseEntries();
    void Unload();

    BOOL IsLoaded() const { return m_module != nullptr; }
    BOOL HasUnicodeCommand(BOOL second = FALSE) const
    {
        return (second ? m_pfnSecondCommandW : m_pfnCommandW) != nullptr;
    }
    // Whether a command gets its line, and the list file it names, in UTF-16: the elevated
    // road under User Account Control runs the code-page export.
    BOOL TakesUnicodeLine(BOOL second, BOOL elevate) const;
    // For the second export (the "Zip" commands of type 2).
    BOOL HasCommand(BOOL second) const
    {
        return second ? (m_pfnSecondCommand || m_pfnSecondCommandW) : (m_pfnCommand || m_pfnCommandW);
    }
    LPCWSTR GetEntryName() const { return m_entryName; }
    // The current entry's uncompressed size from its record; 0 without one.
    DWORD GetEntryOriginalSize() const
    {
        return m_entryW ? m_entryW->dwOriginalSize : (m_entryA ? m_entryA->dwOriginalSize : 0);
    }
    LPCWSTR GetLibraryPath() const { return m_libraryPath; }
    LPCWSTR GetArchivePath() const { return m_archivePath; }
    // Set when the last command was refused for want of an exact ANSI form.
    BOOL WasRefused() const { return m_refused; }

private:
    using CommandA = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
    using CommandW = int(WINAPI*)(HWND, LPCWSTR, LPWSTR, DWORD);
    using CheckA = BOOL(WINAPI*)(LPCSTR, int);
    using CheckW = BOOL(WINAPI*)(LPCWSTR, int);
    using OpenA = HANDLE(WINAPI*)(HWND, LPCSTR, DWORD);
    using OpenW = HANDLE(WINAPI*)(HWND, LPCWSTR, DWORD);
    using CloseArchiveFn = int(WINAPI*)(HANDLE);
    using FindFirstA = int(WINAPI*)(HANDLE, LPCSTR, tagArchiveEntryInfo*);
    using FindFirstW = int(WINAPI*)(HANDLE, LPCWSTR, tagArchiveEntryInfoW*);
    using FindNextA = int(WINAPI*)(HANDLE, tagArchiveEntryInfo*);
    using FindNextW = int(WINAPI*)(HANDLE, tagArchiveEntryInfoW*);
    using GetWriteTimeExFn = BOOL(WINAPI*)(HANDLE, FILETIME*);
    using GetWriteTime64Fn = BOOL(WINAPI*)(HANDLE, INT64*);
    using GetWriteTimeFn = int(WINAPI*)(HANDLE);
    using GetAttributeFn = int(WINAPI*)(HANDLE);
    using SetCursorModeFn = BOOL(WINAPI*)(BOOL);

    void* Resolve(LPCSTR suffix) const;
    void TakeEntryName();
    void FocusBack(HWND owner) const;
    BOOL RunElevated(HWND owner, LPCSTR exportName, LPCWSTR commandLine, BOOL acceptWarnings);
    void Refuse(HWND owner);

    HMODULE m_module = nullptr;
    char m_prefix[12] = {};
    char m_commandName[12] = {};
    char m_secondCommandName[12] = {};
    CommandA m_pfnCommand = nullptr;
    CommandW m_pfnCommandW = nullptr;
    CommandA m_pfnSecondCommand = nullptr;
    CommandW m_pfnSecondCommandW = nullptr;
    CheckA m_pfnCheckArchive = nullptr;
    CheckW m_pfnCheckArchiveW = nullptr;
    bool m_checkResolved = false;
    OpenA m_pfnOpenArchive = nullptr;
    OpenW m_pfnOpenArchiveW = nullptr;
    bool m_browseResolved = false;
    CloseArchiveFn m_pfnCloseArchive = nullptr;
    FindFirstA m_pfnFindFirst = nullptr;
    FindFirstW m_pfnFindFirstW = nullptr;
    FindNextA m_pfnFindNext = nullptr;
    FindNextW m_pfnFindNextW = nullptr;
    GetWriteTimeExFn m_pfnGetWriteTimeEx = nullptr;
    GetWriteTime64Fn m_pfnGetWriteTime64 = nullptr;
    GetWriteTimeFn m_pfnGetWriteTime = nullptr;
    bool m_timeResolved = false;
    GetAttributeFn m_pfnGetAttribute = nullptr;
    HANDLE m_archive = nullptr;
    tagArchiveEntryInfoW* m_entryW = nullptr;
    tagArchiveEntryInfo* m_entryA = nullptr;
    bool m_focusBack = false;
    BOOL m_refused = FALSE;
    CString m_libraryPath;
    CString m_entryName;
    CString m_archivePath;
    LPCWSTR m_defaultExtension = nullptr;
    int m_checkMode = 0;
};

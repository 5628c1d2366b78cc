// QelLHA64.dll loaded by name from the deliverables' folder, its functions resolved by
// name as callers resolve them; and the small helpers the tests of its exports share.
#pragma once
#include <windows.h>

#include "LhaEntryInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lhadll {

using HARC = HANDLE;

struct Library {
    HMODULE module = nullptr;
    int(WINAPI* Unlha)(HWND, LPCSTR, LPSTR, DWORD) = nullptr;
    int(WINAPI* UnlhaW)(HWND, LPCWSTR, LPWSTR, DWORD) = nullptr;
    int(WINAPI* UnlhaExtractMem)(HWND, LPCSTR, LPBYTE, DWORD, __time64_t*, LPWORD, LPDWORD) = nullptr;
    int(WINAPI* UnlhaExtractMemW)(HWND, LPCWSTR, LPBYTE, DWORD, __time64_t*, LPWORD, LPDWORD) = nullptr;
    BOOL(WINAPI* UnlhaCheckArchive)(LPCSTR, int) = nullptr;
    BOOL(WINAPI* UnlhaCheckArchiveW)(LPCWSTR, int) = nullptr;
    int(WINAPI* UnlhaGetFileCount)(LPCSTR) = nullptr;
    int(WINAPI* UnlhaGetFileCountW)(LPCWSTR) = nullptr;
    WORD(WINAPI* UnlhaGetVersion)() = nullptr;
    BOOL(WINAPI* UnlhaGetRunning)() = nullptr;
    WORD(WINAPI* UnlhaGetCursorInterval)() = nullptr;
    BOOL(WINAPI* UnlhaSetCursorInterval)(WORD) = nullptr;
    BOOL(WINAPI* UnlhaGetCursorMode)() = nullptr;
    BOOL(WINAPI* UnlhaSetCursorMode)(BOOL) = nullptr;
    BOOL(WINAPI* UnlhaQueryFunctionList)(int) = nullptr;
    HARC(WINAPI* UnlhaOpenArchive)(HWND, LPCSTR, DWORD) = nullptr;
    HARC(WINAPI* UnlhaOpenArchiveW)(HWND, LPCWSTR, DWORD) = nullptr;
    int(WINAPI* UnlhaCloseArchive)(HARC) = nullptr;
    int(WINAPI* UnlhaFindFirst)(HARC, LPCSTR, tagArchiveEntryInfo*) = nullptr;
    int(WINAPI* UnlhaFindFirstW)(HARC, LPCWSTR, tagArchiveEntryInfoW*) = nullptr;
    int(WINAPI* UnlhaFindNext)(HARC, tagArchiveEntryInfo*) = nullptr;
    int(WINAPI* UnlhaFindNextW)(HARC, tagArchiveEntryInfoW*) = nullptr;
    int(WINAPI* UnlhaGetArcFileName)(HARC, LPSTR, int) = nullptr;
    int(WINAPI* UnlhaGetArcFileNameW)(HARC, LPWSTR, int) = nullptr;
    DWORD(WINAPI* UnlhaGetArcFileSize)(HARC) = nullptr;
    BOOL(WINAPI* UnlhaGetArcFileSizeEx)(HARC, ULONGLONG*) = nullptr;
    DWORD(WINAPI* UnlhaGetArcOriginalSize)(HARC) = nullptr;
    DWORD(WINAPI* UnlhaGetArcCompressedSize)(HARC) = nullptr;
    WORD(WINAPI* UnlhaGetArcRatio)(HARC) = nullptr;
    int(WINAPI* UnlhaGetFileName)(HARC, LPSTR, int) = nullptr;
    int(WINAPI* UnlhaGetFileNameW)(HARC, LPWSTR, int) = nullptr;
    DWORD(WINAPI* UnlhaGetOriginalSize)(HARC) = nullptr;
    BOOL(WINAPI* UnlhaGetOriginalSizeEx)(HARC, ULONGLONG*) = nullptr;
    DWORD(WINAPI* UnlhaGetCompressedSize)(HARC) = nullptr;
    WORD(WINAPI* UnlhaGetRatio)(HARC) = nullptr;
    WORD(WINAPI* UnlhaGetDate)(HARC) = nullptr;
    WORD(WINAPI* UnlhaGetTime)(HARC) = nullptr;
    DWORD(WINAPI* UnlhaGetWriteTime)(HARC) = nullptr;
    BOOL(WINAPI* UnlhaGetWriteTimeEx)(HARC, FILETIME*) = nullptr;
    BOOL(WINAPI* UnlhaGetWriteTime64)(HARC, __time64_t*) = nullptr;
    DWORD(WINAPI* UnlhaGetCRC)(HARC) = nullptr;
    int(WINAPI* UnlhaGetAttribute)(HARC) = nullptr;
    UINT(WINAPI* UnlhaGetOSType)(HARC) = nullptr;
    int(WINAPI* UnlhaGetMethod)(HARC, LPSTR, int) = nullptr;
};

// The library, loaded once for the test program.
const Library& Dll();
// Every export name of the interface.
const std::vector<const char*>& ExportNames();

// A fresh folder under the system's temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    // The path of a name inside the folder.
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

// The fixture archives beside the tests (made by an independent archiver).
std::wstring FixturePath(const wchar_t* name);
// Where archives made by the library are put for the independent tester.
std::wstring PeerFolder();
// Hands an archive made by the library to the independent tester, with its entry count.
void RecordForPeer(const std::wstring& archive, const std::wstring& name, int entries);

std::vector<uint8_t> ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::wstring& path, const std::string& text);
bool Exists(const std::wstring& path);
// Sets a file's last-write time to seconds since 1970.
void SetWriteTime(const std::wstring& path, __time64_t time);
__time64_t GetWriteTime(const std::wstring& path);
std::vector<uint8_t> PatternBytes(std::size_t size, uint32_t seed);

// A UTF-16 command through UnlhaW; the output buffer's text in *output.
int RunW(const std::wstring& line, std::wstring* output = nullptr, HWND owner = nullptr);
// An 8-bit command through Unlha.
int RunA(const std::string& line, std::string* output = nullptr);

// The names of an archive's entries in order, read through the browsing functions.
std::vector<std::wstring> EntryNames(const std::wstring& archive);

std::string Narrow(const std::wstring& text);
// A text's bytes, as the fixtures are written.
std::vector<uint8_t> Bytes(const std::string& text);
// A path in double quotes, as a command line names it.
std::wstring Q(const std::wstring& path);

}  // namespace lhadll

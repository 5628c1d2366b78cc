// One command of the LHA library, or one archive open for browsing: the archive and base
// folder, the file specs, every switch, the caller's output buffer and log, the progress
// dialog and the current entry. A command object lives for one call; a browsing object
// from the open to the close.
#pragma once
#include "Framework.h"
#include "LhaEntryInfo.h"
#include "LhaFileStream.h"
#include "LhaHeaderReader.h"
#include "LhaHeaderWriter.h"
#include "LhaResult.h"
#include "LhaWin32CodePages.h"

#include <cstdio>
#include <string>
#include <vector>

class CDlgExtMsg;
struct tagDecodeParams;
struct tagNewEntry;

// Result codes of the library beyond those of the codec.
namespace LhaCode {
inline constexpr int kSkipped = 0x8007;
inline constexpr int kMkdirFailed = 0x8012;
inline constexpr int kArchiveOpen = 0x8018;
inline constexpr int kOutOfMemory = 0x801E;
inline constexpr int kNoArchive = 0x8029;
inline constexpr int kReplaceFailed = 0x802C;
inline constexpr int kAttributes = 0x8034;
inline constexpr int kSpecialAttributes = 0x8035;
}  // namespace LhaCode

// The name column of the listing: text cut to width bytes without splitting a double-byte
// character; "+ " before it when the entry lies in a folder.
std::string FormatListName(const std::string& text, std::size_t width, bool folder, bool pathFlag);

// The move that puts a rewritten archive in place; tests replace it to make it fail.
extern BOOL(WINAPI* g_pfnLhaMoveFile)(LPCWSTR from, LPCWSTR to, DWORD flags);

class CLhaArchive {
public:
    CLhaArchive();
    ~CLhaArchive();
    CLhaArchive(const CLhaArchive&) = delete;
    CLhaArchive& operator=(const CLhaArchive&) = delete;

    // Behind the exported functions.
    int RunCommandA(HWND owner, const char* line, char* output, DWORD size);
    int RunCommandW(HWND owner, const wchar_t* line, wchar_t* output, DWORD size);
    int ExtractToMemory(HWND owner, const wchar_t* line, void* block, DWORD size, __time64_t* time, WORD* attributes,
                        DWORD* written);
    BOOL CheckArchive(const wchar_t* path, int mode);
    int GetFileCount(const wchar_t* path);
    int OpenForBrowsing(HWND owner, const wchar_t* path);
    void CloseForBrowsing();
    int FindFirstA(const char* spec, tagArchiveEntryInfo* info);
    int FindFirstW(const wchar_t* spec, tagArchiveEntryInfoW* info);
    int FindNext(void* info);
    int GetOsType() const;
    // The DOS date and time of the current entry, derived from its time when its header has none.
    uint32_t EntryDosDateTime();

    // The command line (the parser's half of the object).
    void Reset();
    BOOL ParseCommandLine(const std::wstring& line);
    int ParseCommandLetter(const std::wstring& token);
    // A quoted token is always a name.
    BOOL ParseToken(const std::wstring& token, bool quoted = false);

    // Messages, the log and the result codes.
    void OutputA(const char* text);
    void OutputW(const wchar_t* text);
    // Formatted text in 1024 units at most, only into a caller buffer (never the log alone).
    void PrintfA(const char* format, ...);
    void PrintfW(const wchar_t* format, ...);
    // A line that the commands write in the caller's own form: it reaches the log also
    // without a caller buffer.
    void WriteW(const wchar_t* format, ...);
    // An 8-bit line (the listing) in the caller's own form.
    void WriteA(const char* text);
    void PrintCommandBanner();
    int FileExceptionToCode(CFileException* e);
    int MemoryExceptionToCode(CMemoryException* e);
    int ReportSystemError(DWORD code, const wchar_t* text, UINT flags);
    // The system's text of an error code, without its line end; empty when it has none.
    static CString SystemMessage(DWORD code);
    // The library's message box, owned by the caller's window; IDOK without a box under -gm.
    int ShowMessage(const wchar_t* text, UINT flags);
    bool OpenLog();
    void CloseLog();

    // The archive file.
    int OpenArchive();
    void CloseArchiveFile();
    bool ReadHeader(uint32_t& status);
    std::wstring GetEntryDisplayName() const;
    std::wstring GetEntryPathBackslash() const;
    int CheckCountCmd(int mode, int* count);
    int TestEntryData();

    // Extract, test and print.
    int ExtractCmd();
    // Results of an entry whose data is damaged, and of a header walk that met damage.
    static bool IsDamagedData(int code);
    static bool IsHeaderStatus(int code);
    // One message naming the entries an extraction left out, each with its reason.
    void ReportLeftOut(const std::vector<std::wstring>& lines, bool cutShort);
    int ExtractMemCmd(void* block, uint64_t size, __time64_t* time, WORD* attributes, uint64_t* written);
    int DecodeEntryToMemory(void* block, uint64_t size, uint64_t* written);
    bool SelectEntry(const std::wstring& name);
    bool MatchEntry(const std::wstring& name, const std::wstring& spec) const;
    bool MatchSpec(const std::wstring& name, const std::wstring& spec) const;
    // The output path of an entry, always inside the base folder unless -jf2 asks for
    // absolute names; empty when the entry is not to be written.
    std::wstring MakeOutputPath(const std::wstring& name) const;
    bool CheckOverwrite(const std::wstring& path);
    int AskOverwrite(const std::wstring& path);
    int ExtractEntry(const std::wstring& path);
    int CreateDirectories(const std::wstring& path);
    int OpenOutputFile(const std::wstring& path);
    void RestoreFileInfo();

    // Add, update, freshen and move.
    int AddCmd();
    uint64_t CollectFiles(const std::wstring& spec, int depth = 0);
    void AddToFileList(std::wstring path);
    void ApplyTimeFilters();
    void ApplyExclusions();
    int MarkReplacements(uint64_t& total);
    bool IsNewerThanEntry(const WIN32_FILE_ATTRIBUTE_DATA& data) const;
    int ReplaceOrCopyEntry(const std::wstring& path);
    int AddNewFile(const std::wstring& path);
    // The name a file is stored under: no root, no parent references, no folder under -x0.
    std::wstring StoredName(const std::wstring& path) const;
    void FillNewEntry(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& data, tagNewEntry& entry) const;
    int DeleteSources();

    // Delete, rename and list.
    int RewriteCmd(int dialogMode, bool (CLhaArchive::*step)(const std::wstring& name));
    int DeleteCmd();
    bool DeleteEntry(const std::wstring& name);
    bool ConfirmDelete(const std::wstring& name);
    int RenameCmd();
    bool RenameEntry(const std::wstring& name);
    bool AskNewName(const std::wstring& name);
    int ListCmd();

    // The archive rewrite.
    std::wstring MakeTempFileName() const;
    // The new archive under a fresh temporary name; false when it cannot be made.
    bool CreateTempArchive();
    // The end mark after the new archive's last entry; the file is closed.
    void CloseTempArchive();
    int ReplaceArchiveFile(const std::wstring& temp, const std::wstring& archive);
    void CopyBytes(CFile& source, CFile& destination, uint64_t size);
    void CopyCurrentEntry(const std::wstring& name, const wchar_t* action);
    void StoreFile(CFile& input, tagNewEntry& entry);
    // Runs a command body and turns every exception into its result code.
    template <class Body>
    int Guarded(Body body);

    // Progress dialog, when shown.
    void CreateProgressDialog(int mode);
    void DestroyProgressDialog();
    LhaProgress* Progress() const;
    void ThrowIfCancelled() const;

    // Names and lists.
    std::wstring m_strArcName;
    std::wstring m_strBaseDir;
    std::wstring m_strTempName;
    std::string m_strFindSpecA;
    std::wstring m_strFindSpecW;
    std::wstring m_strLogName;

    // Output.
    char* m_pOutA = nullptr;
    char* m_pOutPosA = nullptr;
    wchar_t* m_pOutW = nullptr;
    wchar_t* m_pOutPosW = nullptr;
    uint64_t m_nOutSize = 0;
    uint64_t m_nOutLen = 0;

    // Files.
    CFile m_fileArc;
    CLhaFileStream m_arcStream;
    uint64_t m_nArcSize = 0;
    bool m_bArcOpen = false;
    CFile m_fileOut;
    CFile m_fileTemp;
    FILE* m_pLog = nullptr;
    int m_nCharMode = 0;
    std::vector<std::wstring> m_aFileSpecs;
    std::vector<std::wstring> m_aExcludeSpecs;  // quoted masks after a lone -x of an add command
    std::vector<std::wstring> m_listAddFiles;
    std::vector<std::wstring> m_listAdded;
    std::wstring m_strOutPath;
    std::string m_zoneMark;  // the archive's mark of the web, given to every extracted file
    std::wstring m_strLineFmt;
    int m_nWorkDirMode = 1;
    std::wstring m_strWorkDir;
    CDlgExtMsg* m_pDlg = nullptr;
    HWND m_hOwner = nullptr;

    // Command and switches.
    int m_nCommand = 0;
    int m_nArgCount = 0;
    int m_nMethod = 5;
    int m_nDone = 0;
    int m_nRecurse = 0;
    int m_nTimeMode = 1;
    int m_nAbsPathMode = 1;
    int m_nMatchMode = 0;
    int m_nNameCase = 4;
    int m_nAttrMode = 0;
    int m_nReadOnlyMode = 0;
    bool m_bCreate = false;
    bool m_bUpdate = false;
    bool m_bFreshen = false;
    bool m_bMove = false;
    bool m_bVerbose = false;
    bool m_bTest = false;
    bool m_bWithDirs = false;
    bool m_bNoTimeCheck = false;
    bool m_bArcTime = false;
    bool m_bNoPath = true;
    bool m_bNoShortName = true;
    bool m_bNoMsgBox = false;
    bool m_bAllFiles = false;
    bool m_bExtractMem = false;
    bool m_bPrint = false;
    bool m_bShowDialog = true;
    bool m_bConfirmMkdir = false;
    bool m_bSkipAllMkdir = false;
    bool m_bConfirmDelete = false;
    bool m_bOverwriteAll = false;
    bool m_bSkipAll = false;
    bool m_bYesAll = false;
    char m_cOsId = 'M';
    __time64_t m_tAfter = 0;
    __time64_t m_tBefore = 0;
    __time64_t m_tNewest = 0;
    int m_nHeaderLevel = 2;
    wchar_t m_cSwitchChar = L'-';

    // Current entry and browsing.
    CLhaWin32CodePages m_codePages;
    CLhaHeaderReader m_header;
    CLhaHeaderWriter m_writer;
    std::wstring m_strEntryNameW;
    std::string m_strEntryNameA;
    uint64_t m_nTotalOriginal = 0;
    uint64_t m_nTotalPacked = 0;
    bool m_bArcExists = false;
    int64_t m_nExtracted = 0;
    bool m_bEndOfArchive = true;
    // The last output path was refused: the entry's name would leave the base folder
    // or names a device or a stream.
    mutable bool m_bUnsafeName = false;

private:
    int Execute(const std::wstring& line);
    bool EnterBaseDirectory(int& result);
    void LogA(const char* text);
    void LogW(const wchar_t* text);
    void ParseSwitches(const std::wstring& token);
    bool ParseDate(const std::wstring& token, std::size_t& pos, bool before);
    void FillEntryInfoA(tagArchiveEntryInfo* info);
    void FillEntryInfoW(tagArchiveEntryInfoW* info);
    // The find-first walk of both forms from the archive's first header.
    int FindFromFirst(void* info);
    int FindLoop(void* info);
    // The decoder's parameters for the current entry; false for a method it does not know.
    bool EntryDecodeParams(tagDecodeParams& params) const;
    int DecodeCurrentEntry(LhaByteSink* output);
    int FinishRewrite(int result, int changed);
    bool SameStoredName(const std::wstring& path, const std::wstring& entryName) const;
    int StoreOrCopy(const std::wstring& path, bool replacing);
    void SetArchiveTime();

    bool m_bFindWide = false;
};

template <class Body>
int CLhaArchive::Guarded(Body body)
{
    try {
        return body();
    } catch (CFileException* e) {
        return FileExceptionToCode(e);
    } catch (CMemoryException* e) {
        e->Delete();
        return LhaCode::kOutOfMemory;
    } catch (CException* e) {
        e->Delete();
        return static_cast<int>(LhaResult::kFileError);
    } catch (const LhaError& e) {
        return static_cast<int>(e.Code());
    } catch (const std::bad_alloc&) {
        return LhaCode::kOutOfMemory;
    }
}

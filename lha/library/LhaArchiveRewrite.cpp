// The archive rewrite: a new archive is written into a temporary file, entry by entry,
// and takes the old archive's place only when everything went well. The old archive is
// only read, and it is never missing: the last step is one rename on its own volume.
#include "LhaArchive.h"

#include "DlgExtMsg.h"
#include "LhaEntryWriter.h"
#include "LhaText.h"
#include "LhaTime.h"

#include <algorithm>

// Both renames in ReplaceArchiveFile go through this pointer. Whatever is put here must set the
// last error as MoveFileExW does, because ERROR_NOT_SAME_DEVICE is what selects the copy route.
BOOL(WINAPI* g_pfnLhaMoveFile)(LPCWSTR from, LPCWSTR to, DWORD flags) = MoveFileExW;

namespace {

// Upper limit of the buffer in CopyBytes, and so also the distance between two progress steps.
constexpr uint64_t kCopyBlock = 327680;
constexpr DWORD kSpecialAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool IsDirectory(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass for a directory without the first
    // test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t slash = FindLastSlash(path);
    // The slash stays on, so that "C:\a.lzh" gives the root "C:\" and not "C:", the current folder
    // of that drive.
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

std::wstring TempFileIn(const std::wstring& folder)
{
    wchar_t name[MAX_PATH];
    // With 0 as its number GetTempFileNameW also creates the file, empty, which reserves the name;
    // the caller has to move or delete it.
    if (!GetTempFileNameW(folder.c_str(), L"FLH", 0, name))
        return {};
    return name;
}

bool FileSize(const std::wstring& path, uint64_t& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    // The high half is widened before the shift, or sizes from 4 GB up would lose it.
    size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

}  // namespace

// Tries the folders in order: m_strWorkDir in mode 2, then the system's temporary folder in every
// mode but 0, last the archive's own folder. The last one keeps the final rename on one volume.
std::wstring CLhaArchive::MakeTempFileName() const
{
    std::wstring folder;
    if (m_nWorkDirMode == 2 && !m_strWorkDir.empty() && IsDirectory(m_strWorkDir))
        folder = m_strWorkDir;
    if (folder.empty() && m_nWorkDirMode != 0) {
        wchar_t temp[MAX_PATH + 1];
        const DWORD n = GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
        // For a buffer that is too small GetTempPathW returns the length it needs, which the upper
        // bound rejects.
        if (n > 0 && n < 260 && IsDirectory(temp))
            folder = temp;
    }
    if (folder.empty())
        folder = FolderOf(m_strArcName);
    return TempFileIn(folder);
}

// The file exists already, made by MakeTempFileName, and is opened over. If opening fails,
// m_strTempName stays set so that FinishRewrite can delete the file.
bool CLhaArchive::CreateTempArchive()
{
    m_strTempName = MakeTempFileName();
    CFileException error;
    return !m_strTempName.empty() &&
           m_fileTemp.Open(m_strTempName.c_str(),
                           CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary, &error);
}

void CLhaArchive::CloseTempArchive()
{
    // A zero byte where the next header would begin ends the archive, so this must follow the last
    // entry.
    const uint8_t endMark = 0;
    m_fileTemp.Write(&endMark, 1);
    m_fileTemp.Close();
}

// Returns 0 or kReplaceFailed, after telling the user. Both files must be closed by now. On
// success temp is gone, moved or deleted.
int CLhaArchive::ReplaceArchiveFile(const std::wstring& temp, const std::wstring& archive)
{
    // A read-only archive would refuse to be replaced, so these attributes come off first and are
    // put back on failure.
    const DWORD attributes = GetFileAttributesW(archive.c_str());
    const bool cleared = attributes != INVALID_FILE_ATTRIBUTES && (attributes & kSpecialAttributes);
    if (cleared)
        SetFileAttributesW(archive.c_str(), attributes & ~kSpecialAttributes);
    if (m_pDlg)
        m_pDlg->BeginMove(temp);
    uint64_t expected = 0;
    DWORD error = 0;
    // Measured before the move, since temp no longer exists after it; the size is compared with
    // the result further down.
    bool ok = FileSize(temp, expected);
    if (!ok)
        error = GetLastError();
    // MOVEFILE_COPY_ALLOWED is left out on purpose of this order: across volumes the call then
    // fails with ERROR_NOT_SAME_DEVICE instead of copying straight onto the archive.
    if (ok && !g_pfnLhaMoveFile(temp.c_str(), archive.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
        if (error == ERROR_NOT_SAME_DEVICE) {
            // Copied beside the archive first, so that the old archive stays whole until
            // the new one takes its place with a rename.
            const std::wstring beside = TempFileIn(FolderOf(archive));
            const bool copied = !beside.empty() && (m_pDlg ? m_pDlg->CopyWithProgress(temp, beside)
                                                            : CopyFileW(temp.c_str(), beside.c_str(), FALSE) != FALSE);
            if (copied) {
                if (g_pfnLhaMoveFile(beside.c_str(), archive.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                    ok = true;
                    DeleteFileW(temp.c_str());
                }
            }
            if (!ok) {
                // Read before DeleteFileW, which can change the last error.
                error = GetLastError();
                if (!beside.empty())
                    DeleteFileW(beside.c_str());
            }
        }
    }
    uint64_t size = 0;
    if (ok && (!FileSize(archive, size) || size != expected)) {
        ok = false;
        // No system error stands behind a wrong size; 0 selects the plain message below.
        error = 0;
    }
    if (m_pDlg)
        m_pDlg->EndMove();
    if (ok)
        return 0;
    if (cleared)
        SetFileAttributesW(archive.c_str(), attributes);
    CString text;
    text.Format(L"書庫ファイルを置き換えられませんでした。\n\n\"%s\"", archive.c_str());
    if (error != 0) {
        ReportSystemError(error, text, MB_ICONEXCLAMATION);
    } else {
        ShowMessage(text, MB_ICONEXCLAMATION);
        WriteW(L"%s\n", text.GetString());
    }
    return LhaCode::kReplaceFailed;
}

// Copies exactly size bytes from the current position of source or throws. 700000 bytes go as
// blocks of 327680, 327680 and 44640.
void CLhaArchive::CopyBytes(CFile& source, CFile& destination, uint64_t size)
{
    if (size == 0)
        return;
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min(size, kCopyBlock)));
    uint64_t done = 0;
    while (done < size) {
        const UINT want = static_cast<UINT>(std::min<uint64_t>(buffer.size(), size - done));
        const UINT got = source.Read(buffer.data(), want);
        // The source ended before size bytes were read; without this test the loop would never
        // finish.
        if (got == 0) {
            WriteW(L"ファイルの読み込みエラー\n");
            throw LhaError(LhaResult::kReadError);
        }
        destination.Write(buffer.data(), got);
        done += got;
        if (m_pDlg) {
            ThrowIfCancelled();
            m_pDlg->SetProgress(done);
        }
    }
}

// Takes an entry over as it is, header and packed data in one run, without decoding it. With a
// null action it is copied silently and not counted in m_nDone.
void CLhaArchive::CopyCurrentEntry(const std::wstring& name, const wchar_t* action)
{
    const uint64_t size = m_header.m_nHeaderLen + m_header.m_nPackedSize;
    m_fileArc.Seek(static_cast<LONGLONG>(m_header.m_nHeaderPos), CFile::begin);
    if (m_pDlg) {
        m_pDlg->CountStep();
        m_pDlg->SetFile(name, size);
        m_pDlg->SetStatus(L"copying...");
    }
    if (action) {
        ++m_nDone;
        WriteW(m_strLineFmt.c_str(), m_nDone, name.c_str(), action);
    }
    CopyBytes(m_fileArc, m_fileTemp, size);
    if (action) {
        // 300 packed bytes of 1200 print as " 25% OK"; an empty file has no ratio and prints 0
        // instead of dividing by zero.
        const double ratio = m_header.m_nOriginalSize
                                 ? static_cast<double>(m_header.m_nPackedSize) * 100.0 /
                                       static_cast<double>(m_header.m_nOriginalSize)
                                 : 0.0;
        WriteW(L"%3.0lf%% OK\n", ratio);
    }
    // Silent copies count too, so that SetArchiveTime sees the newest of all entries copied here.
    m_tNewest = std::max<__time64_t>(m_tNewest, FileTimeToUnixTime(m_header.m_ftWrite));
}

void CLhaArchive::StoreFile(CFile& input, tagNewEntry& entry)
{
    // FileExceptionToCode prints the message and deletes the exception; the streams then throw its
    // code as an LhaError.
    const auto mapper = [this](CFileException* e) { return static_cast<uint32_t>(FileExceptionToCode(e)); };
    CLhaFileStream source(input, mapper);
    CLhaFileStream target(m_fileTemp, mapper);
    m_writer.m_cOsId = static_cast<uint8_t>(m_cOsId);
    if (const uint32_t r = StoreEntry(m_writer, source, target, entry, m_nMethod, Progress()))
        throw LhaError(r);
}

void CLhaArchive::SetArchiveTime()
{
    // 0 means that no entry time was recorded, and the archive keeps the time it has.
    if (m_tNewest == 0)
        return;
    HANDLE file = CreateFileW(m_strArcName.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const uint64_t value = UnixTimeToFileTime(m_tNewest);
    const FILETIME time{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

// The end of delete and rename: the new archive replaces the old one when the walk went
// well and changed something; the temporary file never stays behind.
int CLhaArchive::FinishRewrite(int result, int changed)
{
    // Still open only when CloseTempArchive did not finish. Abort closes the file without
    // throwing, as Close might.
    if (m_fileTemp.m_hFile != CFile::hFileNull)
        m_fileTemp.Abort();
    // The old archive has to be closed before the rename can replace it.
    CloseArchiveFile();
    if (result == 0 && changed > 0 && !m_strTempName.empty()) {
        result = ReplaceArchiveFile(m_strTempName, m_strArcName);
        if (result == 0 && m_bArcTime)
            SetArchiveTime();
    }
    // After a successful replacement the name is already gone and this call simply finds nothing.
    if (!m_strTempName.empty())
        DeleteFileW(m_strTempName.c_str());
    return result;
}

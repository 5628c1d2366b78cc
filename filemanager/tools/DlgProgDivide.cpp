/*
 * Cuts a file into parts of at most partSize bytes and, depending on the type, puts a joiner stub
 * with a header at the front of the first part or writes a joining batch file after the last.
 * SplitFile runs it all: it refuses unusable settings, takes the size from the opened source,
 * fixes the part count, and then for each part waits for room, creates the file and fills it block
 * by block. Errors and cancels set flags that end the loops, so the source is still closed and
 * Finish still runs.
 */
#include "DlgProgDivide.h"

#include "FreeSpace.h"
#include "FsWrappers.h"
#include "SplitJoinCore.h"
#include "SplitJoinResource.h"

#include <vector>

namespace {

constexpr DWORD kDivideBlock = 32768;
constexpr wchar_t kDivideProgressCaption[] = L"ファイルの分割";

// The first call only measures, and its count includes the terminating zero: "ABC" gives 4, and
// the string is cut back to 3 so that no zero byte lands in the batch text. A count of 0 (failure)
// or 1 (empty text) gives an empty string.
std::string DivideAnsi(LPCWSTR text)
{
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return std::string();
    std::string ansi(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, ansi.data(), bytes, nullptr, nullptr);
    ansi.resize(static_cast<size_t>(bytes - 1));
    return ansi;
}

// The batch file is written as bytes, so its fixed texts are converted to the system's ANSI code
// page here; characters that the code page lacks are replaced in the conversion.
splitjoin::BatchTexts DivideBatchTexts()
{
    splitjoin::BatchTexts texts;
    texts.title = DivideAnsi(L"====== Tessor/Kelto 分割ファイル結合バッチファイル ======");
    texts.nameLabel = DivideAnsi(L"ファイル名\u3000\u3000：");
    texts.sizeLabel = DivideAnsi(L"ファイルサイズ：");
    texts.createdLabel = DivideAnsi(L"作成日時      ：");
    texts.writtenLabel = DivideAnsi(L"更新日時      ：");
    texts.countLabel = DivideAnsi(L"分割数\u3000\u3000\u3000\u3000：");
    texts.missingText = DivideAnsi(L"ファイルが不足しているため、復元できません。");
    return texts;
}

// Cuts after whichever separator comes last, so "C:\a/b.txt" gives "b.txt"; a path with neither is
// returned whole.
CString DivideLeafName(LPCWSTR path)
{
    CString name = path;
    const int cut = name.ReverseFind(L'\\') > name.ReverseFind(L'/') ? name.ReverseFind(L'\\') : name.ReverseFind(L'/');
    return cut >= 0 ? name.Mid(cut + 1) : name;
}

// Both the clash test and the split build their part paths here, so the names tested are the names
// written.
CString DividePartPath(LPCWSTR folder, LPCWSTR partName, unsigned part, int divideType)
{
    return PathInFolder(folder, partName) +
           splitjoin::PartExtension(part, divideType == splitjoin::kSelfJoining).c_str();
}

// Joins the two halves into one 64-bit number: high 1 and low 5 give 4294967301.
ULONGLONG DivideTime(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

DWORD FindJoinerStub(CString* path)
{
    wchar_t module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    CString stub = module;
    const int cut = stub.ReverseFind(L'\\');
    stub = (cut >= 0 ? stub.Left(cut + 1) : CString()) + L"Joinix.bin";
    if (path)
        *path = stub;
    WIN32_FIND_DATAW found{};
    HANDLE search = FsFindFirstFile(stub, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    ::FindClose(search);
    // A folder of that name counts as missing. An empty file gives 0 as well, so SplitFile refuses
    // the self-joining type for it too.
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : found.nFileSizeLow;
}

// Works backwards from the source's name instead of trying every part: it reads a part number out
// of the source's extension, builds that one part's path and compares. The cost therefore does not
// grow with count.
BOOL DivideTargetClash(LPCWSTR sourcePath, LPCWSTR folder, LPCWSTR partName, int divideType, ULONGLONG count,
                       LPCWSTR batchName, CString& clash)
{
    const CString source = FullPathOf(sourcePath);
    if (batchName) {
        const CString batch = PathInFolder(folder, batchName);
        if (IsSamePath(batch, source)) {
            clash = batch;
            return TRUE;
        }
    }
    // Only a source named after the parts can be one of them: base name and a part's
    // extension in the same folder.
    const CString base = FullPathOf(PathInFolder(folder, partName));
    // The source must be longer than the base, because something has to be left over as the
    // extension.
    if (source.GetLength() <= base.GetLength() || source.Left(base.GetLength()).CompareNoCase(base) != 0)
        return FALSE;
    const CString extension = source.Mid(base.GetLength());
    // 0 means that the extension is not a part's. With ".F02" the second character is the F and
    // the digits start at the third, which gives 2; for the self-joining type ".exe" stands for
    // part 1.
    unsigned part = 0;
    if (divideType == splitjoin::kSelfJoining && extension.CompareNoCase(L".exe") == 0)
        part = 1;
    else if (extension.GetLength() >= 4 && (extension[1] == L'F' || extension[1] == L'f'))
        part = static_cast<unsigned>(wcstoul(static_cast<LPCWSTR>(extension) + 2, nullptr, 10));
    // wcstoul gives 0 when no digits follow, and a number above count belongs to a part that this
    // split will not write.
    if (part == 0 || part > count)
        return FALSE;
    // wcstoul stops at the first character that is no digit, so ".F02x" gives 2 as well. Only the
    // comparison with the rebuilt path settles whether the source is that part.
    const CString path = DividePartPath(folder, partName, part, divideType);
    if (!IsSamePath(path, source))
        return FALSE;
    clash = path;
    return TRUE;
}

CDlgProgDivide::CDlgProgDivide(CWnd* parent) : CSplitJoinProgress(IDD_PROG_DIVIDE, parent) {}

// Asks again after each OK until the folder has room for a whole part; FALSE means that the user
// gave up. The full partSize is required even for a shorter last part.
BOOL CDlgProgDivide::WaitForRoom(LPCWSTR folder, ULONGLONG partSize)
{
    while (GetFreeSpace(folder) < partSize) {
        if (SplitJoinMessage(this, kDivideProgressCaption, L"メディアを交換してください。",
                             MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return FALSE;
    }
    return TRUE;
}

// Puts the stub and the header together in memory and writes them in one go at the start of the
// part. written is set only on success; the caller takes it off the room left for data in the
// first part.
BOOL CDlgProgDivide::WriteStubHeader(CSplitJoinFile& part, const CString& stubPath, const std::string& ansiName,
                                     CSplitJoinFile& source, ULONGLONG fileSize, DWORD attributes, DWORD count,
                                     ULONGLONG& written)
{
    CSplitJoinFile stub;
    ULONGLONG stubSize = 0;
    if (!stub.OpenRead(stubPath) || !stub.Size(&stubSize)) {
        ReportFileError(stub.m_error, stubPath);
        return FALSE;
    }
    // The spare byte keeps the buffer from being empty when the stub has no bytes; it is cut off
    // again before the header is added.
    std::vector<unsigned char> bytes(static_cast<size_t>(stubSize) + 1);
    DWORD got = 0;
    // A short read counts as a failure too. The read itself then set no error, so ERROR_READ_FAULT
    // is reported in its place.
    if (!stub.Read(bytes.data(), static_cast<DWORD>(stubSize), &got) || got != stubSize) {
        ReportFileError(stub.m_error ? stub.m_error : ERROR_READ_FAULT, stubPath);
        return FALSE;
    }
    // The times start as zero, so a failed GetFileTime leaves zeros in the header and does not
    // stop the split.
    FILETIME created{}, accessed{}, lastWrite{};
    ::GetFileTime(source.Handle(), &created, &accessed, &lastWrite);
    splitjoin::DivideHeader header;
    header.ansiName = ansiName;
    header.fileSize = fileSize;
    header.lastWrite = DivideTime(lastWrite);
    header.creation = DivideTime(created);
    header.attributes = attributes;
    header.partCount = count;
    const std::vector<unsigned char> tail = splitjoin::BuildDivideHeader(header);
    // Without this cut the spare byte would sit between the stub and the header.
    bytes.resize(static_cast<size_t>(stubSize));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    if (!part.Write(bytes.data(), static_cast<DWORD>(bytes.size()))) {
        ReportFileError(part.m_error, part.m_path);
        return FALSE;
    }
    written = bytes.size();
    return TRUE;
}

// Rounds to the nearest percent: 2 of 3 bytes gives 66.67 + 0.5, cut to 67. The bar gets a message
// only when the number rises, not for every block. fileSize must not be 0.
void CDlgProgDivide::ShowPercent(ULONGLONG done, ULONGLONG fileSize, int& shown)
{
    const int percent = static_cast<int>(static_cast<double>(done) / static_cast<double>(fileSize) * 100.0 + 0.5);
    if (percent > shown) {
        shown = percent;
        SendDlgItemMessage(IDC_SJ_DIVIDE_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    }
}

void CDlgProgDivide::SplitFile(LPCWSTR sourcePath, LPCWSTR folder, LPCWSTR batchName, LPCWSTR partName,
                               ULONGLONG fileSize, LPCWSTR creationText, LPCWSTR lastWriteText, ULONGLONG partSize,
                               int divideType)
{
    CWaitCursor wait;
    if (m_hWnd)
        ShowWindow(SW_SHOW);
    const CString sourceName = DivideLeafName(sourcePath);
    const BOOL selfJoining = divideType == splitjoin::kSelfJoining;
    std::string ansiName;
    const BOOL ansiExact = ToExactAnsi(sourceName, ansiName);
    CString stubPath;
    const DWORD stubSize = selfJoining ? FindJoinerStub(&stubPath) : 0;
    CSplitJoinFile source;
    ULONGLONG sourceSize = 0;
    // The part size is tested for 0 first, so PartCount is not reached with a zero size. The clash
    // test gets one part more than PartCount gives, because the stub and header take room in the
    // first part and can push the data into a further one.
    CString clash;
    // The dialog refused these already; a caller that did not ask gets nothing done.
    if (partSize == 0 || partSize > splitjoin::kMaxPartBytes || (selfJoining && (stubSize == 0 || !ansiExact)) ||
        (divideType == splitjoin::kWithBatch && !ansiExact) ||
        DivideTargetClash(sourcePath, folder, partName, divideType, splitjoin::PartCount(fileSize, partSize) + 1,
                          divideType == splitjoin::kWithBatch ? batchName : nullptr, clash)) {
        Finish();
        return;
    }
    const DWORD attributes = FsGetFileAttributes(sourcePath);
    if (attributes == INVALID_FILE_ATTRIBUTES || !source.OpenRead(sourcePath) || !source.Size(&sourceSize)) {
        // The source's status cannot be read: nothing is made.
        if (attributes != INVALID_FILE_ATTRIBUTES)
            ReportFileError(source.m_error, sourcePath);
        Finish();
        return;
    }
    // The size of the opened file replaces the caller's, so the part count, the header, the loop
    // and the percentage rest on the same number.
    fileSize = sourceSize;
    const ULONGLONG count64 =
        selfJoining ? splitjoin::SelfJoiningPartCount(stubSize, ansiName.size() + 1, fileSize, partSize)
                    : splitjoin::PartCount(fileSize, partSize);
    const DWORD count = static_cast<DWORD>(count64);
    // The test uses the 64-bit count because the cast would hide an overflow: 4294967296 parts
    // would become 0.
    if (count64 == 0 || count64 > 0xFFFFFFFFull) {
        Finish();
        return;
    }
    CString text;
    text.Format(L"0 / %d", count);
    SetDlgItemText(IDC_SJ_DIVIDE_NUMBER, text);
    SendDlgItemMessage(IDC_SJ_DIVIDE_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ShowNameBefore(IDC_SJ_DIVIDE_SOURCE, IDC_SJ_DIVIDE_DOING, sourceName);

    std::vector<unsigned char> block(kDivideBlock);
    std::vector<std::string> written;
    ULONGLONG done = 0;
    int shownPercent = 0;
    BOOL failed = FALSE, stopped = FALSE;
    // The loop runs on the bytes done and not on count, which serves the display and the header.
    // An empty source makes no part.
    for (DWORD p = 1; !failed && !stopped && done < fileSize; ++p) {
        text.Format(L"%u / %u", p, count);
        SetDlgItemText(IDC_SJ_DIVIDE_NUMBER, text);
        if (!WaitForRoom(folder, partSize)) {
            stopped = TRUE;
            break;
        }
        const CString partPath = DividePartPath(folder, partName, p, divideType);
        CSplitJoinFile part;
        if (!part.Create(partPath)) {
            ReportFileError(part.m_error, partPath);
            failed = TRUE;
            break;
        }
        SetDlgItemText(IDC_SJ_DIVIDE_PART, DivideLeafName(partPath));
        ULONGLONG room = partSize;
        if (p == 1 && selfJoining) {
            ULONGLONG header = 0;
            if (!WriteStubHeader(part, stubPath, ansiName, source, fileSize, attributes, count, header)) {
                failed = TRUE;
                break;
            }
            // The first part still ends at partSize: with parts of 1000000 bytes and 60000 for
            // stub and header, 940000 are left for data.
            room -= header;
        }
        while (room > 0) {
            DWORD got = 0;
            // The last read of a part is cut to the room left: a part of 100000 bytes takes three
            // blocks of 32768 and then 1696.
            const DWORD want = static_cast<DWORD>(room < kDivideBlock ? room : kDivideBlock);
            if (!source.Read(block.data(), want, &got)) {
                ReportFileError(source.m_error, sourcePath);
                failed = TRUE;
                break;
            }
            // Setting fileSize to done ends the outer loop as well, and a batch file then names
            // the length that was really read.
            if (got == 0) {
                // The source is shorter than its size said: nothing more to cut.
                fileSize = done;
                break;
            }
            // Stands between read and write, so a cancel drops the block just read and done counts
            // only written bytes.
            if (!PumpProgressMessages(this)) {
                stopped = TRUE;
                break;
            }
            if (!part.Write(block.data(), got)) {
                ReportFileError(part.m_error, partPath);
                failed = TRUE;
                break;
            }
            room -= got;
            done += got;
            ShowPercent(done, fileSize ? fileSize : 1, shownPercent);
        }
        // Close stands first so that a part is also closed when the copy loop was cancelled or
        // failed; a second error is not shown after the first.
        if (!part.Close() && !failed) {
            ReportFileError(part.m_error, partPath);
            failed = TRUE;
        }
        // The batch gets names without a folder, in the order the parts were written.
        std::string ansiPart;
        ToExactAnsi(DivideLeafName(partPath), ansiPart);
        written.push_back(ansiPart);
    }
    source.Close();

    // A batch after a cancel or a failure would rebuild a cut file under the source's name.
    if (divideType == splitjoin::kWithBatch && !failed && !stopped && !written.empty()) {
        splitjoin::BatchFacts facts;
        facts.sourceName = ansiName;
        facts.fileSize = fileSize;
        facts.creationText = DivideAnsi(creationText ? creationText : L"");
        facts.lastWriteText = DivideAnsi(lastWriteText ? lastWriteText : L"");
        facts.parts = written;
        const std::string batchText = splitjoin::BuildBatchText(facts, DivideBatchTexts());
        const CString batchPath = PathInFolder(folder, batchName);
        CSplitJoinFile batch;
        // The chain stops at the first step that fails, so a single message covers create, write
        // and close, with the error of that step.
        if (!batch.Create(batchPath) || !batch.Write(batchText.data(), static_cast<DWORD>(batchText.size())) ||
            !batch.Close())
            ReportFileError(batch.m_error, batchPath);
    }
    Finish();
}

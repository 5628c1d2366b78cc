// Delete, rename and list: commands that walk an existing archive entry by entry.
#include "LhaArchive.h"

#include "DlgExtMsg.h"
#include "LhaPrompts.h"
#include "LhaText.h"
#include "LhaTime.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// Gives 17 characters, two digits per field, which is the width the listing formats reserve with
// %17s. A time that _localtime64_s refuses leaves the text empty, and the column is then padded
// with blanks.
std::string ListDateTime(__time64_t time)
{
    std::tm local{};
    char text[32] = "";
    if (_localtime64_s(&local, &time) == 0)
        std::strftime(text, sizeof text, "%y-%m-%d %H:%M:%S", &local);
    return text;
}

// The last place shows 'w' rather than a dash when the read-only bit is clear: 0x21 gives "a--r",
// 0x20 gives "a--w".
std::string AttributeText(DWORD attributes)
{
    std::string text = "----";
    text[0] = (attributes & 0x20) ? 'a' : '-';
    text[1] = (attributes & 0x04) ? 's' : '-';
    text[2] = (attributes & 0x02) ? 'h' : '-';
    text[3] = (attributes & 0x01) ? 'r' : 'w';
    return text;
}

// 50 packed of 200 original gives 25.0. An original size of zero gives 0.0 instead of a division
// by zero.
double Percent(uint64_t packed, uint64_t original)
{
    return original ? static_cast<double>(packed) * 100.0 / static_cast<double>(original) : 0.0;
}

}  // namespace

// The name column of the listing: cut to width bytes without splitting a double-byte
// character, "+ " before a name whose entry lies in a folder.
std::string FormatListName(const std::string& text, std::size_t width, bool folder, bool pathFlag)
{
    // ListCmd passes an empty text for a folder in the short listing, so the marker takes the
    // place of the name.
    if (text.empty()) {
        if (folder)
            return pathFlag ? "+  <DIR>" : "  <DIR>";
        return " .....";
    }
    // The "+ " uses two of the bytes: a width of 14 leaves 12 for the name. A width below 2 leaves
    // none, since the unsigned subtraction would wrap round to a huge room.
    const std::size_t room = pathFlag ? (width >= 2 ? width - 2 : 0) : width;
    std::size_t cut = text.size();
    if (text.size() > room) {
        std::size_t i = 0;
        while (i < room) {
            // A double-byte character that starts on the last byte of the room is taken whole, so
            // the cut can lie one byte past it: with a room of 14, a lead byte at index 13 moves i
            // to 15. The short listing prints a 15-byte column, which still holds that. The second
            // test keeps a lead byte at the end of the text from stepping beyond it.
            if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size())
                i += 2;
            else
                ++i;
        }
        cut = i;
    }
    return (pathFlag ? "+ " : "") + text.substr(0, cut);
}

// Delete and rename: the archive walked into a new one, each entry through step, which
// answers whether it left the entry out or wrote it anew (else it is copied as it is), and
// the new archive in place of the old one when anything changed.
int CLhaArchive::RewriteCmd(int dialogMode, bool (CLhaArchive::*step)(const std::wstring& name))
{
    // Tested before OpenArchive, so that a missing archive is reported with its own code.
    if (GetFileAttributesW(m_strArcName.c_str()) == INVALID_FILE_ATTRIBUTES)
        return LhaCode::kNoArchive;
    int result = OpenArchive();
    if (result != 0)
        return result;
    CreateProgressDialog(dialogMode);
    PrintCommandBanner();
    int changed = 0;
    result = Guarded([&] {
        if (!CreateTempArchive())
            return static_cast<int>(LhaResult::kFileError);
        for (;;) {
            uint32_t status = 0;
            // A false return with a status is a failed read and ends the walk with that code,
            // before CloseTempArchive is reached. A false return with status zero is the normal
            // end of the archive.
            if (!ReadHeader(status)) {
                if (status != 0)
                    return static_cast<int>(status);
                break;
            }
            const std::wstring name = GetEntryDisplayName();
            // Nothing is copied after a step that returns true. Such a step must have written the
            // whole replacement itself, or have meant the entry to disappear.
            if ((this->*step)(name))
                ++changed;
            else
                CopyCurrentEntry(name, nullptr);
        }
        CloseTempArchive();
        return 0;
    });
    // Called after a failed walk as well, which is why it takes the result code along with the
    // count.
    result = FinishRewrite(result, changed);
    DestroyProgressDialog();
    return result;
}

int CLhaArchive::DeleteCmd()
{
    return RewriteCmd(2, &CLhaArchive::DeleteEntry);
}

// Writes nothing to the new archive: returning true keeps RewriteCmd from copying the entry, and
// that is the deletion. The path in the message was filled in by SelectEntry, reached through
// ConfirmDelete.
bool CLhaArchive::DeleteEntry(const std::wstring& name)
{
    if (!ConfirmDelete(name))
        return false;
    WriteW(L"Deleted  %s\n", m_strOutPath.c_str());
    return true;
}

// The selection comes first, so an entry outside the file specs raises no question. A false answer
// from the prompt keeps the entry.
bool CLhaArchive::ConfirmDelete(const std::wstring& name)
{
    if (!SelectEntry(name))
        return false;
    if (!m_bConfirmDelete)
        return true;
    return PromptDeleteFile(m_hOwner, name, m_header.m_tEntryTime, m_header.m_nOriginalSize);
}

int CLhaArchive::RenameCmd()
{
    return RewriteCmd(3, &CLhaArchive::RenameEntry);
}

bool CLhaArchive::RenameEntry(const std::wstring& name)
{
    if (!AskNewName(name))
        return false;
    if (m_pDlg) {
        m_pDlg->CountStep();
        m_pDlg->SetFile(name, m_header.m_nPackedSize);
        m_pDlg->SetStatus(L"renaming...");
    }
    // The header is laid out anew at its own level around the new name; the packed data
    // follows byte for byte.
    tagNewEntry entry;
    // The method is five characters copied by count, so the terminator is added by hand.
    std::memcpy(entry.szMethod, m_header.m_szMethod, 5);
    entry.szMethod[5] = '\0';
    entry.nPackedSize = m_header.m_nPackedSize;
    entry.nOriginalSize = m_header.m_nOriginalSize;
    entry.nAttributes = static_cast<uint8_t>(m_header.m_dwAttributes);
    // A negative level becomes 0 first; cast directly, -1 would turn into 255.
    entry.nLevel = static_cast<uint8_t>(std::max(m_header.m_nLevel, 0));
    std::wstring newName = m_strEntryNameW;
    ToBackslashes(newName);
    bool lost = false;
    // The ANSI name may not be able to hold the new name. When the conversion reports a loss, the
    // wide name goes into the entry too, so the exact spelling is kept.
    entry.strPath = m_codePages.FromWide(m_codePages.AnsiCodePage(), newName, &lost);
    if (lost)
        entry.strPathW = newName;
    entry.wCrc = m_header.m_wFileCrc;
    entry.tWrite = m_header.m_tEntryTime;
    entry.ftCreation = m_header.m_ftCreation;
    entry.ftWrite = m_header.m_ftWrite;
    entry.ftAccess = m_header.m_ftAccess;
    // 0xFFFFFFFF itself already counts as large, not just the values that no longer fit in 32
    // bits.
    entry.bLargeSizes = entry.nPackedSize >= 0xFFFFFFFFu || entry.nOriginalSize >= 0xFFFFFFFFu;
    m_writer.m_cOsId = 'M';
    CLhaFileStream target(m_fileTemp,
                          [this](CFileException* e) { return static_cast<uint32_t>(FileExceptionToCode(e)); });
    if (m_writer.WriteHeader(target, entry) == 0)
        throw LhaError(LhaResult::kFileError);
    // The header is already in the new file, so the packed bytes land directly behind it. The old
    // archive has to be placed at the start of this entry's data before the copy.
    m_fileArc.Seek(static_cast<LONGLONG>(m_header.m_nDataPos), CFile::begin);
    CopyBytes(m_fileArc, m_fileTemp, m_header.m_nPackedSize);
    WriteW(L"Renamed  %s\n", m_strOutPath.c_str());
    m_tNewest = std::max<__time64_t>(m_tNewest, FileTimeToUnixTime(m_header.m_ftWrite));
    return true;
}

// The new name reaches RenameEntry through m_strEntryNameW. The prompt edits a local copy, so the
// member still holds the old name when the answer is a cancel or an empty name.
bool CLhaArchive::AskNewName(const std::wstring& name)
{
    if (!SelectEntry(name))
        return false;
    std::wstring newName = m_strEntryNameW;
    // A cancel ends the whole command, not just this entry: the exception leaves the walk in
    // RewriteCmd.
    if (PromptRename(m_hOwner, newName, m_header.m_tEntryTime, m_header.m_nOriginalSize) != IDOK)
        throw LhaError(LhaResult::kCancelled);
    // An empty answer means no rename, and RewriteCmd copies the entry unchanged.
    if (newName.empty())
        return false;
    m_strEntryNameW = newName;
    return true;
}

int CLhaArchive::ListCmd()
{
    int result = OpenArchive();
    if (result != 0)
        return result;
    PrintCommandBanner();
    WriteA("  Name          Original    Packed  Ratio   Date     Time   Attr Type  CRC\n");
    WriteA("--------------  --------  -------- ------ -------- -------- ---- ----- ----\n");
    // The totals live outside the guarded walk, so the entries listed before a read error still
    // get their summary line.
    int count = 0;
    uint64_t original = 0;
    uint64_t packed = 0;
    __time64_t newest = 0;
    result = Guarded([&] {
        for (;;) {
            uint32_t status = 0;
            if (!ReadHeader(status))
                return static_cast<int>(status);
            if (!SelectEntry(GetEntryDisplayName()))
                continue;
            const std::string& path = m_strEntryNameA;
            const bool folder = !path.empty() && path.back() == '/';
            const __time64_t time = FileTimeToUnixTime(m_header.m_ftWrite);
            const std::string date = ListDateTime(time);
            const std::string attributes = AttributeText(m_header.m_dwAttributes);
            const std::string method(m_header.m_szMethod, 5);
            const double ratio = Percent(m_header.m_nPackedSize, m_header.m_nOriginalSize);
            char line[1024];
            if (m_bVerbose) {
                // The long form gives the name a line of its own, up to 79 bytes, and indents the
                // figures by 14 columns below it.
                const std::string name = FormatListName(path, 79, folder, false);
                _snprintf(line, sizeof line - 1, "%s\n              %10I64u%10I64u %5.1lf%% %17s %4s %5s %04X\n",
                          name.c_str(), m_header.m_nOriginalSize, m_header.m_nPackedSize, ratio, date.c_str(),
                          attributes.c_str(), method.c_str(), static_cast<unsigned>(m_header.m_wFileCrc));
            } else {
                const std::size_t slash = folder ? path.find_last_of('/', path.size() - 2) : path.find_last_of('/');
                // "docs/a.txt" is cut to "a.txt" and listed as "+ a.txt"; the '+' is the sole
                // trace of the folder in the short form.
                const std::string file = folder ? std::string() : path.substr(slash == std::string::npos ? 0 : slash + 1);
                const bool inFolder = folder ? true : slash != std::string::npos;
                const std::string name = FormatListName(file, 14, folder, inFolder);
                _snprintf(line, sizeof line - 1, "%-15.15s%9I64u %9I64u %5.1lf%% %17s %4s %5s %04X\n", name.c_str(),
                          m_header.m_nOriginalSize, m_header.m_nPackedSize, ratio, date.c_str(), attributes.c_str(),
                          method.c_str(), static_cast<unsigned>(m_header.m_wFileCrc));
            }
            // _snprintf writes no terminator when the text fills the space it was given, so the
            // last byte is set here.
            line[sizeof line - 1] = '\0';
            WriteA(line);
            ++count;
            original += m_header.m_nOriginalSize;
            packed += m_header.m_nPackedSize;
            newest = std::max(newest, time);
        }
    });
    if (count > 0) {
        WriteA("--------------  --------  -------- ------ -------- --------\n");
        char line[256];
        // The ratio comes from the sums, not from the mean of the lines: 100 packed to 50 and 900
        // packed to 90 give 14.0%, not 30.0%.
        _snprintf(line, sizeof line - 1, "%6d files %11I64u %9I64u %5.1lf%% %17s\n", count, original, packed,
                  Percent(packed, original), ListDateTime(newest).c_str());
        line[sizeof line - 1] = '\0';
        WriteA(line);
    } else {
        WriteA("  no file\n");
    }
    CloseArchiveFile();
    return result;
}

#pragma once
// Reads the headers of an archive (levels 0 to 3 with their extended headers) into the
// current-entry fields. Every length read from a header is checked against the header
// buffer and the declared header length before it is used (a level-2 length 2 bytes short
// of its extended headers, as one tool writes it, aside); a header that does not hold
// together is reported, never parsed past its end. Read failures of the archive pass
// through as LhaError.
#include "LhaCodePages.h"
#include "LhaStreams.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CLhaHeaderReader {
public:
    static constexpr std::size_t kHeaderBufSize = 4096;

    explicit CLhaHeaderReader(const LhaCodePages& codePages);

    void SetArchive(LhaRandomSource* archive) { m_archive = archive; }

    // Reads the header at m_nNextHeaderPos and advances it past the entry's packed data.
    // False: no entry, with status 0 (end of the archive) or a header status of
    // LhaResult. Afterwards the archive is positioned at the entry's packed data.
    bool ReadHeader(uint32_t& status);
    // Finds the first header of an archive that may follow other data: 0, or
    // LhaResult::kNoHeader with m_bEndOfArchive set.
    uint32_t FindFirstHeader();
    void ReleaseEntryName();

    // The file part of m_strPath.
    std::string_view FileName() const { return std::string_view(m_strPath).substr(m_nFileNamePos); }

    // Current entry.
    std::vector<uint8_t> m_headerBuf;
    uint32_t m_nHeaderBytes = 0;    // bytes of the header read into the buffer
    uint32_t m_nHeaderLen = 0;      // length of the header, extended headers included
    char m_szMethod[6] = {};
    uint64_t m_nOriginalSize = 0;
    uint64_t m_nPackedSize = 0;
    uint64_t m_nSizeField = 0;      // the 32-bit field at offset 7
    uint64_t m_nHeaderPos = 0;      // where the current header starts
    uint64_t m_nDataPos = 0;        // where its packed data starts
    uint64_t m_nNextHeaderPos = 0;
    uint64_t m_nFirstHeaderPos = 0;
    bool m_bEndOfArchive = false;
    uint32_t m_dwDosDateTime = 0;   // levels 0 and 1
    int64_t m_tEntryTime = 0;
    bool m_bWinTimes = false;       // the entry carries extended header 0x41
    uint64_t m_ftCreation = 0;
    uint64_t m_ftWrite = 0;
    uint64_t m_ftAccess = 0;
    uint32_t m_dwAttributes = 0;
    int32_t m_nLevel = 0;           // 0 to 3, -1 for a level-0/1 header without file CRC
    uint16_t m_wFileCrc = 0;
    uint16_t m_wHeaderCrc = 0;
    uint32_t m_cOsIdRead = 0;
    std::string m_strPath;          // directory part then file name, '/' separators
    std::size_t m_nFileNamePos = 0; // file part within m_strPath
    uint32_t m_nDirLen = 0;
    uint32_t m_nNameLen = 0;
    uint32_t m_nCodePage = 0;       // from 0x46, 0 when none
    uint32_t m_nUnknownCodePage = 0;// a code page of 0x46 the system does not know
    std::wstring m_strDirW;         // UTF-16 parts from 0x45 and 0x44
    std::wstring m_strNameW;
    std::wstring m_strEntryNameW;
    std::string m_strEntryNameA;
    uint32_t m_nHeaderInfo = 0;     // information byte of the 0x00 extended header
    int32_t m_nHeaderCrcPos = -1;   // place of the header CRC in the buffer, -1 when none

private:
    void ClearEntry();
    bool ReadLevel01(uint32_t& status);
    bool ReadLevel23(uint32_t& status);
    std::size_t ParseChain(std::size_t offset, uint64_t size, unsigned width, std::size_t limit);
    void ParseExtHeader(std::size_t offset, std::size_t dataLength);
    bool Finish(uint32_t& status);
    void AssembleNames();
    std::size_t ReadFully(uint8_t* buffer, std::size_t count);

    const LhaCodePages& m_codePages;
    LhaRandomSource* m_archive = nullptr;
    std::string m_baseName;
    std::string m_extName;
    std::string m_extDir;
    bool m_bExtName = false;
    bool m_bSizes64 = false;
    uint64_t m_nPacked64 = 0;
};

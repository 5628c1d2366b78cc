#pragma once
// Lays out and writes the header of a new entry at levels 0 to 3.
#include "LhaCodePages.h"
#include "LhaStreams.h"

#include <cstdint>
#include <string>

// The writer's description of one new entry.
struct tagNewEntry {
    char szMethod[6] = "-lh0-";
    uint64_t nPackedSize = 0;
    uint64_t nOriginalSize = 0;
    uint8_t nAttributes = 0x20;   // the file's attributes AND 0x37
    uint8_t nLevel = 2;
    std::string strPath;          // multibyte path, '\' or '/' separators, at most 1023 bytes
    std::wstring strPathW;        // UTF-16 path; empty unless the multibyte form lost characters
    uint16_t wCrc = 0;
    int64_t tWrite = 0;           // last write as a Unix time
    uint64_t ftCreation = 0;
    uint64_t ftWrite = 0;
    uint64_t ftAccess = 0;
    // Carry the 64-bit sizes even when small, so that a rewritten header keeps its length.
    bool bLargeSizes = false;
};

// The level-0/1 checksum: the 8-bit sum of the header-size bytes after offset 1.
uint8_t HeaderChecksum(const uint8_t* header);

class CLhaHeaderWriter {
public:
    static constexpr std::size_t kHeaderBufSize = 4096;
    static constexpr std::size_t kMaxPath = 1023;

    explicit CLhaHeaderWriter(const LhaCodePages& codePages);

    // Lays out the header in buffer (kHeaderBufSize bytes); the size field at offset 7,
    // the checksum and the header CRC are completed by WriteHeader. Returns the length,
    // or 0 when the entry cannot be held by a header of its level. *crcPos receives the
    // place of the header CRC, -1 when there is none.
    std::size_t BuildHeader(const tagNewEntry& entry, uint8_t* buffer, int* crcPos);
    // Builds, completes and writes the header; returns its length, 0 (nothing written)
    // when it cannot be laid out.
    std::size_t WriteHeader(LhaByteSink& file, const tagNewEntry& entry);

    uint8_t m_cOsId = 'M';
    // Information byte of the 0x00 extended header; the header last read may set it.
    uint32_t m_nHeaderInfo = 0;
    // UTC = local time + bias, in minutes.
    int m_nTimeZoneBias;

private:
    const LhaCodePages& m_codePages;
};

// What the tests of the camera, icon, Photo CD and X picture readers share: their fixtures,
// camera files put together around the fixtures' JPEG data, and Photo CD detail streams.
#pragma once
#include "ReaderTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace moretest {

using readertest::Bytes;

inline std::string MoreFixturePath(const std::string& name)
{
    return readertest::FixtureIn(KELTO_MORE_READER_FIXTURES, name);
}

inline Bytes MoreFixture(const std::string& name)
{
    return readertest::ReadWholeFile(MoreFixturePath(name));
}

// A CAM file of the blocks (type, bytes), optionally behind the 128-byte prefix.
inline Bytes CamFile(const std::vector<std::pair<int, Bytes>>& blocks, const char* prefixMark = nullptr)
{
    Bytes file;
    if (prefixMark) {
        file.assign(128, 0);
        for (int i = 0; i < 8 && prefixMark[i]; ++i)
            file[65 + i] = uint8_t(prefixMark[i]);
    }
    file.insert(file.end(), {0x07, 0x20, 0x4D, 0x4D});
    readertest::PutBe16(file, file.size(), uint32_t(blocks.size()));
    for (const auto& [type, bytes] : blocks) {
        Bytes entry(16, 0);
        readertest::PutBe16(entry, 0, uint32_t(type));
        readertest::PutBe32(entry, 2, uint32_t(bytes.size()));
        file.insert(file.end(), entry.begin(), entry.end());
    }
    for (const auto& block : blocks)
        file.insert(file.end(), block.second.begin(), block.second.end());
    return file;
}

// A J6I file holding the JPEG at offset 1024: the texts as given, the offset in the byte
// order the mark says, all `shift` bytes further on.
inline Bytes J6iFile(const Bytes& jpeg, const char* dscim = "DSCIM", const char* video = "VIDEO1", bool bigEndian = true,
                     size_t shift = 0)
{
    Bytes file(1024, 0);
    file[shift] = 0x80, file[shift + 1] = 0x3E;
    for (size_t i = 0; dscim[i]; ++i)
        file[shift + 2 + i] = uint8_t(dscim[i]);
    for (size_t i = 0; video[i]; ++i)
        file[shift + 16 + i] = uint8_t(video[i]);
    file[shift + 50] = bigEndian ? 0 : 1;
    if (bigEndian)
        readertest::PutBe32(file, shift + 56, 1024);
    else
        readertest::PutLe32(file, shift + 56, 1024);
    file.insert(file.end(), jpeg.begin(), jpeg.end());
    return file;
}

// Writes bits most significant first.
struct BitWriter {
    Bytes bytes;
    uint32_t pending = 0;
    int count = 0;
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            pending = pending << 1 | (value >> i & 1);
            if (++count == 8) {
                bytes.push_back(uint8_t(pending));
                pending = 0, count = 0;
            }
        }
    }
    void Flush()
    {
        while (count)
            Put(0, 1);
    }
};

// A Photo CD residual area: one table of (length, code, value) entries, then rows of
// (plane, row number, codes as (code, length) pairs), then an end row, padded to sectors.
struct PcdRow {
    int plane;
    int row;
    std::vector<std::pair<uint32_t, int>> codes;
};
struct PcdTableEntry {
    int length;
    uint16_t code;  // in the top bits
    int8_t value;
};
inline Bytes PcdResidualArea(const std::vector<std::vector<PcdTableEntry>>& tables, const std::vector<PcdRow>& rows,
                             int endRow)
{
    Bytes area;
    for (const auto& table : tables) {
        area.push_back(uint8_t(table.size() - 1));
        for (const PcdTableEntry& e : table)
            area.insert(area.end(), {uint8_t(e.length - 1), uint8_t(e.code >> 8), uint8_t(e.code), uint8_t(e.value)});
    }
    BitWriter w;
    auto header = [&w](int plane, int row) {
        w.Put(0x7FFFFF, 23);
        w.Put(0, 1);
        w.Put(uint32_t(plane), 2);
        w.Put(uint32_t(row), 13);
        w.Put(0, 1);
    };
    for (const PcdRow& r : rows) {
        header(r.plane, r.row);
        for (const auto& [code, length] : r.codes)
            w.Put(code, length);
    }
    header(0, endRow);
    // Room for the reader's look-ahead.
    w.Put(0, 32);
    w.Flush();
    area.insert(area.end(), w.bytes.begin(), w.bytes.end());
    area.resize((area.size() + 2047) / 2048 * 2048 + 2048, 0);
    return area;
}

}  // namespace moretest

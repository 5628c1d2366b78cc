#pragma once
// Lays out headers byte by byte from the format's tables, independently of the
// library's writer: fixtures for level 3, crafted and damaged headers.
#include "LhaCrc16.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lhatest {

struct RawExt {
    uint8_t type;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> LE(uint64_t value, unsigned width)
{
    std::vector<uint8_t> out;
    for (unsigned i = 0; i < width; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}

inline std::vector<uint8_t> Utf16(const std::wstring& text)
{
    std::vector<uint8_t> out;
    for (wchar_t c : text) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(c) >> 8));
    }
    return out;
}

struct RawHeader {
    int level = 2;
    std::string method = "-lh0-";
    uint32_t packed = 0;
    uint32_t original = 0;
    uint32_t time = 0x5A210000;  // DOS stamp at levels 0/1, Unix time at 2/3
    uint8_t attributes = 0x20;
    uint16_t fileCrc = 0;
    uint8_t os = 'M';
    std::string name;            // base-header name of levels 0 and 1
    std::vector<RawExt> exts;
    bool headerCrc = true;       // append a 0x00 extended header with the true CRC
    int checksum = -1;           // levels 0/1: -1 the true sum, else this byte
    int lengthAdjust = 0;        // level 2: added to the stored length (-2: the OS-9/68k form)

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> h;
        const auto put = [&](const std::vector<uint8_t>& bytes) { h.insert(h.end(), bytes.begin(), bytes.end()); };
        const unsigned width = level == 3 ? 4 : 2;
        h.push_back(0);
        h.push_back(0);
        put(std::vector<uint8_t>(method.begin(), method.end()));
        put(LE(packed, 4));
        put(LE(original, 4));
        put(LE(time, 4));
        h.push_back(attributes);
        h.push_back(static_cast<uint8_t>(level));
        if (level <= 1) {
            h.push_back(static_cast<uint8_t>(name.size()));
            put(std::vector<uint8_t>(name.begin(), name.end()));
            put(LE(fileCrc, 2));
            if (level == 1)
                h.push_back(os);
        } else {
            put(LE(fileCrc, 2));
            h.push_back(os);
            if (level == 3) {
                h[0] = 4;
                put(LE(0, 4));
            }
        }
        const std::size_t baseSize = level <= 1 ? h.size() : 0;
        std::vector<RawExt> all = exts;
        if (headerCrc && level >= 1)
            all.push_back({0x00, {0, 0}});
        std::size_t crcPos = 0;
        if (level >= 1) {
            for (const RawExt& e : all) {
                put(LE(1 + e.data.size() + width, width));
                if (e.type == 0x00 && &e == &all.back() && headerCrc)
                    crcPos = h.size() + 1;
                h.push_back(e.type);
                put(e.data);
            }
            put(LE(0, width));
        }
        if (level <= 1) {
            h[0] = static_cast<uint8_t>(baseSize - 2 + (level == 1 ? 2 : 0));
            if (level == 1) {
                const std::size_t extTotal = h.size() - baseSize - 2;
                const auto skip = LE(extTotal + packed, 4);
                std::copy(skip.begin(), skip.end(), h.begin() + 7);
            }
            unsigned sum = 0;
            for (std::size_t i = 2; i < static_cast<std::size_t>(h[0]) + 2; ++i)
                sum += h[i];
            h[1] = checksum >= 0 ? static_cast<uint8_t>(checksum) : static_cast<uint8_t>(sum);
        } else if (level == 2) {
            if ((h.size() & 0xFF) == 0)
                h.push_back(0);
            const std::size_t length = h.size() + static_cast<std::size_t>(lengthAdjust);
            h[0] = static_cast<uint8_t>(length);
            h[1] = static_cast<uint8_t>(length >> 8);
        } else {
            const auto length = LE(h.size(), 4);
            std::copy(length.begin(), length.end(), h.begin() + 24);
        }
        if (crcPos) {
            const uint16_t crc = UpdateCrc16(0, h.data(), h.size());
            h[crcPos] = static_cast<uint8_t>(crc);
            h[crcPos + 1] = static_cast<uint8_t>(crc >> 8);
        }
        return h;
    }
};

// A member: the header of h for its packed data (method, original size and file CRC
// as h gives them), then the data.
inline std::vector<uint8_t> Member(RawHeader h, const std::vector<uint8_t>& packed)
{
    h.packed = static_cast<uint32_t>(packed.size());
    std::vector<uint8_t> out = h.Build();
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// A member stored as it is (-lh0-).
inline std::vector<uint8_t> StoredMember(RawHeader h, const std::vector<uint8_t>& data)
{
    h.method = "-lh0-";
    h.original = static_cast<uint32_t>(data.size());
    h.fileCrc = UpdateCrc16(0, data.data(), data.size());
    return Member(h, data);
}

// The extended headers of a header laid out at level 1 to 3: type and data, in order.
inline std::vector<RawExt> ParseExts(const std::vector<uint8_t>& h)
{
    const int level = h[20];
    const unsigned width = level == 3 ? 4 : 2;
    std::size_t offset = level == 1 ? static_cast<std::size_t>(h[0]) + 2 : (level == 2 ? 26 : 32);
    const auto get = [&](std::size_t at) {
        uint64_t v = 0;
        for (unsigned i = width; i > 0; --i)
            v = v << 8 | h.at(at + i - 1);
        return v;
    };
    uint64_t size = get(offset - width);
    std::vector<RawExt> out;
    while (size != 0) {
        RawExt e{h.at(offset), std::vector<uint8_t>(h.begin() + offset + 1, h.begin() + offset + size - width)};
        out.push_back(e);
        offset += size;
        size = get(offset - width);
    }
    return out;
}

}  // namespace lhatest

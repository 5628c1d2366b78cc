// Files of a few dozen bytes whose headers claim pictures of 8 x 50,331,648 pixels, one for
// each own reader of an uncompressed form; the hostile tests and the readers' benchmark use
// them.
#pragma once
#include "PnmDecode.h"
#include "RasDecode.h"
#include "TiffDecode.h"
#include "XwdDecode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace readertest {

struct SizeClaimingFile {
    const char* name;
    std::vector<uint8_t> bytes;
};

inline std::vector<SizeClaimingFile> SizeClaimingFiles()
{
    constexpr uint32_t kTall = 50331648;
    using Bytes = std::vector<uint8_t>;
    auto be32 = [](Bytes& b, uint32_t v) {
        for (int i = 3; i >= 0; --i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto le16 = [](Bytes& b, uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    const std::string pnmHeader = "P6 8 50331648 255\n";
    Bytes pnm(pnmHeader.begin(), pnmHeader.end());
    pnm.resize(pnm.size() + 100, 0x80);
    Bytes ras;
    for (uint32_t v : {0x59A66A95u, 8u, kTall, 24u, 0u, 1u, 0u, 0u})
        be32(ras, v);
    ras.resize(ras.size() + 73, 0x40);
    Bytes xwd;
    // Header size, version 7, pixmap format 2, depth 24, width, height, offset, byte order,
    // unit, bit order, pad, bits per pixel, bytes per line, class TrueColor, masks, bits per
    // colour, map entries, colours, window size and place.
    for (uint32_t v : {100u, 7u, 2u, 24u, 8u, kTall, 0u, 1u, 32u, 1u, 32u, 32u, 32u, 4u, 0xFF0000u, 0xFF00u, 0xFFu,
                       8u, 0u, 0u, 8u, 8u, 0u, 0u, 0u})
        be32(xwd, v);
    xwd.resize(xwd.size() + 5, 0x20);
    // Width 8, height kTall, 16 bits, RGB, the strip at 74.
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    le16(tiff, 5);
    const uint32_t entries[][3] = {{256, 4, 8}, {257, 4, kTall}, {258, 3, 16}, {262, 3, 2}, {273, 4, 74}};
    for (const auto& e : entries) {
        le16(tiff, e[0]);
        le16(tiff, e[1]);
        le16(tiff, 1);
        le16(tiff, 0);
        le16(tiff, e[2]);
        le16(tiff, e[1] == 3 ? 0 : e[2] >> 16);
    }
    tiff.resize(tiff.size() + 4 + 30, 0);
    return {{"pnm", pnm}, {"ras", ras}, {"xwd", xwd}, {"tiff", tiff}};
}

// True when the reader of the file's kind took the file image.
inline bool DecodeSizeClaimingFile(const SizeClaimingFile& c, const uint8_t* data, size_t size,
                                   picture::ReaderPicture& p)
{
    using namespace picture;
    const std::string name = c.name;
    if (name == "pnm")
        return DecodePnm(data, size, p) == PnmStatus::Ok;
    if (name == "ras")
        return DecodeRas(data, size, p);
    if (name == "xwd")
        return DecodeXwd(data, size, p) == XwdStatus::Ok;
    return DecodeTiff(data, size, p) == kTiffOk;
}

}  // namespace readertest

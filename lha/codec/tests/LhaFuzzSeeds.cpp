// The seeds of the LHA fuzz entries: archives of every method and header level made
// in-process, and raw streams of each method.
#include "FuzzDriver.h"
#include "LhaRawHeader.h"
#include "LhaTestSupport.h"

using namespace lhatest;

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const CPortableCodePages codePages(932);
    std::vector<FileSpec> files = {
        {"dir/text.txt", TextBytes(3000)},
        {"zeros", std::vector<uint8_t>(2000, 0)},
        {"\x93\xFA\\\x95\x5C.bin", RandomBytes(300, 3)},
        {"sub/", {}},
    };
    files[2].pathW = L"\u65E5/\u8868.bin";
    std::vector<std::vector<uint8_t>> seeds;
    for (int method : {0, 1, 5, 6, 7})
        for (int level = 0; level <= 3; ++level)
            seeds.push_back(BuildArchive(files, method, level, codePages));
    // A level-2 header without CRC in the OS-9/68k form, its length 2 bytes short.
    RawHeader os9;
    os9.os = 'K';
    os9.headerCrc = false;
    os9.lengthAdjust = -2;
    os9.exts = {{0x01, Bytes("os9.txt")}, {0x02, {'d', 0xFF}}, {0x40, LE(0x20, 2)}};
    seeds.push_back(StoredMember(os9, TextBytes(200)));
    seeds.back().push_back(0);
    // Raw streams: method selector, size / 16, packed data.
    const auto text = TextBytes(4000, 5);
    for (uint8_t selector = 1; selector < 5; ++selector) {
        const Packed p = Encode(kLhaMethods[selector].nCode, text);
        std::vector<uint8_t> raw = {selector, static_cast<uint8_t>(text.size() / 16), static_cast<uint8_t>(text.size() / 16 >> 8)};
        raw.insert(raw.end(), p.data.begin(), p.data.end());
        seeds.push_back(std::move(raw));
    }
    return seeds;
}

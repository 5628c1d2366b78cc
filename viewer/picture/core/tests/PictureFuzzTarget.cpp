// Fuzz entry over every own picture reader: each input goes to all of them, under the
// sanitizers. Seeds are the readers' fixture files that the peers wrote and the files that
// claim huge pictures.
#include "BmpParse.h"
#include "CameraJpeg.h"
#include "FuzzDriver.h"
#include "GifDecode.h"
#include "IconDecode.h"
#include "MagDecode.h"
#include "PcdDecode.h"
#include "PnmDecode.h"
#include "RasDecode.h"
#include "SizeClaimingFiles.h"
#include "TextLineReader.h"
#include "TiffDecode.h"
#include "XBitmapDecode.h"
#include "XwdDecode.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace picture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ReaderPicture p;
    DecodeMag(data, size, p);
    DecodeTiff(data, size, p);
    DecodePnm(data, size, p);
    DecodeRas(data, size, p);
    DecodeXwd(data, size, p);
    {
        MemoryTextReader text(data, size);
        DecodeXbm(text, p);
    }
    {
        MemoryTextReader text(data, size);
        DecodeXpm(text, p);
    }
    PcdResult pcd;
    DecodePcd(data, size, 0, p, pcd);
    IconFile icon;
    if (ReadIconFile(data, size, icon) == IconStatus::Ok)
        ChooseIconImage(icon.images);
    std::vector<uint8_t> jpeg;
    CamToJpeg(data, size, jpeg);
    FindJ6iJpeg(data, size);
    BmpLayout bmp;
    ParseBmp(data, size, bmp);
    // Frames as large as the decoder's caller allows.
    GifDecoded gif;
    DecodeGif(data, size, gif, uint64_t{64} << 20);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* folder : {KELTO_READER_FIXTURES, KELTO_MORE_READER_FIXTURES, KELTO_GIF_FIXTURES}) {
        std::error_code e;
        for (const auto& entry : std::filesystem::directory_iterator(folder, e)) {
            // The pictures themselves, not the pixels recorded beside them; small ones only.
            if (!entry.is_regular_file() || entry.path().extension() == ".rgb" || entry.file_size() > 65536)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    for (const readertest::SizeClaimingFile& f : readertest::SizeClaimingFiles())
        seeds.push_back(f.bytes);
    return seeds;
}

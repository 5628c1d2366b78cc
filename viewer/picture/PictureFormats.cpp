#include "PictureFormats.h"

#include "Picture.h"
#include "PictureSignature.h"
#include "ViewerPaths.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

struct FormatEntry {
    LPCWSTR extension;
    LPCWSTR decodeSwitch;  // null: always on
    PictureReader reader;
    int codec;             // -1, or the PictureCodec that must load
};

constexpr int kNoCodec = -1;
constexpr int kJpeg = static_cast<int>(PictureCodec::Jpeg);
constexpr int kPng = static_cast<int>(PictureCodec::Png);
constexpr int kTiff = static_cast<int>(PictureCodec::Tiff);
constexpr int kJp2 = static_cast<int>(PictureCodec::Jpeg2000);

constexpr FormatEntry kFormats[28] = {
    {L"BMP", nullptr, PictureReader::Bmp, kNoCodec},
    {L"DIB", nullptr, PictureReader::Bmp, kNoCodec},
    {L"RLE", nullptr, PictureReader::Bmp, kNoCodec},
    {L"ICO", nullptr, PictureReader::Icon, kNoCodec},
    {L"CUR", nullptr, PictureReader::Icon, kNoCodec},
    {L"GIF", L"Decode GIF", PictureReader::Gif, kNoCodec},
    {L"JPG", L"Decode JPEG", PictureReader::Codec, kJpeg},
    {L"JPE", L"Decode JPEG", PictureReader::Codec, kJpeg},
    {L"JPEG", L"Decode JPEG", PictureReader::Codec, kJpeg},
    {L"TIF", L"Decode TIFF", PictureReader::Tiff, kTiff},
    {L"TIFF", L"Decode TIFF", PictureReader::Tiff, kTiff},
    {L"XBM", L"Decode XBM", PictureReader::Xbm, kNoCodec},
    {L"XPM", L"Decode XPM", PictureReader::Xpm, kNoCodec},
    {L"XWD", L"Decode XWD", PictureReader::Xwd, kNoCodec},
    {L"RAS", L"Decode RAS", PictureReader::Ras, kNoCodec},
    {L"PNG", L"Decode PNG", PictureReader::Codec, kPng},
    {L"MAG", L"Decode MAG", PictureReader::Mag, kNoCodec},
    {L"J6I", L"Decode J6I", PictureReader::J6i, kJpeg},
    {L"CAM", L"Decode CAM", PictureReader::Cam, kJpeg},
    {L"PCD", L"Decode PCD", PictureReader::Pcd, kNoCodec},
    {L"PNM", L"Decode PNM", PictureReader::Pnm, kNoCodec},
    {L"PBM", L"Decode PNM", PictureReader::Pnm, kNoCodec},
    {L"PGM", L"Decode PNM", PictureReader::Pnm, kNoCodec},
    {L"PPM", nullptr, PictureReader::Pnm, kNoCodec},
    {L"JP2", L"Decode JP2", PictureReader::Codec, kJp2},
    {L"JPC", L"Decode JP2", PictureReader::Codec, kJp2},
    {L"J2C", L"Decode JP2", PictureReader::Codec, kJp2},
    {L"J2K", L"Decode JP2", PictureReader::Codec, kJp2},
};

BOOL DecodeSwitchOn(LPCWSTR name)
{
    CWinApp* app = AfxGetApp();
    return !name || !app || app->GetProfileInt(L"Graphics", name, 1) != 0;
}

BOOL CodecLoads(int codec)
{
    return PictureCodecLoads(static_cast<PictureCodec>(codec));
}

BOOL HasReader(PictureReader reader)
{
    return ActivePictureSupport().readers[static_cast<int>(reader)] != nullptr;
}

// The format can be decoded here: its switch is on, and its reader or its codec library
// is there (TIFF has its own reader besides the codec).
BOOL Decodable(int id)
{
    const FormatEntry& f = kFormats[id];
    if (!DecodeSwitchOn(f.decodeSwitch))
        return FALSE;
    if (f.reader == PictureReader::Tiff)
        return (CodecLoads(kTiff) && HasReader(PictureReader::Codec)) || HasReader(PictureReader::Tiff);
    if (f.codec != kNoCodec && !CodecLoads(f.codec))
        return FALSE;
    return HasReader(f.reader);
}

// The table's id of the extension (without the dot), or -1; `found` tells whether the
// extension is in the table at all.
int TableId(LPCWSTR extension, bool& found)
{
    found = false;
    for (int id = 0; id < 28; ++id) {
        if (_wcsicmp(extension, kFormats[id].extension) == 0) {
            found = true;
            return Decodable(id) ? id : -1;
        }
    }
    return -1;
}

// The id the first bytes give: of the block when there is one (the path may name a member
// of an archive, or another file altogether), else of the file.
int ContentId(LPCWSTR path, HGLOBAL block, DWORD blockSize)
{
    BYTE head[picture::kSignatureBytes] = {};
    DWORD read = 0;
    if (block) {
        const BYTE* bytes = static_cast<const BYTE*>(::GlobalLock(block));
        if (!bytes)
            return -1;
        read = static_cast<DWORD>(std::min<SIZE_T>({sizeof(head), blockSize, ::GlobalSize(block)}));
        std::memcpy(head, bytes, read);
        ::GlobalUnlock(block);
    } else {
        if (!FileExists(path))
            return -1;
        HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return -1;
        if (!::ReadFile(file, head, sizeof(head), &read, nullptr))
            read = 0;
        ::CloseHandle(file);
    }
    const int id = picture::DetectSignature(head, read);
    return id >= 0 && Decodable(id) ? id : -1;
}

// Steps shared by both detections: the table, then the content.
int DetectByNameAndContent(LPCWSTR path, HGLOBAL block, DWORD blockSize, BOOL byExtension)
{
    LPCWSTR dot = path ? GetPathExtension(path) : nullptr;
    if (!dot || !dot[1])
        return -1;
    int id = -1;
    if (byExtension) {
        bool found = false;
        id = TableId(dot + 1, found);
        if (!found && IsMciExtension(dot + 1))
            id = kFormatMedia;
    }
    if (id == -1)
        id = ContentId(path, block, blockSize);
    // Susie plug-ins, by name and by asking them, come with their reader.
    return id;
}

BOOL NonEmptyFile(LPCWSTR path)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD high = 0;
    const DWORD low = ::GetFileSize(file, &high);
    ::CloseHandle(file);
    return low != INVALID_FILE_SIZE && (low || high);
}

}  // namespace

BOOL IsMciExtension(LPCWSTR extension)
{
    if (!extension || !*extension)
        return FALSE;
    static const LPCWSTR kMedia[] = {L"AVI", L"ASF", L"WMV", L"MPG", L"MPEG"};
    int fallback = 0;
    for (LPCWSTR m : kMedia)
        if (_wcsicmp(extension, m) == 0)
            fallback = 1;
    CString name(extension);
    name.MakeLower();
    CWinApp* app = AfxGetApp();
    return (app ? static_cast<int>(app->GetProfileInt(L"MCI Extensions", name, fallback)) : fallback) != 0;
}

int DetectPictureFormat(LPCWSTR path, BOOL byExtension)
{
    return DetectByNameAndContent(path, nullptr, 0, byExtension);
}

int CPicture::DetectFormat(LPCWSTR path, HGLOBAL block, DWORD blockSize, BOOL byExtension)
{
    const int id = DetectByNameAndContent(path, block, blockSize, byExtension);
    if (id < 0)
        return -1;
    if (!byExtension && id < kFormatFirstSusie)
        return -1;
    if (id == kFormatMedia)
        return NonEmptyFile(path) ? id : -1;
    return id;
}

namespace {

BOOL ReadBmp(CPicture& picture, LPCWSTR path, int)
{
    return picture.LoadBmp(path);
}

BOOL ReadGif(CPicture& picture, LPCWSTR path, int)
{
    return picture.LoadGif(path);
}

BOOL NoCodec(PictureCodec)
{
    // The codec libraries are loaded by their own loader, which is not built in yet.
    return FALSE;
}

}  // namespace

PictureSupport BuiltInPictureSupport()
{
    PictureSupport support{};
    support.readers[static_cast<int>(PictureReader::Bmp)] = ReadBmp;
    support.readers[static_cast<int>(PictureReader::Gif)] = ReadGif;
    support.codecLoads = NoCodec;
    return support;
}

BOOL PictureCodecLoads(PictureCodec codec)
{
    const PictureSupport& support = ActivePictureSupport();
    return support.codecLoads && support.codecLoads(codec);
}

PictureSupport& ActivePictureSupport()
{
    static PictureSupport support = BuiltInPictureSupport();
    return support;
}

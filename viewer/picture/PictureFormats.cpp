/*
 * Decides which reader takes a picture and holds the table of readers that a load can call.
 * Detection goes from the extension's row in kFormats to the first bytes of the file or block,
 * then to the plug-ins, and each step runs only when the one before gave no usable id. An id is a
 * row of kFormats, kFormatMedia, or kFormatFirstSusie plus a position in the plug-in list. Whether
 * a row is usable depends on its profile switch and on ActivePictureSupport, whose entries are
 * adapters around the CPicture loaders. CPicture::DetectFormat adds the checks that the folder
 * list's DetectPictureFormat leaves out.
 */
#include "PictureFormats.h"

#include "CodecPlugin.h"
#include "Picture.h"
#include "PictureSignature.h"
#include "SusiePlugins.h"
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

// The position of a row is its format id, and other code writes these ids as plain numbers:
// SignatureExtension uses 1, 5, 6, 9 and 15, DetectByNameAndContent takes 6 to 8 as JPEG, and the
// camera readers pass 6 to the codec. Moving or inserting a row means changing all of them, and
// the loop in TableId counts to 28.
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
    // A switch counts as on when the profile has no value for it, when the format names none, or
    // when there is no application object to ask.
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
    // TIFF must be handled before the general codec test, which would refuse it whenever the
    // library does not load, even with its own reader present.
    if (f.reader == PictureReader::Tiff)
        return (CodecLoads(kTiff) && HasReader(PictureReader::Codec)) || HasReader(PictureReader::Tiff);
    // J6I and CAM name the JPEG codec although they have readers of their own, because those
    // readers hand the JPEG inside the file to that library.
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
            // A listed extension that cannot be decoded gives -1 with found set. With "Decode PNG"
            // at 0, "png" is then not tried as media, but its content and the plug-ins still are.
            return Decodable(id) ? id : -1;
        }
    }
    return -1;
}

// The extension that the later steps use for a signature's format.
LPCWSTR SignatureExtension(int id)
{
    switch (id) {
    case 6: return L"JPG";
    case 15: return L"PNG";
    case 9: return L"TIF";
    case 5: return L"GIF";
    case 1: return L"DIB";
    default: return nullptr;
    }
}

// The id the first bytes give: of the block when there is one (the path may name a member
// of an archive, or another file altogether), else of the file. A signature that matches
// renames the extension for the plug-ins, decodable here or not.
int ContentId(LPCWSTR path, HGLOBAL block, DWORD blockSize, CString& extension)
{
    BYTE head[picture::kSignatureBytes] = {};
    DWORD read = 0;
    if (block) {
        const BYTE* bytes = static_cast<const BYTE*>(::GlobalLock(block));
        if (!bytes)
            return -1;
        // The smallest of three sizes is copied: the buffer, the size the caller states and the
        // real size of the block. Neither a short block nor an overstated size makes the copy run
        // past its end.
        read = static_cast<DWORD>(std::min<SIZE_T>({sizeof(head), blockSize, ::GlobalSize(block)}));
        std::memcpy(head, bytes, read);
        ::GlobalUnlock(block);
    } else {
        if (!FileExists(path))
            return -1;
        // Sharing for writing lets the bytes be read while another program has the file open for
        // writing.
        HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return -1;
        // A failed read goes on with a length of 0 instead of returning, so the handle is still
        // closed below.
        if (!::ReadFile(file, head, sizeof(head), &read, nullptr))
            read = 0;
        ::CloseHandle(file);
    }
    const int id = picture::DetectSignature(head, read);
    // This comes before the decodable test on purpose. JPEG bytes with "Decode JPEG" at 0 give -1,
    // yet the extension is now JPG and the caller asks for a plug-in under that name.
    if (LPCWSTR renamed = SignatureExtension(id))
        extension = renamed;
    return id >= 0 && Decodable(id) ? id : -1;
}

// PIC and PICT name pictures of several kinds: every plug-in is asked in list order.
bool IsSusieProbeExtension(const CString& extension)
{
    return extension.CompareNoCase(L"PIC") == 0 || extension.CompareNoCase(L"PICT") == 0;
}

int AskEverySusiePlugin(LPCWSTR path, HGLOBAL block, DWORD blockSize, DWORD* offset)
{
    // The first plug-in that accepts the picture wins, so the order of the list is the priority;
    // the third one gives kFormatFirstSusie + 2. A null list gives -1.
    const std::vector<SusiePluginEntry*>* list = SusiePluginList();
    for (size_t n = 0; list && n < list->size(); ++n)
        if (SusiePluginSupports(static_cast<int>(n), path, block, blockSize, offset))
            return kFormatFirstSusie + static_cast<int>(n);
    return -1;
}

// Steps shared by both detections: the table, then the content, then the plug-ins by name
// (a "PIC" or "PICT" by asking them, which `asked` reports).
int DetectByNameAndContent(LPCWSTR path, HGLOBAL block, DWORD blockSize, BOOL byExtension, bool& asked,
                           DWORD* offset)
{
    asked = false;
    LPCWSTR dot = path ? GetPathExtension(path) : nullptr;
    // A name without an extension ends here, before the content is looked at.
    if (!dot || !dot[1])
        return -1;
    CString extension = dot + 1;
    int id = -1;
    if (byExtension) {
        bool found = false;
        id = TableId(dot + 1, found);
        // JPE and JPEG are asked of the plug-ins as JPG when the picture cannot be decoded here.
        if (found && id >= 6 && id <= 8)
            extension = L"JPG";
        // Only an extension outside the table can become media, so a profile entry cannot turn a
        // picture format into one.
        if (!found && IsMciExtension(dot + 1))
            id = kFormatMedia;
    }
    // Content is read only when the name settled nothing: JPEG bytes in a ".png" keep id 15 as
    // long as PNG can be decoded.
    if (id == -1)
        id = ContentId(path, block, blockSize, extension);
    if (id != -1)
        return id;
    // The extension may have been renamed by now. A ".pic" file with a PNG signature is looked up
    // as PNG, and the plug-ins are not asked one by one.
    if (IsSusieProbeExtension(extension)) {
        asked = true;
        return AskEverySusiePlugin(path, block, blockSize, offset);
    }
    return SusieFormatByExtension(extension);
}

BOOL NonEmptyFile(LPCWSTR path)
{
    // Without sharing for writing, the open fails while another program has the file open for
    // writing, and the file then counts as empty.
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD high = 0;
    const DWORD low = ::GetFileSize(file, &high);
    ::CloseHandle(file);
    // Both halves of the size are tested because a file of exactly 4 GiB has a low half of 0 and a
    // high half of 1.
    return low != INVALID_FILE_SIZE && (low || high);
}

}  // namespace

BOOL IsMciExtension(LPCWSTR extension)
{
    if (!extension || !*extension)
        return FALSE;
    // This list only supplies the default; a value in the profile overrides it both ways. Under
    // "MCI Extensions", avi=0 turns AVI off and a nonzero value for an unlisted extension adds it.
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

BOOL IsPictureOrMediaExtension(LPCWSTR extension)
{
    if (!extension || !*extension)
        return FALSE;
    // Switches and codecs are not consulted, so TRUE means the name is known, not that the picture
    // can be decoded. MayListPicture relies on this to let such files go on to detection.
    for (const FormatEntry& f : kFormats)
        if (_wcsicmp(extension, f.extension) == 0)
            return TRUE;
    return IsMciExtension(extension);
}

int DetectPictureFormat(LPCWSTR path, BOOL byExtension)
{
    bool asked = false;
    DWORD offset = 0;
    // The plug-in found by name is not asked to confirm and a media file is not checked for being
    // empty, so CPicture::DetectFormat can still refuse a picture that the folder list shows.
    return DetectByNameAndContent(path, nullptr, 0, byExtension, asked, &offset);
}

int CPicture::DetectFormat(LPCWSTR path, HGLOBAL block, DWORD blockSize, BOOL byExtension)
{
    bool asked = false;
    DWORD offset = 0;
    const int id = DetectByNameAndContent(path, block, blockSize, byExtension, asked, &offset);
    if (id < 0)
        return -1;
    if (id < kFormatFirstSusie) {
        // Without the extension step only a plug-in's id is handed out; a table id found from the
        // content becomes -1.
        if (!byExtension)
            return -1;
        if (id == kFormatMedia)
            return NonEmptyFile(path) ? id : -1;
        return id;
    }
    const SusiePluginEntry* entry = SusiePluginAt(id - kFormatFirstSusie);
    if (!entry)
        return -1;
    // The name and plug-in path are set before the plug-in is asked, so they have changed even
    // when the answer is -1. The offset is stored only on success.
    m_strFormatName = entry->strName.Left(511);
    m_strPluginPath = entry->strPath;
    // The plug-in matched by name must also say that it reads the picture, at offset 0 or
    // past a 128-byte prefix; a "PIC" was asked already.
    if (!asked && !SusiePluginSupports(id - kFormatFirstSusie, path, block, blockSize, &offset))
        return -1;
    m_dwSusieOffset = offset;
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

BOOL ReadCodec(CPicture& picture, LPCWSTR path, int id)
{
    return picture.LoadWithCodec(path, id, nullptr);
}

BOOL ReadSusie(CPicture& picture, LPCWSTR path, int id)
{
    return picture.LoadWithSusie(path, id);
}

// The own readers of MAG, TIFF, PNM, SUN raster and X window dumps; the MAG and TIFF codes
// tell the driver whether another reader may try.
BOOL ReadMag(CPicture& picture, LPCWSTR path, int)
{
    int code = 0;
    const BOOL loaded = picture.LoadMag(path, &code);
    // The code is stored after success as well, so one left by an earlier load does not remain.
    picture.m_nCancelCode = code;
    return loaded;
}

BOOL ReadTiff(CPicture& picture, LPCWSTR path, int)
{
    int code = 0;
    const BOOL loaded = picture.LoadTiff(path, &code);
    picture.m_nCancelCode = code;
    return loaded;
}

// A reader whose loading needs nothing but the path.
template <BOOL (CPicture::*Load)(LPCWSTR)>
BOOL ReadByPath(CPicture& picture, LPCWSTR path, int)
{
    // The loader is a template argument, not a call argument, so each instance is a plain function
    // with the same signature as the other adapters and fits the readers table.
    return (picture.*Load)(path);
}

BOOL CodecPluginLoads(PictureCodec codec)
{
    switch (codec) {
    case PictureCodec::Jpeg: return JpegCodecPlugin().Load();
    case PictureCodec::Png: return PngCodecPlugin().Load();
    case PictureCodec::Tiff: return TiffCodecPlugin().Load();
    // Any value other than the three above asks for the JPEG 2000 library.
    default: return Jpeg2000CodecPlugin().Load();
    }
}

}  // namespace

PictureSupport BuiltInPictureSupport()
{
    // Zeroing matters: a reader not assigned below stays null, which HasReader takes as not there.
    PictureSupport support{};
    support.readers[static_cast<int>(PictureReader::Bmp)] = ReadBmp;
    support.readers[static_cast<int>(PictureReader::Gif)] = ReadGif;
    support.readers[static_cast<int>(PictureReader::Codec)] = ReadCodec;
    support.readers[static_cast<int>(PictureReader::Susie)] = ReadSusie;
    support.readers[static_cast<int>(PictureReader::Mag)] = ReadMag;
    support.readers[static_cast<int>(PictureReader::Tiff)] = ReadTiff;
    support.readers[static_cast<int>(PictureReader::Pnm)] = ReadByPath<&CPicture::LoadPnm>;
    support.readers[static_cast<int>(PictureReader::Ras)] = ReadByPath<&CPicture::LoadRas>;
    support.readers[static_cast<int>(PictureReader::Xwd)] = ReadByPath<&CPicture::LoadXwd>;
    support.readers[static_cast<int>(PictureReader::Icon)] = ReadByPath<&CPicture::LoadIco>;
    support.readers[static_cast<int>(PictureReader::J6i)] = ReadByPath<&CPicture::LoadJ6i>;
    support.readers[static_cast<int>(PictureReader::Cam)] = ReadByPath<&CPicture::LoadCam>;
    support.readers[static_cast<int>(PictureReader::Pcd)] = ReadByPath<&CPicture::LoadPcd>;
    support.readers[static_cast<int>(PictureReader::Xbm)] = ReadByPath<&CPicture::LoadXbm>;
    support.readers[static_cast<int>(PictureReader::Xpm)] = ReadByPath<&CPicture::LoadXpm>;
    support.codecLoads = CodecPluginLoads;
    return support;
}

BOOL PictureCodecLoads(PictureCodec codec)
{
    const PictureSupport& support = ActivePictureSupport();
    // A table without a codecLoads function counts as having no codec library.
    return support.codecLoads && support.codecLoads(codec);
}

PictureSupport& ActivePictureSupport()
{
    // Built once, on the first call, and returned by reference: a caller that changes an entry
    // changes detection for everyone from then on.
    static PictureSupport support = BuiltInPictureSupport();
    return support;
}

// Which reader, codec library or Susie plug-in knows a picture file, and the readers the
// load driver hands it to.
#pragma once
#include "Framework.h"

class CPicture;

// Format ids: 0 to 27 by the extension table, 28 a media file, 29 + n the Susie plug-in n.
constexpr int kFormatMedia = 28;
constexpr int kFormatFirstSusie = 29;

// The format id of the file, or -1 when nothing recognises it; with byExtension the
// extension table is asked first.
int DetectPictureFormat(LPCWSTR path, BOOL byExtension);
// The extension (without the dot) names a media file: section "MCI Extensions".
BOOL IsMciExtension(LPCWSTR extension);
// The extension (without the dot) is one of the picture table's or a media file's.
BOOL IsPictureOrMediaExtension(LPCWSTR extension);

enum class PictureCodec { Jpeg, Png, Tiff, Jpeg2000 };
enum class PictureReader { Bmp, Icon, Gif, Codec, Tiff, Xbm, Xpm, Xwd, Ras, Mag, J6i, Cam, Pcd, Pnm, Susie, Count };

// A reader: nonzero when it loaded the picture; on failure its code is in the record's
// cancel code.
using PictureReaderFn = BOOL (*)(CPicture& picture, LPCWSTR path, int id);

// What this library can decode. A format whose reader is missing is unknown, so nothing
// claims a file it cannot show; tests put fakes in.
struct PictureSupport {
    PictureReaderFn readers[static_cast<int>(PictureReader::Count)];
    BOOL (*codecLoads)(PictureCodec codec);
};
PictureSupport& ActivePictureSupport();
// The codec library loads.
BOOL PictureCodecLoads(PictureCodec codec);
// The library's own readers and codecs.
PictureSupport BuiltInPictureSupport();

// The codec libraries for the picture tests: the stand-ins beside the test programs, found
// through the archiver product's "Location Pavix2k" since the tests do not run from the
// viewer library's folder.
#pragma once
#include "CodecPlugin.h"
#include "ViewerTestSupport.h"

#include <string>

namespace picturetest {

inline const std::wstring kArchiverViewMode = L"Software\\Quentor\\Zefra32\\ViewMode";

class CodecLocation {
public:
    CodecLocation() { Point(viewertest::OutputFolder() + L"\\Pavix64.dll"); }
    // The libraries found through it go again, so that later tests see none.
    ~CodecLocation()
    {
        Clear();
        for (CCodecPlugin* codec : {&JpegCodecPlugin(), &PngCodecPlugin(), &TiffCodecPlugin(), &Jpeg2000CodecPlugin()})
            codec->Unload();
    }
    void Point(const std::wstring& file) { viewertest::WriteRegistryString(kArchiverViewMode, L"Location Pavix2k", file); }
    void Clear() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kArchiverViewMode.c_str(), L"Location Pavix2k"); }
};

}  // namespace picturetest

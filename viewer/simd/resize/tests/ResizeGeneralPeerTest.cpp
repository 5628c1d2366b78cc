// The general path beside an independent resampler with stretched filters (Pillow, run as
// a black box through the system's Python): a smooth picture reduces to nearly the same
// values away from the edges. Skipped where that peer is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Resize.h"

#ifndef _WIN32
namespace {

// The probe and the resize script both use this interpreter, so a successful probe speaks for the
// one that does the work.
constexpr const char* kPython = "/usr/bin/python3";

// Importing the module is the whole test: Python exits with a nonzero status if that fails, and
// the output is discarded to keep the log quiet.
bool PeerAvailable()
{
    const std::string probe = std::string(kPython) + " -c 'import PIL.Image' >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// Three gentle patterns: a product of waves, a horizontal ramp and a diagonal wave. The waves stay
// between 7.5 and 247.5, so they do not clip. The ramp divides by w - 1, so the width must be at
// least 2.
std::vector<uint8_t> SmoothPicture(int w, int h)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<uint8_t>(127.5 + 120 * std::sin(x * 0.05) * std::cos(y * 0.04));
            p[1] = static_cast<uint8_t>(255.0 * x / (w - 1));
            p[2] = static_cast<uint8_t>(127.5 + 120 * std::cos((x + y) * 0.03));
        }
    }
    return rgb;
}

// Pillow's reduction of the picture, read back as packed RGB.
bool PeerResize(const std::vector<uint8_t>& rgb, int w, int h, int dw, int dh, const char* filter,
                std::vector<uint8_t>* out)
{
    const std::string dir = testing::TempDir();
    const std::string in = dir + "general_peer_in.raw";
    const std::string res = dir + "general_peer_out.raw";
    // The stream is a temporary, closed at the end of this statement, so the data is on disk
    // before Python opens the file.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(rgb.data()), rgb.size());
    char script[1024];
    std::snprintf(script, sizeof script,
                  "%s -c \"import PIL.Image as I; d=open('%s','rb').read(); "
                  "o=I.frombytes('RGB',(%d,%d),d).resize((%d,%d),I.%s); open('%s','wb').write(o.tobytes())\"",
                  kPython, in.c_str(), w, h, dw, dh, filter, res.c_str());
    if (std::system(script) != 0) {
        return false;
    }
    std::ifstream back(res, std::ios::binary);
    out->assign(static_cast<size_t>(dw) * dh * 3, 0);
    back.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
    // A short or absent output file counts as failure, so zeros left from the assign are not
    // mistaken for the peer's picture.
    return back.gcount() == static_cast<std::streamsize>(out->size());
}

TEST(ResizeGeneralPeer, SmoothReductionsAgreeWithPillow)
{
    if (!PeerAvailable()) {
        GTEST_SKIP() << "python3-pil is not installed";
    }
    const int w = 240;
    const int h = 160;
    const std::vector<uint8_t> rgb = SmoothPicture(w, h);
    struct Case {
        int32_t code;
        const char* filter;
        int dw, dh;
    };
    // 60x40 is an exact 4:1 reduction, where the filter phase repeats for each pixel; 97x71 gives
    // uneven factors of about 2.47 and 2.25, where it changes along the row.
    const Case cases[] = {{ResizeLinear, "BILINEAR", 60, 40},    {ResizeCatmullRom, "BICUBIC", 60, 40},
                          {ResizeLanczos, "LANCZOS", 60, 40},    {ResizeLinear, "BILINEAR", 97, 71},
                          {ResizeCatmullRom, "BICUBIC", 97, 71}, {ResizeLanczos, "LANCZOS", 97, 71}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filter << " to " << c.dw << "x" << c.dh);
        std::vector<uint8_t> peer;
        ASSERT_TRUE(PeerResize(rgb, w, h, c.dw, c.dh, c.filter, &peer));
        const ImageRect srcRoi{0, 0, w, h};
        const ImageRect dstRoi{0, 0, c.dw, c.dh};
        const int32_t word = static_cast<int32_t>(c.code | ResizeGeneralPathFlag);
        int32_t size = 0;
        ASSERT_EQ(GetResizeBufferSize(srcRoi, dstRoi, 3, word, &size), SimdOk);
        std::vector<uint8_t> work(size);
        std::vector<uint8_t> ours(peer.size());
        // Steps are in bytes and both images are packed RGB, hence width times 3. The factors are
        // destination over source, matching the size Pillow was asked for.
        ASSERT_EQ(ResizeImage8uC3(rgb.data(), {w, h}, w * 3, srcRoi, ours.data(), c.dw * 3, dstRoi,
                                  static_cast<double>(c.dw) / w, static_cast<double>(c.dh) / h, 0, 0, word,
                                  work.data()),
                  SimdOk);
        // The peer measures taps from source pixel centres, this path from their corners: half
        // a source pixel apart, a few levels on the slopes. The edges differ more: compare the inside.
        int largest = 0;
        double total = 0;
        int count = 0;
        for (int y = 3; y < c.dh - 3; ++y) {
            for (int x = 3; x < c.dw - 3; ++x) {
                for (int k = 0; k < 3; ++k) {
                    const size_t e = (static_cast<size_t>(y) * c.dw + x) * 3 + k;
                    // Both bytes are promoted to int before the subtraction, so a negative
                    // difference does not wrap.
                    const int d = std::abs(ours[e] - peer[e]);
                    largest = std::max(largest, d);
                    total += d;
                    ++count;
                }
            }
        }
        std::printf("%s %dx%d -> %dx%d: largest difference %d, mean %.3f\n", c.filter, w, h, c.dw, c.dh, largest,
                    total / count);
        // The steepest case for the half-pixel shift is the diagonal wave, at most 120 * 0.03 =
        // 3.6 levels per pixel along each axis. Half a pixel on both axes moves it by up to 3.6,
        // and the limit of 5 leaves a little for rounding and filter differences.
        EXPECT_LE(largest, 5);
    }
}

}  // namespace
#endif

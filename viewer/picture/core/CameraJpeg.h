// The JPEG pictures that two early camera formats wrap: the Casio QV files (CAM), whose
// picture is a whole JPEG block or three bare scans that get a JPEG file written around them,
// and the RICOH DC-1/DC-2 files (J6I), which hold a JPEG from an offset to the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture {

enum class CamStatus { Ok, NoSignature, NoPicture, Broken };

// The JPEG file of a CAM file image: the first block of type 4 as it stands, else the first
// block of type 3 with its tables and scans. A directory or block that runs past the end of
// the image gives Broken and no bytes.
CamStatus CamToJpeg(const uint8_t* bytes, size_t size, std::vector<uint8_t>& jpeg);

// The offset of the JPEG data of a J6I file image, 0 when neither layout holds or the offset
// lies outside the image.
size_t FindJ6iJpeg(const uint8_t* bytes, size_t size);

// Paints the four leftmost and four rightmost pixels of every row of a 24-bit picture white
// (the whole row when it is narrower than 4 pixels); other depths stay. The row stride.
uint64_t ClearJ6iEdgeColumns(int width, int height, int bits, uint8_t* pixels);

}  // namespace picture

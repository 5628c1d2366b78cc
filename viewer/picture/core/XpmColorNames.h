// The table of colour names that X pixmaps may use.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture {

struct XpmColorName {
    const char* name;
    uint8_t red, green, blue;
};

constexpr size_t kXpmColorNameCount = 756;
extern const XpmColorName kXpmColorNames[kXpmColorNameCount];

}  // namespace picture

// The temporary JPEG file that the camera readers hand to the JPEG codec library.
#pragma once
#include "Framework.h"

#include <cstddef>
#include <cstdint>

class CCam2Jpg {
public:
    CCam2Jpg() = default;
    virtual ~CCam2Jpg();
    CCam2Jpg(const CCam2Jpg&) = delete;
    CCam2Jpg& operator=(const CCam2Jpg&) = delete;

    // A "PXW…" file in the temporary folder holding exactly the bytes; null when it cannot be
    // made or written whole (nothing is left behind then).
    LPCWSTR Write(const uint8_t* bytes, size_t size);
    // Deletes the file when one is held.
    void Remove();

    LPWSTR m_pszPath = nullptr;
};

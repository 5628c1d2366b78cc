#include "PnmDecode.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace picture {

namespace {

constexpr uint32_t kPnmMaxSample = 65535;
// Numbers saturate here, so that no sum overflows.
constexpr uint64_t kPnmNumberCap = 0xFFFFFFFFu;

bool PnmDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Skips to the first digit (comments included); false at the end of the text.
bool SkipToPnmDigit(PnmText& t)
{
    while (t.at < t.size) {
        const uint8_t c = t.bytes[t.at];
        if (PnmDigit(c))
            return true;
        ++t.at;
        if (c == '#')
            while (t.at < t.size && t.bytes[t.at++] != '\n') {
            }
    }
    return false;
}

// The digits from the cursor; `ended` tells whether a non-digit ended them (and was taken).
uint32_t TakePnmDigits(PnmText& t, bool& ended)
{
    uint64_t value = 0;
    ended = false;
    while (t.at < t.size) {
        const uint8_t c = t.bytes[t.at++];
        if (!PnmDigit(c)) {
            ended = true;
            break;
        }
        value = std::min(value * 10 + (c - '0'), kPnmNumberCap);
    }
    return static_cast<uint32_t>(value);
}

struct PnmForm {
    int bits;
    const char* name;
};

PnmForm PnmFormOf(char type)
{
    switch (type) {
    case '1': return {1, "PBM - P%c(ascii bitmap)"};
    case '4': return {1, "PBM - P%c(raw bitmap)"};
    case '2': return {8, "PGM - P%c(ascii greymap)"};
    case '5':
    case '7': return {8, "PGM - P%c(raw greymap)"};
    case '3': return {24, "PPM - P%c(ascii pixmap)"};
    default: return {24, "PPM - P%c(raw pixmap)"};
    }
}

// Samples of one decode: clamped to M, then through the scale table when M is not 255.
class PnmScale {
public:
    PnmScale(uint32_t max, bool scaled) : m_max(max)
    {
        if (scaled) {
            m_table.resize(size_t{max} + 1);
            for (uint32_t s = 0; s <= max; ++s)
                m_table[s] = static_cast<uint8_t>((uint64_t{s} * 255 + max / 2) / max);
        }
    }
    uint8_t operator()(uint32_t sample) const
    {
        sample = std::min(sample, m_max);
        return m_table.empty() ? static_cast<uint8_t>(sample) : m_table[sample];
    }

private:
    uint32_t m_max;
    std::vector<uint8_t> m_table;
};

// Raw samples of 1 or 2 bytes (most significant first); 0 past the end of the file.
class PnmRaw {
public:
    PnmRaw(const PnmText& t, bool wide) : m_bytes(t.bytes), m_size(t.size), m_at(t.at), m_wide(wide) {}
    uint32_t Next()
    {
        if (m_wide) {
            if (m_size - std::min(m_at, m_size) < 2) {
                m_at = m_size;
                return 0;
            }
            const uint32_t v = uint32_t{m_bytes[m_at]} << 8 | m_bytes[m_at + 1];
            m_at += 2;
            return v;
        }
        return m_at < m_size ? m_bytes[m_at++] : 0;
    }
    void Skip(uint32_t samples)
    {
        for (uint32_t i = 0; i < samples; ++i)
            Next();
    }
    bool Ended() const { return m_at >= m_size; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_at;
    bool m_wide;
};

bool PnmLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// The header of an arbitrary map: lines of WIDTH, HEIGHT, DEPTH, MAXVAL and TUPLTYPE up to
// ENDHDR, comments allowed. The thumbnail form of P7 has digits where this has words.
struct PamHeader {
    uint32_t width = 0, height = 0, depth = 0, max = 0;
};

bool IsPamHeader(const PnmText& t)
{
    size_t at = t.at;
    while (at < t.size && (t.bytes[at] == ' ' || t.bytes[at] == '\t' || t.bytes[at] == '\r' || t.bytes[at] == '\n'))
        ++at;
    return at < t.size && PnmLetter(t.bytes[at]);
}

// False when the header is not whole or names no picture of 1 to 4 samples a pixel.
bool ReadPamHeader(PnmText& t, PamHeader& h)
{
    while (t.at < t.size) {
        const uint8_t c = t.bytes[t.at];
        if (c == '#') {
            while (t.at < t.size && t.bytes[t.at++] != '\n') {
            }
            continue;
        }
        if (!PnmLetter(c)) {
            ++t.at;
            continue;
        }
        std::string word;
        while (t.at < t.size && PnmLetter(t.bytes[t.at]) && word.size() < 16)
            word.push_back(static_cast<char>(t.bytes[t.at++]));
        if (word == "ENDHDR") {
            while (t.at < t.size && t.bytes[t.at++] != '\n') {
            }
            return h.width && h.height && h.depth >= 1 && h.depth <= 4 && h.max;
        }
        uint32_t* field = word == "WIDTH" ? &h.width : word == "HEIGHT" ? &h.height : word == "DEPTH" ? &h.depth
                          : word == "MAXVAL" ? &h.max : nullptr;
        if (field) {
            *field = ReadPnmNumber(t);
        } else {
            // TUPLTYPE and words not known: the rest of the line.
            while (t.at < t.size && t.bytes[t.at++] != '\n') {
            }
        }
    }
    return false;
}

}  // namespace

uint32_t ReadPnmNumber(PnmText& text)
{
    if (!SkipToPnmDigit(text))
        return 0;
    bool ended = false;
    const uint32_t value = TakePnmDigits(text, ended);
    return ended ? value : 0;
}

uint32_t PnmReader::ReadNumber()
{
    if (!SkipToPnmDigit(m_text))
        return 0;
    bool ended = false;
    return TakePnmDigits(m_text, ended);
}

int PnmReader::ReadChar()
{
    return m_text.at < m_text.size ? m_text.bytes[m_text.at++] : -1;
}

PnmStatus DecodePnm(const uint8_t* bytes, size_t size, ReaderPicture& out, PixelProgress* progress)
{
    out.Release();
    if (!bytes || size < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '7')
        return PnmStatus::NotPnm;
    char type = static_cast<char>(bytes[1]);
    PnmText text{bytes, size, 2};
    // An arbitrary map reads as the raw greymap or pixmap of its colour samples; an alpha
    // sample after them is passed over.
    PamHeader pam;
    const bool arbitrary = type == '7' && IsPamHeader(text);
    if (arbitrary && !ReadPamHeader(text, pam))
        return PnmStatus::Refused;
    if (type == '7' && !arbitrary)
        ReadPnmNumber(text);
    if (arbitrary)
        type = pam.depth >= 3 ? '6' : '5';
    const uint32_t alphaSamples = arbitrary && pam.depth % 2 == 0 ? 1 : 0;
    const uint32_t width = arbitrary ? pam.width : ReadPnmNumber(text);
    const uint32_t height = arbitrary ? pam.height : ReadPnmNumber(text);
    const bool bitmap = type == '1' || type == '4';
    const uint32_t max = arbitrary ? pam.max : bitmap ? 1 : ReadPnmNumber(text);
    // M of 0 would divide by zero; beyond 16 bits no sample can reach it.
    if (uint64_t{width} * height == 0 || max == 0 || max > kPnmMaxSample)
        return PnmStatus::Refused;

    const PnmForm form = arbitrary ? PnmForm{type == '6' ? 24 : 8, "PAM - P7(raw arbitrary map)"} : PnmFormOf(type);
    const uint32_t shown = std::min<uint32_t>(max, 255);
    const uint32_t colors = form.bits == 1 ? 2 : form.bits == 8 ? shown + 1 : 0;
    // Text forms take at least a byte a sample, raw ones their sample size.
    const uint64_t perPixel = (form.bits == 24 ? 3 : 1) + alphaSamples;
    const uint64_t fileRowBytes = type == '4'   ? (uint64_t{width} + 7) / 8
                                  : type <= '3' ? uint64_t{width} * perPixel
                                                : uint64_t{width} * perPixel * (max > 255 ? 2 : 1);
    const uint64_t rows = ReaderRowsHeld(height, DibRowStride(width, form.bits), fileRowBytes, size - text.at);
    if (rows == 0)
        return PnmStatus::Refused;
    if (!out.Allocate(width, rows, form.bits, 256, colors))
        return PnmStatus::NoMemory;
    if (form.bits == 1) {
        out.SetColor(0, 255, 255, 255);
        out.SetColor(1, 0, 0, 0);
    } else if (type == '7') {
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t g = 0; g < 8; ++g)
                for (uint32_t b = 0; b < 4; ++b)
                    out.SetColor(32 * r + 4 * g + b, static_cast<uint8_t>(r * 255 / 7),
                                 static_cast<uint8_t>(g * 255 / 7), static_cast<uint8_t>(85 * b));
    } else if (form.bits == 8) {
        for (uint32_t i = 0; i <= shown; ++i) {
            const auto v = static_cast<uint8_t>(i * 255 / shown);
            out.SetColor(i, v, v, v);
        }
    }
    char name[40];
    std::snprintf(name, sizeof name, form.name, bytes[1]);
    out.formatName = name;

    const PnmScale scale(max, max != 255);
    // Greymaps of M up to 255 keep their samples, which the colour table maps.
    const PnmScale keep(shown, false);
    const PnmScale& grey = max > 255 ? scale : keep;
    PnmReader reader(text);
    PnmRaw raw(text, max > 255);
    const size_t rawRowBytes = static_cast<size_t>((uint64_t{width} + 7) / 8);
    const uint64_t w = width;
    for (uint64_t y = 0; y < rows; ++y) {
        uint8_t* row = out.TopRow(y);
        // Once the text or the raw data is used up, the remaining rows stay 0.
        if (text.at >= text.size && (type == '1' || type == '2' || type == '3'))
            row = nullptr;
        if (raw.Ended() && type != '1' && type != '2' && type != '3')
            row = nullptr;
        switch (row ? type : 0) {
        case '1':
            for (uint64_t x = 0; x < w;) {
                const int c = reader.ReadChar();
                if (c < 0)
                    break;
                if (c != '0' && c != '1')
                    continue;
                if (c == '1')
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                ++x;
            }
            break;
        case '2':
            for (uint64_t x = 0; x < w; ++x)
                row[x] = grey(reader.ReadNumber());
            break;
        case '3':
            for (uint64_t x = 0; x < w; ++x) {
                const uint8_t r = scale(reader.ReadNumber());
                const uint8_t g = scale(reader.ReadNumber());
                row[x * 3] = scale(reader.ReadNumber());
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
            }
            break;
        case '4':
            for (size_t i = 0; i < rawRowBytes && !raw.Ended(); ++i)
                row[i] = static_cast<uint8_t>(raw.Next());
            break;
        case '5':
        case '7':
            for (uint64_t x = 0; x < w && !raw.Ended(); ++x) {
                row[x] = grey(raw.Next());
                raw.Skip(alphaSamples);
            }
            break;
        case '6':
            for (uint64_t x = 0; x < w && !raw.Ended(); ++x) {
                const uint8_t r = scale(raw.Next());
                const uint8_t g = scale(raw.Next());
                row[x * 3] = scale(raw.Next());
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
                raw.Skip(alphaSamples);
            }
            break;
        default: break;
        }
        if (progress) {
            progress->Step(static_cast<int>(rows), static_cast<int>(y));
            if (!progress->Continue()) {
                out.Release();
                return PnmStatus::Cancelled;
            }
        }
    }
    return PnmStatus::Ok;
}

}  // namespace picture

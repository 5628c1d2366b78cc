/*
 * Reads and writes a list of strings as a binary file: a 32-bit version, a 32-bit count, then the
 * strings, each led by its length. Reading loads the file whole and walks it with Reader, which
 * checks the bounds of each access. Writing builds all the bytes in memory before the file is
 * opened. Strings are written as UTF-16 behind a mark, while the reader also takes ANSI strings,
 * which have none.
 */
#include "LaunchPageOrder.h"

#include <windows.h>

namespace {

constexpr std::int32_t kVersion = 100;
// Order files hold a few dozen short paths; anything far larger is damage.
constexpr std::size_t kMaxFileSize = 16u << 20;

// Keeps a reference to the bytes, so the vector must outlive it. m_pos does not pass the end, so
// the subtraction in Take cannot wrap; a failed Take moves nothing and leaves the output as it
// was.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& data) : m_data(data) {}
    bool Take(void* out, std::size_t size)
    {
        if (m_data.size() - m_pos < size)
            return false;
        memcpy(out, m_data.data() + m_pos, size);
        m_pos += size;
        return true;
    }
    std::size_t Left() const { return m_data.size() - m_pos; }

private:
    const std::vector<std::uint8_t>& m_data;
    std::size_t m_pos = 0;
};

// The length that follows the UTF-16 mark or starts an ANSI string.
bool ReadLength(Reader& in, std::uint64_t& length)
{
    // A field with all bits set means that a wider one follows: 1, 2, 4, then 8 bytes. A length of
    // 300 is stored as FF 2C 01.
    std::uint8_t b = 0;
    if (!in.Take(&b, 1))
        return false;
    if (b < 0xFF) {
        length = b;
        return true;
    }
    std::uint16_t w = 0;
    if (!in.Take(&w, 2))
        return false;
    if (w < 0xFFFF) {
        length = w;
        return true;
    }
    std::uint32_t d = 0;
    if (!in.Take(&d, 4))
        return false;
    if (d < 0xFFFFFFFFu) {
        length = d;
        return true;
    }
    return in.Take(&length, 8);
}

bool ReadString(Reader& in, std::wstring& text)
{
    std::uint8_t b = 0;
    if (!in.Take(&b, 1))
        return false;
    bool unicode = false;
    std::uint64_t length = 0;
    // FF opens either a wider ANSI length or the UTF-16 mark, and the next word decides: 0xFFFE is
    // the mark, anything else belongs to the length. "ABC" in UTF-16 is FF FE FF 03 and six bytes
    // of text.
    if (b == 0xFF) {
        std::uint16_t w = 0;
        if (!in.Take(&w, 2))
            return false;
        if (w == 0xFFFE) {
            unicode = true;
            if (!ReadLength(in, length))
                return false;
        } else if (w < 0xFFFF) {
            length = w;
        } else {
            std::uint32_t d = 0;
            if (!in.Take(&d, 4))
                return false;
            if (d < 0xFFFFFFFFu)
                length = d;
            else if (!in.Take(&length, 8))
                return false;
        }
    } else {
        length = b;
    }
    // A length beyond what the data still holds is damage, not a reason to allocate.
    std::uint64_t bytes = unicode ? length * 2 : length;
    // The length is tested by itself as well, because doubling a huge one can wrap: 2^63
    // characters would come out as 0 bytes and pass the second test.
    if (length > in.Left() || bytes > in.Left())
        return false;
    if (unicode) {
        text.resize(static_cast<std::size_t>(length));
        return in.Take(text.data(), static_cast<std::size_t>(bytes));
    }
    std::string ansi(static_cast<std::size_t>(length), '\0');
    if (!in.Take(ansi.data(), ansi.size()))
        return false;
    // The first call asks for the size and the second converts. An empty string gives 0 and stays
    // empty.
    int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    text.assign(static_cast<std::size_t>(count), L'\0');
    if (count)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), text.data(), count);
    return true;
}

void Put(std::vector<std::uint8_t>& out, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

// Fails only on a missing or different version. A file that ends before the count gives an empty
// list, and one damaged further on keeps the strings read up to there. The old entries are cleared
// in every case.
bool ParsePageOrder(const std::vector<std::uint8_t>& data, std::vector<std::wstring>& entries)
{
    entries.clear();
    Reader in(data);
    std::int32_t version = 0, count = 0;
    if (!in.Take(&version, 4) || version != kVersion)
        return false;
    if (!in.Take(&count, 4))
        return true;
    // The count is not used to reserve memory. One that is too large ends at the first string that
    // cannot be read, and a negative one reads nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring text;
        if (!ReadString(in, text))
            break;
        entries.push_back(std::move(text));
    }
    return true;
}

std::vector<std::uint8_t> SerializePageOrder(const std::vector<std::wstring>& entries)
{
    std::vector<std::uint8_t> out;
    std::int32_t version = kVersion, count = static_cast<std::int32_t>(entries.size());
    Put(out, &version, 4);
    Put(out, &count, 4);
    for (const std::wstring& text : entries) {
        const std::uint8_t mark[3] = {0xFF, 0xFE, 0xFF};
        Put(out, mark, 3);
        std::uint64_t length = text.size();
        // Lengths up to 254 take one byte, so 255 becomes FF FF 00.
        if (length < 0xFF) {
            std::uint8_t b = static_cast<std::uint8_t>(length);
            Put(out, &b, 1);
        } else {
            std::uint8_t b = 0xFF;
            Put(out, &b, 1);
            // The limit is 0xFFFE and not 0xFFFF, because that word is the UTF-16 mark in
            // ReadString. A length of 65534 therefore takes the four-byte form, FF FF FF FE FF 00
            // 00.
            if (length < 0xFFFE) {
                std::uint16_t w = static_cast<std::uint16_t>(length);
                Put(out, &w, 2);
            } else {
                std::uint16_t w = 0xFFFF;
                Put(out, &w, 2);
                std::uint32_t d = static_cast<std::uint32_t>(length);
                Put(out, &d, 4);
            }
        }
        Put(out, text.data(), text.size() * 2);
    }
    return out;
}

bool ReadPageOrderFile(const wchar_t* path, std::vector<std::wstring>& entries)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    std::vector<std::uint8_t> data;
    // The size is checked before memory is taken, and the limit also keeps it within the DWORD
    // that ReadFile accepts.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<std::uint64_t>(size.QuadPart) <= kMaxFileSize;
    if (ok) {
        data.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file skips the read but still fails below, as it has no version.
        ok = data.empty() || (ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr) &&
                              read == data.size());
    }
    CloseHandle(file);
    // Parsed into a local list, so the caller's entries stay untouched when anything fails.
    std::vector<std::wstring> parsed;
    if (!ok || !ParsePageOrder(data, parsed))
        return false;
    entries = std::move(parsed);
    return true;
}

bool WritePageOrderFile(const wchar_t* path, const std::vector<std::wstring>& entries)
{
    std::vector<std::uint8_t> data = SerializePageOrder(entries);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure too, and the handle is closed either way.
    bool ok = WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) && written == data.size();
    CloseHandle(file);
    return ok;
}

/*
 * Turns a command line into a flat list of tokens, with the contents of a response file standing
 * where its name stood. Tokenize cuts a line at blanks and quotes and passes response names to
 * ReadResponseFile, which decodes the file and calls Tokenize for its lines, so the two recurse
 * into each other. They share a TokenizerState: the caller's token list, filled in order, and the
 * stack of files being read. That stack bounds the nesting, and the list's size bounds the total.
 */
#include "LhaCommandLineTokenizer.h"

#include "LhaText.h"

#include <windows.h>

#include <algorithm>

namespace {

// Bounds of response files: nesting, the size of one file and the tokens of one line.
constexpr int kMaxDepth = 16;
// Also keeps the size within the DWORD and int casts made further down.
constexpr DWORD kMaxResponseFile = 16 * 1024 * 1024;
// Checked against the whole list, so tokens from nested response files count as well.
constexpr std::size_t kMaxTokens = 200000;
// In bytes, while the next one is in wchar_t units.
constexpr std::size_t kAnsiPiece = 511;
constexpr std::size_t kWidePiece = 1023;

struct TokenizerState {
    int charMode;
    std::vector<LhaCommandToken>& tokens;
    std::vector<std::wstring> openFiles;  // full paths of the response files being read
};

void Tokenize(TokenizerState& state, std::wstring_view line);

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // The size is tested before the buffer grows to it.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxResponseFile;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file succeeds without a read; a read that delivers less than the size counts as
        // failure.
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                               got == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

// Lines as the runtime's text mode gives them: CR LF read as LF, cut at the LF.
template <class Text>
std::vector<Text> SplitLines(const Text& text)
{
    std::vector<Text> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(static_cast<typename Text::value_type>('\n'), start);
        // "a\r\nb\n" gives "a" and "b": the last line needs no line feed, and a closing one adds
        // no empty line.
        const bool last = end == Text::npos;
        if (last)
            end = text.size();
        Text line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = last ? end : end + 1;
    }
    return lines;
}

void ReadResponseFile(TokenizerState& state, const std::wstring& name)
{
    // The stack's size is the nesting depth, so with 16 files open a further one is dropped.
    if (name.empty() || static_cast<int>(state.openFiles.size()) >= kMaxDepth)
        return;
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
    // A path too long for the buffer makes GetFullPathNameW return the needed size; the name is
    // then used as given.
    const std::wstring fullPath = (n > 0 && n < std::size(full)) ? std::wstring(full, n) : name;
    // Only files still being read are compared, so a file may be named twice in a row but not from
    // within itself.
    for (const std::wstring& open : state.openFiles) {
        if (EqualNoCase(open, fullPath))
            return;
    }
    std::string bytes;
    if (!ReadWholeFile(fullPath, bytes))
        return;
    // Pushed only once the bytes are in hand; the early returns all lie before this, which keeps
    // it paired with the pop at the end.
    state.openFiles.push_back(fullPath);

    // A UTF-8 mark overrides charMode, in either mode.
    const bool utf8Bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (state.charMode == 0 && !utf8Bom) {
        for (const std::string& line : SplitLines(bytes)) {
            // Long lines arrive in pieces, each tokenized as a line of its own.
            for (std::size_t at = 0; at < line.size(); at += kAnsiPiece) {
                // A line of 1200 bytes gives pieces of 511, 511 and 178, and a token lying across
                // a cut becomes two.
                const std::string piece = line.substr(at, kAnsiPiece);
                // Going through c_str ends the piece at its first zero byte.
                if (piece[0] != '\0')
                    Tokenize(state, AnsiToWide(std::string_view(piece.c_str())));
            }
        }
    } else {
        std::wstring text;
        if (utf8Bom) {
            const std::string_view body(bytes.data() + 3, bytes.size() - 3);
            // The first call only counts, the second fills text; a count of 0 leaves it empty.
            const int count = MultiByteToWideChar(CP_UTF8, 0, body.data(), static_cast<int>(body.size()), nullptr, 0);
            text.resize(static_cast<std::size_t>(std::max(count, 0)));
            if (count > 0)
                MultiByteToWideChar(CP_UTF8, 0, body.data(), static_cast<int>(body.size()), text.data(), count);
        } else {
            std::size_t at = bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
                                     static_cast<uint8_t>(bytes[1]) == 0xFE
                                 ? 2
                                 : 0;
            // Low byte first: 41 00 becomes "A". An odd byte at the end is left out.
            for (; at + 1 < bytes.size(); at += 2)
                text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
        }
        for (const std::wstring& line : SplitLines(text)) {
            for (std::size_t at = 0; at < line.size(); at += kWidePiece) {
                const std::wstring piece = line.substr(at, kWidePiece);
                Tokenize(state, std::wstring_view(piece.c_str()));
            }
        }
    }
    state.openFiles.pop_back();
}

void Tokenize(TokenizerState& state, std::wstring_view line)
{
    // Mark and switch are local to one call, so each line of a response file starts with @ in
    // force, and a change made there does not reach the line that named the file.
    wchar_t responseChar = L'@';
    bool responseOn = true;
    std::size_t i = 0;
    const std::size_t n = line.size();
    // At the token limit the rest of the line is dropped without notice.
    while (i < n && state.tokens.size() < kMaxTokens) {
        while (i < n && line[i] == L' ')
            ++i;
        if (i >= n)
            break;
        // A response-file name may be quoted after its mark ("@"path with blanks"").
        const bool markedQuote = responseOn && line[i] == responseChar && i + 1 < n && line[i + 1] == L'"';
        const std::size_t open = markedQuote ? i + 1 : i;
        const bool quoted = line[open] == L'"';
        std::size_t start = quoted ? open + 1 : open;
        std::size_t end = start;
        if (end < n)
            ++end;  // the first character of a token is always taken
        if (quoted) {
            while (end < n && line[end] != L'"')
                ++end;
        } else {
            while (end < n && line[end] != L' ')
                ++end;
        }
        // A lone quote at the end of the line puts start at n, where substr still gives an empty
        // token.
        std::wstring token(line.substr(start, std::min(end, n) - start));
        // @"my list" becomes "@my list", so that the response branch below recognizes it and
        // strips the mark.
        if (markedQuote)
            token.insert(token.begin(), responseChar);
        i = end;
        if (quoted && i < n && line[i] == L'"')
            ++i;  // the closing quote
        if (i < n && line[i] == L' ')
            ++i;

        // A quoted token is a name: it neither switches nor names a response file.
        if (quoted && !markedQuote) {
            state.tokens.push_back({std::move(token), true});
        } else if (!token.empty() && token[0] == L'-') {
            // "--", "--1" and "--2" turn response files off, "--0" restores @, "--3" changes
            // nothing, and "--#" makes # the mark. The switch itself is still passed on as a
            // token.
            if (token.size() >= 2 && token[1] == L'-') {
                if (token.size() == 2 || token[2] == L'1' || token[2] == L'2') {
                    responseOn = false;
                } else if (token[2] == L'0') {
                    responseOn = true;
                    responseChar = L'@';
                } else if (token[2] != L'3') {
                    responseOn = true;
                    responseChar = token[2];
                }
            }
            state.tokens.push_back({std::move(token), false});
        } else if (responseOn && !token.empty() && token[0] == responseChar) {
            // Read on the spot, so its tokens land before the rest of this line; the name itself
            // is not stored.
            ReadResponseFile(state, token.substr(1));
        } else {
            state.tokens.push_back({std::move(token), false});
        }
    }
}

}  // namespace

void TokenizeCommandLine(int charMode, std::wstring_view line, std::vector<LhaCommandToken>& tokens)
{
    // tokens is held by reference, so the results go straight into the caller's vector after what
    // it already holds.
    TokenizerState state{charMode, tokens, {}};
    Tokenize(state, line);
}

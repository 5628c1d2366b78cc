#pragma once
// The methods the library can extract: method text, dictionary bits and method code.
#include <cstdint>
#include <string_view>

struct tagLhaMethod {
    char szMethod[8];
    int nDictBits;
    int nCode;
};

inline constexpr tagLhaMethod kLhaMethods[] = {
    {"-lh0-", 0, 0}, {"-lh1-", 12, 1}, {"-lh5-", 13, 5}, {"-lh6-", 15, 6}, {"-lh7-", 16, 7},
};

// The row of a header's method text (its first five characters), or null. The archive
// library compares without regard to case; the viewer's reader needs exact case.
const tagLhaMethod* FindLhaMethod(std::string_view method, bool ignoreCase = true);
// The row of a method code, or null.
const tagLhaMethod* FindLhaMethodByCode(int code);

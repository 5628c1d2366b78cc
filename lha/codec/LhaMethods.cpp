/*
 * Searches kLhaMethods from the top by text or by code and returns a pointer into that constant
 * table, so callers have nothing to free.
 */
#include "LhaMethods.h"

namespace {
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

const tagLhaMethod* FindLhaMethod(std::string_view method, bool ignoreCase)
{
    // Guards the five characters read below; longer text is accepted and its rest ignored.
    if (method.size() < 5)
        return nullptr;
    for (const tagLhaMethod& row : kLhaMethods) {
        bool same = true;
        for (int i = 0; i < 5 && same; ++i)
            same = ignoreCase ? Lower(method[i]) == Lower(row.szMethod[i]) : method[i] == row.szMethod[i];
        if (same)
            return &row;
    }
    return nullptr;
}

const tagLhaMethod* FindLhaMethodByCode(int code)
{
    for (const tagLhaMethod& row : kLhaMethods)
        if (row.nCode == code)
            return &row;
    return nullptr;
}

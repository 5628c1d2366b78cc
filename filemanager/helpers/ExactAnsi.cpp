/*
 * Converts UTF-16 text to the thread's ANSI code page only when nothing is lost, and overwrites
 * memory that may hold secrets. ToExactAnsi converts, converts back and compares; its working
 * copies and the WipeSecret overloads all end in WipeSecretBytes.
 */
#include "ExactAnsi.h"

#include <cstring>
#include <cwchar>
#include <vector>

void WipeSecretBytes(void* bytes, size_t size)
{
    // Unlike a plain memset, SecureZeroMemory is not optimised away when the memory is not read
    // again.
    if (bytes && size)
        SecureZeroMemory(bytes, size);
}

void WipeSecret(CStringA& text)
{
    const int length = text.GetLength();
    if (length > 0)
        WipeSecretBytes(text.GetBuffer(length), static_cast<size_t>(length));
    text.ReleaseBuffer(0);
    text.Empty();
}

void WipeSecret(std::wstring& text)
{
    WipeSecretBytes(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

void WipeSecret(std::string& text)
{
    WipeSecretBytes(text.data(), text.size());
    text.clear();
}

BOOL ToExactAnsi(LPCWSTR text, CStringA& ansi)
{
    ansi.Empty();
    if (!text || !text[0])
        return TRUE;
    BOOL usedDefault = FALSE;
    // This sizing call already reports a character without an exact form. The length -1 counts the
    // terminator too: "abc" gives 4 in a single-byte code page.
    int bytes = WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0 || usedDefault)
        return FALSE;
    // The text may hold a password: the working copies are wiped whatever the outcome.
    std::vector<char> buffer(bytes);
    std::vector<wchar_t> back;
    BOOL exact = FALSE;
    WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, text, -1, buffer.data(), bytes, nullptr, &usedDefault);
    if (!usedDefault) {
        // Back to UTF-16 must give the same text: no lossy mapping slipped through.
        int chars = MultiByteToWideChar(CP_THREAD_ACP, 0, buffer.data(), -1, nullptr, 0);
        // At least one zero character, so that the comparison below has a terminated string even
        // when converting back fails.
        back.assign(chars > 0 ? chars : 1, L'\0');
        MultiByteToWideChar(CP_THREAD_ACP, 0, buffer.data(), -1, back.data(), chars);
        exact = wcscmp(back.data(), text) == 0;
    }
    if (exact) {
        const int length = bytes - 1;
        std::memcpy(ansi.GetBuffer(length), buffer.data(), static_cast<size_t>(length));
        ansi.ReleaseBuffer(length);
    }
    WipeSecretBytes(buffer.data(), buffer.size());
    WipeSecretBytes(back.data(), back.size() * sizeof(wchar_t));
    return exact;
}

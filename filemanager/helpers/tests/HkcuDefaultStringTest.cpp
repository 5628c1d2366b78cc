/*
 * Checks that ReadHkcuDefaultString turns a string resource id into a key path below
 * HKEY_CURRENT_USER and reads that key's unnamed value into a CString. The test works on the
 * registry of the account it runs under, so a guard object saves the value on construction and
 * restores or deletes it on destruction. The test writes through the guard's open handle, while
 * the function under test finds the key by itself through the resource.
 */
#include "HkcuDefaultString.h"

#include <gtest/gtest.h>

namespace {

// The key of the navigation sound for the test's life: written, and removed again when the
// test made it.
class SoundKey {
public:
    explicit SoundKey(LPCWSTR path) : m_path(path)
    {
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, &disposition);
        // RegCreateKeyExW opens an existing key as readily as it makes a new one. Only the
        // disposition tells the two apart, and the destructor deletes the key on that answer.
        m_created = disposition == REG_CREATED_NEW_KEY;
        if (!m_created) {
            DWORD bytes = sizeof m_saved;
            m_hadValue = RegQueryValueExW(m_key, nullptr, nullptr, &m_savedType, m_saved, &bytes) == ERROR_SUCCESS;
            m_savedBytes = bytes;
        }
    }
    ~SoundKey()
    {
        if (m_hadValue)
            RegSetValueExW(m_key, nullptr, 0, m_savedType, m_saved, m_savedBytes);
        else
            RegDeleteValueW(m_key, nullptr);
        RegCloseKey(m_key);
        if (m_created)
            RegDeleteKeyW(HKEY_CURRENT_USER, m_path);
    }
    SoundKey(const SoundKey&) = delete;
    SoundKey& operator=(const SoundKey&) = delete;
    void Set(LPCWSTR text)
    {
        // The size is in bytes and counts the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
        RegSetValueExW(m_key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    void SetUnterminated(const std::wstring& text)
    {
        // No terminator is counted, so 259 characters are stored as 518 bytes that end on the last
        // letter.
        RegSetValueExW(m_key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                       static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    }
    void Clear() { RegDeleteValueW(m_key, nullptr); }

private:
    // Borrowed, not copied: the string must outlive the guard, whose destructor still needs it to
    // delete the key.
    LPCWSTR m_path;
    HKEY m_key = nullptr;
    bool m_created = false;
    bool m_hadValue = false;
    DWORD m_savedType = 0;
    BYTE m_saved[1024] = {};
    DWORD m_savedBytes = 0;
};

TEST(HkcuDefaultStringTest, TheNavigationSoundIsReadFromTheUsersKey)
{
    CString keyPath;
    ASSERT_TRUE(keyPath.LoadString(IDS_NAVIGATION_SOUND_KEY));
    EXPECT_STREQ(keyPath, L"AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.Current");
    CString oldPath;
    ASSERT_TRUE(oldPath.LoadString(IDS_NAVIGATION_SOUND_KEY_OLD));
    EXPECT_STREQ(oldPath, L"AppEvents\\Schemes\\Apps\\Explorer\\ActivatingDocument\\.current");

    SoundKey key(keyPath);
    // Of any type, as stored.
    key.Set(L"%SystemRoot%\\Media\\\u30af\u30ea\u30c3\u30af.wav");
    CString text;
    ASSERT_TRUE(ReadHkcuDefaultString(IDS_NAVIGATION_SOUND_KEY, text));
    EXPECT_STREQ(text, L"%SystemRoot%\\Media\\\u30af\u30ea\u30c3\u30af.wav");

    // A value stored without its terminator is still ended.
    key.SetUnterminated(std::wstring(259, L'w'));
    ASSERT_TRUE(ReadHkcuDefaultString(IDS_NAVIGATION_SOUND_KEY, text));
    EXPECT_EQ(text.GetLength(), 259);

    key.Clear();
    text = L"untouched";
    EXPECT_FALSE(ReadHkcuDefaultString(IDS_NAVIGATION_SOUND_KEY, text));
    EXPECT_STREQ(text, L"untouched");
    // No such string, no such key.
    EXPECT_FALSE(ReadHkcuDefaultString(61999, text));
    EXPECT_STREQ(text, L"untouched");
}

}  // namespace

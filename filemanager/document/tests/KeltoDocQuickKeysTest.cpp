/*
 * Tests two keyboard ways of moving about: the twenty quick key slots and the search by typed
 * letters. Slots pass as a string array through SaveQuickKeys into the application's profile and
 * come back through LoadQuickKeys, while GoToQuickKey takes a slot's number and opens the folder
 * or drive it names. Typed letters gather into a prefix whose age is kept in m_typedPrefixTime,
 * and the results are compared with ModelSearch, a plain version of the same search.
 */
#include "DocumentTestSupport.h"

namespace {

using QuickKeys = DocumentTest;

constexpr wchar_t kSection[] = L"KeyAssign\\QuickKey";

// Builds the set that stands for no customising: slot 0 is "A:", slot 19 is "T:". Saving exactly
// this set removes the stored one.
CStringArray DefaultSlots()
{
    CStringArray slots;
    for (int i = 0; i < 20; ++i) {
        const wchar_t text[] = {static_cast<wchar_t>(L'A' + i), L':', 0};
        slots.Add(text);
    }
    return slots;
}

// The highest drive letter not in use, as a number from 0 for A, or -1 when every letter is taken.
int MissingDrive()
{
    int missing = 25;
    while (missing >= 0 && (GetLogicalDrives() & (1u << missing)))
        --missing;
    return missing;
}

TEST_F(QuickKeys, WithoutACustomSetASlotIsADrive)
{
    AppTestFolder root(L"quick");
    const std::wstring inside = root.MakeFolders(L"inside");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(root.c_str(), FALSE));
    const int drive = towupper(inside[0]) - L'A';
    // The remembered folder is set by hand while the parent folder is open, so reaching inside
    // shows that a slot goes through the drive's last folder.
    document.m_driveFolders[drive] = inside.c_str();
    document.GoToQuickKey(drive);  // answers what the drive change answers
    EXPECT_STREQ(document.GetPathName(), inside.c_str());

    CStringArray slots;
    document.LoadQuickKeys(slots);
    ASSERT_EQ(slots.GetSize(), 20);
    EXPECT_STREQ(slots[0], L"A:");
    EXPECT_STREQ(slots[19], L"T:");
    EXPECT_FALSE(document.GoToQuickKey(MissingDrive()));
    // Slots run from 0 to 19, so 20 is the first number out of range.
    EXPECT_FALSE(document.GoToQuickKey(20));
}

TEST_F(QuickKeys, CustomSlotsHoldFoldersOrDrives)
{
    AppTestFolder root(L"quick");
    const std::wstring target = root.MakeFolders(L"目的地");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(root.c_str(), FALSE));
    CStringArray slots = DefaultSlots();
    slots[0] = target.c_str();
    const int drive = towupper(root.c_str()[0]) - L'A';
    const wchar_t lower[] = {static_cast<wchar_t>(L'a' + drive), 0};
    slots[1] = lower;  // a bare lower-case letter names the drive
    slots[2] = L"";
    const wchar_t missing[] = {static_cast<wchar_t>(L'A' + MissingDrive()), L':', 0};
    slots[3] = missing;
    document.SaveQuickKeys(slots);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kSection, L"CustomSet", 0), 1u);
    // Value names are two digits counted from 1, so slot 0 is stored under "01".
    EXPECT_STREQ(AfxGetApp()->GetProfileString(kSection, L"01", L""), target.c_str());

    EXPECT_TRUE(document.GoToQuickKey(0));
    EXPECT_STREQ(document.GetPathName(), target.c_str());
    // Slot 1 holds only the drive letter, so where it leads depends on the folder remembered for
    // that drive.
    document.m_driveFolders[drive] = root.c_str();
    EXPECT_TRUE(document.GoToQuickKey(1));
    EXPECT_STREQ(document.GetPathName(), root.c_str());
    // An empty slot and a slot with an absent drive both answer FALSE and leave the open folder
    // alone.
    EXPECT_FALSE(document.GoToQuickKey(2));
    EXPECT_FALSE(document.GoToQuickKey(3));
    EXPECT_STREQ(document.GetPathName(), root.c_str());

    CStringArray loaded;
    document.LoadQuickKeys(loaded);
    EXPECT_STREQ(loaded[0], target.c_str());
    // An emptied slot comes back empty; it does not fall back to its default drive "C:".
    EXPECT_STREQ(loaded[2], L"");

    // Saving the defaults removes the whole key.
    document.SaveQuickKeys(DefaultSlots());
    HKEY key = nullptr;
    // This check has to come before GetProfileInt, because MFC creates the section's key when it
    // reads from it.
    EXPECT_NE(RegOpenKeyExW(AfxGetApp()->GetAppRegistryKey(), kSection, 0, KEY_READ, &key), ERROR_SUCCESS);
    // Getting the default 7 back shows that no stored value remains.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kSection, L"CustomSet", 7), 7u);
}

// The next shown entry after start (wrapping) whose name begins with prefix, ignoring case.
INT64 ModelSearch(const std::vector<std::wstring>& names, INT64 start, const std::wstring& prefix)
{
    const INT64 count = static_cast<INT64>(names.size());
    for (INT64 tries = 1; tries <= count; ++tries) {
        // The double modulo keeps the index in range for a start of -1 too: with 4 names the first
        // try gives index 0. From start 0 the order is 1, 2, 3, 0, so the start entry is tried
        // last.
        const std::wstring& name = names[static_cast<size_t>(((start + tries) % count + count) % count)];
        if (name.size() >= prefix.size() && _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) == 0)
            return ((start + tries) % count + count) % count;
    }
    return -1;
}

TEST_F(QuickKeys, TypedPrefixFindsTheNextMatchingName)
{
    CKeltoDoc& document = MakeDocument();
    Populate({MakeFound(L"Apple"), MakeFound(L"apricot"), MakeFound(L"Banana"), MakeFound(L"avocado")});
    // The shown order is read back and not assumed. If it were Apple, apricot, avocado, Banana,
    // the first three searches would give 1, 2 and then 0.
    const std::vector<std::wstring> names = ShownNames();
    ASSERT_EQ(names.size(), 4u);
    document.m_cursor = 0;
    // A time of 0 makes the last key press look long past, so the next letter begins a new prefix.
    document.m_typedPrefixTime = 0;
    INT64 found = document.FindByTypedPrefix(L'a');
    EXPECT_EQ(found, ModelSearch(names, 0, L"A"));
    // The same letter at once moves on from the new cursor.
    document.m_cursor = found;
    const INT64 next = document.FindByTypedPrefix(L'a');
    EXPECT_EQ(next, ModelSearch(names, found, L"A"));
    EXPECT_NE(next, found);
    // Another letter at once extends the prefix and tests the cursor entry first.
    document.m_cursor = next;
    // The model tests the entry after its start first, so next - 1 makes it begin with the cursor
    // entry itself.
    EXPECT_EQ(document.FindByTypedPrefix(L'p'), ModelSearch(names, next - 1, L"AP"));
    // After a pause the letter starts a new prefix; no match answers -1.
    document.m_typedPrefixTime = 0;
    EXPECT_EQ(names[static_cast<size_t>(document.FindByTypedPrefix(L'b'))], L"Banana");
    document.m_typedPrefixTime = 0;
    EXPECT_EQ(document.FindByTypedPrefix(L'z'), -1);
    // A busy document does not search.
    document.m_typedPrefixTime = 0;
    document.m_busyCount = 1;
    EXPECT_EQ(document.FindByTypedPrefix(L'b'), -1);
    document.m_busyCount = 0;
}

}  // namespace

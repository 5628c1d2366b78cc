// The quick-key folder slots: twenty folders (or drives) that the list's digit keys jump to.
#include "KeltoDoc.h"

#include "AppProfile.h"

#include <shlwapi.h>

namespace {

constexpr wchar_t kQuickKeySection[] = L"KeyAssign\\QuickKey";
constexpr int kQuickKeySlots = 20;

// Value names are one-based with two digits: slot 0 is stored as "01" and slot 19 as "20".
CString SlotValueName(int slot)
{
    CString name;
    name.Format(L"%02d", slot + 1);
    return name;
}

// Slot 0 gives "A:" and slot 19 gives "T:". There is no trailing backslash, and SaveQuickKeys
// compares against exactly this form.
CString DefaultSlot(int slot)
{
    const wchar_t text[] = {static_cast<wchar_t>(L'A' + slot), L':', 0};
    return text;
}

}  // namespace

BOOL CKeltoDoc::ReadQuickKeyCustom()
{
    // Another window of the program may have stored the slots since: what is stored counts.
    m_quickKeyCustom = ProfileInt(kQuickKeySection, L"CustomSet", 0);
    return m_quickKeyCustom;
}

void CKeltoDoc::LoadQuickKeys(CStringArray& slots)
{
    slots.SetSize(kQuickKeySlots);
    // Asked once before the loop, so that all slots follow the same answer, either stored texts or
    // default drives.
    const BOOL custom = ReadQuickKeyCustom();
    for (int i = 0; i < kQuickKeySlots; ++i)
        slots[i] = custom ? ProfileString(kQuickKeySection, SlotValueName(i), L"") : DefaultSlot(i);
}

void CKeltoDoc::SaveQuickKeys(const CStringArray& slots)
{
    BOOL custom = FALSE;
    for (int i = 0; i < kQuickKeySlots; ++i) {
        const CString value = i < slots.GetSize() ? slots[i] : CString();
        // Case counts here: "c:" in slot 2 differs from "C:" and makes the whole set custom. So
        // does an empty slot, including one past the end of a shorter array.
        if (value != DefaultSlot(i))
            custom = TRUE;
    }
    m_quickKeyCustom = custom;
    if (custom) {
        m_quickKeys.SetSize(kQuickKeySlots);
        for (int i = 0; i < kQuickKeySlots; ++i) {
            m_quickKeys[i] = i < slots.GetSize() ? slots[i] : CString();
            WriteProfileText(kQuickKeySection, SlotValueName(i), m_quickKeys[i]);
        }
        // Written after the slot texts, so that on a first custom save a window that reads 1 finds
        // them in place.
        WriteProfileInt(kQuickKeySection, L"CustomSet", 1);
        return;
    }
    // Back to the defaults: the whole key goes, and a missing CustomSet reads as 0.
    CWinApp* app = AfxGetApp();
    HKEY root = app ? app->GetAppRegistryKey() : nullptr;
    LSTATUS deleted = root ? SHDeleteKeyW(root, kQuickKeySection) : ERROR_INVALID_HANDLE;
    if (root)
        RegCloseKey(root);
    // When the key could not be deleted, clearing the flag alone is enough: the slot texts left
    // behind are then ignored.
    if (deleted != ERROR_SUCCESS)
        WriteProfileInt(kQuickKeySection, L"CustomSet", 0);
}

BOOL CKeltoDoc::GoToQuickKey(int slot)
{
    if (slot < 0 || slot >= kQuickKeySlots)
        return FALSE;
    // Without custom slots the slot number is itself the drive number: 0 is A:, 2 is C:.
    if (!ReadQuickKeyCustom())
        return ChangeDrive(slot);
    CString value = ProfileString(kQuickKeySection, SlotValueName(slot), L"");
    if (value.IsEmpty())
        return FALSE;
    // "d" and "d:" both mean the drive and lead to its last folder. "D:\" has three units, so it
    // goes to ChangeFolder as it stands.
    if (value.GetLength() == 1 || (value.GetLength() == 2 && value[1] == L':')) {
        wchar_t letter[2] = {value[0], 0};
        ::CharUpperW(letter);
        if (letter[0] >= L'A' && letter[0] <= L'Z') {
            const int drive = letter[0] - L'A';
            // Bit 0 of the mask is A:, so D: (drive 3) tests the value 8. A drive that is absent
            // empties the text, and the check below then returns FALSE.
            LPCWSTR folder = (GetLogicalDrives() & (1u << drive)) ? GetDriveLastFolder(drive) : nullptr;
            value = folder ? folder : L"";
        }
    }
    if (value.IsEmpty())
        return FALSE;
    return ChangeFolder(value, FALSE);
}

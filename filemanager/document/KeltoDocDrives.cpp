// CKeltoDoc: the drive commands, with the last folder entered on every drive.
#include "KeltoDoc.h"

#include "DocumentCommands.h"
#include "DocumentHost.h"
#include "VersionTests.h"
#include "VolumeInfo.h"

namespace {

constexpr int kDriveLetters = 26;

}  // namespace

// Command ids run in letter order from kCmdDriveA, so an id two above it gives drive 2, which is
// C:.
void CKeltoDoc::OnDriveCommand(UINT id)
{
    if (!m_busyCount && id >= kCmdDriveA && id <= kCmdDriveZ)
        ChangeDrive(static_cast<int>(id - kCmdDriveA));
}

void CKeltoDoc::OnUpdateDriveCommand(CCmdUI* ui)
{
    if (!IsComctl32AtLeast471())
        return;
    const CString& path = GetPathName();
    bool current = false;
    if (!m_isShellFolder && !path.IsEmpty() && path[0] != L'\\') {
        int letter = static_cast<int>(towupper(path[0])) - L'A';
        current = letter == static_cast<int>(ui->m_nID) - static_cast<int>(kCmdDriveA);
    }
    ui->SetRadio(current);
}

LPCWSTR CKeltoDoc::GetDriveLastFolder(int drive)
{
    // The range test comes first because it keeps the shift valid. Bit 0 of GetLogicalDrives is
    // A:, so drive 2 tests 0x4.
    if (drive < 0 || drive >= kDriveLetters || !(GetLogicalDrives() & (1u << drive)))
        return nullptr;
    CString& slot = m_driveFolders[drive];
    // A remembered folder that fails the access test is replaced in the slot itself by the drive's
    // root.
    if (slot.IsEmpty() || IsFolderAccessible(slot, FALSE) != 1) {
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\\', 0};
        slot = root;
    }
    return slot;
}

BOOL CKeltoDoc::ChangeDrive(int drive)
{
    LPCWSTR folder = GetDriveLastFolder(drive);
    if (!folder)
        return FALSE;
    // A copy of the text: the folder change rewrites the slot.
    const CString target = folder;
    // Cleared before the change, so a flag still clear afterwards means the volume information has
    // to be read here.
    m_volumeLabelKnown = FALSE;
    if (g_copyInProgress || !ChangeFolder(target, TRUE))
        return FALSE;
    if (!m_volumeLabelKnown) {
        UpdateVolumeInfo(target, FALSE);
        DocumentHost().InfoPaneSetFolder(target, FALSE);
    }
    // TRUE reports that the navigate hint was sent, so a successful change outside navigate mode
    // returns FALSE too.
    BOOL told = FALSE;
    if (m_navigateMode) {
        SendHint(kHintNavigate, 0);
        told = TRUE;
    }
    m_volumeLabelKnown = FALSE;
    return told;
}

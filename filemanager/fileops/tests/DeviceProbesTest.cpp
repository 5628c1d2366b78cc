/*
 * Checks how drive probes read device answers and how the copy dialogs use the results, without
 * needing the hardware. A fixture swaps the device query for a fake that looks up canned answers
 * by control code, so each test fills the shared answer list before it calls a probe or opens a
 * dialog. Several answers are deliberately short or claim more than they hold, to show that the
 * probes go by the reported byte count. The remaining tests cover the copy target's messages and
 * capacity bar, and the drive list with its set of drives overridden.
 */
#include "DeviceProbes.h"

#include "DlgCopyObject.h"
#include "DlgDriveInfo.h"
#include "DlgTargetInfo.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <winioctl.h>
#include <ntddscsi.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the fake device answers: the bytes it writes and the count it reports.
struct ProbeAnswer {
    // The control code this answer belongs to; the fake compares nothing else of the request.
    DWORD code = 0;
    BOOL ok = TRUE;
    std::vector<BYTE> bytes;
    // Kept apart from the size of bytes, so that a test can report fewer bytes than the buffer
    // really received.
    DWORD reported = 0;
};
// Global because the hook is a plain function that receives no test object. The fixture empties it
// after each test.
std::vector<ProbeAnswer> g_probeAnswers;

// Gives the first answer whose code matches, copying no more than the caller's buffer holds. A
// code without an answer fails like a missing device and leaves the returned count untouched.
BOOL FakeDeviceControl(wchar_t, DWORD, DWORD, DWORD code, void*, DWORD, void* out, DWORD outSize, DWORD* returned)
{
    for (const ProbeAnswer& answer : g_probeAnswers)
        if (answer.code == code) {
            if (out)
                memcpy(out, answer.bytes.data(), std::min<size_t>(answer.bytes.size(), outSize));
            *returned = answer.reported;
            return answer.ok;
        }
    return FALSE;
}

class DeviceProbes : public ::testing::Test {
protected:
    // The setter hands back the query it replaces; TearDown needs it so that later tests do not
    // keep talking to the fake.
    void SetUp() override { m_previous = SetDeviceControlQuery(FakeDeviceControl); }
    void TearDown() override
    {
        SetDeviceControlQuery(m_previous);
        g_probeAnswers.clear();
    }
    DeviceControlQuery m_previous = nullptr;
};

// An answer of IOCTL_STORAGE_GET_MEDIA_TYPES_EX that claims `claimed` entries, holds the
// characteristics of `written` of them and reports `bytes` returned (0: all written).
ProbeAnswer MediaTypes(DWORD claimed, std::vector<DWORD> characteristics, DWORD bytes = 0)
{
    ProbeAnswer answer;
    answer.code = IOCTL_STORAGE_GET_MEDIA_TYPES_EX;
    // The filler is non-zero on purpose: reading an entry that was never written gives a wrong
    // result instead of a harmless zero.
    answer.bytes.assign(2048, 0xCD);
    auto* types = reinterpret_cast<GET_MEDIA_TYPES*>(answer.bytes.data());
    types->MediaInfoCount = claimed;
    for (size_t i = 0; i < characteristics.size(); ++i)
        types->MediaInfo[i].DeviceSpecific.RemovableDiskInfo.MediaCharacteristics = characteristics[i];
    // With one entry written, the count is the header plus one DEVICE_MEDIA_INFO, whatever number
    // was claimed.
    answer.reported = bytes ? bytes
                            : static_cast<DWORD>(offsetof(GET_MEDIA_TYPES, MediaInfo) +
                                                 characteristics.size() * sizeof(DEVICE_MEDIA_INFO));
    return answer;
}

TEST_F(DeviceProbes, MediaEntriesAreReadOnlyAsFarAsTheAnswerReaches)
{
    // The filler 0xCD beyond the written entries would read as a mounted medium.
    struct Case {
        DWORD claimed;
        std::vector<DWORD> written;
        DWORD bytes;
        DWORD mounted;
        DWORD writable;
    } cases[] = {
        {1, {MEDIA_CURRENTLY_MOUNTED | MEDIA_READ_WRITE}, 0, MEDIA_CURRENTLY_MOUNTED | MEDIA_READ_WRITE,
         MEDIA_READ_WRITE},
        {3, {MEDIA_READ_WRITE}, 0, 0, 0},
        {2, {MEDIA_CURRENTLY_MOUNTED | MEDIA_WRITE_PROTECTED | MEDIA_READ_WRITE}, 0,
         MEDIA_CURRENTLY_MOUNTED | MEDIA_WRITE_PROTECTED | MEDIA_READ_WRITE, 0},
        {1, {MEDIA_CURRENTLY_MOUNTED | MEDIA_READ_WRITE}, 4, 0, 0},
        {0, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        g_probeAnswers = {MediaTypes(c.claimed, c.written, c.bytes)};
        EXPECT_EQ(GetMountedMediaCharacteristics(3), c.mounted) << c.claimed << "/" << c.written.size();
        EXPECT_EQ(HasWritableMedia(3), c.writable) << c.claimed << "/" << c.written.size();
    }
    // With no answers left the fake returns FALSE, and a failed query must read as no medium.
    g_probeAnswers.clear();
    EXPECT_EQ(GetMountedMediaCharacteristics(3), 0u) << "no device";
}

TEST_F(DeviceProbes, FloppyKindsByTheFirstMediaType)
{
    // The last case repeats type 3, which gives 350 when complete, but reports only 8 bytes.
    // MediaType starts at offset 8 of DISK_GEOMETRY, so the type was not delivered and the kind is
    // 0. The unlisted type 99 gives 0 as well.
    struct Case {
        int type;
        DWORD reported;
        int kind;
    } cases[] = {{3, sizeof(DISK_GEOMETRY), 350}, {20, sizeof(DISK_GEOMETRY), 351}, {11, sizeof(DISK_GEOMETRY), 2},
                 {12, sizeof(DISK_GEOMETRY), 1},  {99, sizeof(DISK_GEOMETRY), 0},  {3, 8, 0}};
    for (const Case& c : cases) {
        ProbeAnswer answer;
        answer.code = IOCTL_DISK_GET_MEDIA_TYPES;
        answer.bytes.assign(sizeof(DISK_GEOMETRY), 0);
        reinterpret_cast<DISK_GEOMETRY*>(answer.bytes.data())->MediaType = static_cast<MEDIA_TYPE>(c.type);
        answer.reported = c.reported;
        g_probeAnswers = {answer};
        EXPECT_EQ(GetFloppyDriveKind(1), c.kind) << c.type << " " << c.reported;
    }
}

ProbeAnswer OpticalDescriptor(BYTE deviceType)
{
    ProbeAnswer answer;
    answer.code = IOCTL_STORAGE_QUERY_PROPERTY;
    // Zeroed, so the device type is the only field of the descriptor that carries information.
    answer.bytes.assign(64, 0);
    reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(answer.bytes.data())->DeviceType = deviceType;
    answer.reported = 64;
    return answer;
}

// The MODE SENSE answer: the request buffer with the page's two ability bytes and the
// data length the device reports.
ProbeAnswer CapabilitiesPage(BYTE read, BYTE write, DWORD dataLength)
{
    ProbeAnswer answer;
    answer.code = IOCTL_SCSI_PASS_THROUGH;
    // 284 bytes are 92 of request and sense area followed by 192 of page data; the ability bytes
    // sit at 6 and 7 of that data.
    answer.bytes.assign(284, 0);
    auto* pass = reinterpret_cast<SCSI_PASS_THROUGH*>(answer.bytes.data());
    pass->DataTransferLength = dataLength;
    answer.bytes[92 + 6] = read;
    answer.bytes[92 + 7] = write;
    // The length appears both in the pass-through header and in the returned count, so a shortened
    // page is consistent in both.
    answer.reported = 92 + dataLength;
    return answer;
}

TEST_F(DeviceProbes, OpticalDriveKindsFromTheCapabilitiesPage)
{
    // The write byte decides first: 0x20 and 0x10 name a DVD writer by themselves, while 0x02 and
    // 0x01 name a CD writer that gains the DVD prefix when the read byte has 0x08. With a length
    // of 6 the data ends just before byte 6, so bits that would otherwise give DVD-RAM fall back
    // to CD.
    struct Case {
        BYTE deviceType, read, write;
        DWORD length;
        LPCWSTR name;
    } cases[] = {
        {5, 0, 0x20, 192, L"DVD-RAM"},  {5, 0, 0x10, 192, L"DVD-R"}, {5, 0x08, 0x02, 192, L"DVD/CD-RW"},
        {5, 0, 0x02, 192, L"CD-RW"},    {5, 0x08, 0, 192, L"DVD"},   {5, 0, 0, 192, L"CD"},
        {5, 0x08, 0x01, 192, L"DVD/CD-R"}, {5, 0, 0x01, 192, L"CD-R"},
        // A page cut short before the ability bytes, and a drive that is no optical one.
        {5, 0x08, 0x20, 6, L"CD"},      {0, 0x08, 0x20, 192, L"CD"},
    };
    for (const Case& c : cases) {
        // The probe needs both answers: the descriptor says whether the drive is optical, the page
        // what it can do. Their codes differ, so their order in the list does not matter.
        g_probeAnswers = {OpticalDescriptor(c.deviceType), CapabilitiesPage(c.read, c.write, c.length)};
        EXPECT_STREQ(GetOpticalDriveKindName(4), c.name) << int(c.read) << " " << int(c.write) << " " << c.length;
    }
}

TEST(CopyTargetChecks, TheRemovableMediaQuestionNamesTheProblem)
{
    // Write protection is named even though the medium is also marked read-write. Write-once media
    // count as writable, so they raise no question, which is expressed by a null pointer.
    struct Case {
        DWORD characteristics;
        LPCWSTR problem;
    } cases[] = {
        {MEDIA_CURRENTLY_MOUNTED | MEDIA_WRITE_PROTECTED | MEDIA_READ_WRITE, L"ライトプロテクト されている"},
        {MEDIA_CURRENTLY_MOUNTED | MEDIA_READ_ONLY, L"読み込み専用 である"},
        {MEDIA_CURRENTLY_MOUNTED | MEDIA_ERASEABLE, L"書き込み可能 で無い"},
        {MEDIA_CURRENTLY_MOUNTED | MEDIA_READ_WRITE, nullptr},
        {MEDIA_CURRENTLY_MOUNTED | MEDIA_WRITE_ONCE, nullptr},
    };
    for (const Case& c : cases) {
        LPCWSTR problem = CDlgCopyObject::RemovableMediaProblem(c.characteristics);
        if (c.problem)
            EXPECT_STREQ(problem, c.problem);
        else
            EXPECT_EQ(problem, nullptr);
    }
}

TEST(CopyTargetChecks, TheCapacityBarOfAVolumeOfNoSizeIsEmpty)
{
    // The arguments are total and free: (100 - 25) / 100 gives 0.75. A total of 0 must not be
    // divided by, and more free than total gives 0 rather than a negative share.
    EXPECT_EQ(CDlgTargetInfo::UsedFraction(0, 0), 0.0);
    EXPECT_EQ(CDlgTargetInfo::UsedFraction(100, 25), 0.75);
    EXPECT_EQ(CDlgTargetInfo::UsedFraction(100, 200), 0.0);
    // The bar stays one pixel inside its edges: from 11 to 111 there are 100 steps, so one half
    // lands on 11 + 50 = 61.
    EXPECT_EQ(CDlgTargetInfo::UsedPosition(10, 112, 0.0), 11);
    EXPECT_EQ(CDlgTargetInfo::UsedPosition(10, 112, 0.5), 61);
    EXPECT_EQ(CDlgTargetInfo::UsedPosition(10, 112, 1.0), 111);
}

// The drive list over drives of the test's choosing: C: stands for an optical drive whose
// device answers through the fake, Q: is a fixed drive without a volume, Z: is as it is.
class DriveInfoOverFakeDrives : public CDlgDriveInfo {
protected:
    // Bit 0 is A:, so bits 2, 16 and 25 stand for C:, Q: and Z:.
    DWORD LogicalDrives() override { return (1u << 2) | (1u << 16) | (1u << 25); }
    // Z: goes to the real system call, so the list tests need a machine where Z: is a fixed drive
    // with a readable volume.
    UINT DriveType(LPCWSTR root) override
    {
        if (root[0] == L'C')
            return DRIVE_CDROM;
        return root[0] == L'Q' ? DRIVE_FIXED : ::GetDriveTypeW(root);
    }
};

struct DriveInfoRow {
    std::wstring name, free, total, format;
    DWORD_PTR drive;
};

// Copies the rows out while the dialog is open, since the list window is gone once DoModal
// returns.
std::vector<DriveInfoRow> DriveInfoRows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_FO_DRIVE_LIST);
    std::vector<DriveInfoRow> rows;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        wchar_t text[4][128] = {};
        for (int column = 0; column < 4; ++column)
            ListView_GetItemText(list, i, column, text[column], 128);
        // The drive number travels in the row's lParam, which identifies the drive without parsing
        // its displayed name.
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        ListView_GetItem(list, &item);
        rows.push_back({text[0], text[1], text[2], text[3], static_cast<DWORD_PTR>(item.lParam)});
    }
    return rows;
}

ProbeAnswer MediaPresent(BOOL present)
{
    ProbeAnswer answer;
    answer.code = IOCTL_STORAGE_CHECK_VERIFY;
    // Only success or failure matters for this check, so the answer carries no bytes.
    answer.ok = present;
    return answer;
}

TEST_F(DeviceProbes, TheDriveListOffersOnlyDrivesThatTakeACopy)
{
    const DWORD mounted = MEDIA_CURRENTLY_MOUNTED;
    // The optical drive needs both a present medium and a writable one. In the third case the
    // media answer alone would do, but the failed presence check keeps the drive out.
    struct Case {
        const char* what;
        std::vector<ProbeAnswer> device;
        bool opticalListed;
    } cases[] = {
        {"pressed disc", {MediaPresent(TRUE), MediaTypes(1, {mounted | MEDIA_READ_ONLY})}, false},
        {"blank writable disc", {MediaPresent(TRUE), MediaTypes(1, {mounted | MEDIA_WRITE_ONCE})}, true},
        {"no disc", {MediaPresent(FALSE), MediaTypes(1, {mounted | MEDIA_WRITE_ONCE})}, false},
        // The answer claims two entries but holds only its header.
        {"short answer", {MediaPresent(TRUE), MediaTypes(2, {}, offsetof(GET_MEDIA_TYPES, MediaInfo))}, false},
    };
    for (const Case& c : cases) {
        g_probeAnswers = c.device;
        DriveInfoOverFakeDrives dialog;
        fo_test::DialogScript script;
        std::vector<DriveInfoRow> rows;
        script.Then(L"ドライブ情報", [&](HWND d) {
            rows = DriveInfoRows(d);
            if (c.opticalListed)
                SaveWindowPicture(d, L"drive-info");
            fo_test::Press(d, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        std::vector<DWORD_PTR> drives;
        for (const DriveInfoRow& row : rows)
            drives.push_back(row.drive);
        // Drive 16, Q:, is expected in neither list: being a fixed drive is not enough without a
        // volume.
        const std::vector<DWORD_PTR> expected =
            c.opticalListed ? std::vector<DWORD_PTR>{2, 25} : std::vector<DWORD_PTR>{25};
        EXPECT_EQ(drives, expected) << c.what;
        // Z: is a fixed drive whatever the optical one answers.
        ASSERT_FALSE(rows.empty());
        // Z: has the highest drive number and so comes last. The check for an empty list must
        // stand before this, as back() on an empty vector is undefined.
        const DriveInfoRow& fixed = rows.back();
        EXPECT_NE(fixed.name.find(L"(Z:)"), std::wstring::npos) << c.what;
        EXPECT_FALSE(fixed.free.empty());
        EXPECT_FALSE(fixed.total.empty());
        EXPECT_FALSE(fixed.format.empty());
    }
}

TEST_F(DeviceProbes, TheDriveListReturnsTheRootOfTheSelectedRowOnly)
{
    // No device answers are set here, so the optical drive drops out and row 0 is Z:. Without a
    // selection OK still closes the box, but the result stays empty.
    for (bool select : {true, false}) {
        DriveInfoOverFakeDrives dialog;
        fo_test::DialogScript script;
        script.Then(L"ドライブ情報", [&](HWND d) {
            HWND list = GetDlgItem(d, IDC_FO_DRIVE_LIST);
            if (select)
                ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            fo_test::Press(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_STREQ(dialog.m_strResult, select ? L"Z:\\" : L"") << select;
    }
}

}  // namespace

/*
 * Asks how a file is to be split and checks that the choice can be carried out; the splitting
 * itself is left to the opener. The size edit, the unit buttons and the presets all end in
 * RecountParts, which shows the number of parts and enables OK from two parts on. The edit's
 * number has a meaning only together with the checked unit, so m_nPrevUnit remembers the unit it
 * was last written in. OnOK turns the number into bytes, lets CheckSplitChoice refuse impossible
 * or harmful targets, and only then stores the result.
 */
#include "DlgFileDivide.h"

#include "DlgProgDivide.h"
#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "SizeTexts.h"
#include "SplitJoinCore.h"
#include "SplitJoinResource.h"
#include "SplitJoinSupport.h"

#include <cwchar>

namespace {

constexpr wchar_t kDivideCaption[] = L"ファイルの分割";

// One preset button: the number it puts in the size edit and the unit that number is counted in.
struct DividePreset {
    UINT id;
    int unit;
    ULONGLONG number;
};
constexpr DividePreset kDividePresets[] = {
    {IDC_SJ_PRESET_640K, splitjoin::kKilobytes, 640},  {IDC_SJ_PRESET_720K, splitjoin::kKilobytes, 720},
    {IDC_SJ_PRESET_121M, splitjoin::kKilobytes, 1185}, {IDC_SJ_PRESET_125M, splitjoin::kKilobytes, 1221},
    {IDC_SJ_PRESET_144M, splitjoin::kKilobytes, 1423}, {IDC_SJ_PRESET_230M, splitjoin::kMegabytes, 215},
    {IDC_SJ_PRESET_640M, splitjoin::kMegabytes, 599},  {IDC_SJ_PRESET_700M, splitjoin::kMegabytes, 700},
};

// Reads the leading digits of the size edit, so "12abc" gives 12. With no number there it returns
// FALSE and leaves the caller's value as it was.
BOOL ReadDivideNumber(CWnd* dialog, ULONGLONG& number)
{
    wchar_t text[129] = {};
    ::GetDlgItemTextW(dialog->GetSafeHwnd(), IDC_SJ_PART_SIZE, text, 129);
    return swscanf(text, L"%I64u", &number) == 1;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgFileDivide, CDlgChgFolder)

BEGIN_MESSAGE_MAP(CDlgFileDivide, CDlgChgFolder)
    ON_WM_DESTROY()
    ON_EN_CHANGE(IDC_SJ_PART_SIZE, &CDlgFileDivide::OnSizeChange)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_UNIT_KB, IDC_SJ_UNIT_MB, &CDlgFileDivide::OnUnit)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_UNIT_BYTES, IDC_SJ_UNIT_BYTES, &CDlgFileDivide::OnUnit)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_PRESET_640K, IDC_SJ_PRESET_640K, &CDlgFileDivide::OnPreset)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_PRESET_720K, IDC_SJ_PRESET_720K, &CDlgFileDivide::OnPreset)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_PRESET_121M, IDC_SJ_PRESET_700M, &CDlgFileDivide::OnPreset)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_TYPE_PARTS, IDC_SJ_TYPE_PARTS, &CDlgFileDivide::OnType)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_TYPE_SELF, IDC_SJ_TYPE_SELF, &CDlgFileDivide::OnType)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SJ_TYPE_BATCH, IDC_SJ_TYPE_BATCH, &CDlgFileDivide::OnType)
END_MESSAGE_MAP()

CDlgFileDivide::CDlgFileDivide(CWnd* parent) : CDlgChgFolder(IDD_FILE_DIVIDE, parent) {}

// The shell hands over the icon with its ownership, so the dialog has to destroy it. OnDestroy has
// already taken it off the control by then.
CDlgFileDivide::~CDlgFileDivide()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

// The radio members are indexes within their button groups, so the order of the buttons has to
// match the splitjoin constants the members are compared with.
void CDlgFileDivide::DoDataExchange(CDataExchange* dx)
{
    CDlgChgFolder::DoDataExchange(dx);
    DDX_Text(dx, IDC_SJ_PART_NAME, m_strPartName);
    DDX_Text(dx, IDC_SJ_BATCH_NAME, m_strBatchName);
    DDX_Radio(dx, IDC_SJ_TYPE_PARTS, m_nDivideType);
    DDX_Radio(dx, IDC_SJ_UNIT_BYTES, m_nUnit);
}

CString CDlgFileDivide::SourcePath() const
{
    return m_strSourcePath.IsEmpty() ? m_strSourceName : m_strSourcePath;
}

BOOL CDlgFileDivide::OnInitDialog()
{
    m_strBatchName = m_strSourceName + L".BAT";
    m_nDivideType = FileOpsHost().GetProfileInt(L"Parameter", L"DivideType", splitjoin::kWithBatch);
    // The stored value may be anything, while the radio group has only the indexes 0 to 2.
    if (m_nDivideType < 0 || m_nDivideType > 2)
        m_nDivideType = splitjoin::kWithBatch;
    if (!m_strSourceName.IsEmpty())
        m_strPartName = m_strSourceName;
    // The names and the type are set before this call, since the base class's data exchange
    // carries them into the controls.
    const BOOL focusDefault = CDlgChgFolder::OnInitDialog();
    m_partEdit.SubclassDlgItem(IDC_SJ_PART_NAME, this);
    m_partEdit.m_nEditMode = CFileNameEdit::kFileName;
    m_batchEdit.SubclassDlgItem(IDC_SJ_BATCH_NAME, this);
    m_batchEdit.m_nEditMode = CFileNameEdit::kFileName;
    if (!m_strSourceName.IsEmpty()) {
        SetDlgItemText(IDC_SJ_SOURCE_NAME, m_strSourceName);
        WIN32_FIND_DATAW found{};
        // A directory search gives the size without opening the file. If the file isn't found the
        // size stays 0.
        HANDLE search = FsFindFirstFile(SourcePath(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            m_nFileSize = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            ::FindClose(search);
        }
        wchar_t size[96] = {};
        FormatSizeWithBytes(m_nFileSize, size, 96);
        SetDlgItemText(IDC_SJ_FILE_SIZE, size);
        RecountParts();
        SHFILEINFOW info{};
        if (FsGetFileInfo(FullPathOf(SourcePath()), 0, &info, sizeof info, SHGFI_ICON | SHGFI_TYPENAME) &&
            info.hIcon) {
            m_hIcon = info.hIcon;
            SendDlgItemMessage(IDC_SJ_FILE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);
        }
    }
    OnType(0);
    // The 1.44 MB preset in the initial kilobytes.
    m_nPartSize = 1423;
    // Setting the text raises the edit's change message, so the parts are also counted here, now
    // that the file size is known.
    ShowNumber(m_nPartSize);
    return focusDefault;
}

void CDlgFileDivide::OnDestroy()
{
    // The control must let go of the icon before the destructor destroys it.
    SendDlgItemMessage(IDC_SJ_FILE_ICON, STM_SETICON, 0, 0);
    CDlgChgFolder::OnDestroy();
}

void CDlgFileDivide::ShowNumber(ULONGLONG number)
{
    // Room enough: the largest 64-bit number has 20 digits.
    wchar_t text[32];
    swprintf(text, 32, L"%I64u", number);
    SetDlgItemText(IDC_SJ_PART_SIZE, text);
}

// Asks the buttons rather than m_nUnit, which still holds the old unit while a click is being
// handled. With neither KB nor MB checked the unit is bytes.
int CDlgFileDivide::CheckedUnit() const
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_SJ_UNIT_KB) == BST_CHECKED)
        return splitjoin::kKilobytes;
    if (::IsDlgButtonChecked(m_hWnd, IDC_SJ_UNIT_MB) == BST_CHECKED)
        return splitjoin::kMegabytes;
    return splitjoin::kBytes;
}

void CDlgFileDivide::OnSizeChange()
{
    RecountParts();
}

// Takes the number from the edit, limits the part to the file's size and shows the resulting
// count. Text without a number changes nothing; a zero skips the division, shows 0 parts and
// disables OK.
void CDlgFileDivide::RecountParts()
{
    ULONGLONG number = 0;
    if (!m_hWnd || !ReadDivideNumber(this, number))
        return;
    m_nPartSize = number;
    ULONGLONG count = 0;
    if (number != 0) {
        const int unit = CheckedUnit();
        ULONGLONG bytes = splitjoin::ToBytes(number, unit);
        if (bytes > m_nFileSize) {
            bytes = m_nFileSize;
            // Rewriting the edit counts again; the count below is the same.
            ShowNumber(splitjoin::SizeInUnit(m_nFileSize, unit));
            // The rewritten number is selected, so the next digit typed replaces it instead of
            // being appended to it.
            SendDlgItemMessage(IDC_SJ_PART_SIZE, EM_SETSEL, 0, -1);
            SendDlgItemMessage(IDC_SJ_PART_SIZE, EM_SCROLLCARET, 0, 0);
        }
        count = splitjoin::PartCount(m_nFileSize, bytes);
    }
    CString text;
    text.Format(L"%I64u 個のファイル", count);
    SetDlgItemText(IDC_SJ_PART_COUNT, text);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(count >= 2);
}

// Keeps the amount and changes only the unit it is expressed in. When the click arrives the new
// button is already checked, so the old unit is known only from m_nPrevUnit. An unreadable edit
// gets the last good number back.
void CDlgFileDivide::OnUnit(UINT)
{
    const int unit = CheckedUnit();
    ULONGLONG number = 0;
    if (!ReadDivideNumber(this, number)) {
        ShowNumber(m_nPartSize);
        return;
    }
    // A previous unit outside 0 to 2 counts as the new one, so the number is then converted from a
    // unit to itself.
    m_nPrevUnit = m_nPrevUnit < 0 || m_nPrevUnit > 2 ? unit : m_nPrevUnit;
    const ULONGLONG converted = splitjoin::ConvertUnit(number, m_nPrevUnit, unit);
    m_nPrevUnit = unit;
    m_nUnit = unit;
    ShowNumber(converted);
    RecountParts();
}

void CDlgFileDivide::OnPreset(UINT id)
{
    for (const DividePreset& preset : kDividePresets) {
        if (preset.id != id)
            continue;
        // Reads the controls first, as writing the members back would otherwise undo names typed
        // since the last exchange. The write only checks the unit button and sends no click, so
        // OnUnit doesn't run and m_nPrevUnit has to be set here. The number comes last because
        // counting it reads the checked unit.
        UpdateData(TRUE);
        m_nUnit = m_nPrevUnit = preset.unit;
        UpdateData(FALSE);
        m_nPartSize = preset.number;
        ShowNumber(preset.number);
        RecountParts();
        return;
    }
}

// Takes the state from the batch button and ignores the id, which lets OnInitDialog call it with
// 0.
void CDlgFileDivide::OnType(UINT)
{
    const BOOL batch = ::IsDlgButtonChecked(m_hWnd, IDC_SJ_TYPE_BATCH) == BST_CHECKED;
    if (CWnd* label = GetDlgItem(IDC_SJ_BATCH_LABEL))
        label->EnableWindow(batch);
    if (CWnd* edit = GetDlgItem(IDC_SJ_BATCH_NAME))
        edit->EnableWindow(batch);
}

// Expects a part size above 0. The tests build on one another: names first, then the joiner stub,
// then the part count that includes it, and last the clash test, which needs the final count. A
// refusal shows its own message and returns FALSE, which keeps the dialog open.
BOOL CDlgFileDivide::CheckSplitChoice(ULONGLONG partBytes)
{
    CString text;
    std::string ansi;
    const BOOL selfJoining = m_nDivideType == splitjoin::kSelfJoining;
    // The stub's header and the batch file hold names in the ANSI code page: a name with
    // characters it has no form for would name another file there.
    if ((selfJoining || m_nDivideType == splitjoin::kWithBatch) &&
        (!ToExactAnsi(m_strSourceName, ansi) ||
         (m_nDivideType == splitjoin::kWithBatch && !ToExactAnsi(m_strPartName, ansi)))) {
        // If the source name converts, the part name must be the one that failed, so the message
        // names that one.
        text.Format(L"ファイル名 '%s' にはこのシステムの文字コードで表せない文字があります。\n\n"
                    L"自己展開型分割ファイルとバッチファイルは作成できません。",
                    static_cast<LPCWSTR>(ToExactAnsi(m_strSourceName, ansi) ? m_strPartName : m_strSourceName));
        SplitJoinMessage(this, kDivideCaption, text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    ULONGLONG count = splitjoin::PartCount(m_nFileSize, partBytes);
    if (selfJoining) {
        CString stub;
        // The name is filled in even when nothing is found, since the message below shows it.
        const DWORD stubSize = FindJoinerStub(&stub);
        if (stubSize == 0) {
            text.Format(L"自己展開型分割ファイルに必要な '%s' が見つかりません。", static_cast<LPCWSTR>(stub));
            SplitJoinMessage(this, kDivideCaption, text, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        ToExactAnsi(m_strSourceName, ansi);
        // The stub and a header with the source name take room in the split as well, so this count
        // replaces the plain one. The name counts one byte more than its length: 8 bytes count as
        // 9. A result of 0 means the parts are too small to hold that overhead.
        count = splitjoin::SelfJoiningPartCount(stubSize, ansi.size() + 1, m_nFileSize, partBytes);
        if (count == 0) {
            text.Format(L"分割サイズが小さすぎます。\n\n自己展開型分割ファイルには %I64u バイトより大きいサイズを指定してください。",
                        stubSize + splitjoin::kHeaderFixedBytes + ansi.size() + 1);
            SplitJoinMessage(this, kDivideCaption, text, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    // Writing a part or the batch file over the source would destroy it while it is being read.
    // The batch name takes part only when a batch file is wanted.
    CString clash;
    if (DivideTargetClash(SourcePath(), m_strFolder, m_strPartName, m_nDivideType, count,
                          m_nDivideType == splitjoin::kWithBatch ? static_cast<LPCWSTR>(m_strBatchName) : nullptr,
                          clash)) {
        text.Format(L"'%s' は分割するファイルそのものです。\n\n別の名前か作成先を指定してください。",
                    static_cast<LPCWSTR>(clash));
        SplitJoinMessage(this, kDivideCaption, text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CDlgFileDivide::OnOK()
{
    if (!ValidateFolderInput())
        return;
    ULONGLONG number = 0;
    if (!ReadDivideNumber(this, number))
        return;
    // m_nUnit is current here, because OnUnit and OnPreset both update it together with the edit.
    const ULONGLONG bytes = splitjoin::ToBytes(number, m_nUnit);
    if (bytes > splitjoin::kMaxPartBytes || bytes == 0)
        return;
    if (!CheckSplitChoice(bytes))
        return;
    if (m_nDivideType == splitjoin::kWithBatch) {
        const CString batch = PathInFolder(m_strFolder, m_strBatchName);
        if (FsGetFileAttributes(batch) != INVALID_FILE_ATTRIBUTES) {
            CString text;
            text.Format(L"バッチファイル '%s' はすでに存在してます。\n\n上書きしてもよろしいですか？。",
                        static_cast<LPCWSTR>(m_strBatchName));
            if (SplitJoinMessage(this, kDivideCaption, text, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
    }
    // Remembered only for a choice that passed the checks; OnInitDialog offers it next time.
    FileOpsHost().WriteProfileInt(L"Parameter", L"DivideType", m_nDivideType);
    if (!ValidateFolderInput())
        return;
    // From here on the member holds bytes. It changes after the last possible return, so a refused
    // OK leaves it in the edit's unit, as OnUnit expects.
    m_nPartSize = bytes;
    EndDialog(IDOK);
}

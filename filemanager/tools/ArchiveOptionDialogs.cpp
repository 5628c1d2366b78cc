/*
 * Shows one modal dialog per archive kind and stores the choices in the caller's archive options.
 * RunArchiveOptionDialog picks the dialog; its constructor copies the options into members, the
 * data exchange moves those to and from the controls, and OnOK writes them back. The dialogs hold
 * references to the options and the move mode, so both must outlive them. Apart from the 7-Zip
 * dialog's, sliders bypass the data exchange: they are set in OnInitDialog and read by hand in
 * OnOK.
 */
#include "ArchiveOptionDialogs.h"

#include "ArchiveArguments.h"
#include "ArchiveDialogsResource.h"
#include "DlgLogon.h"
#include "FileOpsHost.h"
#include "Histories.h"

#include <commctrl.h>

namespace {

// The index is the button's position and the value is the stored ArchType: the third button
// (position 2) stores 5, and a stored 5 checks that button again.
constexpr int kLhaArchTypes[] = {0, 1, 5, 2, 3, 4};
// Indexed by slider position, so position 3 stands for level 5.
constexpr int kSevenZipLevels[] = {0, 1, 3, 5, 7, 9};
// Indexed by method value, not by row in the combo; each value ZipMethodsOfVersion returns must
// have a name here.
constexpr LPCWSTR kZipMethodNames[] = {L"Deflate", L"Deflate64", L"BZip2", L"LZMA", L"PPMd"};
constexpr LPCWSTR kSevenZipMethods7z[] = {L"LZMA", L"LZMA2", L"PPMd", L"BZip2", L"Deflate", L"Copy"};
constexpr LPCWSTR kSevenZipMethodsZip[] = {L"Deflate", L"Deflate64", L"BZip2", L"LZMA", L"PPMd", L"Copy"};
constexpr wchar_t kZipExclusionHistory[] = L".EXZ";
constexpr wchar_t kOptionsSection[] = L"Archive Options";
constexpr wchar_t kTarLevelKey[] = L"TarCompressionLevel";

// A control that the dialog does not have is passed over silently.
void EnableOptionControl(CWnd* dialog, int id, BOOL enable)
{
    if (HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id))
        ::EnableWindow(control, enable);
}

bool IsOptionChecked(CWnd* dialog, int id)
{
    return ::IsDlgButtonChecked(dialog->GetSafeHwnd(), id) == BST_CHECKED;
}

void FillOptionCombo(CWnd* dialog, int id, std::initializer_list<LPCWSTR> items, int selected)
{
    HWND combo = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (LPCWSTR item : items)
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ::SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    // An index outside the list selects the first entry, so a bad stored value still leaves a
    // valid choice.
    const int count = static_cast<int>(items.size());
    ::SendMessageW(combo, CB_SETCURSEL, selected >= 0 && selected < count ? selected : 0, 0);
}

// The range is set before the position because a track bar limits a new position to its current
// range. The position is also clamped here: with a maximum of 9, a stored 12 becomes 9 and -1
// becomes 0.
void SetOptionSlider(CWnd* dialog, int id, int maximum, int position)
{
    HWND slider = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 0);
    ::SendMessageW(slider, TBM_SETRANGEMAX, TRUE, maximum);
    ::SendMessageW(slider, TBM_SETTICFREQ, 1, 0);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, position < 0 ? 0 : (position > maximum ? maximum : position));
}

int OptionSliderPosition(CWnd* dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessageW(dialog->GetSafeHwnd(), id, TBM_GETPOS, 0, 0));
}

}  // namespace

int LhaArchTypeOfPosition(int position)
{
    return position >= 0 && position < 6 ? kLhaArchTypes[position] : 0;
}

int LhaPositionOfArchType(int archType)
{
    for (int i = 0; i < 6; ++i)
        if (kLhaArchTypes[i] == archType)
            return i;
    return 0;
}

// Version 0, meaning no library, falls in the first step and offers only method 0. Version 200
// offers 0 and 2, and 210 or later offers all five, so a row number equals a method value only in
// the first and last steps.
std::vector<int> ZipMethodsOfVersion(int version)
{
    if (version < 140)
        return {0};
    if (version < 210)
        return {0, 2};
    return {0, 1, 2, 3, 4};
}

int SevenZipLevelOfPosition(int position)
{
    return position >= 0 && position < 6 ? kSevenZipLevels[position] : kSevenZipLevels[0];
}

int SevenZipPositionOfLevel(int level)
{
    for (int i = 0; i < 6; ++i)
        if (kSevenZipLevels[i] == level)
            return i;
    return 0;
}

// Compression 0 takes the default range, which only shapes a slider that ShowCompression disables.
TarLevelRange TarLevelRangeOf(int compression)
{
    switch (compression) {
    case 1: return {9, 5};
    case 2: return {9, 8};
    case 3:
    case 4: return {10, 6};
    default: return {9, 5};
    }
}

// ---------------------------------------------------------------------------------------
BOOL CArchiveTipDialog::PreTranslateMessage(MSG* msg)
{
    // The tip control sees the mouse only through messages relayed here. The test covers messages
    // that arrive before CreateTips has run or after it failed.
    if (m_tip.GetSafeHwnd())
        m_tip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CArchiveTipDialog::CreateTips(std::initializer_list<std::pair<int, LPCWSTR>> tools)
{
    // Without the tip window the dialog still works, just without tips.
    if (!m_tip.Create(this, TTS_ALWAYSTIP))
        return;
    // Setting a maximum width is also what lets a tip wrap over several lines.
    m_tip.SetMaxTipWidth(300);
    RECT margins{2, 2, 2, 2};
    m_tip.SetMargin(&margins);
    for (const auto& tool : tools)
        if (CWnd* control = GetDlgItem(tool.first))
            m_tip.AddTool(control, tool.second);
    m_tip.Activate(TRUE);
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgAddFile, CDialog)
    ON_BN_CLICKED(IDC_ARC_LHA_EXCEPT, &CDlgAddFile::OnExceptClicked)
    ON_BN_CLICKED(IDC_ARC_LHA_EXCEPT_ALL, &CDlgAddFile::OnExceptClicked)
    ON_BN_CLICKED(IDC_ARC_LHA_EXCEPT_RULE, &CDlgAddFile::OnExceptClicked)
    ON_BN_CLICKED(IDC_ARC_LHA_EXCEPT_EXT, &CDlgAddFile::OnExceptClicked)
END_MESSAGE_MAP()

CDlgAddFile::CDlgAddFile(tagArchiveOptions& options, int& moveMode, CWnd* parent)
    : CDialog(IDD_ARC_ADD_LHA, parent), m_options(options), m_moveMode(moveMode)
{
    // Stored values that match no button become position 0, so each radio group starts with a
    // valid choice.
    m_method = LhaPositionOfArchType(options.ArchType);
    m_headerLevel = options.HeaderLevel >= 0 && options.HeaderLevel <= 3 ? options.HeaderLevel : 0;
    m_except = options.ExceptPack >= 0 && options.ExceptPack <= 3 ? options.ExceptPack : 0;
    m_extensions = options.ExtArray;
    m_includePath = options.IncludePath != 0;
    m_folderMember = options.AddFolderMember != 0;
    m_timeStamp = options.UseTimeStump != 0;
    m_move = moveMode != 0;
    m_deleteEmpty = options.DelEmptyFolder != 0;
}

void CDlgAddFile::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // DDX_Radio is given the first button of a group and counts positions from it, so the member
    // follows the order of the buttons in the dialog template.
    DDX_Radio(dx, IDC_ARC_LHA_METHOD, m_method);
    DDX_Radio(dx, IDC_ARC_LHA_LEVEL, m_headerLevel);
    DDX_Radio(dx, IDC_ARC_LHA_EXCEPT, m_except);
    DDX_CBString(dx, IDC_ARC_LHA_EXTENSIONS, m_extensions);
    DDX_Check(dx, IDC_ARC_INCLUDE_PATH, m_includePath);
    DDX_Check(dx, IDC_ARC_FOLDER_MEMBER, m_folderMember);
    DDX_Check(dx, IDC_ARC_TIME_STAMP, m_timeStamp);
    DDX_Check(dx, IDC_ARC_DELETE_SOURCES, m_move);
    DDX_Check(dx, IDC_ARC_DELETE_EMPTY, m_deleteEmpty);
}

BOOL CDlgAddFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must follow the base call, whose data exchange checks the stored button; the handler then
    // enables or disables the extension box to match it.
    OnExceptClicked();
    return TRUE;
}

// All four buttons lead here, because leaving the extension choice must disable the box just as
// choosing it enables it.
void CDlgAddFile::OnExceptClicked()
{
    EnableOptionControl(this, IDC_ARC_LHA_EXTENSIONS, IsOptionChecked(this, IDC_ARC_LHA_EXCEPT_EXT));
}

void CDlgAddFile::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_options.ArchType = LhaArchTypeOfPosition(m_method);
    // DDX_Radio yields -1 when no button of the group is checked; that is stored as 0.
    m_options.HeaderLevel = m_headerLevel < 0 ? 0 : m_headerLevel;
    m_options.ExceptPack = m_except < 0 ? 0 : m_except;
    m_options.ExtArray = m_extensions;
    m_options.IncludePath = m_includePath;
    m_options.AddFolderMember = m_folderMember;
    m_options.UseTimeStump = m_timeStamp;
    m_moveMode = m_move;
    m_options.DelEmptyFolder = m_deleteEmpty;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgAddZip, CArchiveTipDialog)
    ON_BN_CLICKED(IDC_ARC_ZIP_PASSWORD, &CDlgAddZip::OnPasswordClicked)
    ON_CBN_SELCHANGE(IDC_ARC_ZIP_METHOD, &CDlgAddZip::OnMethodChanged)
END_MESSAGE_MAP()

CDlgAddZip::CDlgAddZip(tagArchiveOptions& options, int& moveMode, int version, CWnd* parent)
    : CArchiveTipDialog(IDD_ARC_ADD_ZIP, parent), m_version(version), m_options(options), m_moveMode(moveMode)
{
    m_includePath = options.IncludePath != 0;
    m_addFolder = options.ZipAddFolder != 0;
    m_timeStamp = options.UseTimeStump != 0;
    m_move = moveMode != 0;
    m_password = options.QelZipPassword != 0;
    m_crypto = options.QelZipCryptoMethod;
    m_zip64 = options.QelZipForceZip64 != 0;
    m_extraSD = options.QelZipExtraSD != 0;
    m_extraNTFS = options.QelZipExtraNTFS != 0;
    m_extraUnTime = options.QelZipExtraUnTime != 0;
    m_unicode = options.QelZipUnicodeExtension;
    m_exclusions = options.Exclusions;
    m_method = options.QelZipMethod;
    m_level = options.CompSpeed;
}

// The method and the level are left out on purpose: the method combo holds rows that m_methods
// must translate to method values, and the level sits in a slider. OnInitDialog sets both and OnOK
// reads both.
void CDlgAddZip::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_ARC_INCLUDE_PATH, m_includePath);
    DDX_Check(dx, IDC_ARC_FOLDER_MEMBER, m_addFolder);
    DDX_Check(dx, IDC_ARC_TIME_STAMP, m_timeStamp);
    DDX_Check(dx, IDC_ARC_DELETE_SOURCES, m_move);
    DDX_Check(dx, IDC_ARC_ZIP_PASSWORD, m_password);
    DDX_CBIndex(dx, IDC_ARC_ZIP_CRYPTO, m_crypto);
    DDX_Check(dx, IDC_ARC_ZIP_ZIP64, m_zip64);
    DDX_Check(dx, IDC_ARC_ZIP_SD, m_extraSD);
    DDX_Check(dx, IDC_ARC_ZIP_NTFS, m_extraNTFS);
    DDX_Check(dx, IDC_ARC_ZIP_UNTIME, m_extraUnTime);
    DDX_CBIndex(dx, IDC_ARC_ZIP_UNICODE, m_unicode);
    DDX_CBString(dx, IDC_ARC_ZIP_EXCLUDE, m_exclusions);
}

BOOL CDlgAddZip::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call has already run the data exchange, before these entries were added, so the
    // selection is made again from the member.
    FillOptionCombo(this, IDC_ARC_ZIP_CRYPTO,
                    {L"Zip標準", L"高強度 (AES 128bit)", L"高強度 (AES 192bit)", L"高強度 (AES 256bit)"}, m_crypto);
    FillOptionCombo(this, IDC_ARC_ZIP_UNICODE,
                    {L"拡張領域にUTF-8を記録する - 互換性重視", L"ファイル名をUTF-8で記録する - サイズ重視",
                     L"ファイル名をエスケープ文字で記録する", L"unicode 拡張なし"},
                    m_unicode);
    m_methods = ZipMethodsOfVersion(m_version);
    HWND methods = ::GetDlgItem(m_hWnd, IDC_ARC_ZIP_METHOD);
    // A stored method that this version does not offer leaves the first row selected. With version
    // 200 the list is {0, 2}: a stored 2 selects row 1, a stored 3 selects row 0.
    int selected = 0;
    for (std::size_t i = 0; i < m_methods.size(); ++i) {
        ::SendMessageW(methods, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kZipMethodNames[m_methods[i]]));
        if (m_methods[i] == m_method)
            selected = static_cast<int>(i);
    }
    ::SendMessageW(methods, CB_SETCURSEL, selected, 0);
    // The controls open up in steps. From 140 the password, Zip64 and exclusion controls are
    // usable, from 210 the three extra-field boxes too, and from 220 the encryption and Unicode
    // lists. Version 215, for example, has the extra fields but no choice of encryption.
    if (m_version < 140) {
        for (int id : {IDC_ARC_ZIP_PASSWORD, IDC_ARC_ZIP_ZIP64, IDC_ARC_ZIP_UNTIME, IDC_ARC_ZIP_SD, IDC_ARC_ZIP_NTFS,
                       IDC_ARC_ZIP_EXCLUDE, IDC_ARC_ZIP_CRYPTO})
            EnableOptionControl(this, id, FALSE);
    } else {
        LoadComboHistory(::GetDlgItem(m_hWnd, IDC_ARC_ZIP_EXCLUDE), kZipExclusionHistory);
        // Set after the history is loaded, so the box shows the stored exclusions whatever loading
        // did to its text.
        SetDlgItemText(IDC_ARC_ZIP_EXCLUDE, m_exclusions);
        if (m_version < 220) {
            EnableOptionControl(this, IDC_ARC_ZIP_CRYPTO, FALSE);
            EnableOptionControl(this, IDC_ARC_ZIP_UNICODE, FALSE);
        } else {
            // From 220 on, the encryption list follows the password box, so its first state is
            // derived from the stored tick.
            OnPasswordClicked();
        }
        if (m_version < 210)
            for (int id : {IDC_ARC_ZIP_UNTIME, IDC_ARC_ZIP_SD, IDC_ARC_ZIP_NTFS})
                EnableOptionControl(this, id, FALSE);
    }
    SetOptionSlider(this, IDC_ARC_LEVEL_SLIDER, 9, m_level);
    // Needs the method row selected above, since the slider's state depends on it.
    UpdateLevelSlider();
    CreateTips(
                    {{IDC_ARC_ZIP_UNTIME, L"ファイルの作成・更新日時を、unix形式で記録します"},
                     {IDC_ARC_ZIP_NTFS, L"ファイルの作成・更新日時を、Windows のNTFS形式で記録します"},
                     {IDC_ARC_ZIP_SD, L"NTFSのセキュリティ記述子を記録します"},
                     {IDC_ARC_ZIP_METHOD, L"圧縮アルゴリズムを選択します。"},
                     {IDC_ARC_ZIP_ZIP64, L"Zip64形式の書庫を作成します。"},
                     {IDC_ARC_ZIP_EXCLUDE, L"書庫への追加から除外するファイルの名前、またはフィルタ名を入力します"}});
    return TRUE;
}

void CDlgAddZip::OnPasswordClicked()
{
    // The password box can be clicked from version 140. Without this test, ticking it on 140 to
    // 219 would enable the encryption list that OnInitDialog disabled.
    if (m_version >= 220)
        EnableOptionControl(this, IDC_ARC_ZIP_CRYPTO, IsOptionChecked(this, IDC_ARC_ZIP_PASSWORD));
}

void CDlgAddZip::OnMethodChanged()
{
    UpdateLevelSlider();
}

void CDlgAddZip::UpdateLevelSlider()
{
    if (m_version < 210)
        return;
    const int at = static_cast<int>(SendDlgItemMessage(IDC_ARC_ZIP_METHOD, CB_GETCURSEL, 0, 0));
    // The combo gives a row, or -1 for no selection, and m_methods turns it into a method value;
    // with no valid row method 0 is assumed. Methods 0 to 2 keep the level slider enabled, 3 and 4
    // disable it.
    const int method = at >= 0 && at < static_cast<int>(m_methods.size()) ? m_methods[at] : 0;
    EnableOptionControl(this, IDC_ARC_LEVEL_SLIDER, method < 3);
}

void CDlgAddZip::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_level = OptionSliderPosition(this, IDC_ARC_LEVEL_SLIDER);
    // UpdateData has refreshed m_exclusions by now. An empty text is not saved, so it adds no
    // blank history entry.
    if (!m_exclusions.IsEmpty())
        SaveComboHistory(::GetDlgItem(m_hWnd, IDC_ARC_ZIP_EXCLUDE), kZipExclusionHistory);
    const int at = static_cast<int>(SendDlgItemMessage(IDC_ARC_ZIP_METHOD, CB_GETCURSEL, 0, 0));
    m_method = at >= 0 && at < static_cast<int>(m_methods.size()) ? m_methods[at] : 0;
    // Disabled check boxes take part in the data exchange too, so a setting that this library
    // version cannot change is stored back as it was loaded.
    m_options.IncludePath = m_includePath;
    m_options.ZipAddFolder = m_addFolder;
    m_options.UseTimeStump = m_timeStamp;
    m_moveMode = m_move;
    m_options.QelZipPassword = m_password;
    // DDX_CBIndex yields -1 for a combo without a selection, which is stored as the first entry.
    m_options.QelZipCryptoMethod = m_crypto < 0 ? 0 : m_crypto;
    m_options.QelZipForceZip64 = m_zip64;
    m_options.QelZipExtraSD = m_extraSD;
    m_options.QelZipExtraNTFS = m_extraNTFS;
    m_options.QelZipExtraUnTime = m_extraUnTime;
    m_options.QelZipUnicodeExtension = m_unicode < 0 ? 0 : m_unicode;
    m_options.Exclusions = m_exclusions;
    m_options.QelZipMethod = m_method;
    m_options.CompSpeed = m_level;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgAddCab, CDialog)
    ON_BN_CLICKED(IDC_ARC_CAB_MSZIP, &CDlgAddCab::OnTypeClicked)
    ON_BN_CLICKED(IDC_ARC_CAB_LZX, &CDlgAddCab::OnTypeClicked)
    ON_BN_CLICKED(IDC_ARC_CAB_MULTI, &CDlgAddCab::OnMultiClicked)
END_MESSAGE_MAP()

CDlgAddCab::CDlgAddCab(tagArchiveOptions& options, CWnd* parent) : CDialog(IDD_ARC_ADD_CAB, parent), m_options(options)
{
    m_compType = options.CabCompType >= 0 && options.CabCompType <= 2 ? options.CabCompType : 0;
    m_level = options.CabCompLevel;
    m_multiVolume = options.CabMutilVolume != 0;
    m_volumeSize = options.CabVolumeSize;
}

void CDlgAddCab::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_ARC_CAB_MSZIP, m_compType);
    DDX_Check(dx, IDC_ARC_CAB_MULTI, m_multiVolume);
    // Text that is not a number makes the exchange fail, so OnOK returns early and the dialog
    // stays open with the options unchanged.
    DDX_Text(dx, IDC_ARC_CAB_SIZE, m_volumeSize);
}

BOOL CDlgAddCab::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetOptionSlider(this, IDC_ARC_CAB_LEVEL, 6, m_level);
    // Both handlers read the buttons, not the members, so they can run only after the base call
    // has checked the stored ones.
    OnTypeClicked();
    OnMultiClicked();
    return TRUE;
}

void CDlgAddCab::OnTypeClicked()
{
    // The test is for MSZIP being off, not for LZX being on, so the level controls are disabled
    // only while MSZIP is checked.
    const BOOL lzx = !IsOptionChecked(this, IDC_ARC_CAB_MSZIP);
    EnableOptionControl(this, IDC_ARC_CAB_LEVEL, lzx);
    EnableOptionControl(this, IDC_ARC_CAB_LEVEL_GROUP, lzx);
}

void CDlgAddCab::OnMultiClicked()
{
    EnableOptionControl(this, IDC_ARC_CAB_SIZE, IsOptionChecked(this, IDC_ARC_CAB_MULTI));
}

void CDlgAddCab::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_level = OptionSliderPosition(this, IDC_ARC_CAB_LEVEL);
    m_options.CabCompType = m_compType < 0 ? 0 : m_compType;
    m_options.CabCompLevel = m_level;
    m_options.CabMutilVolume = m_multiVolume;
    m_options.CabVolumeSize = m_volumeSize;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
CDlgAddGba::CDlgAddGba(tagArchiveOptions& options, int& moveMode, CWnd* parent)
    : CDialog(IDD_ARC_ADD_BGA, parent), m_options(options), m_moveMode(moveMode)
{
    m_move = moveMode != 0;
    // CompSpeed is the same option that the ZIP dialog uses, with the same 0 to 9 slider, so a
    // level set in one dialog is the starting level of the other when they share the options.
    m_speed = options.CompSpeed;
}

void CDlgAddGba::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_ARC_DELETE_SOURCES, m_move);
}

BOOL CDlgAddGba::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetOptionSlider(this, IDC_ARC_LEVEL_SLIDER, 9, m_speed);
    return TRUE;
}

void CDlgAddGba::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_speed = OptionSliderPosition(this, IDC_ARC_LEVEL_SLIDER);
    m_moveMode = m_move;
    m_options.CompSpeed = m_speed;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgAdd7zip, CArchiveTipDialog)
    ON_BN_CLICKED(IDC_ARC_7Z_FORMAT_7Z, &CDlgAdd7zip::OnFormatClicked)
    ON_BN_CLICKED(IDC_ARC_7Z_FORMAT_ZIP, &CDlgAdd7zip::OnFormatClicked)
END_MESSAGE_MAP()

CDlgAdd7zip::CDlgAdd7zip(tagArchiveOptions& options, CWnd* parent)
    : CArchiveTipDialog(IDD_ARC_ADD_7ZIP, parent), m_options(options)
{
    // A stored type of -1 means 7z with no choice of format: the format buttons and the solid box
    // are disabled, and OnOK leaves the -1 in place.
    m_formatFixed = options.SevenZipArchiveType == -1;
    m_format = options.SevenZipArchiveType == 1 ? 1 : 0;
    m_solid = options.SevenZipSolidArchive != 0;
    m_filter = options.SevenZipFilterExec != 0;
    m_headerCompress = options.SevenZipHeaderCompress != 0;
    m_headerEncrypt = options.SevenZipHeaderEncrypt != 0;
    m_timeStamp = options.UseTimeStump != 0;
    m_levelPosition = SevenZipPositionOfLevel(options.SevenZipCompLevel);
    m_password = options.Password;
    m_crypto = options.SevenZipEncryptZip;
    // Only the slot of the stored format receives the stored method; the other keeps 0. Type 1
    // with method 4 gives {0, 4}, so switching to 7z starts at its first method. The check against
    // 6 keeps the index inside both method lists.
    m_startMethod[m_format] = options.SevenZipMethod >= 0 && options.SevenZipMethod < 6 ? options.SevenZipMethod : 0;
    m_method = m_startMethod[m_format];
}

CDlgAdd7zip::~CDlgAdd7zip()
{
    // Runs after OK and Cancel alike, so the dialog's own copy of the password is wiped however it
    // ends.
    WipeSecretText(m_password);
}

void CDlgAdd7zip::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_ARC_7Z_FORMAT_7Z, m_format);
    DDX_Check(dx, IDC_ARC_7Z_SOLID, m_solid);
    DDX_Check(dx, IDC_ARC_7Z_FILTER, m_filter);
    DDX_Check(dx, IDC_ARC_7Z_HEADER_COMPRESS, m_headerCompress);
    DDX_Check(dx, IDC_ARC_7Z_HEADER_ENCRYPT, m_headerEncrypt);
    DDX_Check(dx, IDC_ARC_TIME_STAMP, m_timeStamp);
    DDX_CBIndex(dx, IDC_ARC_7Z_METHOD, m_method);
    // The member holds the slider position, 0 to 5, not the level itself; the constructor and OnOK
    // convert between them.
    DDX_Slider(dx, IDC_ARC_LEVEL_SLIDER, m_levelPosition);
    DDX_Text(dx, IDC_ARC_PASSWORD, m_password);
    // Must stay directly after the password's DDX_Text, because a failed check reports on the
    // control exchanged last. The 32 matches the typing limit set in OnInitDialog.
    DDV_MaxChars(dx, m_password, 32);
    DDX_CBIndex(dx, IDC_ARC_7Z_CRYPTO, m_crypto);
}

BOOL CDlgAdd7zip::OnInitDialog()
{
    // Unlike the other dialogs, this one prepares its controls before the base call: the data
    // exchange in that call sets the slider position and the combo rows, so the range and the
    // entries must exist first.
    HWND slider = ::GetDlgItem(m_hWnd, IDC_ARC_LEVEL_SLIDER);
    ::SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 5));
    for (int tick = 0; tick <= 3; ++tick)
        ::SendMessageW(slider, TBM_SETTIC, 0, tick);
    SendDlgItemMessage(IDC_ARC_PASSWORD, EM_LIMITTEXT, 32, 0);
    FillOptionCombo(this, IDC_ARC_7Z_CRYPTO, {L"ZipCrypto", L"AES128", L"AES192", L"AES256"}, m_crypto);
    ShowFormat(m_format, true);
    CDialog::OnInitDialog();
    if (m_formatFixed) {
        EnableOptionControl(this, IDC_ARC_7Z_FORMAT_7Z, FALSE);
        EnableOptionControl(this, IDC_ARC_7Z_FORMAT_ZIP, FALSE);
        EnableOptionControl(this, IDC_ARC_7Z_SOLID, FALSE);
    }
    CreateTips(
        {{IDC_ARC_7Z_SOLID, L"一旦すべてのファイルを結合した後全体を圧縮するためサイズは小さくなりますが、書庫へのファイルの追加やファイルの削除等が出来なくなります。"},
         {IDC_ARC_7Z_FILTER, L"dll, exe, ocx, sfx, sys. 超高圧縮モードでは BCJ2 フィルタ、その他のモードでは BCJフィルタが使用されます。"},
         {IDC_ARC_7Z_HEADER_COMPRESS, L"ヘッダ圧縮を有効にすると幾つかの書庫ヘッダがLZMA方式によって圧縮されます。"},
         {IDC_ARC_7Z_HEADER_ENCRYPT, L"ヘッダの暗号化を有効にすると、書庫内のファイル一覧を閲覧する場合にもパスワードの入力が必要になります。"}});
    return TRUE;
}

// Enables the controls that fit the format and, on a change of format, refills the method list.
// The solid box stays disabled when the format is fixed, even though the format is then 7z.
void CDlgAdd7zip::ShowFormat(int format, bool refill)
{
    const BOOL sevenZip = format == 0;
    for (int id : {IDC_ARC_7Z_SOLID, IDC_ARC_7Z_FILTER, IDC_ARC_7Z_HEADER_COMPRESS, IDC_ARC_7Z_HEADER_ENCRYPT})
        EnableOptionControl(this, id, sevenZip && !(m_formatFixed && id == IDC_ARC_7Z_SOLID));
    EnableOptionControl(this, IDC_ARC_7Z_CRYPTO, !sevenZip);
    // m_shownFormat starts at -1, so the first call fills the list. Clicking the format already
    // shown changes nothing and keeps the method picked; a real switch goes back to that format's
    // starting method, not to the last one picked there.
    if (refill && format != m_shownFormat) {
        HWND methods = ::GetDlgItem(m_hWnd, IDC_ARC_7Z_METHOD);
        ::SendMessageW(methods, CB_RESETCONTENT, 0, 0);
        // The two arrays must keep the same length: the conditional yields an array to loop over
        // only when both have the same type.
        for (LPCWSTR name : sevenZip ? kSevenZipMethods7z : kSevenZipMethodsZip)
            ::SendMessageW(methods, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        ::SendMessageW(methods, CB_SETEXTENDEDUI, TRUE, 0);
        m_method = m_startMethod[format];
        ::SendMessageW(methods, CB_SETCURSEL, m_method, 0);
        m_shownFormat = format;
    }
}

void CDlgAdd7zip::OnFormatClicked()
{
    // The button is read directly because m_format keeps its old value until the next UpdateData.
    ShowFormat(IsOptionChecked(this, IDC_ARC_7Z_FORMAT_ZIP) ? 1 : 0, true);
}

void CDlgAdd7zip::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Encrypting the 7z header needs a password. The check comes before the first write to the
    // options, so a refusal leaves them unchanged and puts the focus in the password box. For ZIP
    // the header box is disabled but may still be ticked, hence the test of the format.
    if (m_format == 0 && m_headerEncrypt && m_password.IsEmpty()) {
        AfxMessageBox(L"書庫のヘッダを暗号化する場合は、パスワードを入力してください。", MB_OK | MB_ICONINFORMATION);
        GotoDlgCtrl(GetDlgItem(IDC_ARC_PASSWORD));
        return;
    }
    if (!m_formatFixed)
        m_options.SevenZipArchiveType = m_format < 0 ? 0 : m_format;
    m_options.SevenZipSolidArchive = m_solid;
    m_options.SevenZipFilterExec = m_filter;
    m_options.SevenZipHeaderCompress = m_headerCompress;
    m_options.SevenZipHeaderEncrypt = m_headerEncrypt;
    m_options.UseTimeStump = m_timeStamp;
    m_options.SevenZipCompLevel = SevenZipLevelOfPosition(m_levelPosition);
    m_options.SevenZipMethod = m_method < 0 ? 0 : m_method;
    m_options.Password = m_password;
    // The encryption list belongs to ZIP, so saving as 7z keeps the stored ZIP choice.
    if (m_format == 1)
        m_options.SevenZipEncryptZip = m_crypto < 0 ? 0 : m_crypto;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgAddTar, CDialog)
    ON_BN_CLICKED(IDC_ARC_TAR_NONE, &CDlgAddTar::OnCompressionClicked)
    ON_BN_CLICKED(IDC_ARC_TAR_GZIP, &CDlgAddTar::OnCompressionClicked)
    ON_BN_CLICKED(IDC_ARC_TAR_BZIP2, &CDlgAddTar::OnCompressionClicked)
    ON_BN_CLICKED(IDC_ARC_TAR_XZ, &CDlgAddTar::OnCompressionClicked)
    ON_BN_CLICKED(IDC_ARC_TAR_LZMA, &CDlgAddTar::OnCompressionClicked)
END_MESSAGE_MAP()

CDlgAddTar::CDlgAddTar(tagArchiveOptions& options, CWnd* parent) : CDialog(IDD_ARC_ADD_TAR, parent), m_options(options)
{
    m_gnuHeader = options.TarGNUTarHeader != 0;
    m_compression = options.TarCompressionType >= 0 && options.TarCompressionType <= 4 ? options.TarCompressionType : 0;
    m_level = options.TarLevel;
    m_timeStamp = options.UseTimeStump != 0;
}

void CDlgAddTar::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_ARC_TAR_GNU, m_gnuHeader);
    DDX_Radio(dx, IDC_ARC_TAR_NONE, m_compression);
    DDX_Check(dx, IDC_ARC_TIME_STAMP, m_timeStamp);
}

BOOL CDlgAddTar::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The slider starts from the level saved in the profile, with -1 meaning none saved, and
    // otherwise from the compression's own start value. SetOptionSlider clamps it: a 10 saved with
    // compression 3 shows as 9 when compression 1 is opened.
    const int stored = FileOpsHost().GetProfileInt(kOptionsSection, kTarLevelKey, -1);
    ShowCompression(m_compression, stored >= 0 ? stored : TarLevelRangeOf(m_compression).start);
    return TRUE;
}

void CDlgAddTar::ShowCompression(int compression, int position)
{
    const BOOL compressed = compression != 0;
    EnableOptionControl(this, IDC_ARC_TAR_LEVEL, compressed);
    EnableOptionControl(this, IDC_ARC_TAR_LEVEL_GROUP, compressed);
    SetOptionSlider(this, IDC_ARC_TAR_LEVEL, TarLevelRangeOf(compression).maximum, position);
}

void CDlgAddTar::OnCompressionClicked()
{
    // m_compression is not updated by a click, so the buttons are asked one by one. The order of
    // the ids must match the radio group, as the index found is the compression value.
    int compression = 0;
    const int ids[] = {IDC_ARC_TAR_NONE, IDC_ARC_TAR_GZIP, IDC_ARC_TAR_BZIP2, IDC_ARC_TAR_XZ, IDC_ARC_TAR_LZMA};
    for (int i = 0; i < 5; ++i)
        if (IsOptionChecked(this, ids[i]))
            compression = i;
    // Changing the compression drops the current slider position for the new start value: choosing
    // 2 gives 8 of 9, choosing 3 gives 6 of 10.
    ShowCompression(compression, TarLevelRangeOf(compression).start);
}

void CDlgAddTar::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_level = OptionSliderPosition(this, IDC_ARC_TAR_LEVEL);
    // The level goes to the profile as well as to the options, since OnInitDialog reads its
    // starting position from there and not from TarLevel.
    FileOpsHost().WriteProfileInt(kOptionsSection, kTarLevelKey, m_level);
    m_options.TarGNUTarHeader = m_gnuHeader;
    m_options.TarCompressionType = m_compression < 0 ? 0 : m_compression;
    m_options.TarLevel = m_level;
    m_options.UseTimeStump = m_timeStamp;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
BOOL RunArchiveOptionDialog(CWnd* parent, int kind, tagArchiveOptions& options, int& moveMode)
{
    switch (kind) {
    case 0: return CDlgAddFile(options, moveMode, parent).DoModal() == IDOK;
    // With no zip library the version is 0, and the dialog still opens, offering only Deflate.
    case 1: return CDlgAddZip(options, moveMode, GetQelZipVersion(), parent).DoModal() == IDOK;
    // This dialog is not given the move mode, so the caller's value stays as it was.
    case 2: return CDlgAddCab(options, parent).DoModal() == IDOK;
    case 3:
    case 4: return CDlgAddGba(options, moveMode, parent).DoModal() == IDOK;
    case 5:
        if (CDlgAdd7zip(options, parent).DoModal() != IDOK)
            return FALSE;
        // Cleared only after OK; a cancelled dialog leaves the caller's move mode alone.
        moveMode = 0;
        return TRUE;
    case 6:
        if (CDlgAddTar(options, parent).DoModal() != IDOK)
            return FALSE;
        moveMode = 0;
        return TRUE;
    // An unknown kind shows no dialog and counts as cancelled.
    default: return FALSE;
    }
}

/*
 * Edits folder watching, two reload options and the way network shares are reached. Most values
 * travel through m_work, but the network choice is read from the profile in OnInitDialog and
 * written back in OnOK. The interval boxes depend on the watch box, both for being enabled and for
 * being checked on saving. The page may also hold a shell icon, which it releases when its window
 * is destroyed.
 */
#include "PageCustOption3.h"

#include "AppProfile.h"
#include "CustomiseOptionPagesResource.h"
#include "ShellResources.h"

namespace {

constexpr wchar_t kOption3Parameter[] = L"Parameter";

}  // namespace

BEGIN_MESSAGE_MAP(CPageCustOption3, CCustomizePage<CustomizeOption3Values>)
    ON_BN_CLICKED(IDC_OPT3_WATCH, &CPageCustOption3::UpdateEnables)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageCustOption3::CPageCustOption3(CustomizeOption3Values& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_PAGE_CUST_OPTION3, values, pageNumber, lastActivePage)
{
    m_work.folderWatch = values.folderWatch ? TRUE : FALSE;
    m_work.reloadOnSetFocus = values.reloadOnSetFocus ? TRUE : FALSE;
    m_work.tagClearReload = values.tagClearReload ? TRUE : FALSE;
}

BOOL CPageCustOption3::OnInitDialog()
{
    // Loaded before the base OnInitDialog, whose exchange selects the radio from m_netConnect. A
    // stored value other than 1 counts as 0.
    int stored = ProfileInt(kOption3Parameter, L"NetConnect", 0);
    m_netConnect = stored == 1 ? 1 : 0;
    CPropertyPage::OnInitDialog();

    // Below 16 bits per pixel, or without an override, the dialog's own picture stays. A static
    // control does not take ownership of an icon set this way, so m_icon is kept for OnDestroy.
    if (GetShellIconBpp() >= 16 && GetShellIconOverride(172, nullptr, &m_icon) && m_icon)
        SendDlgItemMessage(IDC_OPT3_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_icon));

    // This page's tips keep the system's delays and margins.
    if (m_toolTip.Create(this)) {
        // Setting a maximum width is what lets a tooltip break long text into several lines.
        m_toolTip.SetMaxTipWidth(200);
        static constexpr wchar_t kKeptForCompatibility[] = L"過去の互換性のために残されているオプションです。選択しないようにしてください。";
        SetTip(IDC_OPT3_NET_DIRECT, L"WindowsNT/2000の隠された共有フォルダ(C$,Admin$など）への接続も可能です。");
        SetTip(IDC_OPT3_NET_BROWSE, L"相手先コンピュータに電源が入っていないことが多い場合に設定してください。");
        SetTip(IDC_OPT3_RELOAD_ON_FOCUS, kKeptForCompatibility);
        SetTip(IDC_OPT3_TAG_CLEAR, kKeptForCompatibility);
    }
    UpdateEnables();
    return TRUE;
}

BOOL CPageCustOption3::OnSetActive()
{
    BOOL shown = CCustomizePage::OnSetActive();
    UpdateEnables();
    return shown;
}

void CPageCustOption3::DoDataExchange(CDataExchange* dx)
{
    // Read before the intervals, since saving tests the new state. With watching off, the
    // intervals in m_work keep their earlier values.
    DDX_Check(dx, IDC_OPT3_WATCH, m_work.folderWatch);
    DDX_Check(dx, IDC_OPT3_RELOAD_ON_FOCUS, m_work.reloadOnSetFocus);
    // Intervals count only while watching; a disabled box cannot be corrected.
    if (!dx->m_bSaveAndValidate || m_work.folderWatch) {
        DDX_Text(dx, IDC_OPT3_LOCAL, m_work.localIntervalSeconds);
        DDV_MinMaxInt(dx, m_work.localIntervalSeconds, 1, 10);
        DDX_Text(dx, IDC_OPT3_REMOTE, m_work.remoteIntervalSeconds);
        DDV_MinMaxInt(dx, m_work.remoteIntervalSeconds, 1, 10);
    }
    DDX_Check(dx, IDC_OPT3_TAG_CLEAR, m_work.tagClearReload);
    DDX_Radio(dx, IDC_OPT3_NET_DIRECT, m_netConnect);
}

void CPageCustOption3::OnOK()
{
    CCustomizePage::OnOK();
    // An exchange with no radio selected leaves -1, which is stored as 0.
    WriteProfileInt(kOption3Parameter, L"NetConnect", m_netConnect == 1 ? 1 : 0);
}

void CPageCustOption3::UpdateEnables()
{
    const bool watch = IsDlgButtonChecked(IDC_OPT3_WATCH) == BST_CHECKED;
    for (int id : {IDC_OPT3_LOCAL, IDC_OPT3_REMOTE})
        EnableItem(id, watch);
}

void CPageCustOption3::OnDestroy()
{
    if (m_icon) {
        ::DestroyIcon(m_icon);
        m_icon = nullptr;
    }
    CPropertyPage::OnDestroy();
}

#include "PageCustOption3.h"

#include "AppProfile.h"
#include "CustomiseOptionPagesResource.h"
#include "ShellResources.h"

namespace {

constexpr wchar_t kOption3Parameter[] = L"Parameter";

}  // namespace

BEGIN_MESSAGE_MAP(CPageCustOption3, CPropertyPage)
    ON_BN_CLICKED(IDC_OPT3_WATCH, &CPageCustOption3::UpdateEnables)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageCustOption3::CPageCustOption3(CustomizeOption3Values& values, int pageNumber, int* lastActivePage)
    : CPropertyPage(IDD_PAGE_CUST_OPTION3), m_values(values), m_pageNumber(pageNumber), m_lastActivePage(lastActivePage)
{
    m_folderWatch = values.folderWatch ? TRUE : FALSE;
    m_reloadOnSetFocus = values.reloadOnSetFocus ? TRUE : FALSE;
    m_localSeconds = values.localIntervalSeconds;
    m_remoteSeconds = values.remoteIntervalSeconds;
    m_tagClearReload = values.tagClearReload ? TRUE : FALSE;
}

BOOL CPageCustOption3::OnInitDialog()
{
    int stored = ProfileInt(kOption3Parameter, L"NetConnect", 0);
    m_netConnect = stored == 1 ? 1 : 0;
    CPropertyPage::OnInitDialog();

    if (GetShellIconBpp() >= 16 && GetShellIconOverride(172, nullptr, &m_icon) && m_icon)
        SendDlgItemMessage(IDC_OPT3_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_icon));

    // This page's tips keep the system's delays and margins.
    if (m_toolTip.Create(this)) {
        m_toolTip.SetMaxTipWidth(200);
        static constexpr struct {
            int control;
            LPCWSTR text;
        } kTips[] = {{IDC_OPT3_NET_DIRECT, L"WindowsNT/2000の隠された共有フォルダ(C$,Admin$など）への接続も可能です。"},
                     {IDC_OPT3_NET_BROWSE, L"相手先コンピュータに電源が入っていないことが多い場合に設定してください。"},
                     {IDC_OPT3_RELOAD_ON_FOCUS, L"過去の互換性のために残されているオプションです。選択しないようにしてください。"},
                     {IDC_OPT3_TAG_CLEAR, L"過去の互換性のために残されているオプションです。選択しないようにしてください。"}};
        for (const auto& tip : kTips)
            if (CWnd* control = GetDlgItem(tip.control))
                m_toolTip.AddTool(control, tip.text);
    }
    UpdateEnables();
    return TRUE;
}

BOOL CPageCustOption3::OnSetActive()
{
    if (m_lastActivePage)
        *m_lastActivePage = m_pageNumber;
    BOOL shown = CPropertyPage::OnSetActive();
    UpdateEnables();
    return shown;
}

void CPageCustOption3::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_OPT3_WATCH, m_folderWatch);
    DDX_Check(dx, IDC_OPT3_RELOAD_ON_FOCUS, m_reloadOnSetFocus);
    // Intervals count only while watching; a disabled box cannot be corrected.
    if (!dx->m_bSaveAndValidate || m_folderWatch) {
        DDX_Text(dx, IDC_OPT3_LOCAL, m_localSeconds);
        DDV_MinMaxInt(dx, m_localSeconds, 1, 10);
        DDX_Text(dx, IDC_OPT3_REMOTE, m_remoteSeconds);
        DDV_MinMaxInt(dx, m_remoteSeconds, 1, 10);
    }
    DDX_Check(dx, IDC_OPT3_TAG_CLEAR, m_tagClearReload);
    DDX_Radio(dx, IDC_OPT3_NET_DIRECT, m_netConnect);
}

void CPageCustOption3::OnOK()
{
    m_values.folderWatch = m_folderWatch;
    m_values.reloadOnSetFocus = m_reloadOnSetFocus;
    m_values.localIntervalSeconds = m_localSeconds;
    m_values.remoteIntervalSeconds = m_remoteSeconds;
    m_values.tagClearReload = m_tagClearReload;
    WriteProfileInt(kOption3Parameter, L"NetConnect", m_netConnect == 1 ? 1 : 0);
}

void CPageCustOption3::UpdateEnables()
{
    const BOOL watch = IsDlgButtonChecked(IDC_OPT3_WATCH) == BST_CHECKED;
    for (int id : {IDC_OPT3_LOCAL, IDC_OPT3_REMOTE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(watch);
}

void CPageCustOption3::OnDestroy()
{
    if (m_icon) {
        ::DestroyIcon(m_icon);
        m_icon = nullptr;
    }
    CPropertyPage::OnDestroy();
}

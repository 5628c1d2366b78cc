/*
 * Runs the page that pairs each Enter-key modifier with an action and an Explorer-like flag, and
 * that edits several input settings kept in the profile. One pair is on screen at a time: picking
 * another modifier stores the shown pair in m_work before the new one is loaded, and OnOK stores
 * the last one. Clicking an action radio changes only which controls are enabled; m_action follows
 * at the next exchange or store. Two of the profile settings go through process-wide caches, which
 * OnOK updates together with the profile.
 */
#include "PageCustOption1.h"

#include "CustomiseSettingsPagesResource.h"

#include <utility>

namespace {

constexpr wchar_t kParameter[] = L"Parameter";
// A radio's index here is the action number kept in enterKeys, so the order is fixed; index 3 has
// to stay the radio for kOpenWithApplication.
constexpr int kActionRadios[] = {IDC_OPTION1_ACTION_VIEWER, IDC_OPTION1_ACTION_EXTERNAL, IDC_OPTION1_ACTION_EDITOR,
                                 IDC_OPTION1_ACTION_APPLICATION};
constexpr const wchar_t* kModifierNames[] = {L"なし", L"Shiftキー", L"Ctrlキー", L"Shift+Ctrlキー"};

// The tips of the page's controls.
const std::pair<int, LPCWSTR> kTips[] = {
    {IDC_OPTION1_MODIFIER, L"Enterキーと組み合わせるキーを指定します。"},
    {IDC_OPTION1_AUTO_COMPLETE, L"パス入力時に、可能な限り一致するフォルダ・ファイル名を一覧表示します。"},
    {IDC_OPTION1_OPEN_EXTENSIONS, L"これに該当するファイルは、「アプリケーションで開く」ようにします。"},
    {IDC_OPTION1_NAME_EDIT, L"ファイル一覧で直接名前を変更します。(無効するとダイアログとなります。)"},
    {IDC_OPTION1_FILE_NAME_CHAR,
     L"パス名やファイル名の入力時に、Windowsで予約されている文字（\\ / : * ? \" < > |）を入力できないようにします。"},
    {IDC_OPTION1_CTRL_MOUSE,
     L"コンボボックスを開いたときに、不用意に項目を選択しないように、マウスカーソルをリストの外へ退避させます。"},
};

// -1: not read yet.
int g_fileNameChar = -1;
int g_ctrlMouse = -1;

}  // namespace

BEGIN_MESSAGE_MAP(CPageCustOption1, CCustomizePage<CustomizeOption1Values>)
    ON_LBN_SELCHANGE(IDC_OPTION1_MODIFIER, &CPageCustOption1::OnModifierChanged)
    ON_BN_CLICKED(IDC_OPTION1_ACTION_VIEWER, &CPageCustOption1::OnActionClicked)
    ON_BN_CLICKED(IDC_OPTION1_ACTION_EXTERNAL, &CPageCustOption1::OnActionClicked)
    ON_BN_CLICKED(IDC_OPTION1_ACTION_EDITOR, &CPageCustOption1::OnActionClicked)
    ON_BN_CLICKED(IDC_OPTION1_ACTION_APPLICATION, &CPageCustOption1::OnActionClicked)
END_MESSAGE_MAP()

BOOL CPageCustOption1::IsFileNameCharWatched()
{
    // Comparing with 0 folds the value read to 0 or 1, so a stored -1 cannot pass for the unread
    // mark.
    if (g_fileNameChar < 0)
        g_fileNameChar = AfxGetApp()->GetProfileInt(kParameter, L"FileNameChar", 1) != 0;
    return g_fileNameChar;
}

BOOL CPageCustOption1::IsCtrlMouseOn()
{
    if (g_ctrlMouse < 0)
        g_ctrlMouse = AfxGetApp()->GetProfileInt(kParameter, L"CtrlMouse", 0) != 0;
    return g_ctrlMouse;
}

void CPageCustOption1::ForgetCachedSettings()
{
    g_fileNameChar = -1;
    g_ctrlMouse = -1;
}

CPageCustOption1::CPageCustOption1(CustomizeOption1Values& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_CUST_OPTION1, values, pageNumber, lastActivePage)
{
}

BOOL CPageCustOption1::OnInitDialog()
{
    m_autoComplete = AfxGetApp()->GetProfileInt(kParameter, L"AutoComplete", 1) != 0;
    m_fileNameChar = IsFileNameCharWatched();
    m_ctrlMouse = IsCtrlMouseOn();
    m_modifier = 0;
    // Pair 0 is loaded before the base OnInitDialog, whose data exchange puts these members into
    // the controls.
    m_action = m_work.enterKeys[0].action;
    m_explorerLike = m_work.enterKeys[0].shellOpenMode != 0;

    m_modifierList.SubclassDlgItem(IDC_OPTION1_MODIFIER, this);
    for (LPCWSTR name : kModifierNames)
        m_modifierList.AddString(name);
    m_modifierList.SetCurSel(0);
    if (m_extensionEdit.SubclassDlgItem(IDC_OPTION1_OPEN_EXTENSIONS, this))
        m_extensionEdit.m_nEditMode = CFileNameEdit::kMask;
    CPropertyPage::OnInitDialog();

    EnableItem(IDC_OPTION1_EVENT_SOUND, m_work.navigationSoundExists);
    UpdateEnableStates(m_action);

    if (CreateTips(true))
        for (const auto& [id, text] : kTips)
            SetTip(id, text);
    return TRUE;
}

void CPageCustOption1::DoDataExchange(CDataExchange* dx)
{
    if (dx->m_bSaveAndValidate)
        m_action = CheckedAction();
    else
        CheckAction(m_action);
    DDX_Check(dx, IDC_OPTION1_EXPLORER_LIKE, m_explorerLike);
    DDX_Check(dx, IDC_OPTION1_EVENT_SOUND, m_work.playEventSound);
    DDX_Check(dx, IDC_OPTION1_NAME_EDIT, m_work.enableNameEdit);
    DDX_Check(dx, IDC_OPTION1_PAGE_CHANGE, m_work.cursorPageChange);
    DDX_Check(dx, IDC_OPTION1_WRAP_AROUND, m_work.cursorWrapAround);
    DDX_Check(dx, IDC_OPTION1_CTRL_MOUSE, m_ctrlMouse);
    DDX_Check(dx, IDC_OPTION1_AUTO_COMPLETE, m_autoComplete);
    DDX_Check(dx, IDC_OPTION1_SEARCH_SHIFT, m_work.searchWithShift);
    DDX_Check(dx, IDC_OPTION1_FILE_NAME_CHAR, m_fileNameChar);
    DDX_Text(dx, IDC_OPTION1_OPEN_EXTENSIONS, m_work.openExtensions);
}

void CPageCustOption1::OnOK()
{
    // Edits made since the last modifier change are not in enterKeys yet, so the shown pair is put
    // back first. enterKey then gets the pair of plain Enter, even if another modifier was on
    // screen.
    m_work.enterKeys[m_modifier] = {m_action, m_explorerLike};
    m_work.enterKey = m_work.enterKeys[0];
    CCustomizePage::OnOK();

    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(kParameter, L"AutoComplete", m_autoComplete ? 1 : 0);
    // Both sides are reduced to true or false, and the profile is written only on a change. The
    // write precedes ForgetSettings so that a control reading the setting again finds the new
    // value.
    if ((m_fileNameChar != 0) != (IsFileNameCharWatched() != 0)) {
        app->WriteProfileInt(kParameter, L"FileNameChar", m_fileNameChar ? 1 : 0);
        g_fileNameChar = m_fileNameChar != 0;
        CFileNameEdit::ForgetSettings();
    }
    if ((m_ctrlMouse != 0) != (IsCtrlMouseOn() != 0)) {
        app->WriteProfileInt(kParameter, L"CtrlMouse", m_ctrlMouse ? 1 : 0);
        g_ctrlMouse = m_ctrlMouse != 0;
        CComboMouse::ForgetSettings();
    }
}

int CPageCustOption1::CheckedAction() const
{
    for (int i = 0; i < 4; ++i) {
        if (IsDlgButtonChecked(kActionRadios[i]) == BST_CHECKED)
            return i;
    }
    return m_action;
}

void CPageCustOption1::CheckAction(int action)
{
    // The radios' ids are not a range of their own, so each is set by itself.
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(kActionRadios[i], i == action ? BST_CHECKED : BST_UNCHECKED);
}

void CPageCustOption1::StoreShownPair()
{
    // The controls are read, not the members, because a click on a radio or on the Explorer-like
    // box does not update m_action or m_explorerLike.
    m_action = CheckedAction();
    m_explorerLike = IsDlgButtonChecked(IDC_OPTION1_EXPLORER_LIKE) == BST_CHECKED;
    m_work.enterKeys[m_modifier] = {m_action, m_explorerLike};
}

void CPageCustOption1::ShowPair(int modifier)
{
    // Has to change before UpdateEnableStates, which reads m_modifier to decide on the extension
    // list.
    m_modifier = modifier;
    m_action = m_work.enterKeys[modifier].action;
    m_explorerLike = m_work.enterKeys[modifier].shellOpenMode != 0;
    CheckAction(m_action);
    CheckDlgButton(IDC_OPTION1_EXPLORER_LIKE, m_explorerLike ? BST_CHECKED : BST_UNCHECKED);
    UpdateEnableStates(m_action);
}

void CPageCustOption1::OnModifierChanged()
{
    int row = m_modifierList.GetCurSel();
    if (row < 0 || row >= 4 || row == m_modifier)
        return;
    // m_modifier still names the old row here, so the controls are stored under it. After ShowPair
    // they would already hold the new pair and the old edits would be lost.
    StoreShownPair();
    ShowPair(row);
}

void CPageCustOption1::OnActionClicked()
{
    UpdateEnableStates(CheckedAction());
}

// The extension list is editable only for plain Enter with an action other than opening by
// application. With modifier 0, action 0 enables the list and disables the Explorer-like box, and
// action 3 does the reverse; for modifiers 1 to 3 the list stays disabled.
void CPageCustOption1::UpdateEnableStates(int action)
{
    EnableItem(IDC_OPTION1_EXPLORER_LIKE, action == kOpenWithApplication);
    EnableItem(IDC_OPTION1_OPEN_EXTENSIONS, m_modifier == 0 && action != kOpenWithApplication);
}

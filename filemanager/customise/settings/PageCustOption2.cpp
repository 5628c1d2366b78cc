/*
 * Edits sorting, icon caching, icon threads, navigation, the path-input tree and the screen reader
 * on a cleaned-up working record. The constructor brings stored values into the range the controls
 * can show, OnInitDialog fills the combo boxes and then exchanges the data, and OnOK settles
 * unselected choices before handing the record over. Worker threads are edited as a radio number,
 * kept apart from the stored count so that an automatic count can survive. The reader bypasses the
 * record: its list row is mapped to a reader kind, which is written to the profile and activated
 * directly.
 */
#include "PageCustOption2.h"

#include "AppProfile.h"
#include "CustomiseOptionPagesResource.h"
#include "FolderBrowser.h"
#include "KeltoApp.h"
#include "NameInputControls.h"
#include "PathAutoComplete.h"
#include "ReadWare.h"

namespace {

constexpr wchar_t kOption2Parameter[] = L"Parameter";

}  // namespace

BEGIN_MESSAGE_MAP(CPageCustOption2, CCustomizePage<CustomizeOption2Values>)
    ON_BN_CLICKED(IDC_OPT2_NO_CASE, &CPageCustOption2::UpdateEnables)
    ON_BN_CLICKED(IDC_OPT2_CACHE_NONE, &CPageCustOption2::UpdateEnables)
    ON_BN_CLICKED(IDC_OPT2_CACHE_SPECIAL, &CPageCustOption2::UpdateEnables)
    ON_BN_CLICKED(IDC_OPT2_CACHE_ALL, &CPageCustOption2::UpdateEnables)
    ON_BN_CLICKED(IDC_OPT2_ICON_THREAD, &CPageCustOption2::UpdateEnables)
    ON_BN_CLICKED(IDC_OPT2_NAVIGATE_JUMP, &CPageCustOption2::UpdateEnables)
    ON_BN_CLICKED(IDC_OPT2_NAVIGATE_HOME, &CPageCustOption2::UpdateEnables)
    ON_BN_CLICKED(IDC_OPT2_BROWSE, &CPageCustOption2::OnBrowse)
END_MESSAGE_MAP()

CPageCustOption2::CPageCustOption2(CustomizeOption2Values& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_PAGE_CUST_OPTION2, values, pageNumber, lastActivePage)
{
    CustomizeOption2Values& w = m_work;
    // Values without a matching control are replaced before they are shown: a sort style outside 0
    // to 4 becomes 0, a cache mode outside 0 to 2 becomes 2, and flags become exactly TRUE or
    // FALSE.
    w.sortStyle = values.sortStyle >= 0 && values.sortStyle < 5 ? values.sortStyle : 0;
    w.compareNoCase = values.compareNoCase ? TRUE : FALSE;
    w.rapidSort = values.rapidSort ? TRUE : FALSE;
    w.sortContinue = values.sortContinue ? TRUE : FALSE;
    w.noFolderExtensions = values.noFolderExtensions ? TRUE : FALSE;
    w.iconCacheMode = values.iconCacheMode >= 0 && values.iconCacheMode < 3 ? values.iconCacheMode : 2;
    w.iconThread = values.iconThread ? TRUE : FALSE;
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    m_threadRadio = m_shownThreadRadio = ThreadRadioFor(values.iconThreadLimit, static_cast<int>(system.dwNumberOfProcessors));
    w.navigateMode = values.navigateMode == 1 ? 1 : 0;
    w.refTreeType = values.refTreeType == 1 ? 1 : 0;
}

// With a stored 0, one processor gives radio 0, two give 1 and more give 2, so the automatic
// choice never shows 8 workers. Otherwise the lowest set bit decides: 6 is binary 110 and gives
// radio 1, 5 is 101 and gives radio 0. Counts from 1 to 8 have a set bit among the lowest four;
// negative or larger ones give 3.
int CPageCustOption2::ThreadRadioFor(int storedCount, int processors)
{
    if (storedCount == 0)
        return processors <= 1 ? 0 : processors == 2 ? 1 : 2;
    if (storedCount > 8 || storedCount < 0)
        return 3;
    for (int bit = 0; bit < 4; ++bit)
        if (storedCount & (1 << bit))
            return bit;
    return 3;
}

BOOL CPageCustOption2::OnInitDialog()
{
    // The boxes are attached first and filled before the values go in.
    m_homeBox.AttachCombo(IDC_OPT2_HOME_FOLDER, this, CFileNameEdit::kPath);
    // The exchange run by the base attaches m_treeBox and m_readerBox, so strings can be added to
    // them only after this call.
    CPropertyPage::OnInitDialog();
    CComboBox* tree = &m_treeBox;
    tree->AddString(L"KeltoTree");
    tree->AddString(L"Windows標準ツリー");

    // Only readers whose speech library is where the bridge loads it from are offered.
    CComboBox* reader = &m_readerBox;
    // m_readerIds maps a list row to a reader kind, as rows close up when a reader is not
    // installed. With only PC-Talker present the ids are 0 and 2, so row 1 means kind 2. An active
    // reader that is not offered leaves row 0 selected.
    m_readerCount = 0;
    m_readerIds[m_readerCount++] = CReadWare::kNone;
    if (theReadWare.m_98Reader.IsInstalled())
        m_readerIds[m_readerCount++] = CReadWare::k98Reader;
    if (theReadWare.m_pcTalker.IsInstalled())
        m_readerIds[m_readerCount++] = CReadWare::kPCTalker;
    static constexpr LPCWSTR kReaderNames[] = {L"無効", L"98Reader", L"PC-Talker"};
    m_readerIndex = 0;
    for (int n = 0; n < m_readerCount; ++n) {
        reader->AddString(kReaderNames[m_readerIds[n]]);
        if (m_readerIds[n] == theReadWare.GetActiveKind())
            m_readerIndex = n;
    }
    reader->EnableWindow(m_readerCount > 1);

    if (auto* app = dynamic_cast<CKeltoApp*>(AfxGetApp()))
        app->LoadPathHistory(&m_homeBox);
    m_homeBox.SendMessage(CB_SETEXTENDEDUI, TRUE);
    if (IsAutoCompleteOn())
        AttachPathAutoComplete(m_homeBox.m_edit.GetSafeHwnd(), kAutoCompleteFolders);

    // The base's exchange ran before the rows were added, so a second one is needed to select the
    // tree and reader by index.
    UpdateData(FALSE);

    if (CreateTips(false)) {
        SetTip(IDC_OPT2_CACHE_NONE, L"アイコンをキャッシュせずに随時取得します。");
        SetTip(IDC_OPT2_CACHE_SPECIAL, L"実行ファイルやアイコンファイルなど、ファイル固有のアイコンを持つもののみキャッシュします。");
        SetTip(IDC_OPT2_CACHE_ALL, L"すべてのファイルのアイコンをキャッシュします。");
        SetTip(IDC_OPT2_ICON_THREAD, L"アイコンの取得中もキー入力を受け付けるようにします。表示が乱れる場合や、動作が不安定になる場合は無効にしてください。");
    }
    // Reads the check states from the controls, so it has to follow the exchange that sets them.
    UpdateEnables();
    return TRUE;
}

BOOL CPageCustOption2::OnSetActive()
{
    BOOL shown = CCustomizePage::OnSetActive();
    UpdateEnables();
    return shown;
}

void CPageCustOption2::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_OPT2_REF_TREE, m_treeBox);
    DDX_Control(dx, IDC_OPT2_READER, m_readerBox);
    DDX_Control(dx, IDC_OPT2_HOME_FOLDER, m_homeBox);
    DDX_Radio(dx, IDC_OPT2_SORT_STANDARD, m_work.sortStyle);
    DDX_Check(dx, IDC_OPT2_NO_CASE, m_work.compareNoCase);
    DDX_Check(dx, IDC_OPT2_RAPID_SORT, m_work.rapidSort);
    DDX_Check(dx, IDC_OPT2_SORT_CONTINUE, m_work.sortContinue);
    DDX_Check(dx, IDC_OPT2_NO_FOLDER_EXT, m_work.noFolderExtensions);
    // Has to be exchanged before the limit: when saving, the test below relies on the mode just
    // read.
    DDX_Radio(dx, IDC_OPT2_CACHE_NONE, m_work.iconCacheMode);
    // The limit counts only while something is cached; a disabled box cannot be corrected.
    if (!dx->m_bSaveAndValidate || m_work.iconCacheMode != 0) {
        DDX_Text(dx, IDC_OPT2_CACHE_LIMIT, m_work.cachedIconCount);
        DDV_MinMaxInt(dx, m_work.cachedIconCount, 10, 1000);
    }
    DDX_Check(dx, IDC_OPT2_ICON_THREAD, m_work.iconThread);
    DDX_Radio(dx, IDC_OPT2_THREADS_1, m_threadRadio);
    DDX_Radio(dx, IDC_OPT2_NAVIGATE_JUMP, m_work.navigateMode);
    DDX_CBStringExact(dx, IDC_OPT2_HOME_FOLDER, m_work.homeFolder);
    DDX_CBIndex(dx, IDC_OPT2_READER, m_readerIndex);
    DDX_CBIndex(dx, IDC_OPT2_REF_TREE, m_work.refTreeType);
}

void CPageCustOption2::OnOK()
{
    // A stored thread count of 0 on a machine with four processors shows radio 2. If radio 2 is
    // still selected, threadCountChoice becomes -1; selecting radio 3 gives 3. A stored 4 also
    // shows radio 2 but yields 2, as it was an explicit count.
    CustomizeOption2Values& w = m_work;
    if (w.sortStyle < 0)
        w.sortStyle = 0;
    // No radio checked (a stored mode the page does not know) keeps the mode as it was.
    if (w.iconCacheMode < 0)
        w.iconCacheMode = m_values.iconCacheMode;
    // A count left to the processor number stays so while its radio is untouched.
    if (m_threadRadio < 0 || (w.iconThreadLimit == 0 && m_threadRadio == m_shownThreadRadio))
        w.threadCountChoice = -1;
    else
        w.threadCountChoice = m_threadRadio;
    // The exchange delivers -1 when no radio or list row is selected; that falls back to 0 here.
    w.navigateMode = w.navigateMode == 1 ? 1 : 0;
    w.refTreeType = w.refTreeType == 1 ? 1 : 0;
    // Rapid sorting goes back even while case counts: the sort ignores it then, and the
    // choice returns with it.
    CCustomizePage::OnOK();

    // The box is disabled when no reader is installed, and then the stored choice is left as it
    // was.
    if (m_readerBox.IsWindowEnabled() && m_readerIndex >= 0 && m_readerIndex < m_readerCount) {
        int kind = m_readerIds[m_readerIndex];
        // The value holds the kind number of whichever reader is chosen, not a flag for 98Reader:
        // 2 stands for PC-Talker and 0 for none.
        WriteProfileInt(kOption2Parameter, L"98Reader", kind);
        theReadWare.SetActiveKind(kind);
    }
}

void CPageCustOption2::UpdateEnables()
{
    // Asks the buttons themselves, because a click reaches this handler before any exchange has
    // updated m_work.
    auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    EnableItem(IDC_OPT2_RAPID_SORT, checked(IDC_OPT2_NO_CASE));
    EnableItem(IDC_OPT2_CACHE_LIMIT, !checked(IDC_OPT2_CACHE_NONE));
    const bool home = checked(IDC_OPT2_NAVIGATE_HOME);
    EnableItem(IDC_OPT2_HOME_FOLDER, home);
    EnableItem(IDC_OPT2_BROWSE, home);
    const bool thread = checked(IDC_OPT2_ICON_THREAD);
    // Relies on the thread radios having consecutive ids.
    for (int id = IDC_OPT2_THREADS_1; id <= IDC_OPT2_THREADS_8; ++id)
        EnableItem(id, thread);
}

void CPageCustOption2::OnBrowse()
{
    CString folder;
    // Takes the text straight from the box instead of calling UpdateData, so an out-of-range cache
    // limit cannot block browsing. A cancelled dialog leaves the box alone.
    GetDlgItemText(IDC_OPT2_HOME_FOLDER, folder);
    if (BrowseForFolder(m_hWnd, folder, L"ホームフォルダを選択してください。"))
        SetDlgItemText(IDC_OPT2_HOME_FOLDER, folder);
}

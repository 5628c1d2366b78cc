/*
 * Lets the user put the pieces of a split file in order and name the file they are joined into.
 * The list box holds the working order: OnInitDialog fills it from the caller's array, OnUp and
 * OnDown rearrange it through MoveLine, and OnOK copies it back. The dialog joins nothing itself;
 * it ends with IDOK once the folder, the name and a possible overwrite have been settled, leaving
 * the order in the array and the target in its members.
 */
#include "DlgFileConnect.h"

#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "SizeTexts.h"
#include "SplitJoinCore.h"
#include "SplitJoinResource.h"
#include "SplitJoinSupport.h"

namespace {

constexpr wchar_t kConnectCaption[] = L"ファイルの連結";

}  // namespace

IMPLEMENT_DYNAMIC(CDlgFileConnect, CDlgChgFolder)

BEGIN_MESSAGE_MAP(CDlgFileConnect, CDlgChgFolder)
    ON_BN_CLICKED(IDC_SJ_UP, &CDlgFileConnect::OnUp)
    ON_BN_CLICKED(IDC_SJ_DOWN, &CDlgFileConnect::OnDown)
END_MESSAGE_MAP()

CDlgFileConnect::CDlgFileConnect(CStringArray* parts, CWnd* parent)
    : CDlgChgFolder(IDD_FILE_CONNECT, parent), m_pParts(parts)
{
}

CDlgFileConnect::~CDlgFileConnect() = default;

void CDlgFileConnect::DoDataExchange(CDataExchange* dx)
{
    CDlgChgFolder::DoDataExchange(dx);
    DDX_Text(dx, IDC_SJ_PART_NAME, m_strFileName);
}

BOOL CDlgFileConnect::OnInitDialog()
{
    // Proposed before the base class initializes, because its data exchange then shows the name in
    // the edit. A name put in by the opener is kept.
    if (m_pParts && m_pParts->GetSize() > 0 && m_strFileName.IsEmpty())
        m_strFileName = splitjoin::ProposedJoinName(static_cast<LPCWSTR>((*m_pParts)[0])).c_str();
    const BOOL focusDefault = CDlgChgFolder::OnInitDialog();
    m_orderList.SubclassDlgItem(IDC_SJ_ORDER_LIST, this);
    m_nameEdit.SubclassDlgItem(IDC_SJ_PART_NAME, this);
    m_nameEdit.m_nEditMode = CFileNameEdit::kFileName;
    ULONGLONG total = 0;
    for (INT_PTR i = 0; m_pParts && i < m_pParts->GetSize(); ++i) {
        m_orderList.AddString((*m_pParts)[i]);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // A piece whose attributes can't be read stays in the list but adds nothing to the total.
        if (FsGetFileAttributesEx((*m_pParts)[i], &data))
            total += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    wchar_t digits[kGroupedNumberChars] = {};
    CString text;
    text.Format(L"合計サイズ: %s バイト", FormatUInt64(total, digits));
    SetDlgItemText(IDC_SJ_TOTAL_SIZE, text);
    return focusDefault;
}

// Both indexes must be valid rows. The row is deleted first, so the target index counts in the
// shortened list: moving row 0 of A, B, C to 1 leaves B, C and then gives B, A, C. Deleting drops
// the selection; it is set again so that repeated clicks carry the same line on.
void CDlgFileConnect::MoveLine(int from, int to)
{
    CString line;
    m_orderList.GetText(from, line);
    m_orderList.DeleteString(from);
    m_orderList.InsertString(to, line);
    m_orderList.SetCurSel(to);
}

void CDlgFileConnect::OnUp()
{
    const int selected = m_orderList.GetCurSel();
    // Without a selection the index is -1, so this test covers that case as well as the top row.
    if (selected > 0)
        MoveLine(selected, selected - 1);
}

void CDlgFileConnect::OnDown()
{
    const int selected = m_orderList.GetCurSel();
    if (selected >= 0 && selected < m_orderList.GetCount() - 1)
        MoveLine(selected, selected + 1);
}

void CDlgFileConnect::OnOK()
{
    if (m_pParts) {
        for (int i = 0; i < m_orderList.GetCount() && i < m_pParts->GetSize(); ++i) {
            CString line;
            m_orderList.GetText(i, line);
            (*m_pParts)[i] = line;
        }
    }
    if (!ValidateFolderInput())
        return;
    const CString output = PathInFolder(m_strFolder, m_strFileName);
    CString text;
    // Creating the output empties it: as one of the inputs it would be lost before it is read.
    for (INT_PTR i = 0; m_pParts && i < m_pParts->GetSize(); ++i) {
        // An empty name is left out: the joined path would then not name a file.
        if (!m_strFileName.IsEmpty() && IsSamePath(output, (*m_pParts)[i])) {
            text.Format(L"作成するファイル '%s' は連結するファイルの一つです。\n\n別の名前か作成場所を指定してください。",
                        static_cast<LPCWSTR>(m_strFileName));
            SplitJoinMessage(this, kConnectCaption, text, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // Only an existing file that is not a folder raises the overwrite question.
    const DWORD attributes = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : FsGetFileAttributes(output);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        text.Format(L"ファイル '%s' はすでに存在してます。\n\n上書きしてもよろしいですか？", static_cast<LPCWSTR>(output));
        if (SplitJoinMessage(this, kConnectCaption, text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    EndDialog(IDOK);
}

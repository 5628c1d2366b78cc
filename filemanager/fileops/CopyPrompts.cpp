#include "CopyPrompts.h"

#include "CopyNames.h"
#include "DlgFileOpenError.h"
#include "FileOpsResource.h"
#include "PathForms.h"

#include <mutex>

namespace {

std::mutex g_lock;
CopyNamePromptHandler g_nameHandler;
FileErrorPromptHandler g_errorHandler;

// The plain new-name prompt: the entry, an edit box, OK, Skip and Cancel.
class CDlgCopyNewName : public CDialog {
public:
    explicit CDlgCopyNewName(CopyNamePrompt& prompt) : CDialog(IDD_COPY_NEW_NAME, prompt.owner), m_prompt(prompt) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_FO_NAME_SOURCE, m_prompt.path);
        SetDlgItemText(IDC_FO_NEW_NAME, m_prompt.name);
        ::SendDlgItemMessageW(m_hWnd, IDC_FO_NEW_NAME, EM_SETSEL, 0, -1);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_FO_NEW_NAME));
        return FALSE;
    }

    void OnOK() override
    {
        CString name;
        GetDlgItemText(IDC_FO_NEW_NAME, name);
        name.Trim();
        if (name.IsEmpty() || name.FindOneOf(L"\\/:*?\"<>|") >= 0) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            ::SetFocus(::GetDlgItem(m_hWnd, IDC_FO_NEW_NAME));
            return;
        }
        if (m_prompt.testCollision) {
            CString path = m_prompt.folder;
            AddTrailingBackslash(path);
            if (!IsFreeName(path + name)) {
                CString text;
                text.Format(L"'%s' は既に存在します。別の名前を指定してください。", name.GetString());
                AfxShowMessageBox(m_hWnd, text, AfxGetAppName() ? AfxGetAppName() : L"", MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
        m_prompt.name = name;
        m_prompt.skip = FALSE;
        EndDialog(IDOK);
    }

    void OnSkip()
    {
        m_prompt.skip = TRUE;
        EndDialog(IDOK);
    }

private:
    CopyNamePrompt& m_prompt;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDlgCopyNewName, CDialog)
    ON_BN_CLICKED(IDC_FO_NAME_SKIP, &CDlgCopyNewName::OnSkip)
END_MESSAGE_MAP()

}  // namespace

CopyNamePromptHandler SetCopyNamePromptHandler(CopyNamePromptHandler handler)
{
    std::lock_guard<std::mutex> hold(g_lock);
    std::swap(handler, g_nameHandler);
    return handler;
}

INT_PTR RunCopyNamePrompt(CopyNamePrompt& prompt)
{
    CopyNamePromptHandler handler;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        handler = g_nameHandler;
    }
    // The prompt starts with the entry's own name, or with a free automatic one.
    LPCWSTR separator = FindLastSeparator(prompt.path);
    prompt.name = separator ? separator + 1 : prompt.path.GetString();
    if (prompt.proposeAutoName) {
        CString target = prompt.folder;
        AddTrailingBackslash(target);
        wchar_t proposal[kCopyNameChars];
        if (MakeAutoNewName(target + prompt.name, proposal)) {
            LPCWSTR last = FindLastSeparator(proposal);
            prompt.name = last ? last + 1 : proposal;
        }
    }
    prompt.skip = FALSE;
    INT_PTR result = handler ? handler(prompt) : CDlgCopyNewName(prompt).DoModal();
    if (result == IDOK && !prompt.skip && prompt.name.IsEmpty())
        result = IDCANCEL;
    return result == IDOK ? IDOK : IDCANCEL;
}

FileErrorPromptHandler SetFileErrorPromptHandler(FileErrorPromptHandler handler)
{
    std::lock_guard<std::mutex> hold(g_lock);
    std::swap(handler, g_errorHandler);
    return handler;
}

int RunFileErrorPrompt(HWND owner, LPCWSTR path, LPCWSTR message, LPCWSTR errorText)
{
    FileErrorPromptHandler handler;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        handler = g_errorHandler;
    }
    if (handler)
        return handler(owner, path, message, errorText);
    CDlgFileOpenError box(owner ? CWnd::FromHandle(owner) : nullptr);
    box.m_strFileName = path;
    box.m_strQuestion = message;
    box.m_strErrorText = errorText;
    switch (box.DoModal()) {
    case CDlgFileOpenError::kSkip:
        return kFileErrorSkip;
    case CDlgFileOpenError::kRetry:
        return kFileErrorRetry;
    case CDlgFileOpenError::kIgnoreAll:
        return kFileErrorIgnoreAll;
    default:
        return kFileErrorStop;
    }
}

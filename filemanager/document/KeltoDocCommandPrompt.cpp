// CKeltoDoc: the command processor opened in the current folder.
#include "KeltoDoc.h"

#include "DocumentHost.h"
#include "FsWrappers.h"

#include <shellapi.h>

namespace {

constexpr DWORD kComspecChars = 260;

}  // namespace

void CKeltoDoc::OnCommandPrompt()
{
    wchar_t program[kComspecChars];
    DWORD length = GetEnvironmentVariableW(L"COMSPEC", program, kComspecChars);
    if (length == 0 || length >= kComspecChars)
        return;
    // The folder goes only in as the working folder, never into a command line.
    CString folder;
    if (!WorkingFolderOrRefuse(GetPathName(), folder))
        return;
    ShellExecuteW(DocumentHost().GetMainWindow(), L"open", program, nullptr, folder, SW_SHOWNORMAL);
}

void CKeltoDoc::OnUpdateCommandPrompt(CCmdUI* ui)
{
    ui->Enable(m_busyCount == 0 && !m_webMode && !m_isShellFolder);
}

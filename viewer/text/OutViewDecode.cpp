// The viewer's decode command: the attachments of the shown file, or of the selected text
// written to a temporary file beside it.
#include "OutView.h"

#include "MimeDecoder.h"
#include "UueDecoder.h"
#include "ViewerPaths.h"

void COutView::OnDecode()
{
    wchar_t path[MAX_PATH] = {};
    bool temporary = false;
    if (m_bSelection) {
        wchar_t folder[MAX_PATH] = {};
        lstrcpynW(folder, m_strPath, MAX_PATH);
        if (LPWSTR separator = FindLastPathSeparator(folder))
            separator[1] = 0;
        else
            folder[0] = 0;
        if (!::GetTempFileNameW(folder[0] ? folder : L".", L"KZQ", 0, path))
            return;
        temporary = true;
        HGLOBAL text = MakeClipboardText(FALSE);
        bool written = false;
        if (text) {
            if (const char* bytes = static_cast<const char*>(::GlobalLock(text))) {
                if (std::FILE* file = _wfopen(path, L"wb")) {
                    const size_t length = strlen(bytes);
                    written = fwrite(bytes, 1, length, file) == length;
                    written = fclose(file) == 0 && written;
                }
                ::GlobalUnlock(text);
            }
            ::GlobalFree(text);
        }
        if (!written) {
            ::DeleteFileW(path);
            return;
        }
    } else {
        if (m_strPath.GetLength() >= MAX_PATH)
            return;
        lstrcpynW(path, m_strPath, MAX_PATH);
    }
    {
        CWaitCursor wait;
        CUueDecoder begin;
        if (!begin.DecodeBeginBlock(this, path)) {
            CMimeDecoder walk(this);
            walk.Decode(this, path);
        }
    }
    if (temporary)
        ::DeleteFileW(path);
}

void COutView::OnUpdateDecode(CCmdUI* ui)
{
    OnUpdateSelectAll(ui);
}

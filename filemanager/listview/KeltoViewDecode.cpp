// The file list's decode command: the viewer library decodes the attachments of each marked
// file (or of the cursor file) in turn, so that the pieces of a split message marked
// together are joined by the last of them.
#include "KeltoView.h"

#include "CommandIds.h"
#include "KeltoDoc.h"

namespace {

using TextDecodeFn = int(WINAPI*)(CWnd* parent, LPCWSTR path);

}  // namespace

void CKeltoView::OnDecodeAttachments()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_entryCount == 0 || !m_viewerLibrary)
        return;
    auto decode = reinterpret_cast<TextDecodeFn>(::GetProcAddress(m_viewerLibrary, "TextDecode"));
    if (!decode)
        return;
    CStringArray paths;
    CDWordArray attributes;
    doc->GetSelectedPaths(paths, attributes, TRUE);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        if (!(attributes[i] & FILE_ATTRIBUTE_DIRECTORY))
            decode(this, paths[i]);
}

// The list's availability table holds the rule (files to decode, none of them a folder).
void CKeltoView::OnUpdateDecodeAttachments(CCmdUI* ui) { OnUpdateListCommand(ui); }

// The file list's folder choosers: the recent folders of the document's history (33425)
// and the shell's special folders (33409). OK takes the document to the chosen folder.
// The typed-folder chooser (33137) and the drive chooser (32788) are CKeltoView::OnChangeFolder
// and OnChangeDrive, defined with them.
#pragma once

class CCmdUI;
class CKeltoView;

void RunRecentFolderChooser(CKeltoView& view);
void UpdateRecentFolderChooser(CKeltoView& view, CCmdUI* ui);
void RunSystemFolderChooser(CKeltoView& view);
void UpdateSystemFolderChooser(CKeltoView& view, CCmdUI* ui);

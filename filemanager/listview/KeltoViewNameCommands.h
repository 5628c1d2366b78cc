// The file list's letter-case command (33156) and the two commands of the file-mask
// dialog: the display mask (32789) and marking by mask (33143).
#pragma once

class CCmdUI;
class CKeltoView;

void RunLetterCaseCommand(CKeltoView& view);
void RunDisplayMaskCommand(CKeltoView& view);
void RunMarkByMaskCommand(CKeltoView& view);
// After a command on the marked entries: with TagClearReload the marks go and the rows
// are drawn again.
void ApplyListTagRule(CKeltoView& view);

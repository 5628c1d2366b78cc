// The entries a list command acts on, taken when the command starts: the folder watch may
// reload the list behind the command's dialog, and the cursor then stands on another entry.
// The command acts on exactly what was chosen, or on what of it is still there. UI thread.
#pragma once
#include "Framework.h"

class CKeltoView;

class CChosenEntries {
public:
    // The selection of the view's document now: the marked entries, else the cursor entry.
    explicit CChosenEntries(CKeltoView& view);

    const CString& Folder() const { return m_folder; }
    const CStringArray& Names() const { return m_names; }
    const CStringArray& Paths() const { return m_paths; }
    const CDWordArray& Attributes() const { return m_attributes; }
    INT_PTR Count() const { return m_names.GetSize(); }

    // Drops the entries that are no longer there and names them, with the system's reason,
    // in one box owned by the owner. FALSE when none is left: the command does nothing.
    BOOL KeepThoseStillThere(CWnd* owner);

    // Makes the list's selection these entries again (the same marks, or the cursor on the
    // entry), for the commands that read the selection from the list. FALSE when the list no
    // longer shows the folder or none of the entries.
    BOOL Reinstate();

    // Both: the usual step between a command's dialog and its work.
    BOOL StillThere(CWnd* owner) { return KeepThoseStillThere(owner) && Reinstate(); }

private:
    CKeltoView& m_view;
    CString m_folder;
    CStringArray m_names;
    CStringArray m_paths;
    CDWordArray m_attributes;
    BOOL m_byMarks = FALSE;
};

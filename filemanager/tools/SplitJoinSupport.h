// What the split and join dialogs and engines share: names in the system's ANSI code page,
// full-path comparison, the file handle of their transfers, the standard file-error
// message, and the modeless progress window with its message pump.
#pragma once
#include "Framework.h"

#include <string>

// The text in the ANSI code page, only when every character has its exact form there.
BOOL ToExactAnsi(LPCWSTR text, std::string& ansi);
// The full path of a path (relative ones against the current folder).
CString FullPathOf(LPCWSTR path);
// Both name the same file (their full paths compared without case).
BOOL IsSamePath(LPCWSTR a, LPCWSTR b);

// The folder, a backslash when it ends in none, and the name.
CString PathInFolder(LPCWSTR folder, LPCWSTR name);

// The class library's file-error message for a system error code on a file.
void ReportFileError(DWORD error, LPCWSTR path);

// A file of a transfer: opened for reading (shared for reading) or created anew; long paths
// go in their long form. Failures keep the system's error code.
class CSplitJoinFile {
public:
    CSplitJoinFile() = default;
    CSplitJoinFile(const CSplitJoinFile&) = delete;
    CSplitJoinFile& operator=(const CSplitJoinFile&) = delete;
    ~CSplitJoinFile() { Close(); }
    BOOL OpenRead(LPCWSTR path);
    BOOL Create(LPCWSTR path);
    // FALSE on a failed read; *got 0 at the end.
    BOOL Read(void* buffer, DWORD size, DWORD* got);
    BOOL Write(const void* buffer, DWORD size);
    BOOL Size(ULONGLONG* size);
    // FALSE when the system's close reported an error (a late write failure).
    BOOL Close();
    HANDLE Handle() const { return m_handle; }
    DWORD m_error = 0;
    CString m_path;

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// The split's and the join's progress window: modeless, created with `new` and shown by
// its constructor, centred over the main window, freed with its window. Cancel only sets
// the flag; the engine destroys the window at its end (Finish).
class CSplitJoinProgress : public CDialog {
public:
    CSplitJoinProgress(UINT templateId, CWnd* parent);
    // Destroys the window; frees the object also when its window was destroyed meanwhile.
    void Finish();
    // The name in its static, narrowed to the name so that the fixed text after it follows
    // it; a long name is shortened with an ellipsis instead.
    void ShowNameBefore(int nameId, int textId, LPCWSTR name);

    BOOL m_bCancel = FALSE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL m_bRunning = TRUE;
};

// Unless the flag is set, handles every waiting message of the thread; a key-down of any
// key is not handled but sets the flag, and so does the window's going away. TRUE while the
// flag is clear.
BOOL PumpProgressMessages(CSplitJoinProgress* dialog);

// The split and join's message box, owned by the window.
int SplitJoinMessage(CWnd* owner, LPCWSTR caption, LPCWSTR text, UINT type);

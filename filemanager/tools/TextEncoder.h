// The encode command's encoder: one file into a text file in uuencode or Base64 form, its
// name and form asked with a save dialog.
#pragma once
#include "Framework.h"

#include <cstdio>

class CTextEncoder {
public:
    enum Form { kUuencode = 1, kBase64 = 2 };
    static constexpr int kReadBlock = 4096;
    static constexpr int kLineChars = 80;
    // The save dialog's filter; `Parameter`\`Encode type` holds the entry chosen (1 to 3).
    static const wchar_t kFilter[];

    CTextEncoder() = default;
    virtual ~CTextEncoder();
    CTextEncoder(const CTextEncoder&) = delete;
    CTextEncoder& operator=(const CTextEncoder&) = delete;

    // TRUE when the text file was written whole. Unreadable input, a cancelled dialog or an
    // output that cannot be created end silently; an output that names the input, a failed
    // read, write or close are reported, and a partial output is deleted.
    BOOL EncodeFile(CWnd* parent, LPCWSTR path);
    // The output path, or empty when the dialog was cancelled; sets the form.
    virtual CString AskOutputPath(CWnd* parent);

    // The name proposed for a file: without its last extension.
    static CString ProposedName(LPCWSTR fileName);
    // The form for the filter entry and the name chosen; appends the entry's extension to a
    // name without one.
    static int FormForChoice(int filterIndex, CString& path);

    int m_nForm = kBase64;

protected:
    // The text stream of the output ("wt"); null when it cannot be created.
    virtual FILE* OpenOutput(LPCWSTR path);
    // The error box of a refused or failed output.
    virtual void ReportFailure(CWnd* parent, const CString& text);

    BOOL WriteBody();
    void PutGroup(const BYTE* bytes, int count);
    void PutChar(char c);
    void WriteLine();
    char Character(int value) const;

    LPCWSTR m_pszName = nullptr;
    HANDLE m_hInput = INVALID_HANDLE_VALUE;
    FILE* m_output = nullptr;
    BYTE* m_pReadBuffer = nullptr;
    char* m_pLineBuffer = nullptr;
    ULONGLONG m_nReadPosition = 0;
    DWORD m_nReadBytes = 0;
    int m_nLineLength = 0;
    int m_nLineLimit = 76;
    int m_nLineBytes = 0;
    BOOL m_bWriteFailed = FALSE;
};

// The attachment decoding of the viewer library on Windows: the MIME walk with its save
// dialogs and its message, over the portable walk. Every question to the user goes through
// one replaceable function, so that tests answer it.
#pragma once
#include "Framework.h"
#include "TextDecodeCore.h"

// A save dialog (kind kSave) or the walk's failure message (kind kMessage).
struct tagTextDecodeQuestion {
    enum Kind { kSave, kMessage };
    Kind kind = kSave;
    CWnd* pParent = nullptr;
    CString strProposed;          // the proposed file name
    CString strFilter;            // "text|pattern|...|"
    CString strDefaultExtension;  // without its dot; empty for none
    CString strInitialFolder;     // the process's current folder
    CString strText, strCaption;  // the message
};
// kSave: IDOK with the chosen full path in path, or IDCANCEL. kMessage: the box's answer.
using TextDecodePrompt = INT_PTR (*)(tagTextDecodeQuestion& question, CString& path);
// Replaces the prompt (null puts the system's dialogs back); returns the one before.
TextDecodePrompt SetTextDecodePrompt(TextDecodePrompt prompt);
INT_PTR AskTextDecode(tagTextDecodeQuestion& question, CString& path);

// The walk's files, folders and questions through the system, paths as UTF-8 for the walk.
class CTextDecodeHost : public textdecode::DecodeHost {
public:
    explicit CTextDecodeHost(CWnd* parent) : m_pParent(parent) {}
    std::FILE* Open(const std::string& path, bool write) override;
    bool Exists(const std::string& path) override;
    bool Remove(const std::string& path) override;
    bool Move(const std::string& from, const std::string& to) override;
    bool MakeFolder(const std::string& path) override;
    void RemoveFolder(const std::string& path) override;
    std::string TempFolder() override;
    std::string MakeScratchFile() override;
    std::string FromAnsi(const std::string& bytes) override;
    std::string FromShiftJis(const std::string& bytes) override;
    bool AskSavePath(const textdecode::SaveQuestion& question, std::string& path) override;
    void ReportNothingSaved(const std::string& name) override;
    void Busy(bool on) override;
    char Separator() const override { return '\\'; }

    static CString Wide(const std::string& utf8);
    static std::string Utf8(LPCWSTR text);

private:
    CWnd* m_pParent;
};

class CMimeDecoder {
public:
    explicit CMimeDecoder(CWnd* parent = nullptr) : m_pParent(parent) {}
    // The MIME walk over the file, with the message when nothing was saved; the text
    // viewer runs it after its own begin-block attempt.
    void Decode(CWnd* parent, LPCWSTR path);

private:
    CWnd* m_pParent;
};

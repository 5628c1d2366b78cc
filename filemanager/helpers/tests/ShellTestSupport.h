// Shared pieces of the tests of the volume and shell helpers: COM for one test, steps run
// on a dialog of the test's thread once it shows, pictures of windows, and, under Wine,
// Unix commands and paths for the cases that only the host can set up (symbolic links,
// the trash folder, the shell-link reader).
#pragma once
#include "ControlReaders.h"
#include "FolderLink.h"
#include "Framework.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <functional>
#include <string>

namespace shelltest {

inline bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::wstring CurrentFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// OleInitialize for the life of the object.
class ComScope {
public:
    ComScope() : m_result(OleInitialize(nullptr)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_result))
            OleUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_result;
};

// Runs step once on the first dialog of this thread whose caption is caption (any caption
// when null), from whatever message loop runs then, once it shows and the queue is dry.
// Keep the object alive until the loop has ended.
class DialogStep {
public:
    DialogStep(LPCWSTR caption, std::function<void(HWND)> step, DWORD timeoutMs = ktest::kReadyTimeoutMs)
        : m_when(ktest::DialogOfThisThread(caption), std::move(step), timeoutMs)
    {
    }
    bool Ran() const { return m_when.Ran(); }

private:
    ktest::WhenShown m_when;
};

// Clicks a button of a dialog as the user would (BN_CLICKED from the control).
using ktest::PressButton;
// The text of a dialog's control.
inline std::wstring ControlText(HWND dialog, int id) { return ktest::ItemText(dialog, id); }


bool IsWine();
// The Unix path of a Windows path (Wine only), or empty.
std::string UnixPath(const std::wstring& path);
// Runs a shell command line on the host (Wine only) and waits for it; its exit code, or
// -1 when it could not run or did not end within timeoutMs.
int RunHostCommand(const std::string& command, std::string* output = nullptr, DWORD timeoutMs = 20000);
// Quotes a text for the host's shell.
std::string ShellQuote(const std::string& text);

// A symbolic link to a folder, removed (the link only) when the object ends.
using ktest::FolderLink;

// A text of the test's own in UTF-8 for messages.
using ktest::Narrow;

}  // namespace shelltest

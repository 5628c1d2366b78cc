// A property sheet of the running program driven by keys alone: every page reached with
// Ctrl+Tab, and on it every label's, check box's and radio button's mnemonic with Alt.
#pragma once
#include "KeltoxProgram.h"

#include <commctrl.h>
#include <prsht.h>

#include <map>
#include <vector>
#include <string>

namespace keltox_process {

// The letter after a single '&' of a window's text, upper-cased; 0 when none.
inline wchar_t SheetMnemonicOf(HWND window)
{
    const std::wstring text = ktest::WindowText(window);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(towupper(text[i + 1]));
    }
    return 0;
}

inline HWND SheetPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Walks each page once from the one shown: Alt and each mnemonic of a label, check box or
// radio button shown and enabled on it (push buttons, which open dialogs, left out) must put
// the focus on that control, or for a label on the control after it, on the page in front.
// The mnemonics given twice on a page, and controls that an earlier box switched off, are
// passed over.
inline void WalkSheetMnemonics(HWND sheet, const char* what)
{
    DWORD id = 0;
    GetWindowThreadProcessId(sheet, &id);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
    ASSERT_NE(process, nullptr) << what;
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{process};
    const int pages = static_cast<int>(SendMessageW(PropSheet_GetTabControl(sheet), TCM_GETITEMCOUNT, 0, 0));
    ASSERT_GT(pages, 0) << what;
    for (int n = 0; n < pages; ++n) {
        HWND page = SheetPage(sheet);
        ASSERT_NE(page, nullptr) << what;
        // The page's mnemonics as they stand now: a box ticked before may have switched
        // controls on or off. Each letter given once, with the control it names.
        struct Target {
            HWND control = nullptr;
            HWND expected = nullptr;
            int count = 0;
        };
        auto mnemonics = [&] {
            std::map<wchar_t, Target> found;
            for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (!IsWindowVisible(child) || !IsWindowEnabled(child))
                    continue;
                const wchar_t letter = SheetMnemonicOf(child);
                if (!letter)
                    continue;
                Target& target = found[letter];
                if (++target.count > 1)
                    continue;
                const LRESULT code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
                const LONG style = GetWindowLongW(child, GWL_STYLE);
                const bool label = (code & DLGC_STATIC) != 0 || (style & 0x0F) == BS_GROUPBOX;
                const bool choice = (code & DLGC_RADIOBUTTON) != 0 ||
                                    ((code & DLGC_BUTTON) && ((style & 0x0F) == BS_AUTOCHECKBOX ||
                                                              (style & 0x0F) == BS_CHECKBOX ||
                                                              (style & 0x0F) == BS_AUTO3STATE));
                if (label || choice) {
                    target.control = child;
                    target.expected = label ? GetNextDlgTabItem(page, child, FALSE) : child;
                }
            }
            return found;
        };
        std::vector<wchar_t> letters;
        for (const auto& [letter, target] : mnemonics())
            if ((letter >= L'A' && letter <= L'Z') || (letter >= L'0' && letter <= L'9'))
                letters.push_back(letter);
        for (wchar_t letter : letters) {
            ASSERT_TRUE(ktest::WaitUntilReady(process, sheet)) << what;
            const auto now = mnemonics();
            const auto at = now.find(letter);
            if (at == now.end() || at->second.count != 1 || !at->second.control || !at->second.expected ||
                !IsChild(page, at->second.expected))
                continue;
            const Target target = at->second;
            ASSERT_TRUE(SendKeys(sheet, {VK_MENU}, static_cast<WORD>(letter))) << what;
            // A combo box hands the focus on to its edit.
            const bool reached = ktest::WaitFor(
                [&] { return FocusOf(sheet) == target.expected || IsChild(target.expected, FocusOf(sheet)); },
                "the mnemonic's control", ktest::ScaledWait(3000));
            EXPECT_TRUE(reached) << what << ", page " << n << ": Alt+" << static_cast<char>(letter) << " of "
                                 << ktest::Narrow(ktest::WindowText(target.control)) << " gave the focus to "
                                 << ktest::Narrow(ktest::WindowText(FocusOf(sheet)))
                                 << (IsChild(page, FocusOf(sheet)) ? " on the page" : " elsewhere");
            if (!reached)
                SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target.expected), TRUE);
        }
        if (n + 1 < pages) {
            ASSERT_TRUE(SendKeys(sheet, {VK_CONTROL}, VK_TAB)) << what;
            ASSERT_TRUE(ktest::WaitFor([&] { return SheetPage(sheet) != page; }, "the next page")) << what;
        }
    }
}

}  // namespace keltox_process

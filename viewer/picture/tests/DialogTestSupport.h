// What the dialog tests share: a dialog run with texts typed and OK pressed, reporting
// whether it closed and what it showed on the way.
#pragma once
#include "BmpTestFiles.h"
#include "PictureTestSupport.h"
#include "PictureView.h"
#include "MessagePump.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dialogtest {

struct Outcome {
    INT_PTR result = 0;
    std::vector<std::wstring> shown;  // message texts in order
};

using Typed = std::vector<std::pair<int, std::wstring>>;

// Types each text into its control, presses OK and, when the dialog stays open, Cancel.
// The boxes shown are answered with answers in order, then with their default button.
inline Outcome TypeAndConfirm(CDialog& dialog, const Typed& typed, std::vector<int> answers = {})
{
    CMessageBoxAnswers boxes(std::move(answers));
    viewertest::WhenShown(dialog, [&](HWND d) {
        for (const auto& [id, text] : typed)
            ::SetDlgItemTextW(d, id, text.c_str());
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        if (::IsWindowVisible(d))
            ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }, "the dialog");
    Outcome outcome;
    outcome.result = dialog.DoModal();
    for (const auto& box : boxes.GetShown())
        outcome.shown.push_back(std::wstring(box.text));
    return outcome;
}

// A picture of the dialog as the screen shows it. The system hands painting to the screen
// a little later and in parts, so the dialog is not repainted for the picture: this waits
// (at most 5 s) until the bottom edge of its last control, a button, is on the screen.
inline void SaveDialogPicture(HWND dialog, const wchar_t* name)
{
    HWND last = ::GetWindow(::GetWindow(dialog, GW_CHILD), GW_HWNDLAST);
    if (last) {
        RECT button{};
        ::GetWindowRect(last, &button);
        const POINT edge{(button.left + button.right) / 2, button.bottom - 1};
        const COLORREF face = ::GetSysColor(COLOR_3DFACE);
        ktest::PumpUntil([&] {
            HDC screen = ::GetDC(nullptr);
            const COLORREF shown = ::GetPixel(screen, edge.x, edge.y);
            ::ReleaseDC(nullptr, screen);
            return shown != face && shown != CLR_INVALID;
        }, 5000);
    }
    RECT area{};
    ::GetWindowRect(dialog, &area);
    SaveScreenAreaPicture(area, name);
}

inline std::vector<std::wstring> Shown(std::initializer_list<const wchar_t*> texts)
{
    return std::vector<std::wstring>(texts.begin(), texts.end());
}

// A picture viewer in this process on the first of three pictures of a folder of their
// own: a.bmp 100 × 80, b.bmp 60 × 40, c.bmp 30 × 20.
struct ViewerOnFolder : ::testing::Test {
    void SetUp() override
    {
        const struct {
            const wchar_t* name;
            int width, height;
        } pictures[] = {{L"a.bmp", 100, 80}, {L"b.bmp", 60, 40}, {L"c.bmp", 30, 20}};
        for (const auto& p : pictures)
            ASSERT_TRUE(viewertest::WriteFileBytes(folder / p.name, bmptest::Rgb24(p.width, p.height)));
        view = new CPictureView;
        window = view->OpenPicture(nullptr, (folder / L"a.bmp").c_str(), nullptr, 0, 0);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (::IsWindow(window))
            ::DestroyWindow(window);
    }
    // Sends the command as the menu would; the command's update rule comes first.
    void Command(UINT id) { ::SendMessageW(window, WM_COMMAND, id, 0); }
    // Runs the command that opens a modal dialog, with step run on the dialog.
    void CommandWithDialog(UINT id, std::function<void(HWND)> step)
    {
        ktest::RunWhenShown(ktest::DialogOfThisThread(), std::move(step), [&] { Command(id); });
    }
    std::wstring Title() const { return viewertest::WindowText(window); }

    picturetest::TestApp app;
    viewertest::TempFolder folder{L"画像の一覧"};
    CPictureView* view = nullptr;
    HWND window = nullptr;
};

}  // namespace dialogtest

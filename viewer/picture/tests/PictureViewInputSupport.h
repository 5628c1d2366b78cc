// What the tests of the viewer's keys, rules, zoom, scrolling and mouse drags share: a
// viewer in this process on a one-colour picture held in memory (so no other picture is
// reachable), messages posted to it and handled, the keyboard's modifiers, pixels of the
// window and a counted beep.
#pragma once
#include "BmpTestFiles.h"
#include "MessagePump.h"
#include "PictureTestSupport.h"
#include "PictureView.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace inputtest {

// The picture's colour and what inverting it gives, as GetPixel reads them.
constexpr COLORREF kPictureColour = RGB(0xD0, 0x80, 0x30);
constexpr COLORREF kInvertedColour = RGB(0x2F, 0x7F, 0xCF);

inline std::string SolidPicture(int width, int height)
{
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixels[y * stride + 3 * x] = static_cast<char>(GetBValue(kPictureColour));
            pixels[y * stride + 3 * x + 1] = static_cast<char>(GetGValue(kPictureColour));
            pixels[y * stride + 3 * x + 2] = static_cast<char>(GetRValue(kPictureColour));
        }
    return bmptest::MakeBmp(width, height, 24, 0, "", pixels);
}

// Ctrl and Shift as the thread's keyboard state reports them, for the life of the object.
class HeldKeys {
public:
    explicit HeldKeys(const std::vector<int>& keys)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        std::memcpy(state, m_saved, sizeof state);
        for (int key : keys)
            state[key] |= 0x80;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE m_saved[256];
};

// The beeps of the viewers while the object lives.
class CountedBeeps {
public:
    CountedBeeps() : m_previous(SetPictureViewBeep(&Count)) { Beeps() = 0; }
    ~CountedBeeps() { SetPictureViewBeep(m_previous); }
    static int& Beeps()
    {
        static int beeps = 0;
        return beeps;
    }

private:
    static void Count(UINT) { ++Beeps(); }
    PictureViewBeepProc m_previous;
};

// The answers of a command's enable rule.
class RuleAnswer : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetRadio(BOOL on) override { radio = on != FALSE; }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = true, radio = false, checked = false;
};

inline RuleAnswer AskRule(CPictureView* view, UINT id)
{
    RuleAnswer answer;
    answer.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &answer, nullptr);
    return answer;
}

// Viewers in this process, each on a picture of one colour from memory; all closed at the end.
struct ViewerInput : ::testing::Test {
    void TearDown() override
    {
        for (CPictureView* view : std::vector<CPictureView*>(g_pictureViews))
            view->DestroyWindow();
        ktest::Pump();
    }
    // A viewer on a picture of that size, painted and settled.
    CPictureView* Open(int width, int height, LPCWSTR name = L"単色.bmp")
    {
        return OpenBytes(SolidPicture(width, height), name);
    }
    // A viewer on the picture's bytes held in memory, painted and settled.
    CPictureView* OpenBytes(const std::string& bytes, LPCWSTR name = L"絵.bmp")
    {
        picturetest::Block block(bytes);
        auto* view = new CPictureView;
        HWND window = view->OpenPicture(nullptr, name, block.handle(), block.size(), 0);
        if (!window)
            return nullptr;
        Settle(window);
        return view;
    }
    // A viewer on the file written into the folder, painted and settled.
    CPictureView* OpenFileIn(const std::wstring& path, const std::string& bytes)
    {
        EXPECT_TRUE(viewertest::WriteFileBytes(path, bytes));
        auto* view = new CPictureView;
        HWND window = view->OpenPicture(nullptr, path.c_str(), nullptr, 0, 0);
        if (!window)
            return nullptr;
        Settle(window);
        return view;
    }
    // The client made this size by sizing the frame (scroll bars and menu rows stay as they are).
    static void SizeClient(HWND window, int width, int height)
    {
        for (int i = 0; i < 3; ++i) {
            RECT client{}, frame{};
            ::GetClientRect(window, &client);
            ::GetWindowRect(window, &frame);
            if (client.right == width && client.bottom == height)
                break;
            ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                           frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
        }
        Settle(window);
    }
    static void Settle(HWND window)
    {
        ktest::Pump();
        ::UpdateWindow(window);
        ktest::Pump();
    }
    static void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ::PostMessageW(window, message, wParam, lParam);
        Settle(window);
    }
    static void Key(HWND window, UINT key)
    {
        ::PostMessageW(window, WM_KEYDOWN, key, 1);
        Settle(window);
    }
    static void Char(HWND window, wchar_t ch)
    {
        ::PostMessageW(window, WM_CHAR, ch, 1);
        Settle(window);
    }
    static void Command(HWND window, UINT id) { Post(window, WM_COMMAND, id, 0); }
    static COLORREF PixelAt(HWND window, int x, int y)
    {
        HDC dc = ::GetDC(window);
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(window, dc);
        return colour;
    }

    picturetest::TestApp app;
};

}  // namespace inputtest

/*
 * Checks the print dialog class without printing: the flags its constructor sets, the names it
 * reads from a DEVNAMES block, and the state left by a cancel. MakeDevNames lays out such a block
 * by hand, so the name getters can be tested without a printer. Only the last test opens the real
 * dialog.
 */
#include "TestApp.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CPrintDialog, AsksForADCUnlessOnlyForSetup)
{
    CPrintDialog print(FALSE);
    EXPECT_TRUE(print.m_pd.Flags & PD_RETURNDC);
    EXPECT_FALSE(print.m_pd.Flags & PD_PRINTSETUP);
    EXPECT_TRUE(print.m_pd.Flags & PD_NOSELECTION);
    EXPECT_TRUE(print.m_pd.Flags & PD_HIDEPRINTTOFILE);
    EXPECT_EQ(print.m_pd.lStructSize, sizeof(PRINTDLGW));
    // PD_RETURNDC is passed in here, yet the setup form must drop it.
    CPrintDialog setup(TRUE, PD_RETURNDC);
    EXPECT_TRUE(setup.m_pd.Flags & PD_PRINTSETUP);
    EXPECT_FALSE(setup.m_pd.Flags & PD_RETURNDC);
    EXPECT_EQ(setup.GetPrinterDC(), nullptr);
    EXPECT_TRUE(print.PrintAll());
}

// The names block the system hands back: offsets in characters from its start.
HGLOBAL MakeDevNames(LPCWSTR driver, LPCWSTR device, LPCWSTR port)
{
    const size_t d = wcslen(driver) + 1, v = wcslen(device) + 1, p = wcslen(port) + 1;
    // Offsets count characters, and the header of four WORDs takes up 4 of them. For winspool with
    // its null the device name starts at 4 + 9 = 13.
    const size_t head = sizeof(DEVNAMES) / sizeof(wchar_t);
    const SIZE_T size = (head + d + v + p) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(block));
    auto* text = reinterpret_cast<wchar_t*>(names);
    names->wDriverOffset = static_cast<WORD>(head);
    names->wDeviceOffset = static_cast<WORD>(head + d);
    names->wOutputOffset = static_cast<WORD>(head + d + v);
    std::memcpy(text + head, driver, d * sizeof(wchar_t));
    std::memcpy(text + head + d, device, v * sizeof(wchar_t));
    std::memcpy(text + head + d + v, port, p * sizeof(wchar_t));
    ::GlobalUnlock(block);
    return block;
}

TEST(CPrintDialog, ReadsThePrintersNamesInsideTheirBlock)
{
    CPrintDialog dialog(FALSE);
    EXPECT_STREQ(dialog.GetDeviceName(), L"");
    EXPECT_EQ(dialog.CreatePrinterDC(), nullptr);
    dialog.m_pd.hDevNames = MakeDevNames(L"winspool", L"プリンタ A", L"LPT1:");
    EXPECT_STREQ(dialog.GetDriverName(), L"winspool");
    EXPECT_STREQ(dialog.GetDeviceName(), L"プリンタ A");
    EXPECT_STREQ(dialog.GetPortName(), L"LPT1:");
    EXPECT_EQ(dialog.GetCopies(), 1);

    // An offset beyond the block gives no text.
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(dialog.m_pd.hDevNames));
    // Character 0x7000 lies far past the 26 that this block holds, so the getter has to check the
    // offset against the block's size.
    names->wOutputOffset = 0x7000;
    ::GlobalUnlock(dialog.m_pd.hDevNames);
    EXPECT_STREQ(dialog.GetPortName(), L"");
}

TEST(CPrintDialog, ACancelledDialogGivesNoDCAndNoError)
{
    // The system's dialog shows even without a printer; it is cancelled.
    CPrintDialog dialog(FALSE);
    const INT_PTR result = test::RunWhenShown(
        test::DialogOfThisThread(), [](HWND shown) { ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0); },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
    // A cancel and a failure both end without a DC; an error code of 0 tells the cancel apart.
    EXPECT_EQ(dialog.GetLastDialogError(), 0u);
}

}  // namespace

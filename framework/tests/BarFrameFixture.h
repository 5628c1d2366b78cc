// The bar frame of TestBarFrame for one test, with OLE running and its profile cleared.
#pragma once
#include "TestApp.h"
#include "TestBarFrame.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

struct BarFrame : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KeltoFrameworkTest");
        theTestApp.SetRegistryKey(L"KeltoFrameworkTest");
        frame = CBarFrame::Make();
        ASSERT_NE(frame, nullptr);
        test::Pump(30);
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        test::Pump();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KeltoFrameworkTest");
    }
    // The window's rectangle in the frame's client coordinates.
    CRect InFrame(CWnd* wnd) const
    {
        CRect r;
        wnd->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    }
    CBarFrame* frame = nullptr;
};

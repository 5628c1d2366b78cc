/*
 * Checks who puts back what was selected into a device context, and when. The raw handles current
 * before the wrapper touches the context are kept, and the system is asked for the current ones
 * afterwards, so the wrapper's own bookkeeping is not taken at its word.
 */
#include "Framework.h"

#include <gtest/gtest.h>

namespace {

TEST(CDC, SelectionsAreRestoredWhenTheObjectEnds)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ font = ::GetCurrentObject(memory, OBJ_FONT);
    HGDIOBJ pen = ::GetCurrentObject(memory, OBJ_PEN);
    HGDIOBJ bitmap = ::GetCurrentObject(memory, OBJ_BITMAP);
    {
        // Declared before the font, pen and bitmap, so it is destroyed after them; the selections
        // must therefore be restored by hand while those objects still live.
        CDC dc;
        dc.Attach(memory);
        CFont bold;
        ASSERT_TRUE(bold.CreatePointFont(120, L"MS UI Gothic"));
        CPen red(PS_SOLID, 2, RGB(255, 0, 0));
        CBitmap picture;
        ASSERT_TRUE(picture.CreateBitmap(8, 8, 1, 32, nullptr));
        CFont* previous = dc.SelectObject(&bold);
        EXPECT_EQ(previous->m_hObject, font);
        dc.SelectObject(&red);
        dc.SelectObject(&picture);
        dc.SelectStockObject(BLACK_PEN);  // a second change of the pen
        EXPECT_EQ(::GetCurrentObject(memory, OBJ_FONT), bold.m_hObject);
        CString face;
        dc.GetTextFace(face);
        EXPECT_FALSE(face.IsEmpty());
        dc.RestoreSelections();  // what the destructor does, before the objects go
        EXPECT_EQ(::GetCurrentObject(memory, OBJ_FONT), font);
        // Gives Detach a selection to leave in place; the old font then has to go back by hand
        // before bold ends.
        dc.SelectObject(&bold);
        dc.Detach();
        EXPECT_EQ(::GetCurrentObject(memory, OBJ_FONT), bold.m_hObject);  // a detached DC keeps them
        ::SelectObject(memory, font);
    }
    // The pen was changed twice, yet the one from before the first change is back, not the red
    // one.
    EXPECT_EQ(::GetCurrentObject(memory, OBJ_PEN), pen);
    EXPECT_EQ(::GetCurrentObject(memory, OBJ_BITMAP), bitmap);

    {
        CClientDC client(nullptr);
        CBrush blue(RGB(0, 0, 255));
        HGDIOBJ brush = ::GetCurrentObject(client.m_hDC, OBJ_BRUSH);
        client.SelectObject(&blue);
        EXPECT_NE(::GetCurrentObject(client.m_hDC, OBJ_BRUSH), brush);
        // The brush is destroyed before client, so it must be out of the context by then.
        client.RestoreSelections();
        EXPECT_EQ(::GetCurrentObject(client.m_hDC, OBJ_BRUSH), brush);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

TEST(CDC, MemoryDCsAreFreedWithTheirObject)
{
    HDC made = nullptr;
    {
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
        made = memory.m_hDC;
        CRect r(0, 0, 4, 4);
        memory.FillSolidRect(&r, RGB(1, 2, 3));
    }
    // The system reports type 0 for a handle that no longer names an object.
    EXPECT_EQ(::GetObjectType(made), 0u);
}

}  // namespace

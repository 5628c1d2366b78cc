// The registrations of the picture viewers' host callbacks.
#include "PictureHostCallbacks.h"

#include <gtest/gtest.h>

namespace {

// Checks the shared record of host callbacks. Registering the navigation also drops the execute
// callback, so a host must register execute after it, as the second SetExecCallBack here does. The
// three functions only supply addresses to compare; the test does not call them.
int __cdecl Navigate(void*, int, PavixCallbackData*)
{
    return 0;
}
void __cdecl Execute(void*, LPCWSTR) {}
int __cdecl Folder(void*, LPWSTR, int)
{
    return 0;
}

TEST(PictureHostCallbacks, RegisteringTheNavigationClearsTheExecuteCallback)
{
    int navigateContext = 0, folderContext = 0;
    SetExecCallBack(&Execute);
    SetGViewCallBack(&navigateContext, &Navigate);
    PictureHostCallbacks& c = GetPictureHostCallbacks();
    EXPECT_EQ(c.execute, nullptr);
    EXPECT_EQ(c.navigate, &Navigate);
    EXPECT_EQ(c.navigateContext, &navigateContext);
    SetExecCallBack(&Execute);
    EXPECT_EQ(c.execute, &Execute);
    EXPECT_EQ(c.navigate, &Navigate);
    SetDirCallBack(&folderContext, &Folder);
    EXPECT_EQ(c.folder, &Folder);
    EXPECT_EQ(c.folderContext, &folderContext);
    // The contexts are addresses of this test's locals, so they must not stay registered after it
    // returns.
    SetGViewCallBack(nullptr, nullptr);
    SetDirCallBack(nullptr, nullptr);
    EXPECT_EQ(c.navigate, nullptr);
    EXPECT_EQ(c.execute, nullptr);
}

}  // namespace

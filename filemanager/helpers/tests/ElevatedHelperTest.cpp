/*
 * Checks when work is handed to the elevated helper and how the helper is reached. The tests cover
 * the decision from plain inputs, the text of the elevation moniker, activation with and without
 * the test seam, and one wrapper call that ends up in the helper. The seam is a static switch
 * shared by the whole program, so the plain tests turn it off again themselves, while the
 * ElevatedSeamTest fixture does so in its teardown. Activation needs the helper registered and COM
 * initialised first.
 */
#include "ElevatedHelper.h"

#include "ElevatedTestSupport.h"

#include "Kelutil64.h"

#include <gtest/gtest.h>

using namespace elevated_test;

TEST(ElevatedHelperTest, UacIsActiveOnlyForANonAdministratorOnVistaWithEnableLua)
{
    const DWORD on = 1, off = 0, other = 2;
    const struct {
        BOOL vista, admin;
        const DWORD* lua;
        BOOL active;
    } cases[] = {
        {TRUE, FALSE, &on, TRUE},     {TRUE, FALSE, &other, TRUE}, {TRUE, FALSE, &off, FALSE},
        {TRUE, FALSE, nullptr, FALSE},  // key or value missing
        {TRUE, TRUE, &on, FALSE},       // administrators are never asked
        {FALSE, FALSE, &on, FALSE},     // before Vista there is no consent prompt
    };
    // A failing case prints both flags and the value, with 9 standing for a null pointer. The row
    // with 2 shows that a nonzero value other than 1 also counts as on.
    for (const auto& c : cases)
        EXPECT_EQ(DecideUacActive(c.vista, c.admin, c.lua), c.active) << c.vista << c.admin << (c.lua ? *c.lua : 9);
}

TEST(ElevatedHelperTest, EveryUserIsAnAdministratorHereSoNoPromptWithoutTheSeam)
{
    ElevatedTestSeam::Enable(false);
    EXPECT_FALSE(IsUacActive());
    EXPECT_FALSE(IsUacActive()) << "cached";
    FakeHelperApp app;
    CElevatedFileOps own;
    // A connection of the test's own lets the result be recognised by its address: null with the
    // seam off, &own with it on.
    app.elevated = &own;
    EXPECT_EQ(GetElevatedFileOpsIfUac(), nullptr);
    ElevatedTestSeam::Enable(true);
    EXPECT_TRUE(IsUacActive());
    EXPECT_EQ(GetElevatedFileOpsIfUac(), &own);
    ElevatedTestSeam::Enable(false);
    EXPECT_FALSE(IsUacActive()) << "the seam leaves the real answer alone";
}

TEST(ElevatedHelperTest, MonikerNamesTheHelpersClass)
{
    wchar_t moniker[kElevationMonikerChars];
    ASSERT_EQ(FormatElevationMoniker(moniker, kElevationMonikerChars), S_OK);
    EXPECT_STREQ(moniker, L"Elevation:Administrator!new:{EA70F5CC-7FDD-498F-A336-5DB701F911F8}");
    wchar_t small[40];
    // The moniker has 28 characters before the class identifier and 38 in it, 66 in all, so 40
    // cannot hold it. The cut text must still end in a null at index 39.
    EXPECT_EQ(FormatElevationMoniker(small, 40), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[39], L'\0');
    EXPECT_EQ(FormatElevationMoniker(nullptr, 10), E_INVALIDARG);
}

TEST(ElevatedHelperTest, WithoutTheSeamTheElevationMonikerIsAsked)
{
    ASSERT_TRUE(EnsureHelperRegistered());
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ElevatedTestSeam::Enable(false);
    IKZExtApi* api = nullptr;
    // A system without the moniker takes the text for a file name; plain activation of the
    // same registered class would have succeeded.
    HRESULT hr = CreateElevatedHelper(nullptr, CLSID_KZExtApi, IID_IKZExtApi, reinterpret_cast<void**>(&api));
    EXPECT_EQ(hr, MK_E_CANTOPENFILE);
    EXPECT_EQ(api, nullptr);

    ElevatedTestSeam::Enable(true);
    hr = CreateElevatedHelper(nullptr, GUID_NULL, GUID_NULL, reinterpret_cast<void**>(&api));
    EXPECT_EQ(hr, S_OK) << "the identifiers given are not read";
    ASSERT_NE(api, nullptr);
    // A lower bound: a helper must be running while the interface is held, however many there are.
    EXPECT_GE(HelperProcessCount(), 1);
    // The interface has to be released before CoUninitialize ends COM on this thread.
    api->Release();
    ElevatedTestSeam::Enable(false);
    CoUninitialize();
}

TEST_F(ElevatedSeamTest, VolumeLabelGoesToTheHelperUnderUac)
{
    // The volume does not exist, so the call fails on both routes; the request log is what tells
    // them apart.
    EXPECT_FALSE(SetVolumeLabelElevated(L"\\\\nowhere\\none\\", L"label"));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(Requests(), std::vector<std::wstring>{L"SetVolume"});

    ElevatedTestSeam::Enable(false);
    ElevatedTestSeam::ClearRequests();
    EXPECT_FALSE(SetVolumeLabelElevated(L"\\\\nowhere\\none\\", L"label"));
    EXPECT_TRUE(Requests().empty());
}

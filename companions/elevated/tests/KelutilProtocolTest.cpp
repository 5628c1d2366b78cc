/*
 * Checks that an archiver's result code survives the trip through an HRESULT and back, and is
 * never mistaken for a system error.
 */
#include "KelutilProtocol.h"

#include <gtest/gtest.h>

TEST(KelutilProtocol, ArchiverCodesRoundTripThroughTheHresult)
{
    EXPECT_EQ(KelutilArchiverResultToHresult(0), S_OK);
    EXPECT_EQ(KelutilArchiverResultFromHresult(S_OK), 0);
    for (int code : {1, 3, 11, 0x8005, 0x8011, 0x8012, 0x8035, -1}) {
        HRESULT hr = KelutilArchiverResultToHresult(code);
        EXPECT_TRUE(FAILED(hr)) << code;
        EXPECT_TRUE(KelutilIsArchiverResult(hr)) << code;
        EXPECT_EQ(KelutilArchiverResultFromHresult(hr), code);
    }
    // The code sits in the low word under facility 4, so 0x8020 becomes 0x80048020.
    EXPECT_EQ(KelutilArchiverResultToHresult(0x8020), static_cast<HRESULT>(0x80048020));
    // Codes that do not fit the low word travel as -1.
    EXPECT_EQ(KelutilArchiverResultFromHresult(KelutilArchiverResultToHresult(-77)), -1);
    // 0x12345 needs more than 16 bits; cutting it to 0x2345 would invent another code.
    EXPECT_EQ(KelutilArchiverResultFromHresult(KelutilArchiverResultToHresult(0x12345)), -1);
    EXPECT_FALSE(KelutilIsArchiverResult(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)));
}

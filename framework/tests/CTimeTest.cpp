/*
 * Checks that CTime takes and returns local time, formats it, does day arithmetic, converts from
 * SYSTEMTIME and FILETIME, and refuses dates the runtime cannot represent.
 */
#include "Framework.h"

#include <gtest/gtest.h>

namespace {

TEST(CTime, LocalPartsAndFormatting)
{
    CTime t(2008, 3, 9, 14, 5, 7);
    EXPECT_EQ(t.GetYear(), 2008);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 9);
    EXPECT_EQ(t.GetHour(), 14);
    EXPECT_EQ(t.GetMinute(), 5);
    EXPECT_EQ(t.GetSecond(), 7);
    EXPECT_EQ(t.GetDayOfWeek(), 1);  // a Sunday
    EXPECT_STREQ(t.Format(L"%Y-%m-%d %H:%M:%S"), L"2008-03-09 14:05:07");
    EXPECT_STREQ(t.Format(L""), L"");
    // A text longer than 127 characters does not fit.
    EXPECT_STREQ(t.Format(CString(L'x', 200)), L"");
    EXPECT_EQ((t + CTimeSpan(1, 0, 0, 0)).GetDay(), 10);
    // One day is 24 * 3600 = 86400 seconds, which holds while no clock change lies between the two
    // local times.
    EXPECT_EQ((CTime(2008, 3, 10, 14, 5, 7) - t).GetTotalSeconds(), 86400);
}

TEST(CTime, FromFileAndSystemTimes)
{
    // The third field is the day of the week, so the 31 after it is the day.
    SYSTEMTIME local{2010, 12, 0, 31, 23, 59, 58, 0};
    CTime t(local);
    FILETIME localFile, utc;
    SystemTimeToFileTime(&local, &localFile);
    LocalFileTimeToFileTime(&localFile, &utc);
    EXPECT_EQ(CTime(utc), t);
    SYSTEMTIME back;
    ASSERT_TRUE(t.GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2010);
    EXPECT_EQ(back.wSecond, 58);
}

TEST(CTime, ATimeTheRuntimeCannotRepresentThrows)
{
    int thrown = 0;
    // The unary plus turns both lambdas into plain function pointers, giving the list one element
    // type.
    for (auto make : {+[] { CTime(1850, 1, 1, 0, 0, 0); }, +[] { CTime(2000, 13, 1, 0, 0, 0); }}) {
        try {
            make();
        } catch (CInvalidArgException* e) {
            ++thrown;
            e->Delete();
        }
    }
    EXPECT_EQ(thrown, 2);
    EXPECT_STREQ(CTime(-1).Format(L"%Y"), L"");
}

}  // namespace

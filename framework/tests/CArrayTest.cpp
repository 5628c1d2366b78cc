/*
 * Takes the arrays and the string list through chains of edits small enough to follow by hand. An
 * expectation rests on the edits before it in the same test, so a step added in the middle shifts
 * the indexes and counts after it.
 */
#include "Framework.h"

#include <gtest/gtest.h>

namespace {

TEST(CArray, GrowsInsertsAndRemoves)
{
    CStringArray names;
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_EQ(names.Add(L"b"), 0);
    EXPECT_EQ(names.Add(CString(L"d")), 1);
    names.InsertAt(0, L"a");
    names.InsertAt(2, L"c");
    // Four elements become six: L"f" lands at 5 and the gap at 4 is filled with an empty string.
    names.SetAtGrow(5, L"f");
    ASSERT_EQ(names.GetSize(), 6);
    EXPECT_STREQ(names[4], L"");
    EXPECT_EQ(names.GetUpperBound(), 5);
    names.RemoveAt(4);
    // An index past the end changes nothing, so a, b, c, d and f remain.
    names.RemoveAt(10);
    CString joined;
    for (const CString& n : names)
        joined += n;
    EXPECT_STREQ(joined, L"abcdf");
    // The count is cut to what is there: d and f go, three stay.
    names.RemoveAt(3, 100);
    EXPECT_EQ(names.GetCount(), 3);

    CDWordArray attributes;
    // The 100 is no fill value; new elements read 0.
    attributes.SetSize(3, 100);
    attributes[2] = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_EQ(attributes.GetAt(0), 0u);
    EXPECT_EQ(attributes.GetData()[2], DWORD(FILE_ATTRIBUTE_DIRECTORY));
    CArray<ULONGLONG> offsets;
    offsets.Add(1ULL << 40);
    CArray<ULONGLONG> copy;
    copy.Append(offsets);
    copy.Append(offsets);
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy[1], 1ULL << 40);
}

TEST(CStringList, WalksAddsFindsAndRemoves)
{
    CStringList list;
    list.AddTail(L"b");
    list.AddHead(L"a");
    POSITION c = list.AddTail(L"c");
    list.InsertBefore(c, L"b2");
    list.InsertAfter(c, L"d");
    EXPECT_EQ(list.GetCount(), 5);
    CString walked;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        walked += list.GetNext(pos) + L",";
    EXPECT_STREQ(walked, L"a,b,b2,c,d,");
    EXPECT_EQ(list.Find(L"c"), c);
    EXPECT_EQ(list.Find(L"C"), nullptr);
    EXPECT_EQ(list.FindIndex(3), c);
    EXPECT_EQ(list.FindIndex(9), nullptr);
    // The position still names L"c" after the inserts on both sides of it.
    list.RemoveAt(c);
    EXPECT_STREQ(list.RemoveHead(), L"a");
    EXPECT_STREQ(list.RemoveTail(), L"d");
    EXPECT_STREQ(list.GetHead(), L"b");
    EXPECT_STREQ(list.GetTail(), L"b2");
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

}  // namespace

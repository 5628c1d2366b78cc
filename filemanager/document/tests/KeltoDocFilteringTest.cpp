/*
 * Runs a CKeltoDoc on in-memory entries and checks which of them stay in the shown list or get
 * marked when a pattern, a date range or an attribute mask is set. Each test takes a document from
 * MakeDocument, fills it with Populate, then calls SetMask, SetHiddenSystemFilter,
 * ApplyDisplayMaskSetting or MarkByMask. Results are read from the document's own counters and,
 * through the fixture's `view` and `host`, from what was passed on to the view and the
 * application. Entries must be in place before a filter is judged, and marks carry over from one
 * call to the next within a test.
 */
#include "DocumentTestSupport.h"

#include <ctime>

namespace {

using Filtering = DocumentTest;
using Names = std::vector<std::wstring>;

// Attribute argument that hides nothing in SetMask. Bits of this set that are left out of the
// argument become m_hideAttributes, so passing it without FILE_ATTRIBUTE_HIDDEN hides exactly the
// hidden entries.
constexpr DWORD kAllMaskable = 0x4827;

// A file time and the filter's seconds of one local calendar time.
struct LocalMoment {
    // UTC in 100-nanosecond units, the form entries carry; `seconds` is the CTime form that
    // SetMask and MarkByMask take as bounds.
    ULONGLONG fileTime;
    INT64 seconds;
};
LocalMoment Local(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // The third field is the day of the week, which SystemTimeToFileTime ignores, so 0 will do for
    // any date.
    SYSTEMTIME time{year, month, 0, day, hour, minute, second, 0};
    FILETIME local, utc;
    SystemTimeToFileTime(&time, &local);
    LocalFileTimeToFileTime(&local, &utc);
    return {(static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime,
            CTime(year, month, day, hour, minute, second).GetTime()};
}

TEST_F(Filtering, PatternsHideFilesAndFoldersOnlyWhenAsked)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L".."), Folder(L"docs"), Folder(L"notes.txt"), MakeFound(L"a.txt"), MakeFound(L"b.TXT"),
              MakeFound(L"c.log"), MakeFound(L"d.ini")});
    // With the last argument FALSE the pattern tests files only, so docs stays although it does
    // not match. Letter case is ignored (b.TXT stays), and m_entryCount is 4 for five names
    // because ".." is not counted.
    document.SetMask(L"*.txt", FALSE, nullptr, nullptr, kAllMaskable, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"..", L"docs", L"notes.txt", L"a.txt", L"b.TXT"}));
    EXPECT_EQ(document.m_entryCount, 4);
    // With TRUE folders must match as well: docs goes, the folder notes.txt stays because of its
    // name, and ".." is exempt from the pattern.
    document.SetMask(L"*.txt", FALSE, nullptr, nullptr, kAllMaskable, TRUE);
    EXPECT_EQ(ShownNames(), (Names{L"..", L"notes.txt", L"a.txt", L"b.TXT"}));
    // Several patterns separated by ';'.
    document.SetMask(L"*.log;*.ini", FALSE, nullptr, nullptr, kAllMaskable, TRUE);
    EXPECT_EQ(ShownNames(), (Names{L"..", L"c.log", L"d.ini"}));
    // "*.*" is no mask at all.
    document.SetMask(L"*.*", FALSE, nullptr, nullptr, kAllMaskable, TRUE);
    EXPECT_TRUE(document.m_maskPattern.IsEmpty());
    EXPECT_EQ(ShownNames().size(), 7u);
    CString pattern;
    INT64 from = 0, to = 0;
    document.GetMaskSettings(pattern, from, to);
    EXPECT_STREQ(pattern, L"*.*");
    // Without a stored range: yesterday's start to today's end.
    EXPECT_EQ(to - from, 2 * 24 * 60 * 60 - 1);
    EXPECT_LE(from, _time64(nullptr));
    EXPECT_GE(to, _time64(nullptr));

    // Every mask change rebuilds the list and updates the application's copy.
    EXPECT_EQ(view.updates.back().hint, kHintRebuild);
    EXPECT_EQ(host.hiddenMask, 0u);
}

TEST_F(Filtering, DatesLimitToTheLocalRangeWithItsBoundsIncluded)
{
    CKeltoDoc& document = MakeDocument();
    const LocalMoment from = Local(2024, 1, 1, 0, 0, 0);
    const LocalMoment to = Local(2024, 1, 1, 23, 59, 59);
    // One second in file time units, the smallest step by which an entry can miss a bound given in
    // whole seconds.
    const ULONGLONG second = 10000000;
    // Only start, noon and end lie within the bounds. An entry without a time (0) is hidden too
    // once the date test is on.
    Populate({Folder(L".."), MakeFound(L"before", 0, 0, from.fileTime - second), MakeFound(L"start", 0, 0, from.fileTime),
              MakeFound(L"noon", 0, 0, Local(2024, 1, 1, 12, 0, 0).fileTime), MakeFound(L"end", 0, 0, to.fileTime),
              MakeFound(L"after", 0, 0, to.fileTime + second), MakeFound(L"unset", 0, 0, 0)});
    document.SetMask(nullptr, TRUE, &from.seconds, &to.seconds, kAllMaskable, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"..", L"end", L"noon", L"start"}));  // sorted by name
    CString pattern;
    INT64 shownFrom = 0, shownTo = 0;
    document.GetMaskSettings(pattern, shownFrom, shownTo);
    EXPECT_EQ(shownFrom, from.seconds);
    EXPECT_EQ(shownTo, to.seconds);
}

TEST_F(Filtering, MarksSurviveOnlyTheAttributeMaskAlone)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L".."), MakeFound(L"secret.txt", FILE_ATTRIBUTE_HIDDEN, 10), MakeFound(L"plain.log", 0, 20),
              MakeFound(L"shown.txt", 0, 30)});
    // Marks are set on the items directly, which leaves the document's totals untouched; the
    // filter call that follows has to count them anew.
    for (CFileObject* item : document.m_allItems)
        item->m_marked = !item->m_isParentEntry;
    document.SetHiddenSystemFilter(TRUE, FALSE);
    EXPECT_EQ(document.m_hideAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ShownNames(), (Names{L"..", L"plain.log", L"shown.txt"}));
    // Hidden items leave the totals but keep their mark: 20 + 30 = 50 bytes without secret.txt,
    // and all three count again once it is shown.
    EXPECT_EQ(document.m_markedCount, 2);
    EXPECT_EQ(document.m_markedBytes, 50u);
    document.SetHiddenSystemFilter(TRUE, TRUE);
    EXPECT_EQ(document.m_markedCount, 3);
    EXPECT_TRUE(Shown(L"secret.txt")->m_marked);

    // A pattern drops the marks of what it hides.
    document.SetMask(L"*.txt", FALSE, nullptr, nullptr, kAllMaskable, FALSE);
    EXPECT_EQ(document.m_markedCount, 2);
    document.SetMask(L"*.*", FALSE, nullptr, nullptr, kAllMaskable, FALSE);
    // Showing plain.log again does not bring its mark back, so the count stays at 2 for secret.txt
    // and shown.txt.
    EXPECT_FALSE(Shown(L"plain.log")->m_marked);
    EXPECT_EQ(document.m_markedCount, 2);
}

TEST_F(Filtering, AttributesAreTestedBeforeTheParentEntryRule)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L"..", FILE_ATTRIBUTE_HIDDEN), MakeFound(L"a.txt"), MakeFound(L"sys.txt", FILE_ATTRIBUTE_SYSTEM)});
    // Shown: everything but hidden; the sort puts system entries first.
    document.SetMask(L"*.txt", FALSE, nullptr, nullptr, kAllMaskable & ~FILE_ATTRIBUTE_HIDDEN, FALSE);
    // A hidden ".." disappears here, although a pattern alone would have spared it, because the
    // attribute test comes first.
    EXPECT_EQ(ShownNames(), (Names{L"sys.txt", L"a.txt"}));
    EXPECT_EQ(document.m_hideAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(Filtering, TheHiddenSystemSwitchKeepsTheCursorInTheList)
{
    // The first argument shows system entries and the second hidden ones, the reverse of the
    // method's name: {FALSE, TRUE} gives 4 (system) and {TRUE, FALSE} gives 2 (hidden).
    const std::pair<std::pair<BOOL, BOOL>, DWORD> switches[] = {
        {{TRUE, TRUE}, 0}, {{FALSE, TRUE}, 4}, {{TRUE, FALSE}, 2}, {{FALSE, FALSE}, 6}};
    CKeltoDoc& document = MakeDocument();
    for (const auto& [shown, mask] : switches) {
        document.SetHiddenSystemFilter(shown.first, shown.second);
        EXPECT_EQ(document.m_hideAttributes, mask);
        EXPECT_EQ(host.hiddenMask, mask);
    }
    // The loop ended with both kinds hidden. Showing them again lets "c" into the list and makes
    // the repeated call below a true no-change case.
    document.SetHiddenSystemFilter(TRUE, TRUE);
    Populate({MakeFound(L"a"), MakeFound(L"b"), MakeFound(L"c", FILE_ATTRIBUTE_HIDDEN)});
    document.m_cursor = 2;
    view.updates.clear();
    document.SetHiddenSystemFilter(TRUE, TRUE);  // unchanged: nothing happens
    EXPECT_TRUE(view.updates.empty());
    document.SetHiddenSystemFilter(TRUE, FALSE);
    // The cursor stood at index 2 on "c", the entry now hidden. Two entries remain, so it goes
    // back to 0, and the view's update carries that same index.
    EXPECT_EQ(document.m_cursor, 0);
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].value, 0);
}

TEST_F(Filtering, TheSettingIsReadAgainWhenAsked)
{
    CKeltoDoc& document = MakeDocument();
    Populate({MakeFound(L"a"), MakeFound(L"h", FILE_ATTRIBUTE_HIDDEN)});
    SetProfileInt(L"InitOption", L"DisplayMask", 2);
    // With the second argument FALSE the stored value is not consulted, so the hidden entry stays
    // in view; TRUE reads the profile and applies 2 as the hidden attribute.
    document.ApplyDisplayMaskSetting(FALSE, FALSE);
    EXPECT_EQ(ShownNames().size(), 2u);
    document.ApplyDisplayMaskSetting(FALSE, TRUE);
    EXPECT_EQ(ShownNames(), (Names{L"a"}));
    EXPECT_EQ(host.hiddenMask, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    // An unknown value leaves the mask as it is.
    SetProfileInt(L"InitOption", L"DisplayMask", 9);
    document.ApplyDisplayMaskSetting(FALSE, TRUE);
    EXPECT_EQ(document.m_hideAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(Filtering, MarkingByMaskCountsOnlyNewMarksAndNeverTheParentEntry)
{
    CKeltoDoc& document = MakeDocument();
    const LocalMoment day = Local(2024, 3, 5, 10, 0, 0);
    const LocalMoment later = Local(2024, 3, 9, 10, 0, 0);
    Populate({Folder(L".."), Folder(L"sub"), MakeFound(L"a.txt", FILE_ATTRIBUTE_ARCHIVE, 1, day.fileTime),
              MakeFound(L"b.log", FILE_ATTRIBUTE_READONLY, 2, later.fileTime),
              MakeFound(L"c.txt", FILE_ATTRIBUTE_HIDDEN, 4, later.fileTime)});
    // The result is the number of newly marked items: a.txt and c.txt, 1 + 4 = 5 bytes. The
    // following call adds only b.log, and the one with folders allowed adds only sub.
    EXPECT_EQ(document.MarkByMask(L"*.txt", FALSE, nullptr, nullptr, kAllMaskable, FALSE), 2);
    EXPECT_EQ(document.m_markedBytes, 5u);
    // Only what was not marked yet counts.
    EXPECT_EQ(document.MarkByMask(L"*.*", FALSE, nullptr, nullptr, kAllMaskable, FALSE), 1);
    EXPECT_EQ(document.MarkByMask(L"", FALSE, nullptr, nullptr, kAllMaskable, TRUE), 1);
    EXPECT_TRUE(Shown(L"sub")->m_marked);
    EXPECT_FALSE(Shown(L"..")->m_marked);
    EXPECT_EQ(document.m_markedCount, 4);
    EXPECT_EQ(document.m_markedFolders, 1);

    // Attributes: any one of the given; dates: within the bounds.
    document.MarkAll(FALSE);  // clears
    ASSERT_EQ(document.m_markedCount, 0);
    // Here the attribute bits select what to mark, whereas in SetMask the missing bits select what
    // to hide. b.log is read-only and c.txt hidden, so two are marked.
    EXPECT_EQ(document.MarkByMask(nullptr, FALSE, nullptr, nullptr, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
                                  TRUE),
              2);
    document.MarkAll(FALSE);
    // Both bounds are the same second, and a.txt is still found because each bound is inclusive.
    EXPECT_EQ(document.MarkByMask(nullptr, TRUE, &day.seconds, &day.seconds, kAllMaskable, FALSE), 1);
    EXPECT_TRUE(Shown(L"a.txt")->m_marked);
    // When nothing new is marked the application is not told, so its update counter must stand
    // still.
    int before = host.markInfoUpdates;
    EXPECT_EQ(document.MarkByMask(L"*.none", FALSE, nullptr, nullptr, kAllMaskable, TRUE), 0);
    EXPECT_EQ(host.markInfoUpdates, before);
}

}  // namespace

#include "DocumentTestSupport.h"

#include "WindowSearch.h"

#include <algorithm>
#include <new>
#include <thread>

namespace {

using Sorting = DocumentTest;

using Names = std::vector<std::wstring>;

constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN;
constexpr DWORD kSystem = FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kReadOnly = FILE_ATTRIBUTE_READONLY;

// A document whose stored sort style and name comparison are these.
CKeltoDoc& WithStyle(Sorting& test, CKeltoDoc& document, int style, BOOL noCase = TRUE, BOOL rapid = FALSE,
                     BOOL foldersWithoutExtension = TRUE)
{
    document.m_sortStyle = style;
    document.m_compareNoCase = noCase;
    document.m_rapidSort = rapid;
    document.m_foldersWithoutExtension = foldersWithoutExtension;
    return document;
}

TEST_F(Sorting, ParentEntryStaysFirstInEveryStyleKeyAndDirection)
{
    CKeltoDoc& document = MakeDocument();
    for (int style = 0; style <= 4; ++style) {
        for (int key = kSortName; key <= kSortSize; ++key) {
            for (int direction = 0; direction <= 1; ++direction) {
                WithStyle(*this, document, style);
                Populate({MakeFound(L"b.txt", 0, 5), Folder(L"zeta"), MakeFound(L"a.txt", kSystem, 9), Folder(L".."),
                          Folder(L"alpha", kHidden)});
                document.SortItems(key, direction, FALSE);
                EXPECT_EQ(ShownNames()[0], L"..") << style << key << direction;
                EXPECT_EQ(document.m_sortKey, key);
                EXPECT_EQ(document.m_sortDirection, direction);
            }
        }
    }
}

TEST_F(Sorting, GroupsOfEachStyleComeBeforeTheNameOrder)
{
    struct Case {
        int style;
        int key;
        int direction;
        Names expected;
    };
    // Folders: sys, hid, ro, dir; files: sysf, hidf, rof, file.
    const Case cases[] = {
        // Folders first, inside them system, hidden, read-only, the rest; descending only
        // inverts the names inside the groups.
        {0, kSortName, 0, {L"..", L"sysd", L"hidd", L"rod", L"dir1", L"dir2", L"sysf", L"hidf", L"rof", L"file1", L"file2"}},
        {0, kSortName, 1, {L"..", L"sysd", L"hidd", L"rod", L"dir2", L"dir1", L"sysf", L"hidf", L"rof", L"file2", L"file1"}},
        // Attributes before folders.
        {2, kSortName, 0, {L"..", L"sysd", L"sysf", L"hidd", L"hidf", L"rod", L"rof", L"dir1", L"dir2", L"file1", L"file2"}},
        // Attributes, and a folder before a file of the same attribute.
        {3, kSortName, 0, {L"..", L"sysd", L"sysf", L"hidd", L"hidf", L"rod", L"rof", L"dir1", L"dir2", L"file1", L"file2"}},
        // Folders first, attributes ignored.
        {4, kSortName, 0, {L"..", L"dir1", L"dir2", L"hidd", L"rod", L"sysd", L"file1", L"file2", L"hidf", L"rof", L"sysf"}},
        // By size or time style 1 puts folders first ascending and last descending.
        {1, kSortSize, 0, {L"..", L"dir1", L"dir2", L"hidd", L"rod", L"sysd", L"file1", L"file2", L"hidf", L"rof", L"sysf"}},
        {1, kSortSize, 1, {L"..", L"sysf", L"rof", L"hidf", L"file2", L"file1", L"sysd", L"rod", L"hidd", L"dir2", L"dir1"}},
        // With the name key style 1 groups as style 0.
        {1, kSortName, 0, {L"..", L"sysd", L"hidd", L"rod", L"dir1", L"dir2", L"sysf", L"hidf", L"rof", L"file1", L"file2"}},
    };
    CKeltoDoc& document = MakeDocument();
    for (const Case& c : cases) {
        WithStyle(*this, document, c.style);
        // Files of one size, so that the size key falls through to the names.
        Populate({MakeFound(L"file2", 0, 7), MakeFound(L"rof", kReadOnly, 7), Folder(L"dir2"), Folder(L"rod", kReadOnly),
                  MakeFound(L"sysf", kSystem | kHidden, 7), Folder(L".."), Folder(L"hidd", kHidden),
                  MakeFound(L"hidf", kHidden, 7), Folder(L"sysd", kSystem), Folder(L"dir1"), MakeFound(L"file1", 0, 7)});
        document.SortItems(c.key, c.direction, FALSE);
        EXPECT_EQ(ShownNames(), c.expected) << "style " << c.style << " key " << c.key << " dir " << c.direction;
    }
}

TEST_F(Sorting, NameComparisonsOfTheStyles)
{
    struct Case {
        int style;
        BOOL noCase;
        BOOL rapid;
        Names expected;
    };
    const Case cases[] = {
        // Logical order: numbers by value, case ignored.
        {4, TRUE, FALSE, {L"File1", L"file2", L"file10", L"Zoo"}},
        {4, TRUE, TRUE, {L"File1", L"file2", L"file10", L"Zoo"}},
        // Locale order without case: digits one by one.
        {0, TRUE, FALSE, {L"File1", L"file10", L"file2", L"Zoo"}},
        // The cached upper-case names compared by code units.
        {0, TRUE, TRUE, {L"File1", L"file10", L"file2", L"Zoo"}},
        // Code units: upper case before lower case.
        {0, FALSE, FALSE, {L"File1", L"Zoo", L"file10", L"file2"}},
    };
    CKeltoDoc& document = MakeDocument();
    for (const Case& c : cases) {
        WithStyle(*this, document, c.style, c.noCase, c.rapid);
        Populate({MakeFound(L"file2"), MakeFound(L"Zoo"), MakeFound(L"file10"), MakeFound(L"File1")});
        document.SortItems(kSortName, 0, FALSE);
        EXPECT_EQ(ShownNames(), c.expected) << c.style << c.noCase << c.rapid;
    }

    // Names that differ only in case still get one fixed order (by code units).
    WithStyle(*this, document, 0);
    Populate({MakeFound(L"readme"), MakeFound(L"README"), MakeFound(L"ReadMe")});
    document.SortItems(kSortName, 0, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"README", L"ReadMe", L"readme"}));
    document.SortItems(kSortName, 1, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"readme", L"ReadMe", L"README"}));
}

TEST_F(Sorting, ExtensionTimeAndSizeKeys)
{
    CKeltoDoc& document = MakeDocument();
    WithStyle(*this, document, 0);
    Populate({MakeFound(L"b.txt", 0, 1, 300), MakeFound(L"a.doc", 0, 3, 200), MakeFound(L"c", 0, 2, 100),
              MakeFound(L"a.txt", 0, 2, 400)});
    document.SortItems(kSortExtension, 0, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"c", L"a.doc", L"a.txt", L"b.txt"}));
    document.SortItems(kSortExtension, 1, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"b.txt", L"a.txt", L"a.doc", L"c"}));
    document.SortItems(kSortTime, 0, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"c", L"a.doc", L"b.txt", L"a.txt"}));
    // Equal sizes go by name, inverted too when descending.
    document.SortItems(kSortSize, 0, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"b.txt", L"a.txt", L"c", L"a.doc"}));
    document.SortItems(kSortSize, 1, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"a.doc", L"c", L"a.txt", L"b.txt"}));

    // Key 4 is the reading order again.
    document.SortItems(kSortNone, 0, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"b.txt", L"a.doc", L"c", L"a.txt"}));
}

TEST_F(Sorting, FoldersSortByTheirExtensionOnlyWhenAskedTo)
{
    CKeltoDoc& document = MakeDocument();
    for (int style : {0, 4}) {
        WithStyle(*this, document, style, TRUE, FALSE, FALSE);
        Populate({Folder(L"archive.old"), Folder(L"zeta.new"), Folder(L"beta")});
        document.SortItems(kSortExtension, 0, FALSE);
        EXPECT_EQ(ShownNames(), (Names{L"beta", L"zeta.new", L"archive.old"})) << style;
        WithStyle(*this, document, style, TRUE, FALSE, TRUE);
        document.SortItems(kSortExtension, 0, FALSE);
        EXPECT_EQ(ShownNames(), (Names{L"archive.old", L"beta", L"zeta.new"})) << style;
    }
    // Style 6 (logical, rapid) never gives folders an extension.
    WithStyle(*this, document, 4, TRUE, TRUE, FALSE);
    document.SortItems(kSortExtension, 0, FALSE);
    EXPECT_EQ(ShownNames(), (Names{L"archive.old", L"beta", L"zeta.new"}));
}

// A folder sorted on one thread and one big enough to be sorted on several, whose names share
// long beginnings, differ in case only at their ends and tie in extension, size and time in
// groups, and only some of which have their keys already, as after a re-read: each pair of
// neighbours in every locale-order sort is ordered as the comparison orders it, which orders no
// two entries alike.
TEST_F(Sorting, ABigFolderInLocaleOrderIsOrderedAsTheComparisonOrdersEachPair)
{
    // Neighbours in the reading order share a number; the first two beginnings differ in case.
    const wchar_t* beginnings[] = {L"report_of_the_meeting_", L"Report_of_the_meeting_", L"\u5831\u544A\u66F8_",
                                   L"\u30C7\u30FC\u30BF", L"a", L""};
    const wchar_t* endings[] = {L".txt", L".TXT", L".tar.gz", L"", L".", L".doc"};
    CKeltoDoc& document = MakeDocument();
    for (int entries : {3000, 30000}) {
        document.FreeItems();
        auto add = [&](const WIN32_FIND_DATAW& found) {
            auto* item = new CFileObject(document.m_allItems.GetSize(), &found, nullptr, nullptr, nullptr);
            if (document.m_allItems.GetSize() % 3 == 0)
                item->m_nameSortKey = LocaleSortKey(item->GetName());
            document.m_allItems.Add(item);
        };
        add(Folder(L".."));
        for (int i = 0; i < entries; ++i) {
            wchar_t name[MAX_PATH];
            const int pair = i / 2;
            swprintf(name, MAX_PATH, L"%ls%05d%ls%ls", beginnings[i % 6], pair * 7919 % (entries / 2),
                     pair % 5 ? L"" : L"x", endings[i / 6 % 6]);
            if (i % 997 == 0)
                add(Folder(name, i % 2 ? kHidden : 0));
            else
                add(MakeFound(name, i % 13 ? 0 : kReadOnly, static_cast<ULONGLONG>(i % 7) << 31, (i % 5) * 10000000ull));
        }
        for (BOOL foldersWithoutExtension : {TRUE, FALSE}) {
            for (int style : {0, 2, 3}) {
                WithStyle(*this, document, style, TRUE, FALSE, foldersWithoutExtension);
                document.FilterItems();
                for (int key = kSortName; key <= kSortSize; ++key) {
                    for (int direction = 0; direction <= 1; ++direction) {
                        document.SortItems(key, direction, FALSE);
                        ASSERT_EQ(document.m_shownItems.GetSize(), document.m_allItems.GetSize());
                        int wrong = 0;
                        for (INT_PTR i = 1; i < document.m_shownItems.GetSize(); ++i)
                            if (CKeltoDoc::CompareItems(&document.m_shownItems[i - 1], &document.m_shownItems[i]) >= 0 &&
                                ++wrong < 5)
                                ADD_FAILURE() << ktest::Narrow(document.m_shownItems[i - 1]->GetName()) << " / "
                                              << ktest::Narrow(document.m_shownItems[i]->GetName()) << " entries "
                                              << entries << " style " << style << " key " << key << " direction "
                                              << direction;
                        EXPECT_EQ(wrong, 0);
                    }
                }
            }
        }
    }
}

// A worker of a big folder's sort that fails (memory runs out) at any of its steps, on its own
// thread or on the caller's, fails the sort: the list keeps its order, and the next sort runs
// on the same threads to its end.
TEST_F(Sorting, AWorkerFailingAtAnyStepLeavesTheListAsItWasAndTheNextSortRuns)
{
    CKeltoDoc& document = MakeDocument();
    const int entries = 30000;
    for (int i = 0; i < entries; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"f%05d", i * 7919 % entries);
        const WIN32_FIND_DATAW found = MakeFound(name, 0, static_cast<ULONGLONG>(i % 97));
        document.m_allItems.Add(new CFileObject(i, &found, nullptr, nullptr, nullptr));
    }
    WithStyle(*this, document, 0);
    document.FilterItems();
    const std::vector<CFileObject*> before(document.m_shownItems.GetData(),
                                           document.m_shownItems.GetData() + document.m_shownItems.GetSize());
    struct Fault {
        size_t worker;
        int step;
    };
    static Fault fault;
    g_sortStepProbe = [](size_t worker, int step) {
        if (worker == fault.worker && step == fault.step)
            throw std::bad_alloc();
    };
    // With one processor the caller sorts alone, and there are no merges.
    const bool threads = std::thread::hardware_concurrency() > 1;
    std::vector<Fault> faults = {{0, 0}, {0, 1}, {0, 2}};
    if (threads)
        faults.insert(faults.end(), {{1, 0}, {1, 1}, {1, 2}, {0, 3}, {1, 3}});
    for (const Fault& f : faults) {
        fault = f;
        // No keys yet, so that every step runs.
        for (CFileObject* item : document.m_allItems)
            item->m_nameSortKey.clear();
        EXPECT_THROW(document.SortItems(kSortSize, 0, FALSE), std::bad_alloc) << f.worker << " " << f.step;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), document.m_shownItems.GetData()))
            << f.worker << " " << f.step;
    }
    g_sortStepProbe = nullptr;
    document.SortItems(kSortSize, 0, FALSE);
    int wrong = 0;
    for (INT_PTR i = 1; i < document.m_shownItems.GetSize(); ++i)
        wrong += CKeltoDoc::CompareItems(&document.m_shownItems[i - 1], &document.m_shownItems[i]) >= 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(document.m_shownItems.GetSize(), entries);
}

TEST_F(Sorting, AnUpdateTellsTheViewsAndThePane)
{
    CKeltoDoc& document = MakeDocument();
    Populate({MakeFound(L"b"), MakeFound(L"a")});
    document.m_cursor = 1;
    view.updates.clear();
    document.SortItems(kSortName, 0, FALSE);
    EXPECT_TRUE(view.updates.empty());
    document.SortItems(kSortName, 1, TRUE);
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintRebuild);
    EXPECT_EQ(view.updates[0].value, 1);
    EXPECT_GT(host.fileInfoUpdates, 0);
    EXPECT_GT(host.markInfoUpdates, 0);
}

TEST_F(Sorting, SavedSettingsAreWrittenAndChangeTheSortInForce)
{
    CKeltoDoc& document = MakeDocument();
    int settings[kSortSettingCount];
    document.LoadSortSettings(settings);
    EXPECT_FALSE(document.SaveSortSettings(settings));

    const int changed[kSortSettingCount] = {2, 1, 4, 0, 1, 0, 0};
    EXPECT_TRUE(document.SaveSortSettings(changed));
    EXPECT_EQ(document.m_sortKey, 2);
    EXPECT_EQ(document.m_sortDirection, 1);
    CKeltoDoc& reread = MakeDocument();
    reread.LoadSortSettings(settings);
    EXPECT_EQ(std::vector<int>(settings, settings + kSortSettingCount), std::vector<int>(changed, changed + 7));
}

}  // namespace

namespace {

// The locale's comparison of the names as the list took it before it kept sort keys.
int LocaleCompare(const std::wstring& a, const std::wstring& b)
{
    wchar_t first[300], second[300];
    lstrcpynW(first, a.c_str(), 300);
    lstrcpynW(second, b.c_str(), 300);
    CharUpperW(first);
    CharUpperW(second);
    return CompareStringW(LOCALE_SYSTEM_DEFAULT, SORT_STRINGSORT, first, -1, second, -1) - CSTR_EQUAL;
}

// The sort keys order every pair of names as the locale's comparison does: Japanese in both
// kana, half-width forms, digits, case, punctuation, marks, long names cut at 299 units.
TEST(LocaleSortKeys, OrderNamesAsTheLocalesComparison)
{
    std::vector<std::wstring> names = {
        L"", L"a", L"A", L"ab", L"a-b", L"a_b", L"a b", L"a.b", L"a'b", L"a~b", L"file10", L"file2", L"File1",
        L"\u30D5\u30A1\u30A4\u30EB", L"\u3075\u3041\u3044\u308B", L"\uFF8C\uFF67\uFF72\uFF99", L"\u5831\u544A\u66F8",
        L"\u8CC7\u6599", L"\uFF21\uFF22", L"\u00E9t\u00E9", L"ete", L"\u00C9TE", L"\u30C7\u30FC\u30BF", L"\u30C6\u30FC\u30BF",
        L"\u3000x", L"x\u3000", L"-x", L"x-", L"\u2460", L"1", L"\uFF11", L"\u2163", L"IV",
        std::wstring(299, L'z') + L"a", std::wstring(299, L'z') + L"b", std::wstring(310, L'y'),
    };
    const wchar_t pool[] = L"aAzZ09-_ .~'\u3042\u30A2\uFF71\u5831\u544A\u00E9\uFF21\u30FC\u3000";
    uint32_t state = 12345;
    for (int i = 0; i < 400; ++i) {
        std::wstring name;
        const int length = 1 + static_cast<int>((state = state * 1103515245 + 12345) >> 16) % 8;
        for (int k = 0; k < length; ++k)
            name += pool[((state = state * 1103515245 + 12345) >> 16) % (std::size(pool) - 1)];
        names.push_back(name);
    }
    std::vector<std::string> keys;
    for (const std::wstring& n : names)
        keys.push_back(LocaleSortKey(n.c_str()));
    int differ = 0;
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < names.size(); ++j)
            if (CompareLocaleSortKeys(keys[i], keys[j]) != LocaleCompare(names[i], names[j]) && ++differ < 10)
                ADD_FAILURE() << ktest::Narrow(names[i]) << " / " << ktest::Narrow(names[j]);
    EXPECT_EQ(differ, 0);
}

}  // namespace

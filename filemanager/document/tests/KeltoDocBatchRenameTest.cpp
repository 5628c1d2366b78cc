/*
 * Runs the document's batch rename on real files, both directly and by way of temporary names, and
 * also checks replacing in names, changing case and refreshing one record. BatchRenameFolder
 * builds a folder, opens it in a new document and marks entries; each file it makes holds its
 * original name, so the content tells which file ended up under a name. The rename calls may open
 * modal dialogs and return after these are closed, so a BatchDialogAnswers must exist before the
 * call to answer them from a timer. The outcome is then read from the disk and, in some tests,
 * from the document's records.
 */
#include "DocumentTestSupport.h"

#include "ControlReaders.h"
#include "Readiness.h"
#include "WindowSearch.h"

#include <algorithm>

namespace {

class BatchRename : public DocumentTest {
public:
    // BatchRenameFolder does not derive from the fixture, so it gets its document through this
    // public member.
    CKeltoDoc& Make() { return MakeDocument(); }
};

// The names in the folder as the disk has them, sorted.
std::vector<std::wstring> BatchDiskNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that cannot be searched gives an empty list, the same as a folder without entries.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The comparison goes by character code, so capitals come before small letters. Expected lists
    // must be written in that order.
    std::sort(names.begin(), names.end());
    return names;
}

class BatchRenameFolder {
public:
    // Files hold their own names; a name ending in "\\" is a folder.
    BatchRenameFolder(BatchRename& test, LPCWSTR name, const std::vector<LPCWSTR>& files,
                      const std::vector<LPCWSTR>& marked)
        : folder(name)
    {
        for (LPCWSTR file : files) {
            // The last character is read without a length check, so a name must not be empty.
            if (file[wcslen(file) - 1] == L'\\')
                folder.MakeFolders(std::wstring(file, wcslen(file) - 1));
            else
                AppTestFolder::MakeFile(folder / file, 1, nullptr, Narrow(file).c_str());
        }
        CKeltoDoc& doc = test.Make();
        EXPECT_TRUE(doc.ChangeFolder(folder.c_str(), FALSE));
        // The process's current folder is elsewhere: the moves must not depend on it.
        SetCurrentDirectoryW(L"C:\\");
        // A name is compared with its case, and one that is not shown is passed over without a
        // failure.
        for (LPCWSTR entry : marked)
            for (INT_PTR i = 0; i < doc.m_shownItems.GetSize(); ++i)
                if (!wcscmp(doc.m_shownItems[i]->GetName(), entry)) {
                    doc.m_shownItems[i]->m_marked = TRUE;
                    // The flag is set on the record directly, so the document's count of marks has
                    // to be raised by hand to agree with it.
                    ++doc.m_markedCount;
                }
    }
    static std::string Narrow(const std::wstring& text) { return ktest::Narrow(text); }
    std::vector<std::wstring> Names() const { return BatchDiskNames(folder.Path()); }
    std::string Content(const std::wstring& name) const { return ktest::ReadBytes(folder / name); }

    AppTestFolder folder;
};

// The fields stand in the order of the rename calls' arguments. With reuse the existing name stays
// part of the new one.
struct BatchRule {
    BOOL changeName, reuse;
    LPCWSTR text;
    // The number is padded with zeros to the given digits, and 0 digits means no number. Position
    // 0 puts it before the name, 1 after it and 2 on both sides: text x with 2 digits, start 7 and
    // position 2 gives 07x07, then 08x08.
    int digits, start, position;
    BOOL changeExtension;
    LPCWSTR extension;
    // The extension has a number of its own: bak with 2 digits from 1 gives bak01, then bak02.
    int extensionDigits, extensionStart;
};

TEST_F(BatchRename, NamesAndExtensionsFollowTheRuleInBothForms)
{
    struct Case {
        const char* what;
        BatchRule rule;
        std::vector<LPCWSTR> files;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"number after the text", {TRUE, FALSE, L"img", 3, 1, 1, FALSE, L"", 0, 1},
         {L"a.jpg", L"b.jpg", L"c.png"}, {L"img001.jpg", L"img002.jpg", L"img003.png"}},
        {"the same number on both sides", {TRUE, FALSE, L"x", 2, 7, 2, FALSE, L"", 0, 1},
         {L"a.txt", L"b.txt"}, {L"07x07.txt", L"08x08.txt"}},
        {"number before the existing name", {TRUE, TRUE, L"", 1, 1, 0, FALSE, L"", 0, 1},
         {L"a.txt", L"b"}, {L"1a.txt", L"2b"}},
        {"extension only, numbered", {FALSE, FALSE, L"", 0, 1, 0, TRUE, L"bak", 2, 1},
         {L"a.txt", L"b.doc"}, {L"a.bak01", L"b.bak02"}},
        {"a folder of the selection", {TRUE, FALSE, L"dir", 1, 5, 1, FALSE, L"", 0, 1},
         {L"sub\\"}, {L"dir5"}},
    };
    for (const Case& c : cases)
        for (BOOL viaTemp : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(c.what) + (viaTemp ? " via temporary names" : " directly"));
            // Each round needs a fresh folder and document, because the round before has already
            // renamed its entries. No marks are passed, as MarkAll sets them next.
            BatchRenameFolder fixture(*this, L"rule", c.files, {});
            doc->MarkAll(TRUE);
            const BatchRule& r = c.rule;
            if (viaTemp)
                doc->BatchRenameViaTempNames(r.changeName, r.reuse, r.text, r.digits, r.start, r.position,
                                             r.changeExtension, r.extension, r.extensionDigits, r.extensionStart);
            else
                doc->BatchRename(r.changeName, r.reuse, r.text, r.digits, r.start, r.position, r.changeExtension,
                                 r.extension, r.extensionDigits, r.extensionStart);
            EXPECT_EQ(fixture.Names(), c.expected);
            // The records were replaced: the list shows the new names without a reload.
            std::vector<std::wstring> shown = ShownNames();
            // The document also lists the parent entry, which BatchDiskNames leaves out.
            shown.erase(std::remove(shown.begin(), shown.end(), std::wstring(L"..")), shown.end());
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, c.expected);
            // The busy count must be back at zero when either form returns.
            EXPECT_EQ(doc->m_busyCount, 0);
        }
}

// Answers every dialog of this thread with the caption (any when null) while it lives,
// each new window once, from whatever loop runs: the commands ask more than once.
class BatchDialogAnswers {
public:
    BatchDialogAnswers(LPCWSTR caption, std::function<void(HWND)> step) : m_caption(caption), m_step(std::move(step))
    {
        // A timer callback gets no pointer to its object, so the live one is kept in a static. Two
        // of these objects must not exist at the same time.
        s_current = this;
        // Without a window the timer belongs to the thread, and the id passed in is ignored. The
        // returned id is the one KillTimer needs. The callback runs when a message loop dispatches
        // it, which a modal dialog's own loop does.
        m_timer = SetTimer(nullptr, 0, 30, &BatchDialogAnswers::OnTimer);
    }
    ~BatchDialogAnswers()
    {
        // KillTimer does not remove timer messages already in the queue, which is why OnTimer
        // still checks for null.
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    int count = 0;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        BatchDialogAnswers* self = s_current;
        if (!self)
            return;
        for (HWND d : ktest::FindTopWindows(ktest::DialogOfThisThread(self->m_caption))) {
            // A dialog can still be there at the next tick after its button was pressed.
            // Remembering it keeps it from being answered and counted twice.
            if (d == self->m_last && IsWindow(d))
                continue;
            // The window and the count are recorded before the step runs, so a step sees count 1
            // for the first dialog and can choose its answer by it.
            self->m_last = d;
            ++self->count;
            self->m_step(d);
            // The step may have closed windows in the list just found, so the next dialog waits
            // for a new tick.
            return;
        }
    }
    static inline BatchDialogAnswers* s_current = nullptr;
    // The pointer is kept, not the text, so the caption must outlive this object.
    LPCWSTR m_caption;
    std::function<void(HWND)> m_step;
    UINT_PTR m_timer = 0;
    HWND m_last = nullptr;
};

// Caption of the dialog that asks for another name. It must match exactly, and it also tells this
// question from a message box.
constexpr wchar_t kBatchNeedName[] = L"ファイル名の要求";
constexpr int kBatchSkip = 1098, kBatchAutomatic = 1069;

TEST_F(BatchRename, TwoFilesSwapNamesOnlyThroughTemporaryNames)
{
    {
        BatchRenameFolder fixture(*this, L"swap", {L"1.txt", L"2.txt"}, {L"1.txt", L"2.txt"});
        doc->SortItems(kSortName, 1, FALSE);  // 2.txt first: it becomes 1.txt, 1.txt becomes 2.txt
        // No question is expected. If one came, it would be cancelled and show up in the count
        // instead of blocking the test.
        BatchDialogAnswers none(kBatchNeedName, [](HWND d) { ktest::PressButton(d, IDCANCEL); });
        doc->BatchRenameViaTempNames(TRUE, FALSE, L"", 1, 1, 1, FALSE, L"", 0, 1);
        EXPECT_EQ(none.count, 0);
        EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"1.txt", L"2.txt"}));
        // The list of names is the same before and after a swap, so only the contents prove that
        // the files moved.
        EXPECT_EQ(fixture.Content(L"1.txt"), "2.txt");
        EXPECT_EQ(fixture.Content(L"2.txt"), "1.txt");
    }
    {
        BatchRenameFolder fixture(*this, L"swap-direct", {L"1.txt", L"2.txt"}, {L"1.txt", L"2.txt"});
        doc->SortItems(kSortName, 1, FALSE);
        std::wstring shownOld, proposed;
        // The first move, 2.txt to 1.txt, meets the file that has not moved yet, so the direct
        // form has to ask.
        BatchDialogAnswers ask(kBatchNeedName, [&](HWND d) {
            shownOld = ktest::ItemText(d, 1340);
            proposed = ktest::ItemText(d, 1096);
            ktest::PressButton(d, IDCANCEL);
        });
        doc->BatchRename(TRUE, FALSE, L"", 1, 1, 1, FALSE, L"", 0, 1);
        // Cancel ends the whole batch: there is no question for the second entry, and both files
        // keep their contents.
        EXPECT_EQ(ask.count, 1);
        EXPECT_EQ(shownOld, L"2.txt");
        EXPECT_EQ(proposed, L"1.txt");
        EXPECT_EQ(fixture.Content(L"1.txt"), "1.txt");
        EXPECT_EQ(fixture.Content(L"2.txt"), "2.txt");
    }
}

TEST_F(BatchRename, TheAutomaticNameContinuesTheNumbersOrAsksAgainWithoutOne)
{
    {
        // img1 is taken by an entry outside the batch: the automatic name goes on counting.
        BatchRenameFolder fixture(*this, L"auto-number", {L"a.txt", L"img1.txt", L"img2.txt"}, {L"a.txt"});
        // The rule gives img1, which is taken. The automatic name tries img2, also taken, and
        // settles on img3 without a second question.
        BatchDialogAnswers ask(kBatchNeedName, [](HWND d) { ktest::PressButton(d, kBatchAutomatic); });
        doc->BatchRename(TRUE, FALSE, L"img", 1, 1, 1, FALSE, L"", 0, 1);
        EXPECT_EQ(ask.count, 1);
        EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"img1.txt", L"img2.txt", L"img3.txt"}));
    }
    {
        BatchRenameFolder fixture(*this, L"auto-same", {L"a.txt", L"same.txt"}, {L"a.txt"});
        // With 0 digits there is no number to raise, so the automatic answer leads to the same
        // taken name and the question returns. The second answer must be a skip, or the questions
        // would not end.
        BatchDialogAnswers ask(kBatchNeedName, [&](HWND d) {
            ktest::PressButton(d, ask.count == 1 ? kBatchAutomatic : kBatchSkip);
        });
        doc->BatchRename(TRUE, FALSE, L"same", 0, 1, 1, FALSE, L"", 0, 1);
        EXPECT_EQ(ask.count, 2);
        EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"a.txt", L"same.txt"}));
    }
}

TEST_F(BatchRename, AFailedSecondPassPutsTheRestBackAndOverwritesNothing)
{
    // The last entry's new name is longer than a name may be: its move fails.
    const std::wstring longName(200, L'q');
    BatchRenameFolder fixture(*this, L"fail", {L"a.txt", L"b.txt"}, {});
    AppTestFolder::MakeFile(fixture.folder / (longName + L".txt"), 1, nullptr, "long");
    // The long file was made after the document had opened the folder, so it needs a reread before
    // it can be marked.
    doc->RereadFolder();
    doc->MarkAll(FALSE);
    BatchDialogAnswers box(nullptr, [](HWND d) { ktest::PressButton(d, IDOK); });
    // With 60 digits the long name would have 200 + 60 + 4 = 264 characters, above the 255 a name
    // may have. The names for a and b have 65 and fit.
    doc->BatchRenameViaTempNames(TRUE, TRUE, L"", 60, 1, 1, FALSE, L"", 0, 1);
    EXPECT_EQ(box.count, 1);
    // The numbers 1 and 2 take one digit each, which leaves 59 zeros of the 60 digits.
    const std::wstring pad(59, L'0');
    EXPECT_EQ(fixture.Names(),
              (std::vector<std::wstring>{L"a" + pad + L"1.txt", L"b" + pad + L"2.txt", longName + L".txt"}));
    EXPECT_EQ(fixture.Content(longName + L".txt"), "long");
}

TEST_F(BatchRename, AFailedFirstPassPutsTheMovedEntriesBackAndLeavesNoPlaceholder)
{
    BatchRenameFolder fixture(*this, L"first-pass", {L"a.txt", L"b.txt"}, {L"a.txt", L"b.txt"});
    doc->SortItems(kSortName, 1, FALSE);  // b.txt goes first, then a.txt cannot move
    // The handle does not share delete access, so Windows refuses to move a.txt while it is open.
    HANDLE held = CreateFileW((fixture.folder / L"a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    BatchDialogAnswers box(nullptr, [](HWND d) { ktest::PressButton(d, IDOK); });
    doc->BatchRenameViaTempNames(TRUE, FALSE, L"n", 1, 1, 1, FALSE, L"", 0, 1);
    CloseHandle(held);
    EXPECT_EQ(box.count, 1);
    // The list must match exactly, so a temporary name left behind would fail here as well as a
    // missing b.txt.
    EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    EXPECT_EQ(fixture.Content(L"b.txt"), "b.txt");
}

TEST_F(BatchRename, ANameLongerThanTheBuffersIsRefusedAndTheEntryKept)
{
    const std::wstring text(600, L'n');
    for (BOOL viaTemp : {FALSE, TRUE}) {
        BatchRenameFolder fixture(*this, L"too-long", {L"a.txt"}, {L"a.txt"});
        BatchDialogAnswers box(nullptr, [](HWND d) { ktest::PressButton(d, IDOK); });
        if (viaTemp)
            doc->BatchRenameViaTempNames(TRUE, FALSE, text.c_str(), 0, 1, 1, FALSE, L"", 0, 1);
        else
            doc->BatchRename(TRUE, FALSE, text.c_str(), 0, 1, 1, FALSE, L"", 0, 1);
        // The 600 characters must lead to one message in each form, and the file must keep its
        // name.
        EXPECT_EQ(box.count, 1) << viaTemp;
        EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"a.txt"})) << viaTemp;
    }
}

TEST_F(BatchRename, APutBackNeverReplacesWhatTookTheOldName)
{
    // Both entries meet z.txt and are skipped; while the first question is open another
    // file takes a.txt, so a.txt's entry keeps its temporary name and is reported.
    BatchRenameFolder fixture(*this, L"putback", {L"a.txt", L"b.txt"}, {L"a.txt", L"b.txt"});
    AppTestFolder::MakeFile(fixture.folder / L"z.txt", 1, nullptr, "z");
    std::wstring report;
    BatchDialogAnswers ask(nullptr, [&](HWND d) {
        if (ktest::WindowText(d) == kBatchNeedName) {
            // In the first pass a.txt went to a temporary name, so its old name is free at the
            // first question. At the second question the new file exists and is not made again.
            if (!ktest::Exists(fixture.folder / L"a.txt"))
                AppTestFolder::MakeFile(fixture.folder / L"a.txt", 1, nullptr, "intruder");
            ktest::PressButton(d, kBatchSkip);
        } else {
            report = ktest::ItemText(d, 0xFFFF);
            ktest::PressButton(d, IDOK);
        }
    });
    doc->BatchRenameViaTempNames(TRUE, FALSE, L"z", 0, 1, 1, FALSE, L"", 0, 1);
    // Two questions, one for each entry, and then the report of the entry that could not go back.
    EXPECT_EQ(ask.count, 3);
    EXPECT_EQ(fixture.Content(L"a.txt"), "intruder");
    EXPECT_EQ(fixture.Content(L"b.txt"), "b.txt");
    EXPECT_EQ(fixture.Content(L"z.txt"), "z");
    const std::vector<std::wstring> names = fixture.Names();
    // The new a.txt, b.txt back in place, z.txt, and the entry still under its temporary name.
    ASSERT_EQ(names.size(), 4u);
    // The capital K sorts before the small letters, so the temporary name comes first.
    EXPECT_EQ(names[0].rfind(L"KZQ", 0), 0u) << ktest::Narrow(names[0]);
    EXPECT_NE(report.find(L"a.txt"), std::wstring::npos) << ktest::Narrow(report);
}

TEST_F(BatchRename, ReplaceAndCaseChangeMoveByTheDocumentsFolder)
{
    {
        BatchRenameFolder fixture(*this, L"replace", {L"ABC.txt", L"bob.txt", L"none.txt"}, {});
        doc->MarkAll(FALSE);
        // The search ignores case, as ABC.txt becomes AxC.txt, and replaces the first match alone:
        // bob.txt becomes xob.txt. A name without a match stays as it is.
        doc->ReplaceInMarkedNames(nullptr, L"b", L"x");
        EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"AxC.txt", L"none.txt", L"xob.txt"}));
    }
    {
        BatchRenameFolder fixture(*this, L"case", {L"mixed.Txt", L"UPPER.TXT"}, {});
        doc->MarkAll(FALSE);
        // TRUE gives capitals and FALSE small letters, extension included. The new name differs
        // from the old one in case alone, so the entry must not be taken for a conflict with
        // itself.
        doc->ChangeMarkedNameCase(TRUE);
        EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"MIXED.TXT", L"UPPER.TXT"}));
        EXPECT_NE(Shown(L"MIXED.TXT"), nullptr);
        doc->ChangeMarkedNameCase(FALSE);
        EXPECT_EQ(fixture.Names(), (std::vector<std::wstring>{L"mixed.txt", L"upper.txt"}));
    }
}

TEST_F(BatchRename, RefreshItemKeepsTheMarkAndRefusesAMissingPath)
{
    BatchRenameFolder fixture(*this, L"refresh", {L"a.txt"}, {L"a.txt"});
    CFileObject* before = Shown(L"a.txt");
    ASSERT_NE(before, nullptr);
    const INT_PTR index = doc->FindItemIndex(before);
    // Read now, because the refresh puts another record in this one's place and the old pointer
    // should not be used afterwards.
    const INT64 listIndex = before->m_listIndex;
    // The file is moved without the document's knowledge, so its record still has the old name.
    ASSERT_TRUE(MoveFileW((fixture.folder / L"a.txt").c_str(), (fixture.folder / L"b.txt").c_str()));
    EXPECT_FALSE(doc->RefreshItem(index, (fixture.folder / L"a.txt").c_str()));
    EXPECT_TRUE(doc->RefreshItem(index, (fixture.folder / L"b.txt").c_str()));
    CFileObject* after = doc->m_shownItems[index];
    EXPECT_STREQ(after->GetName(), L"b.txt");
    EXPECT_TRUE(after->m_marked);
    EXPECT_EQ(after->m_listIndex, listIndex);
    // The full list and the shown list must point to the same new record, or one of them would
    // keep the replaced one.
    EXPECT_EQ(doc->m_allItems[static_cast<INT_PTR>(listIndex)], after);
}

}  // namespace

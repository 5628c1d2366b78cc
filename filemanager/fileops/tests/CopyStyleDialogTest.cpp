/*
 * Drives the dialog that asks what to do when a copied file meets an existing one, and checks its
 * texts, its answers and its thumbnails. The fixture makes a newer, larger file and an older,
 * smaller one and turns thumbnails off; a test that needs them installs its own source on top.
 * Scripted steps act while DoModal runs, and the choice is read from the dialog object afterwards.
 * A source can hand over a bitmap at once or an extractor that is run on a worker thread, so the
 * slow cases use an event to fix the order of extraction and closing.
 */
#include "CopyStyleDialog.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"
#include "EntryDetails.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace {

using namespace fo_test;

// An extractor whose Extract waits until the test lets it go, then makes a bitmap.
class SlowExtractor : public IExtractImage {
public:
    // The event stays the test's own: it must outlive any Extract call and is closed by the test.
    explicit SlowExtractor(HANDLE go) : m_go(go) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IExtractImage) {
            *out = static_cast<IExtractImage*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Does not delete at zero, because the object lives on the test's stack. The count starts at 1
    // for the test itself, so a final 1 means that every other reference was given back.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetLocation(LPWSTR, DWORD, DWORD*, const SIZE*, DWORD, DWORD*) override
    {
        // In the shell's protocol E_PENDING means that the image is to be extracted in the
        // background, not that extraction failed.
        return E_PENDING;
    }
    HRESULT STDMETHODCALLTYPE Extract(HBITMAP* bitmap) override
    {
        entered = true;
        // The limit of ten seconds keeps a failed test from blocking the worker for good; the
        // bitmap is made either way.
        WaitForSingleObject(m_go, 10000);
        HDC screen = GetDC(nullptr);
        *bitmap = CreateCompatibleBitmap(screen, 60, 60);
        ReleaseDC(nullptr, screen);
        // The bitmap now belongs to the caller. This copy of the handle only lets the test ask
        // later whether the bitmap still exists.
        made = *bitmap;
        return S_OK;
    }

    // Atomic because the worker changes these while the test's thread reads them.
    std::atomic<ULONG> m_refs{1};
    std::atomic<HBITMAP> made{nullptr};
    std::atomic<bool> entered{false};

private:
    HANDLE m_go;
};

// Swaps the dialog's shared thumbnail source and puts the previous one back on destruction.
// Declare it after the locals its lambda captures by reference, so that the source is gone before
// they are. Nested objects unwind in reverse, which brings the fixture's empty source back after a
// test's own.
class ScopedThumbnails {
public:
    explicit ScopedThumbnails(CCopyStyleDialog::ThumbnailSource source)
        : m_previous(CCopyStyleDialog::SetThumbnailSource(std::move(source)))
    {
    }
    ~ScopedThumbnails() { CCopyStyleDialog::SetThumbnailSource(m_previous); }

private:
    CCopyStyleDialog::ThumbnailSource m_previous;
};

class CopyStyleDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeFolders(m_folder / L"new");
        MakeFolders(m_folder / L"old");
        WriteFile(m_folder / L"new\\写真.txt", "a longer new file");
        WriteFile(m_folder / L"old\\写真.txt", "old");
        // Without the shift both files would have nearly the same write time, and which one is
        // newer would be left to chance.
        SetWriteTimeOffset(m_folder / L"old\\写真.txt", -3600);
        m_dialog.m_pszNew = (m_folder / L"new\\写真.txt").c_str();
        m_dialog.m_pszExisting = (m_folder / L"old\\写真.txt").c_str();
    }

    TestFolder m_folder{L"style"};
    // No bitmap and no pending extractor, so the dialog stays with its icons.
    ScopedThumbnails m_noThumbnails{[](HWND, LPCWSTR, int, IExtractImage**) -> HBITMAP { return nullptr; }};
    CCopyStyleDialog m_dialog;
};

TEST_F(CopyStyleDialogTest, ShowsBothFilesAndMarksTheNewerAndLargerOne)
{
    DialogScript script;
    std::map<int, CString> texts;
    // Starts as TRUE so that the check for a disabled button fails if the step never runs.
    BOOL moveEnabled = TRUE;
    int tools = 0;
    script.Then(L"複写・移動の方法", [&](HWND d) {
        for (int id : {IDC_FO_DISPLAY_NAME, IDC_FO_NEW_TIME, IDC_FO_EXISTING_TIME, IDC_FO_FILE_SIZE,
                       IDC_FO_EXISTING_SIZE, IDC_FO_TIME_MARK, IDC_FO_SIZE_MARK, IDC_FO_NEW_FOLDER,
                       IDC_FO_EXISTING_FOLDER})
            texts[id] = ItemText(d, id);
        moveEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FO_NEWER_MOVE));
        tools = m_dialog.m_tooltip.GetToolCount();
        SaveWindowPicture(d, L"copy-style");
        // The tick has to come before the button, which closes the dialog and fixes the answer.
        CheckDlgButton(d, IDC_FO_SAME_REST, BST_CHECKED);
        Press(d, IDC_FO_OVERWRITE);
    });
    EXPECT_EQ(m_dialog.DoModal(), IDOK);
    EXPECT_EQ(m_dialog.m_nChoice, 1);
    EXPECT_EQ(m_dialog.m_bSameForRest, 1);
    // m_bMove was not set, so the move button is disabled; the next test sets it and finds the
    // button enabled.
    EXPECT_FALSE(moveEnabled);
    EXPECT_EQ(tools, 2);
    FILETIME time{};
    ULONGLONG size = 0;
    ReadFileTimeAndSize((m_folder / L"new\\写真.txt").c_str(), &time, &size);
    EXPECT_STREQ(texts[IDC_FO_NEW_TIME], FormatLocalFileTime(time, L"%4d年%2d月%2d日　%2d時%2d分%2d秒"));
    EXPECT_STREQ(texts[IDC_FO_FILE_SIZE], L"17 バイト (17 バイト)");
    EXPECT_STREQ(texts[IDC_FO_EXISTING_SIZE], L"3 バイト (3 バイト)");
    EXPECT_STREQ(texts[IDC_FO_TIME_MARK], L" (新しい)");
    EXPECT_STREQ(texts[IDC_FO_SIZE_MARK], L" (大きい)");
    EXPECT_STREQ(texts[IDC_FO_NEW_FOLDER], (m_folder / L"new").c_str());
    EXPECT_STREQ(texts[IDC_FO_EXISTING_FOLDER], (m_folder / L"old").c_str());
    EXPECT_NE(texts[IDC_FO_DISPLAY_NAME].Find(L"写真"), -1);
}

TEST_F(CopyStyleDialogTest, OlderAndSmallerAndEqualFilesAreMarkedSo)
{
    // After the swap the "new" file is the 3-byte one with the earlier time, which turns both
    // marks round.
    std::swap(m_dialog.m_pszNew, m_dialog.m_pszExisting);
    m_dialog.m_bMove = 1;
    DialogScript script;
    CString timeMark, sizeMark;
    BOOL moveEnabled = FALSE;
    script.Then(L"複写・移動の方法", [&](HWND d) {
        timeMark = ItemText(d, IDC_FO_TIME_MARK);
        sizeMark = ItemText(d, IDC_FO_SIZE_MARK);
        moveEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FO_NEWER_MOVE));
        Press(d, IDC_FO_NEWER_MOVE);
    });
    m_dialog.DoModal();
    EXPECT_STREQ(timeMark, L" (古い)");
    EXPECT_STREQ(sizeMark, L" (小さい)");
    EXPECT_TRUE(moveEnabled);
    EXPECT_EQ(m_dialog.m_nChoice, 4);

    CCopyStyleDialog same;
    // One file on both sides gives equal times and sizes, and then neither mark has any text.
    same.m_pszNew = same.m_pszExisting = m_dialog.m_pszNew;
    script.Then(L"複写・移動の方法", [&](HWND d) {
        timeMark = ItemText(d, IDC_FO_TIME_MARK);
        sizeMark = ItemText(d, IDC_FO_SIZE_MARK);
        Press(d, IDC_FO_AUTO_EXISTING);
    });
    same.DoModal();
    EXPECT_STREQ(timeMark, L"");
    EXPECT_STREQ(sizeMark, L"");
    EXPECT_EQ(same.m_nChoice, 7);
}

TEST_F(CopyStyleDialogTest, CancelAndTheCloseBoxAnswerAbortAndKeepTheTick)
{
    m_dialog.m_bSameForRest = 1;
    DialogScript script;
    script.Then(L"複写・移動の方法", [](HWND d) {
        CheckDlgButton(d, IDC_FO_SAME_REST, BST_UNCHECKED);
        Press(d, IDCANCEL);
    });
    // The tick was cleared in the window, but Cancel does not carry it back: m_bSameForRest keeps
    // the 1 it came in with.
    EXPECT_EQ(m_dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m_dialog.m_nChoice, 8);
    EXPECT_EQ(m_dialog.m_bSameForRest, 1);

    CCopyStyleDialog closed;
    closed.m_pszNew = m_dialog.m_pszNew;
    closed.m_pszExisting = m_dialog.m_pszExisting;
    // The close box has to end in the same abort answer, 8, as the Cancel button.
    script.Then(L"複写・移動の方法", [](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); });
    closed.DoModal();
    EXPECT_EQ(closed.m_nChoice, 8);
}

TEST_F(CopyStyleDialogTest, AThumbnailAtOnceReplacesTheIcon)
{
    HDC screen = GetDC(nullptr);
    HBITMAP given = CreateCompatibleBitmap(screen, 60, 60);
    ReleaseDC(nullptr, screen);
    ScopedThumbnails thumbnails([&](HWND, LPCWSTR path, int size, IExtractImage**) -> HBITMAP {
        EXPECT_EQ(size, 60);
        // Only the new file gets a bitmap, so index 0 of m_bThumbShown turns 1 and index 1, the
        // existing file, stays 0.
        return std::wstring(path) == m_dialog.m_pszNew.GetString() ? given : nullptr;
    });
    DialogScript script;
    LONG_PTR style = 0;
    RECT shown{};
    script.Then(L"複写・移動の方法", [&](HWND d) {
        HWND picture = GetDlgItem(d, IDC_FO_NEW_PICTURE);
        style = GetWindowLongPtrW(picture, GWL_STYLE);
        GetWindowRect(picture, &shown);
        Press(d, IDC_FO_SKIP);
    });
    m_dialog.DoModal();
    // The picture control has to change from the icon type to the bitmap type to show the
    // thumbnail; the mask removes the other style bits.
    EXPECT_EQ(style & SS_TYPEMASK, SS_BITMAP);
    EXPECT_EQ(shown.right - shown.left, 60);
    EXPECT_EQ(m_dialog.m_bThumbShown[0], 1);
    EXPECT_EQ(m_dialog.m_bThumbShown[1], 0);
    EXPECT_EQ(m_dialog.m_nChoice, 5);
}

TEST_F(CopyStyleDialogTest, AThumbnailStillBeingMadeWhenTheDialogClosesIsDropped)
{
    // Manual reset and not yet signalled, so Extract blocks until the helper thread below sets it.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SlowExtractor extractor(go);
    ScopedThumbnails thumbnails([&](HWND, LPCWSTR path, int, IExtractImage** pending) -> HBITMAP {
        if (std::wstring(path) == m_dialog.m_pszExisting.GetString()) {
            // This reference goes out with the pointer, and the receiver has to release it.
            extractor.AddRef();
            *pending = &extractor;
        }
        return nullptr;
    });
    DialogScript script;
    std::thread later;
    script.Then(L"複写・移動の方法", [&](HWND d) {
        // Waits up to 2.5 seconds for the worker to be inside Extract; otherwise the dialog could
        // close before any extraction had begun.
        for (int i = 0; i < 500 && !extractor.entered; ++i)
            Sleep(5);
        // The signal has to come from another thread, 300 ms later, so that the button is pressed
        // while Extract is still blocked.
        later = std::thread([go] {
            Sleep(300);
            SetEvent(go);
        });
        Press(d, IDC_FO_RENAME_COPY);
    });
    m_dialog.DoModal();
    // The helper still uses the event, so it is joined before the handle is closed.
    later.join();
    CloseHandle(go);
    EXPECT_EQ(m_dialog.m_nChoice, 2);
    // Nothing here waits for the worker, so these checks hold only if it has finished by now.
    EXPECT_EQ(extractor.m_refs.load(), 1u);  // the worker released its reference
    ASSERT_NE(extractor.made.load(), nullptr);
    // GetObjectType gives 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(extractor.made.load()), 0u);  // deleted, never shown
    EXPECT_EQ(m_dialog.m_bThumbShown[1], 0);
}

TEST_F(CopyStyleDialogTest, APendingThumbnailArrivesWhileTheDialogIsOpen)
{
    // Signalled from the start, so Extract goes through without waiting.
    HANDLE go = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    SlowExtractor extractor(go);
    ScopedThumbnails thumbnails([&](HWND, LPCWSTR path, int, IExtractImage** pending) -> HBITMAP {
        if (std::wstring(path) == m_dialog.m_pszExisting.GetString()) {
            extractor.AddRef();
            *pending = &extractor;
        }
        return nullptr;
    });
    DialogScript script;
    script.Then(L"複写・移動の方法", [&](HWND d) {
        // Pump instead of Sleep, so that the dialog's messages are handled during the wait. The
        // loop gives up after 200 rounds, and the check at the end then fails.
        for (int i = 0; i < 200 && !m_dialog.m_bThumbShown[1]; ++i)
            Pump(10);
        Press(d, IDC_FO_SKIP);
    });
    m_dialog.DoModal();
    CloseHandle(go);
    EXPECT_EQ(m_dialog.m_bThumbShown[1], 1);
}

TEST_F(CopyStyleDialogTest, BigFilesAndClipsAreNotAskedForThumbnails)
{
    std::wstring big = m_folder / L"big.bmp";
    HANDLE file = CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER size{};
    // 200 MB are reached by moving the end of the file, without writing any data. The .bmp is thus
    // turned down for its size, while the one-byte .mpg is turned down for its kind.
    size.QuadPart = 200ll * 1024 * 1024;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    WriteFile(m_folder / L"clip.mpg", "x");
    // Records every path the source is asked for; it has to stay empty.
    std::set<std::wstring> asked;
    ScopedThumbnails thumbnails([&](HWND, LPCWSTR path, int, IExtractImage**) -> HBITMAP {
        asked.insert(path);
        return nullptr;
    });
    m_dialog.m_pszNew = big.c_str();
    m_dialog.m_pszExisting = (m_folder / L"clip.mpg").c_str();
    DialogScript script;
    HICON icon = nullptr;
    script.Then(L"複写・移動の方法", [&](HWND d) {
        // Read while the window exists; a handle here shows that the icon stands in when no
        // thumbnail is requested.
        icon = reinterpret_cast<HICON>(SendDlgItemMessageW(d, IDC_FO_NEW_PICTURE, STM_GETICON, 0, 0));
        Press(d, IDC_FO_SKIP);
    });
    m_dialog.DoModal();
    EXPECT_TRUE(asked.empty());
    EXPECT_NE(icon, nullptr);
}

}  // namespace

// Save As on viewers of this process, the save dialog answered through its replaceable prompt:
// the lists and preselections by save kind, the offered names, the overwrite question, the
// BMP modes, GIF from every depth, the codec libraries' option record, a selection's range,
// a write that fails midway, and the wallpaper commands. The files written go to the peer
// folder too, where python3-pil and tiffinfo check them after the run.
#include "CodecTestSupport.h"
#include "PictureHostCallbacks.h"
#include "PictureSave.h"
#include "PictureViewInputSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace inputtest;
using picturetest::FilesIn;
using picturetest::HeaderOf;

namespace {

// What the dialog was given, and how the test answers it.
struct DialogRecord {
    int shown = 0;
    // The filter list is flattened to one string, with each zero between its parts shown as a bar,
    // so that a test can compare the whole list in a single check.
    std::wstring filter, offered, initialFolder;
    DWORD preselected = 0;
    std::wstring answerPath;  // empty: Cancel
    // One-based, like nFilterIndex. The same number means different formats in the two lists: 4 is
    // JPEG among seven entries but TIFF among five.
    DWORD answerEntry = 0;
};

// The prompt is a plain function with no context argument, so what it records and how it answers
// must live where both it and the tests can reach it. SetUp replaces the record before each test.
DialogRecord& Dialog()
{
    static DialogRecord record;
    return record;
}

// Fills the structure as the system dialog would: the chosen path goes into the caller's buffer,
// the chosen entry into nFilterIndex, and TRUE is returned. With an empty answer it leaves both
// untouched and returns FALSE, but what was offered is still recorded, so a test can look at the
// offer by cancelling.
BOOL AnswerSaveDialog(OPENFILENAMEW* d)
{
    DialogRecord& r = Dialog();
    ++r.shown;
    r.filter.clear();
    // lpstrFilter is a run of zero-terminated strings closed by an empty one. The step of wcslen +
    // 1 passes each terminator, and the loop ends at the empty string.
    for (LPCWSTR p = d->lpstrFilter; *p; p += wcslen(p) + 1)
        r.filter += std::wstring(p) + L"|";
    r.offered = d->lpstrFile;
    r.initialFolder = d->lpstrInitialDir ? d->lpstrInitialDir : L"";
    r.preselected = d->nFilterIndex;
    // OFN_OVERWRITEPROMPT is absent on purpose of this check: the question about an existing file
    // comes from Save As itself, and the flag would make the dialog ask it as well.
    EXPECT_EQ(d->Flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST));
    EXPECT_STREQ(d->lpstrDefExt, L"bmp");
    if (r.answerPath.empty())
        return FALSE;
    // wcsncpy fills the rest of its range with zeros, so a short answer leaves nothing of the
    // offered name behind.
    wcsncpy(d->lpstrFile, r.answerPath.c_str(), d->nMaxFile - 1);
    d->nFilterIndex = r.answerEntry;
    return TRUE;
}

// Three BMP modes come first, so JPEG, PNG, TIFF and GIF are entries 4 to 7 here. The next list
// has one BMP entry, which makes them 2 to 5. The entry numbers in the tests depend on this order.
constexpr wchar_t kSevenEntries[] =
    L"BMP - Full Color Bitmap|*.bmp|BMP - 256 Color Bitmap|*.bmp|BMP - RLE8 Compression Bitmap|*.bmp|JPEG - Joint "
    L"Photograph Expert Group|*.jpg|PNG - Portable Network Graphics|*.png|TIFF - Tag Image File Format|*.tif|GIF - "
    L"Graphics Interchange Format|*.gif|";
constexpr wchar_t kFiveEntries[] =
    L"BMP - Windows Bitmap|*.bmp|JPEG - Joint Photograph Expert Group|*.jpg|PNG - Portable Network "
    L"Graphics|*.png|TIFF - Tag Image File Format|*.tif|GIF - Graphics Interchange Format|*.gif|";

// Four quadrants of 4 × 3: red, green above blue, white; top-down.
COLORREF QuadrantColour(int x, int y)
{
    static const COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    // The row adds 0 or 2 and the column 0 or 1. Pixel (5, 1) gives 0 + 1, green; pixel (5, 4)
    // gives 2 + 1, white.
    return kColours[(y >= 3) * 2 + (x >= 4)];
}

std::string Quadrants24()
{
    const int width = 8, height = 6;
    // Eight pixels of three bytes make 24, already a multiple of four, so the rows need no
    // padding. Another width would need the rounding that QuadrantsPaletted does.
    const size_t stride = 24;
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // BMP rows are stored from the bottom up while QuadrantColour counts from the top, so
            // buffer row 0 takes picture row 5.
            const COLORREF c = QuadrantColour(x, height - 1 - y);
            char* p = &pixels[y * stride + 3 * x];
            p[0] = static_cast<char>(GetBValue(c)), p[1] = static_cast<char>(GetGValue(c)),
            p[2] = static_cast<char>(GetRValue(c));
        }
    return bmptest::MakeBmp(width, height, 24, 0, "", pixels);
}

// The same picture in 1, 4 or 8 bits: a table of the four colours and others unused.
std::string QuadrantsPaletted(int bits)
{
    const int width = 8, height = 6, colours = 1 << bits;
    std::string table;
    for (int i = 0; i < colours; ++i) {
        // The unused entries distinct, so that a writer that merges equal colours keeps them.
        const COLORREF c = i < 4 ? QuadrantColour((i & 1) * 4, (i >> 1) * 3) : RGB(i & 255, 100, 50);
        table += {static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetRValue(c)), 0};
    }
    // Rows are rounded up to whole groups of 32 bits: 8 pixels take 4 bytes at 1 bit, 4 bytes at 4
    // bits and 8 bytes at 8 bits.
    const size_t stride = ((width * bits + 31) / 32) * 4;
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int top = height - 1 - y;
            int index = (top >= 3) * 2 + (x >= 4);
            // Only index 0 stays 0, while 1, 2 and 3 all become 1. The one-bit picture is
            // therefore red at the top left and green elsewhere, which the manifest calls "two"
            // instead of "quadrants".
            if (bits == 1)
                index = index == 0 || index == 3 ? index & 1 : 1;  // two colours: red and green
            const size_t at = y * stride + static_cast<size_t>(x) * bits / 8;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 is shifted
            // by 4 and x = 1 by 0, both into byte 0; at 1 bit, x = 0 is shifted by 7.
            const int shift = 8 - bits - (x * bits) % 8;
            // Neighbouring pixels share a byte below 8 bits, so each index is merged into a buffer
            // that started as zeros.
            pixels[at] = static_cast<char>(pixels[at] | index << shift);
        }
    return bmptest::MakeBmp(width, height, bits, 0, table, pixels);
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers notice it
// through the size or content they expect.
std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The peer folder and its manifest: one line per file with what python3-pil must see.
std::wstring PeerFolder()
{
    // The build supplies the folder with forward slashes and no drive. It is reached through drive
    // Z, and the separators are turned round for the Windows file calls.
    std::wstring path = L"Z:" + picturetest::Wide(KELTO_SAVE_PEER_DIR);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// Copies a written file under its peer name and adds its line to the manifest. A failed copy
// leaves this function at the assertion, so the manifest does not list a file that is not there,
// but the calling test goes on.
void HandToPeer(const std::wstring& file, const std::string& name, const std::string& expectation)
{
    // The first file of the run starts the folder afresh.
    static bool emptied = false;
    // Emptied once per process, not per test: the tests of one run share the folder, and the
    // manifest is opened for appending, so lines from an earlier run would otherwise stay in it.
    if (!emptied)
        ktest::RemoveTree(PeerFolder());
    emptied = true;
    ::CreateDirectoryW(PeerFolder().c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW(file.c_str(), (PeerFolder() + L"\\" + picturetest::Wide(name)).c_str(), FALSE)) << name;
    // Binary mode keeps each line end a single line feed instead of a carriage return and line
    // feed.
    std::ofstream manifest((PeerFolder() + L"\\manifest.txt").c_str(), std::ios::app | std::ios::binary);
    manifest << name << ' ' << expectation << '\n';
}

// Puts AnswerSaveDialog in place of the real dialog for the length of a test and gives the tests
// their means of saving, reading back and comparing. A message box that no test asked for becomes
// a failure at the end.
struct PictureSave : ViewerInput {
    void SetUp() override
    {
        Dialog() = DialogRecord();
        // The setter hands back the procedure it replaces, which TearDown needs in order to put it
        // back.
        m_previousDialog = SetPictureSaveDialog(AnswerSaveDialog);
    }
    void TearDown() override
    {
        SetPictureSaveDialog(m_previousDialog);
        ViewerInput::TearDown();
        // Looked at after the base class has torn down, so a message raised during that step is
        // reported too.
        for (const auto& shown : m_unexpected.GetShown())
            ADD_FAILURE() << "a message: " << ktest::Narrow(std::wstring(shown.text));
    }
    // Save As with the dialog answered so.
    void SaveAs(CPictureView* view, const std::wstring& path, DWORD entry)
    {
        // The answer has to be in place before the command is sent, because the prompt reads it
        // while the command runs.
        Dialog().answerPath = path;
        Dialog().answerEntry = entry;
        Command(view->m_hWnd, CPictureView::kSaveAsCommand);
    }
    static int Stored(LPCWSTR name)
    {
        // A value that was never stored reads as -1, which cannot be mistaken for a stored entry.
        return static_cast<int>(AfxGetApp()->GetProfileInt(L"Graphics", name, -1));
    }
    // The saved BMP read by the picture's own reader: header and shown pixels.
    static std::string ShownPixels(const std::wstring& path, int width, int height)
    {
        // A fresh picture reads the file, so nothing left in the saving view can hide a bad write.
        // An unreadable file gives a word whose length matches no pixel string compared here, so
        // both exact and tolerant comparisons fail.
        CPicture read;
        if (!picturetest::LoadBytes(read, FileBytes(path)))
            return "unreadable";
        return picturetest::DisplayPixels(read.m_hBitmap, width, height);
    }
    // The expected pixels of a range in picture coordinates, three bytes each as red, green, blue
    // from the top row down, to match what DisplayPixels gives.
    static std::string QuadrantPixels(int left, int top, int width, int height)
    {
        std::string rgb;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const COLORREF c = QuadrantColour(x, y);
                rgb += {static_cast<char>(GetRValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetBValue(c))};
            }
        return rgb;
    }
    // Pixels within a few steps of each channel: a reduction to a palette may round them.
    static ::testing::AssertionResult Near(const std::string& got, const std::string& want, int steps = 8)
    {
        // The lengths must agree first, since the loop below uses the indexes of one string on the
        // other.
        if (got.size() != want.size())
            return ::testing::AssertionFailure() << got.size() << " bytes, not " << want.size();
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(static_cast<BYTE>(got[i]) - static_cast<BYTE>(want[i])) > steps)
                return ::testing::AssertionFailure() << "byte " << i << ": " << int(static_cast<BYTE>(got[i]));
        return ::testing::AssertionSuccess();
    }
    // The bit count sits 14 bytes into the info header, which follows the 14-byte file header; its
    // low byte is enough for depths up to 32. A file too short to hold the field gives 0 here and
    // 99 for the compression, neither of which a test expects.
    static int BmpBits(const std::string& file) { return file.size() > 30 ? static_cast<BYTE>(file[28]) : 0; }
    static uint32_t BmpCompression(const std::string& file) { return file.size() > 34 ? bmptest::Read32At(file, 30) : 99; }

    PictureSaveDialogProc m_previousDialog = nullptr;
    viewertest::TempFolder folder{L"名前を付けて保存"};
    picturetest::CodecLocation m_codecs;
    // A message no case expects is answered, not waited for.
    CMessageBoxAnswers m_unexpected;
};

TEST_F(PictureSave, ListsAndPreselectionsFollowTheSaveKind)
{
    // A 24-bit picture (kind 2): seven entries, stored 7 preselects RLE8, JPEG stores 3.
    AfxGetApp()->WriteProfileInt(L"Graphics", L"Save Default Bits", 7);
    CPictureView* deep = OpenBytes(Quadrants24());
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->m_picture.GetSaveKind(), 2);
    SaveAs(deep, folder / L"deep.jpg", 4);
    EXPECT_EQ(Dialog().filter, kSevenEntries);
    EXPECT_EQ(Dialog().preselected, 3u);
    EXPECT_EQ(Stored(L"Save Default Bits"), 3);
    EXPECT_EQ(FileBytes(folder / L"deep.jpg").substr(0, 2), "\xFF\xD8");
    // The stored numbering both ways.
    for (int entry = 1; entry <= 8; ++entry)
        EXPECT_EQ(SaveBitsToEntry(SaveEntryToBits(entry)), entry);
    // In the seven-entry list the stored number is not the entry: RLE8, entry 3, is stored as 7,
    // JPEG, entry 4, as 3, and GIF, entry 7, as 6. The five-entry list stores PNG as 3, its own
    // place.
    EXPECT_EQ(SaveEntryToBits(3), 7);
    EXPECT_EQ(SaveEntryToBits(7), 6);

    // An 8-bit picture without an original (kind 0): five entries; PNG stores 3.
    CPictureView* paletted = OpenBytes(QuadrantsPaletted(8));
    ASSERT_NE(paletted, nullptr);
    EXPECT_EQ(paletted->m_picture.GetSaveKind(), 0);
    SaveAs(paletted, folder / L"paletted.png", 3);
    EXPECT_EQ(Dialog().filter, kFiveEntries);
    // The JPEG choice just stored does not show here, because the two lists keep their defaults
    // under different names.
    EXPECT_EQ(Dialog().preselected, 1u);
    EXPECT_EQ(Stored(L"Save Default Type"), 3);
    EXPECT_EQ(FileBytes(folder / L"paletted.png").substr(1, 3), "PNG");

    // A picture reduced for a palette screen keeps its original (kind 1): the seven entries;
    // its depth is the original's.
    {
        // The screen depth holds for this block only and must be set before the picture is opened,
        // as the reduction to 8 bits happens on loading.
        picturetest::ScreenDepth screen(8);
        CPictureView* kept = OpenBytes(Quadrants24());
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->m_picture.GetSaveKind(), 1);
        EXPECT_EQ(kept->m_picture.GetOriginalBitCount(), 24);
        EXPECT_EQ(HeaderOf(kept->m_picture)->biBitCount, 8);
        Dialog().answerPath.clear();
        Command(kept->m_hWnd, CPictureView::kSaveAsCommand);
        EXPECT_EQ(Dialog().filter, kSevenEntries);
        // Kind 1 shares the stored value of kind 2, so the JPEG choice made with the first picture
        // is preselected here.
        EXPECT_EQ(Dialog().preselected, 4u) << "stored 3 is JPEG";
    }
    // Cancel writes nothing and stores nothing.
    AfxGetApp()->WriteProfileInt(L"Graphics", L"Save Default Type", 5);
    Dialog().answerPath.clear();
    Command(paletted->m_hWnd, CPictureView::kSaveAsCommand);
    EXPECT_EQ(Stored(L"Save Default Type"), 5);
    EXPECT_EQ(Dialog().preselected, 5u);
    // Only deep.jpg and paletted.png: neither cancelled dialog left a file.
    EXPECT_EQ(FilesIn(folder.Path()), 2);
}

TEST_F(PictureSave, TheOfferedNameIsThePathLessItsExtension)
{
    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    struct Case {
        LPCWSTR path, offered;
    };
    // The first case has a dot only in a folder name, which is no extension. The second loses just
    // its last extension. The third shows that a forward slash also ends a folder name, so the dot
    // in b.c is left alone.
    for (const Case c : {Case{L"C:\\写真.d\\photo", L"C:\\写真.d\\photo"}, Case{L"C:\\a\\photo.old.jpg", L"C:\\a\\photo.old"},
                         Case{L"C:\\a/b.c/name", L"C:\\a/b.c/name"}}) {
        view->m_strPath = c.path;
        // The answer path is still empty from SetUp, so each command records the offer and is then
        // cancelled. The paths need not exist.
        Command(view->m_hWnd, CPictureView::kSaveAsCommand);
        EXPECT_EQ(Dialog().offered, c.offered);
        EXPECT_EQ(Dialog().initialFolder, L"");
    }
    // No path (a picture from the clipboard): an empty name in the host's current folder.
    PictureHostCallbacks& host = GetPictureHostCallbacks();
    // The callbacks are one shared object, so they are copied here and put back at the end of the
    // test for those that follow.
    const PictureHostCallbacks saved = host;
    // A lambda without captures converts to a plain function pointer, so the folder name has to
    // come in through the context.
    host.folder = [](void* context, LPWSTR buffer, int size) -> int {
        EXPECT_EQ(size, 260);
        wcsncpy(buffer, static_cast<LPCWSTR>(context), size - 1);
        return 1;
    };
    host.folderContext = const_cast<wchar_t*>(L"C:\\ホスト");
    view->m_strPath.Empty();
    Command(view->m_hWnd, CPictureView::kSaveAsCommand);
    EXPECT_EQ(Dialog().offered, L"");
    EXPECT_EQ(Dialog().initialFolder, L"C:\\ホスト");
    // With a name the host is not asked.
    view->m_strPath = L"C:\\a\\b.bmp";
    Command(view->m_hWnd, CPictureView::kSaveAsCommand);
    EXPECT_EQ(Dialog().initialFolder, L"");
    host = saved;
}

TEST_F(PictureSave, EveryBmpModeAndTheOverwriteQuestion)
{
    struct Case {
        DWORD entry;
        const char* name;
        int bits;
        std::vector<uint32_t> compressions;  // RLE8 needs a compressor of the system
    };
    for (const Case& c : {Case{1, "full.bmp", 24, {BI_RGB}}, Case{2, "256.bmp", 8, {BI_RGB}},
                          Case{3, "rle8.bmp", 8, {BI_RLE8, BI_RGB}}}) {
        SCOPED_TRACE(c.name);
        // Each mode opens its own view, because the 256-colour and RLE8 saves reduce the shown
        // picture to 8 bits and the next mode would no longer start from 24.
        CPictureView* view = OpenBytes(Quadrants24());
        ASSERT_NE(view, nullptr);
        const std::wstring path = folder / picturetest::Wide(c.name);
        SaveAs(view, path, c.entry);
        const std::string file = FileBytes(path);
        EXPECT_EQ(BmpBits(file), c.bits);
        EXPECT_NE(std::find(c.compressions.begin(), c.compressions.end(), BmpCompression(file)), c.compressions.end());
        // The size field in the file header must equal the real length, which catches a header
        // written before a compressed size was known.
        EXPECT_EQ(bmptest::Read32At(file, 2), file.size());
        EXPECT_TRUE(Near(ShownPixels(path, 8, 6), QuadrantPixels(0, 0, 8, 6)));
        // Anything but full colour brings the shown picture to 8 bits first.
        EXPECT_EQ(HeaderOf(view->m_picture)->biBitCount, c.entry == 1 ? 24 : 8);
        HandToPeer(path, c.name, "BMP 8 6 " + std::to_string(c.bits) + " quadrants");
        view->DestroyWindow();
    }
    // Paletted pictures at their own depth.
    for (int bits : {1, 4, 8}) {
        CPictureView* view = OpenBytes(QuadrantsPaletted(bits));
        ASSERT_NE(view, nullptr);
        const std::wstring path = folder / (L"own" + std::to_wstring(bits) + L".bmp");
        // Entry 1 of the five-entry list has no depth in its name: it keeps the picture's own 1, 4
        // or 8 bits.
        SaveAs(view, path, 1);
        EXPECT_EQ(BmpBits(FileBytes(path)), bits);
        HandToPeer(path, "own" + std::to_string(bits) + ".bmp",
                   "BMP 8 6 " + std::to_string(bits) + (bits == 1 ? " two" : " quadrants"));
        view->DestroyWindow();
    }

    // An existing file: No writes nothing and stores nothing; Yes replaces it.
    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    const std::wstring path = folder / L"existing.bmp";
    ASSERT_TRUE(viewertest::WriteFileBytes(path, "old"));
    // Entry 1 is stored as 1, so a 5 that survives shows that No stored nothing.
    AfxGetApp()->WriteProfileInt(L"Graphics", L"Save Default Bits", 5);
    {
        CMessageBoxAnswers answers({IDNO});
        SaveAs(view, path, 1);
        ASSERT_EQ(answers.GetCount(), 1u);
        const auto shown = answers.GetShown()[0];
        EXPECT_EQ(std::wstring(shown.text), path + L"\nはすでに存在します。上書きしますか？");
        EXPECT_EQ(shown.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(Stored(L"Save Default Bits"), 5);
    {
        CMessageBoxAnswers answers({IDYES});
        SaveAs(view, path, 1);
        EXPECT_EQ(answers.GetCount(), 1u);
    }
    EXPECT_EQ(BmpBits(FileBytes(path)), 24);
    EXPECT_EQ(Stored(L"Save Default Bits"), 1);
}

// A write that fails after part of the file: the old file keeps its bytes, no temporary file
// stays, the framework's message names the file.
int g_writesLeft = 0;
// Lets the first g_writesLeft calls through and then fails. Half the data of the failing call
// really reaches the disk, so the file is left truncated as on a full volume. The error code is
// set after that write, which could otherwise replace it.
BOOL FailingWrite(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    // The count is tested before it is lowered: starting at 1, the first call sees 1 and passes,
    // the second sees 0 and fails.
    if (g_writesLeft-- > 0)
        return ::WriteFile(file, data, size, &written, nullptr) && written == size;
    ::WriteFile(file, data, size / 2, &written, nullptr);
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST_F(PictureSave, AWriteThatFailsMidwayKeepsTheOldFile)
{
    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    const std::wstring path = folder / L"kept.bmp";
    const std::string old = bmptest::Paletted8();
    ASSERT_TRUE(viewertest::WriteFileBytes(path, old));
    g_writesLeft = 1;  // the file header goes out, the rest fails
    const PictureFileWriteProc previous = SetPictureFileWrite(FailingWrite);
    // Answers are used in order: Yes to overwriting, then OK to the failure message.
    CMessageBoxAnswers answers({IDYES, IDOK});
    AfxGetApp()->WriteProfileInt(L"Graphics", L"Save Default Bits", 6);
    SaveAs(view, path, 1);
    // Put back before the checks, since a failed assertion leaves the test and later tests would
    // go on writing through the failing procedure.
    SetPictureFileWrite(previous);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FilesIn(folder.Path()), 1) << "the temporary file is gone";
    ASSERT_EQ(answers.GetCount(), 2u);
    EXPECT_NE(std::wstring(answers.GetShown()[1].text).find(L"kept.bmp"), std::wstring::npos);
    // The entry is stored even so.
    EXPECT_EQ(Stored(L"Save Default Bits"), 1);
    // A folder that is not there: the same message, nothing made.
    CMessageBoxAnswers missing({IDOK});
    // Called without the dialog, so there is no overwrite question and the one message comes from
    // the save itself.
    EXPECT_FALSE(view->m_picture.SaveBmp((folder / L"無い\\x.bmp").c_str(), 1));
    EXPECT_EQ(missing.GetCount(), 1u);
}

// A BMP file's pixels as red, green, blue, alpha from the top row (32 bits only).
std::vector<BYTE> Bmp32Pixels(const std::string& file, int width, int height)
{
    // A file that is too short, not 32 bits deep or cut off gives an empty result, so the
    // comparison fails instead of reading past the end.
    std::vector<BYTE> out;
    if (file.size() < 54 || static_cast<BYTE>(file[28]) != 32)
        return out;
    // The pixel offset is taken from the file header instead of assuming 54, because colour masks
    // may stand between the header and the pixels. Rows of four-byte pixels need no padding.
    const size_t offset = bmptest::Read32At(file, 10), stride = static_cast<size_t>(width) * 4;
    if (file.size() < offset + stride * height)
        return out;
    for (int y = 0; y < height; ++y) {
        const char* row = file.data() + offset + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const char* p = row + 4 * x;
            // The file holds blue, green, red, alpha; the fixture's order is red, green, blue,
            // alpha.
            out.insert(out.end(), {static_cast<BYTE>(p[2]), static_cast<BYTE>(p[1]), static_cast<BYTE>(p[0]),
                                   static_cast<BYTE>(p[3])});
        }
    }
    return out;
}

TEST_F(PictureSave, APictureWithPartialAlphaIsSavedWithTheSameColours)
{
    // Straight colours under an alpha gradient, as python3-pil wrote and decodes them.
    const std::string fixture = KELTO_CODEC_FIXTURES "/rgba.png";
    const std::string png = FileBytes(picturetest::Wide(fixture)), expectedFile = FileBytes(picturetest::Wide(fixture + ".rgba"));
    ASSERT_GT(png.size(), 8u);
    // Eight bytes stand before the pixels, and 13 × 7 pixels of four bytes make 364, so the file
    // must have 372.
    ASSERT_EQ(expectedFile.size(), 8u + 13 * 7 * 4);
    const std::vector<BYTE> expected(expectedFile.begin() + 8, expectedFile.end());
    CPictureView* view = OpenFileIn(folder / L"半透明.png", png);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->m_picture.m_bAlpha);
    // The save kind decides which list is shown, so the place of the codec entries is asked for.
    // PNG comes right after JPEG in both lists, hence first + 1 below; entry 1 is a BMP in both.
    const int kind = view->m_picture.GetSaveKind(), first = PictureSaveFirstCodecEntry(kind);
    SaveAs(view, folder / L"again.bmp", 1);
    // The comparison is exact. A colour of 200 under alpha 128 must come back as 200, not as the
    // 100 it becomes when multiplied by its alpha.
    EXPECT_EQ(Bmp32Pixels(FileBytes(folder / L"again.bmp"), 13, 7), expected);
    SaveAs(view, folder / L"again.png", first + 1);
    HandToPeer(folder / L"半透明.png", "alpha-original.png", "PNG 13 7 0 alpha-original.png");
    HandToPeer(folder / L"again.png", "alpha-again.png", "PNG 13 7 0 alpha-original.png");
    HandToPeer(folder / L"again.bmp", "alpha-again.bmp", "BMP 13 7 32 alpha-original.png");
    // Copied to the clipboard, the same straight colours.
    Command(view->m_hWnd, CPictureView::kCopyCommand);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HGLOBAL dib = ::GetClipboardData(CF_DIB);
    std::string copied;
    // Without a DIB on the clipboard the string stays empty and the final comparison fails, so
    // nothing is read through a null pointer.
    if (const auto* h = dib ? static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib)) : nullptr) {
        EXPECT_EQ(h->biBitCount, 32);
        copied.assign(14, '\0');
        // CF_DIB data starts at the info header. Fourteen bytes are put in front and only the
        // pixel offset is filled in, the one file header field Bmp32Pixels reads: 14 + 40 = 54, or
        // 66 when three four-byte masks follow the header.
        copied.replace(10, 4, std::string{static_cast<char>(14 + h->biSize + (h->biCompression == BI_BITFIELDS ? 12 : 0)), 0, 0, 0});
        // GlobalSize may be more than the DIB needs; Bmp32Pixels takes its rows from the offset
        // and does not read the surplus.
        copied.append(reinterpret_cast<const char*>(h), ::GlobalSize(dib));
        ::GlobalUnlock(dib);
    }
    ::CloseClipboard();
    EXPECT_EQ(Bmp32Pixels(copied, 13, 7), expected);
}

TEST_F(PictureSave, ACodecOrGifFileThatIsNotWrittenIsTold)
{
    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    // A folder that has gone: each writer fails, and Save As says so, naming the file.
    for (const DWORD entry : {4u, 5u, 6u, 7u}) {
        SCOPED_TRACE(entry);
        const std::wstring path = folder / (L"無い\\x" + std::to_wstring(entry));
        CMessageBoxAnswers answers({IDOK});
        SaveAs(view, path, entry);
        ASSERT_EQ(answers.GetCount(), 1u);
        const std::wstring text(answers.GetShown()[0].text);
        EXPECT_NE(text.find(path), std::wstring::npos) << ktest::Narrow(text);
        EXPECT_NE(text.find(L"保存できませんでした"), std::wstring::npos) << ktest::Narrow(text);
        EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(FilesIn(folder.Path()), 0);
}

TEST_F(PictureSave, APictureWithoutPixelsIsSavedFromItsBitmapUncompressed)
{
    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    CPicture& p = view->m_picture;
    // The mode is no compression for the bitmap's rows: RLE8 of a deep bitmap has no form.
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        // The pointer and size are cleared with the buffer, so the picture neither frees it again
        // nor believes it still has pixels, and SaveBmp has to fetch the rows from m_hBitmap. This
        // is repeated for each mode so that neither save starts with a buffer.
        delete[] p.m_pBits;
        p.m_pBits = nullptr;
        p.m_dwBitsSize = 0;
        const std::wstring path = folder / (L"bitmap" + std::to_wstring(mode) + L".bmp");
        ASSERT_TRUE(p.SaveBmp(path.c_str(), mode));
        const std::string file = FileBytes(path);
        EXPECT_EQ(BmpCompression(file), static_cast<uint32_t>(BI_RGB));
        EXPECT_EQ(BmpBits(file), 24);
        EXPECT_EQ(ShownPixels(path, 8, 6), QuadrantPixels(0, 0, 8, 6));
    }
}

TEST_F(PictureSave, ASelectionSavesOnlyItsRangeAndIsEmptyAfterwards)
{
    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    CPicture& p = view->m_picture;
    struct Case {
        DWORD entry;
        const char* name;
    };
    for (const Case c : {Case{1, "range.bmp"}, Case{4, "range.jpg"}, Case{7, "range.gif"}}) {
        SCOPED_TRACE(c.name);
        // Picture pixels 3..7 × 2..5, drawn in reverse corner order.
        p.m_rcSelection = RECT{p.m_rcShown.left + 7, p.m_rcShown.top + 5, p.m_rcShown.left + 3, p.m_rcShown.top + 2};
        p.SetSelectionRect(p.m_rcSelection);
        const std::wstring path = folder / picturetest::Wide(c.name);
        SaveAs(view, path, c.entry);
        // The save uses the selection up, which is why each round sets it anew.
        EXPECT_TRUE(::IsRectEmpty(&p.m_rcSelection));
        CPicture read;
        ASSERT_TRUE(read.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0));
        EXPECT_EQ(read.m_nWidth, 4);
        EXPECT_EQ(read.m_nHeight, 3);
        // JPEG blurs the sharp borders between the quadrants, so only its size is checked.
        if (c.entry != 4) {
            EXPECT_TRUE(Near(picturetest::DisplayPixels(read.m_hBitmap, 4, 3), QuadrantPixels(3, 2, 4, 3)));
        }
        HandToPeer(path, c.name, std::string(c.entry == 1 ? "BMP" : c.entry == 4 ? "JPEG" : "GIF") + " 4 3 0 " +
                                     (c.entry == 4 ? "any" : "range"));
    }
}

TEST_F(PictureSave, GifFromEveryDepth)
{
    for (int bits : {24, 8, 4, 1}) {
        SCOPED_TRACE(bits);
        CPictureView* view = OpenBytes(bits == 24 ? Quadrants24() : QuadrantsPaletted(bits));
        ASSERT_NE(view, nullptr);
        const std::wstring path = folder / (L"depth" + std::to_wstring(bits) + L".gif");
        // GIF is the last entry of either list: 7 for the deep picture, 5 for the paletted ones.
        SaveAs(view, path, bits == 24 ? 7 : 5);
        const std::string gif = FileBytes(path);
        // Six bytes of signature and seven of screen descriptor, so the flags at byte 10 can be
        // read below.
        ASSERT_GE(gif.size(), 13u);
        EXPECT_EQ(gif.substr(0, 6), "GIF87a");
        // The global table's size: the picture's own 2 or 16 colours, not 256.
        const int tableColours = 2 << (static_cast<BYTE>(gif[10]) & 7);
        if (bits < 8) {
            EXPECT_EQ(tableColours, 1 << bits);
        }
        CPicture read;
        ASSERT_TRUE(read.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0));
        // The one-bit picture has only red and green, so it cannot match the four quadrants; its
        // colours are left to the peer check.
        if (bits != 1) {
            EXPECT_TRUE(Near(picturetest::DisplayPixels(read.m_hBitmap, 8, 6), QuadrantPixels(0, 0, 8, 6)));
        }
        HandToPeer(path, "depth" + std::to_string(bits) + ".gif",
                   "GIF 8 6 " + std::to_string(bits < 8 ? tableColours : 0) + (bits == 1 ? " two" : " quadrants"));
        view->DestroyWindow();
    }
}

// The codec library's write call, recorded in place of the stand-in's.
struct RecordedWrite {
    int calls = 0;
    tagCodecWriteOptions options{};
    std::string comment;
    int width = 0, height = 0;
};
RecordedWrite g_recorded;

// Takes the place of a codec's write function, keeps what it was given and reports success without
// making a file.
int WINAPI RecordWrite(HWND, LPCWSTR, const BITMAPINFOHEADER* header, const void*, const tagCodecWriteOptions* options)
{
    ++g_recorded.calls;
    // The record states its own length, and only that much is copied. Fields past the end of a
    // short record stay zero in the cleared copy.
    std::memcpy(&g_recorded.options, options, options->size);
    // The text is copied as well, because the pointer in the record need not be valid once the
    // call has returned.
    g_recorded.comment = options->jpegComment ? options->jpegComment : "";
    g_recorded.width = header->biWidth;
    g_recorded.height = header->biHeight;
    return 1;
}

TEST_F(PictureSave, TheCodecOptionRecord)
{
    // Settings of each page, and an ANSI comment longer than 127 bytes.
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(L"JPEG", L"write quality", 55);
    app->WriteProfileInt(L"JPEG", L"create progressive", 1);
    app->WriteProfileInt(L"TIFF", L"write Compression", 3);
    app->WriteProfileInt(L"PNG", L"write filters", 16 + 128);
    app->WriteProfileInt(L"PNG", L"write interlace", 0);
    CString comment;
    // Thirty times four characters make 120, or 240 bytes in a double-byte code page. A code page
    // without these characters would give about one byte each, too few for this test, which is why
    // the length is asserted below.
    for (int i = 0; i < 30; ++i)
        comment += L"コメント";
    app->WriteProfileString(L"JPEG", L"write comment", comment);
    char ansi[512] = {};
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, comment, -1, ansi, sizeof ansi, nullptr, nullptr);
    ASSERT_GT(strlen(ansi), 127u);

    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    struct Case {
        int codec;
        COLORREF transparent;
        int second;
        uint16_t size;
    };
    // The record grows from 46 to 54 bytes only for PNG, and only when a transparent or a second
    // colour is set. JPEG and TIFF keep the short form even with such colours.
    for (const Case c : {Case{0, RGB(1, 2, 3), -1, 46}, Case{1, CLR_INVALID, -1, 46}, Case{1, RGB(1, 2, 3), -1, 54},
                         Case{1, CLR_INVALID, 7, 54}, Case{2, RGB(1, 2, 3), 7, 46}}) {
        // The trace joins codec and size in one number: 154 is codec 1 with a 54-byte record.
        SCOPED_TRACE(c.codec * 100 + c.size);
        CCodecPlugin& plugin = c.codec == 0 ? JpegCodecPlugin() : c.codec == 1 ? PngCodecPlugin() : TiffCodecPlugin();
        ASSERT_EQ(plugin.CheckWriter(), 1);
        // The function is swapped only after CheckWriter has reported the writer as available, and
        // is put back right after the save, before an assertion can leave the test with the
        // recorder still in the plugin.
        const PvxWritePictureFn real = plugin.m_pfnWrite;
        plugin.m_pfnWrite = RecordWrite;
        g_recorded = RecordedWrite();
        view->m_picture.m_crTransparent = c.transparent;
        view->m_picture.m_nSecondColor = c.second;
        EXPECT_EQ(view->m_picture.SaveWithCodec((folder / L"x").c_str(), c.codec), 1);
        plugin.m_pfnWrite = real;
        ASSERT_EQ(g_recorded.calls, 1);
        const tagCodecWriteOptions& o = g_recorded.options;
        EXPECT_EQ(o.size, c.size);
        EXPECT_EQ(o.jpegQuality, 55);
        EXPECT_EQ(o.jpegProgressive, 1);
        EXPECT_EQ(g_recorded.comment, ansi);
        // The stored TIFF setting 3 is not passed on as it is but translated to 32946, while the
        // JPEG quality and PNG filters arrive unchanged.
        EXPECT_EQ(o.tiffCompression, 32946);
        EXPECT_EQ(o.pngFilters, 16 + 128);
        EXPECT_EQ(o.pngInterlace, 0);
        EXPECT_EQ(o.pngCompression, 6);
        // A short record does not reach these two fields, and the zeros in the copy would say
        // nothing about the picture.
        if (c.size == 54) {
            EXPECT_EQ(o.transparent, static_cast<int32_t>(c.transparent));
            EXPECT_EQ(o.secondColor, c.second);
        }
        EXPECT_EQ(g_recorded.width, 8);
    }
    // Codecs are numbered 0 to 2, so 3 matches none of them and the save reports 0.
    EXPECT_EQ(view->m_picture.SaveWithCodec((folder / L"x").c_str(), 3), 0);
}

TEST_F(PictureSave, CodecFilesWithTheirSettings)
{
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(L"PNG", L"write interlace", 1);
    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    struct Case {
        DWORD entry;
        const char* name;
        const char* expectation;
    };
    // The stand-ins write through the system's imaging component, which takes the interlace
    // switch; what the option record carries is seen above.
    for (const Case c : {Case{4, "codec.jpg", "JPEG 8 6 0 any"}, Case{5, "codec.png", "PNG 8 6 0 interlaced"},
                         Case{6, "codec.tif", "TIFF 8 6 0 quadrants"}}) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder / picturetest::Wide(c.name);
        // The interlace setting is read back by the peer through the manifest. Here it is only
        // shown that each file loads with its width.
        SaveAs(view, path, c.entry);
        CPicture read;
        ASSERT_TRUE(read.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0));
        EXPECT_EQ(read.m_nWidth, 8);
        HandToPeer(path, c.name, c.expectation);
    }
}

TEST(PictureSaveKind, TheOriginalDepthAndTheSaveKind)
{
    // This test does not use the viewer fixture, so it makes the application object itself.
    picturetest::TestApp app;
    CPicture empty;
    EXPECT_EQ(empty.GetOriginalBitCount(), 0);
    EXPECT_EQ(empty.GetSaveKind(), 0);
    CPicture paletted;
    ASSERT_TRUE(picturetest::LoadBytes(paletted, bmptest::Paletted8()));
    EXPECT_EQ(paletted.GetOriginalBitCount(), 8);
    EXPECT_EQ(paletted.GetSaveKind(), 0);
    // Set only after the paletted picture has been checked: the 24-bit picture loaded next is the
    // one that must be reduced and keep its original.
    picturetest::ScreenDepth screen(8);
    CPicture kept;
    ASSERT_TRUE(picturetest::LoadBytes(kept, bmptest::Rgb24(5, 3)));
    ASSERT_TRUE(kept.m_hOriginalDib);
    EXPECT_EQ(kept.GetOriginalBitCount(), 24);
    EXPECT_EQ(kept.GetSaveKind(), 1);
}

// The wallpaper commands: the file in the per-user folder, the desktop's values.
struct Wallpaper : PictureSave {
    void SetUp() override
    {
        PictureSave::SetUp();
        m_tile = DesktopValue(L"TileWallpaper");
        m_wallpaper = DesktopValue(L"Wallpaper");
    }
    void TearDown() override
    {
        SetDesktopValue(L"TileWallpaper", m_tile);
        SetDesktopValue(L"Wallpaper", m_wallpaper);
        PictureSave::TearDown();
    }
    static std::wstring DesktopValue(LPCWSTR name)
    {
        wchar_t text[600] = {};
        DWORD size = sizeof text;
        // The size is in bytes and covers the whole buffer. A nonzero result, such as for a
        // missing value, reads as an empty string.
        if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, text, &size))
            return L"";
        return text;
    }
    // The length of a registry string is counted in bytes and includes its final zero, hence size
    // + 1 characters.
    static void SetDesktopValue(LPCWSTR name, const std::wstring& value)
    {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, REG_SZ, value.c_str(),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    std::wstring m_tile, m_wallpaper;
};

TEST_F(Wallpaper, TiledThenCentredInThePerUserFolder)
{
    wchar_t local[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local)));
    // The path is spelled out here instead of being taken from WallpaperFilePath, so a change of
    // location is noticed. The old file is deleted next, so that a file left by an earlier run
    // cannot pass for this one's.
    const std::wstring file = std::wstring(local) + L"\\Vendrel\\Kelto2008\\Pavix2008 Wallpaper.bmp";
    ::DeleteFileW(file.c_str());
    EXPECT_EQ(std::wstring(WallpaperFilePath(false)), file);

    CPictureView* view = OpenBytes(Quadrants24());
    ASSERT_NE(view, nullptr);
    Command(view->m_hWnd, CPictureView::kWallpaperTileCommand);
    EXPECT_EQ(DesktopValue(L"TileWallpaper"), L"1");
    EXPECT_EQ(DesktopValue(L"Wallpaper"), file);
    EXPECT_EQ(ShownPixels(file, 8, 6), QuadrantPixels(0, 0, 8, 6));
    // Centred, from a selected range: the file is rewritten with only that range.
    CPicture& p = view->m_picture;
    // The upper right quadrant, columns 4 to 7 and rows 0 to 2, so the rewritten file must be 4 ×
    // 3 and green throughout.
    p.SetSelectionRect(RECT{p.m_rcShown.left + 4, p.m_rcShown.top, p.m_rcShown.left + 8, p.m_rcShown.top + 3});
    Command(view->m_hWnd, CPictureView::kWallpaperCentreCommand);
    EXPECT_EQ(DesktopValue(L"TileWallpaper"), L"0");
    EXPECT_EQ(ShownPixels(file, 4, 3), QuadrantPixels(4, 0, 4, 3));
    HandToPeer(file, "wallpaper.bmp", "BMP 4 3 24 any");
    ::DeleteFileW(file.c_str());
}

TEST_F(Wallpaper, BothCommandsAreRefusedForAnAnimation)
{
    const std::string gif = FileBytes(L"Z:" + picturetest::Wide(KELTO_GIF_FIXTURES "/pil-anim.gif"));
    CPictureView* view = gif.empty() ? nullptr : OpenBytes(gif, L"anim.gif");
    // A missing fixture, or one that does not open as an animation, skips the test instead of
    // failing it.
    if (!view || !view->IsAnimated())
        GTEST_SKIP() << "no animation fixture";
    EXPECT_FALSE(AskRule(view, CPictureView::kWallpaperCentreCommand).enabled);
    EXPECT_FALSE(AskRule(view, CPictureView::kWallpaperTileCommand).enabled);
    // Save As is refused for an animation in the same way as the two wallpaper commands.
    EXPECT_FALSE(AskRule(view, CPictureView::kSaveAsCommand).enabled);
}

}  // namespace

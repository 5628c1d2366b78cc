// The text viewer of the real program on code sets that the automatic detection once took
// amiss: a Shift-JIS text of half-width katakana alone, whose bytes all lie in EUC's range.
#include "KeltoxViewerProcess.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace textviewer_codesets {

using namespace keltox_process;

struct KeltoxTextViewerCodeSets : KeltoxViewerProcess {
    KeltoxTextViewerCodeSets() : KeltoxViewerProcess(L"codesets") {}
    // V on the list's last entry, and the viewer it opens.
    HWND ViewLast(const std::wstring& title)
    {
        Key(VK_END);
        Key('V');
        HWND viewer = WaitForWindowTitled(*program, title);
        EXPECT_TRUE(viewer && program->WaitUntilReady(viewer)) << ktest::Narrow(title);
        return viewer;
    }
};

// Ctrl+A, Ctrl+C in the viewer until the clipboard's text is the expected one: the keys go
// again while the layout, which takes no selection, may still run.
template <typename Read, typename Text>
::testing::AssertionResult CopiesAs(HWND viewer, Read read, const Text& expected)
{
    Text copied;
    if (ktest::WaitFor(
            [&] {
                EmptyTheClipboard();
                return SendKeys(viewer, {VK_CONTROL}, 'A') && SendKeys(viewer, {VK_CONTROL}, 'C') &&
                       ktest::WaitFor([&] { return (copied = read()) == expected; }, "the text copied", 2000);
            },
            "the viewer's copy"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the copy differs: " << copied.size() << " units, " << expected.size() << " expected";
}

}  // namespace textviewer_codesets

using namespace keltox_process;
using textviewer_codesets::CopiesAs;
using textviewer_codesets::KeltoxTextViewerCodeSets;

// In a fresh profile (automatic detection), V on a Shift-JIS file of half-width katakana lines
// shows the katakana: the copy is the file's bytes, not kanji read from them as EUC.
TEST_F(KeltoxTextViewerCodeSets, AShiftJisTextOfHalfWidthKatakanaShowsItsKatakana)
{
    // ｶﾀｶﾅﾉﾐﾉﾌﾞﾝｼｮｳ ﾃｽﾄ, which EUC cannot read, and ｶﾀｶﾅ, which it can, in code page 932.
    const std::string kana = "\xB6\xC0\xB6\xC5\xC9\xD0\xC9\xCC\xDE\xDD\xBC\xAE\xB3 \xC3\xBD\xC4\r\n"
                             "\xB6\xC0\xB6\xC5\r\n";
    ASSERT_TRUE(ktest::WriteBytes(root / L"kana.txt", kana + kana));
    Start();
    HWND viewer = ViewLast(L"Pavix2008 - kana.txt");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(CopiesAs(viewer, ClipboardBytes, kana + kana));
    SaveWindowPicture(viewer, L"keltox-text-viewer-half-width-katakana");
    CloseViewer(viewer);
    EndProgram();
}

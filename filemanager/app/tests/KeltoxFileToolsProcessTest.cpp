// The file tools of the real program as a process: encoding marked files as text (checked
// with the system's own uudecode, base64 and nkf), the sort order, the sort-write's refusal,
// the volume label, the batch rename and the name replace.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The Unix path of a Windows path, through Wine's own conversion.
std::string FileToolsUnixPath(const std::wstring& path)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Only Wine's kernel32 exports this function. Elsewhere the lookup gives null and the path
    // comes back empty.
    auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name"));
    if (!toUnix)
        return {};
    char* unix = toUnix(path.c_str());
    std::string result = unix ? unix : "";
    // The string was allocated on the process heap by the function, and the caller has to free it.
    // Its contents are copied into result before that.
    if (unix)
        HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Runs a shell line on the Linux side (Wine starts Unix programs) and waits until it wrote
// its end mark.
bool RunFileToolsPeer(const std::string& line, const std::wstring& mark)
{
    // A mark left by an earlier call would end the wait before the new command had run.
    DeleteFileW(mark.c_str());
    // The semicolon writes the mark whether the line succeeded or not, so true from this function
    // means that the line came to its end and not that it worked. Callers check its output. The
    // path stands in single quotes and must not contain one itself.
    const std::string script = line + "; echo done > '" + FileToolsUnixPath(mark) + "'";
    // With -1 as the input length the count includes the closing null, so 11 stands for 10
    // characters and the string is made one shorter.
    const int length = MultiByteToWideChar(CP_UTF8, 0, script.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, script.c_str(), -1, wide.data(), length);
    // The script sits between double quotes, so a line handed to this function must not contain
    // any.
    std::wstring command = L"Z:\\bin\\sh -c \"" + wide + L"\"";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return false;
    // The process is not waited for through its handles; the mark file is the only sign of its
    // end. Both handles can be closed right away without stopping it.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return ktest::WaitFor([&] { return ktest::Exists(mark); }, "the peer: " + line, 30000);
}

class KeltoxFileTools : public KeltoxListProcess {
protected:
    // The last of the program's dialogs that matches, once it is ready.
    HWND WaitForDialog(const std::function<bool(HWND)>& matches, const std::string& what)
    {
        HWND found = WaitForProgramDialog(*program, matches, what);
        // Finding the window is not enough to work with it, so the helper also waits until the
        // program is ready for input there. A missing dialog comes back as null for the caller to
        // check.
        if (found) {
            EXPECT_TRUE(program->WaitUntilReady(found));
        }
        return found;
    }
    HWND DialogWith(int control, LPCWSTR what)
    {
        // Dialogs are told apart by a control id that they contain, so the test can check the
        // title on its own.
        return WaitForDialog([&](HWND window) { return GetDlgItem(window, control) != nullptr; }, ktest::Narrow(what));
    }
    // A message box of the program whose text starts so.
    HWND MessageStarting(const std::wstring& start)
    {
        HWND found = MessageBoxStarting(*program, start);
        if (found) {
            EXPECT_TRUE(program->WaitUntilReady(found));
        }
        return found;
    }
    static void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static bool WaitGone(HWND window)
    {
        // A window that is hidden but not yet destroyed counts as closed.
        return ktest::WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, "the window closed");
    }
    // The shown files in list order: all marked, their names copied, unmarked again.
    std::vector<std::wstring> ShownFiles()
    {
        // Selecting all files is a toggle: this first call marks them and the one after the copy
        // unmarks them. The list must have no marks when the function is called.
        Command(ID_EDIT_SELECT_ALL_FILES);
        // Emptied first, so that any text found afterwards comes from this copy and not from an
        // earlier one.
        EmptyTheClipboard();
        Command(ID_EDIT_COPY);
        std::wstring text;
        ktest::WaitFor([&] { return !(text = ClipboardText()).empty(); }, "the names on the clipboard");
        Command(ID_EDIT_SELECT_ALL_FILES);
        std::vector<std::wstring> names;
        size_t start = 0;
        // Cuts the text at each line end; what follows the last one is added after the loop.
        // "a\r\nb" gives a and b, and "a\r\nb\r\n" gives the same two, because start has then
        // reached the end and no empty name is added.
        for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
            names.push_back(text.substr(start, end - start));
        if (start < text.size())
            names.push_back(text.substr(start));
        return names;
    }
    // Answers the encoder's save dialogs: each gets `suffix` after the proposed name in the
    // folder; the proposed names are returned.
    std::vector<std::wstring> AnswerSaveDialogs(size_t count, const std::wstring& folder, const std::wstring& suffix,
                                                const wchar_t* picture)
    {
        std::vector<std::wstring> proposed;
        for (size_t n = 0; n < count; ++n) {
            // The name box is either a direct child of the save dialog or lies inside a
            // ComboBoxEx32 and its ComboBox, so both places are tried. Having such a box is also
            // what marks a window as a save dialog.
            auto nameBox = [](HWND window) {
                HWND box = FindWindowExW(window, nullptr, L"Edit", nullptr);
                if (!box)
                    if (HWND combo = FindWindowExW(window, nullptr, L"ComboBoxEx32", nullptr))
                        if (HWND inner = FindWindowExW(combo, nullptr, L"ComboBox", nullptr))
                            box = FindWindowExW(inner, nullptr, L"Edit", nullptr);
                return box;
            };
            HWND dialog = WaitForDialog([&](HWND window) { return nameBox(window) != nullptr; }, "the save dialog");
            // Returns the names so far; the caller compares their number with the files and fails
            // there.
            if (!dialog)
                return proposed;
            HWND edit = nameBox(dialog);
            wchar_t name[MAX_PATH] = {};
            SendMessageTimeoutW(edit, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(name), SMTO_ABORTIFHUNG, 5000,
                                nullptr);
            proposed.push_back(name);
            if (picture && n == 0)
                SaveWindowPicture(dialog, picture);
            // A full path makes the result independent of the folder in which the dialog opened.
            const std::wstring target = folder + L"\\" + name + suffix;
            SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()), SMTO_ABORTIFHUNG, 5000,
                                nullptr);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            // The next round takes any dialog with a name box. Without this wait it could find the
            // one just answered and count it twice.
            WaitGone(dialog);
        }
        return proposed;
    }
};

struct EncodedFile {
    std::wstring name;
    size_t size;
};
// The sizes sit at the limits of the two forms. 45 bytes fill one uuencode line (45 / 3 * 4 = 60
// characters), 57 fill one Base64 line (57 / 3 * 4 = 76), 0 leaves no data lines, and 100000 needs
// many. The Japanese name tests how the name in the header is written.
const EncodedFile kEncodedFiles[] = {
    {L"empty.dat", 0}, {L"m45.dat", 45}, {L"b57.dat", 57}, {L"big.dat", 100000}, {L"日本語.bin", 57},
};

TEST_F(KeltoxFileTools, EncodedFilesDecodeWithTheSystemsToolsInEitherForm)
{
    TempFolder browsed(L"エンコード");
    TempFolder out(L"エンコード出力");
    for (size_t i = 0; i < std::size(kEncodedFiles); ++i)
        ASSERT_TRUE(ktest::WriteBytes(browsed / kEncodedFiles[i].name,
                                      PatternBytes(kEncodedFiles[i].size, static_cast<unsigned>(i))));
    Start(browsed.Path());
    // The save dialogs come in the order of the list, so this order ties each proposed name to its
    // file.
    const std::vector<std::wstring> order = ShownFiles();
    ASSERT_EQ(order.size(), std::size(kEncodedFiles));

    // Entry 1 and no extension: Base64 with ".b64"; entry 2: uuencode with ".uue"; entry 3
    // with ".UU" typed: uuencode under that name.
    struct Pass {
        // typed is what the test adds to the proposed name, written the ending that the file must
        // then have on disk. They differ where the program adds its own extension.
        DWORD entry;
        LPCWSTR typed;
        LPCWSTR written;
        bool base64;
    } passes[] = {{1, L"", L".b64", true}, {2, L"", L".uue", false}, {3, L".UU", L".UU", false}};
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.entry);
        // Written while the program runs, before each use of the tool, so the tool has to read the
        // setting anew every time.
        WriteNumber(L"Parameter", L"Encode type", pass.entry);
        Command(ID_EDIT_SELECT_ALL_FILES);
        Command(ID_TOOL_ENCODE);
        const std::vector<std::wstring> proposed = AnswerSaveDialogs(
            order.size(), out.Path(), pass.typed, pass.entry == 1 ? L"keltox-encode-save-dialog" : nullptr);
        // Takes the marks off again, as the next pass starts by switching them on.
        Command(ID_EDIT_SELECT_ALL_FILES);
        ASSERT_EQ(proposed.size(), order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            // Every test file has an extension, so rfind finds a dot: "m45.dat" gives "m45".
            const std::wstring stem = order[i].substr(0, order[i].rfind(L'.'));
            EXPECT_EQ(proposed[i], stem) << "the name without its extension";
            const std::wstring encoded = out / (stem + pass.written);
            ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(encoded); }, ktest::Narrow(encoded)));
            const auto source = std::find_if(std::begin(kEncodedFiles), std::end(kEncodedFiles),
                                             [&](const EncodedFile& f) { return f.name == order[i]; });
            const std::string original = ktest::ReadBytes(browsed / order[i]);
            const std::string text = ktest::ReadBytes(encoded);
            // The form's lines: 76 or 60 characters (61 with uuencode's length character).
            const size_t firstEnd = text.find("\r\n");
            ASSERT_NE(firstEnd, std::string::npos);
            // The first line is the header, so the second is the first line of data. With line
            // ends at 20 and 83 it starts at 22 and has 83 - 20 - 2 = 61 characters.
            const std::string second = text.substr(firstEnd + 2, text.find("\r\n", firstEnd + 2) - firstEnd - 2);
            if (pass.base64) {
                EXPECT_EQ(text.substr(text.size() - 6), "====\r\n");
                // Smaller files do not fill their first line of data, so its full width can only
                // be asked of those with at least 57 bytes.
                if (source->size >= 57) {
                    EXPECT_EQ(second.size(), 76u);
                }
            } else {
                EXPECT_EQ(text.substr(text.size() - 8), "`\r\nend\r\n");
                if (source->size >= 45) {
                    EXPECT_EQ(second.size(), 61u);
                    // A uuencode line starts with its byte count plus 32: 45 + 32 = 77, which is
                    // M.
                    EXPECT_EQ(second[0], 'M');
                }
            }
            // The system's decoders give the file back.
            const std::wstring decoded = out / L"decoded.bin", mark = out / L"peer.done";
            // Without this, a decoder that wrote nothing would leave the previous file's output to
            // be compared.
            DeleteFileW(decoded.c_str());
            const std::string unixEncoded = FileToolsUnixPath(encoded), unixDecoded = FileToolsUnixPath(decoded);
            // uudecode reads lines without their CR.
            ASSERT_TRUE(RunFileToolsPeer(
                "sed 's/[[:cntrl:]]$//' '" + unixEncoded + "' | uudecode -o '" + unixDecoded + "'", mark));
            EXPECT_EQ(ktest::ReadBytes(decoded), original) << "uudecode of " << ktest::Narrow(encoded);
            // uudecode knows the Base64 form by its header. The plain base64 tool does not, so the
            // first and last line are cut off and all white space is removed before it reads the
            // rest.
            if (pass.base64) {
                DeleteFileW(decoded.c_str());
                ASSERT_TRUE(RunFileToolsPeer("sed '1d;$d' '" + unixEncoded + "' | tr -d '[:space:]' | base64 -d > '" +
                                                 unixDecoded + "'",
                                             mark));
                EXPECT_EQ(ktest::ReadBytes(decoded), original) << "base64 -d of " << ktest::Narrow(encoded);
            }
            // Only the first line is given to nkf, as it carries the file name. A result of 0 from
            // rfind with position 0 means that the guess begins with Shift_JIS.
            if (order[i] == L"日本語.bin") {
                const std::wstring guess = out / L"guess.txt";
                ASSERT_TRUE(RunFileToolsPeer("head -1 '" + unixEncoded + "' | nkf --guess > '" +
                                                 FileToolsUnixPath(guess) + "'",
                                             mark));
                EXPECT_EQ(ktest::ReadBytes(guess).rfind("Shift_JIS", 0), 0u) << ktest::ReadBytes(guess);
            }
            DeleteFileW(encoded.c_str());
        }
    }
    // The value of the last pass is still there, so encoding does not change the setting.
    EXPECT_EQ(ReadNumber(L"Parameter", L"Encode type"), 3u);
}

TEST_F(KeltoxFileTools, TheSortDialogSortsByDateDescendingOrNotAtAll)
{
    TempFolder browsed(L"ソート");
    const LPCWSTR names[] = {L"a.txt", L"b.txt", L"c.txt"};
    // b is the newest, then a, then c.
    const ULONGLONG times[] = {132000000000000000ull, 133000000000000000ull, 131000000000000000ull};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(ktest::WriteBytes(browsed / names[i], "x"));
        // The right to write attributes is all that SetFileTime needs. The times are set before
        // Start, so the program reads them with its first listing.
        HANDLE file = CreateFileW((browsed / names[i]).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        // FILETIME keeps the 64-bit value in two halves, the low one first.
        FILETIME time{static_cast<DWORD>(times[i]), static_cast<DWORD>(times[i] >> 32)};
        ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
        CloseHandle(file);
    }
    Start(browsed.Path());
    Command(ID_VIEW_SORT);
    HWND dialog = DialogWith(1024, L"the sort dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ktest::WindowText(dialog), L"オブジェクトのソート");
    SaveWindowPicture(dialog, L"keltox-sort-order");
    Click(dialog, 1024);
    // The dialog works in two stages: choosing the date makes the direction button available. A
    // click on it before that would be lost, so the test waits until it is enabled.
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::IsItemEnabled(dialog, 1036); }, "the direction stage"));
    Click(dialog, 1036);
    ASSERT_TRUE(WaitGone(dialog));
    // Newest first gives b, a, c. That is neither the order of the names nor the ascending order
    // c, a, b, so only the right key with the right direction passes.
    EXPECT_EQ(ShownFiles(), (std::vector<std::wstring>{L"b.txt", L"a.txt", L"c.txt"}));

    Command(ID_VIEW_SORT);
    dialog = DialogWith(1030, L"the sort dialog");
    ASSERT_NE(dialog, nullptr);
    Click(dialog, 1030);
    EXPECT_TRUE(WaitGone(dialog)) << "no sort ends at once";
}

TEST_F(KeltoxFileTools, TheSortWriteRefusesNtfsAndTheVolumeDialogShowsTheDrive)
{
    TempFolder browsed(L"ボリューム");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"keep.txt", "keep"));
    Start(browsed.Path());
    // Every volume of Wine reports NTFS.
    Command(ID_FILE_WRITE_SORT);
    HWND box = MessageStarting(L"NTFS フォーマットへの書き込みはできません。");
    ASSERT_NE(box, nullptr);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitGone(box));
    // The refused command must leave the file as it was.
    EXPECT_EQ(ktest::ReadBytes(browsed / L"keep.txt"), "keep");

    Command(ID_FILE_VOLUME_LABEL);
    HWND dialog = DialogWith(1362, L"the volume dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ktest::WindowText(dialog), L"ボリューム ラベルの設定");
    EXPECT_EQ(ktest::ItemText(dialog, 1363), L"NTFS");
    // These two values depend on the machine, so the test asks only that they are filled in.
    EXPECT_FALSE(ktest::ItemText(dialog, 1366).empty());
    EXPECT_FALSE(ktest::ItemText(dialog, 1284).empty());
    SaveWindowPicture(dialog, L"keltox-volume-label");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitGone(dialog));
}

TEST_F(KeltoxFileTools, TheBatchRenameAndTheReplaceRenameOnDisk)
{
    TempFolder browsed(L"一括変換");
    // Each file holds its own first name as its contents, so after the renames its bytes tell
    // which file ended up under which name.
    for (LPCWSTR name : {L"photo1.jpg", L"photo2.jpg"})
        ASSERT_TRUE(ktest::WriteBytes(browsed / name, ktest::Narrow(name)));
    Start(browsed.Path());
    Command(ID_EDIT_SELECT_ALL_FILES);
    Command(ID_FILE_BATCH_RENAME);
    HWND dialog = DialogWith(1308, L"the batch-rename dialog");
    ASSERT_NE(dialog, nullptr);
    // The dialog takes the first marked file as its model and splits it: photo1.jpg gives "photo1"
    // and "jpg".
    EXPECT_EQ(ktest::ItemText(dialog, 1308), L"photo1");
    EXPECT_EQ(ktest::ItemText(dialog, 1311), L"jpg");
    EXPECT_EQ(ktest::ItemText(dialog, 1309), L"2");
    // No text and no digits is refused with its message.
    SetDlgItemTextW(dialog, 1308, L"");
    SetDlgItemTextW(dialog, 1309, L"0");
    Click(dialog, IDOK);
    HWND box = MessageStarting(L"ファイル名が不正です。");
    ASSERT_NE(box, nullptr);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitGone(box));
    // The refusal leaves the dialog open, so the same window is filled in again.
    SetDlgItemTextW(dialog, 1308, L"pic");
    SetDlgItemTextW(dialog, 1309, L"2");
    Click(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));
    // Two digits turn the numbers 1 and 2 into 01 and 02. Waiting for the second file means that
    // the first is there to be read as well.
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(browsed / L"pic02.jpg"); }, "the batch rename"));
    EXPECT_EQ(ktest::ReadBytes(browsed / L"pic01.jpg"), "photo1.jpg");
    EXPECT_EQ(ktest::ReadBytes(browsed / L"pic02.jpg"), "photo2.jpg");
    // The settings are written once the renaming is done.
    EXPECT_TRUE(ktest::WaitFor([] { return ReadNumber(L"Parameter", L"MultiRenUseTempName") == 1u; },
                               "MultiRenUseTempName written"));
    EXPECT_EQ(ReadNumber(L"Parameter", L"MultiRenChgExt"), 1u) << "written back, as the model had an extension";

    // The replace on the entries still marked: "pic" becomes "img".
    Command(ID_FILE_REPLACE_NAMES);
    dialog = DialogWith(1320, L"the replace dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ktest::ItemText(dialog, 1320), L"pic01.jpg") << "the first marked name";
    // The box holds the whole first name, so it is cut down to the part to search for. Only that
    // part changes: pic01.jpg becomes img01.jpg, with number and extension kept.
    SendMessageW(GetWindow(GetDlgItem(dialog, 1320), GW_CHILD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"pic"));
    SendMessageW(GetWindow(GetDlgItem(dialog, 1180), GW_CHILD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"img"));
    Click(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(browsed / L"img02.jpg"); }, "the replace"));
    EXPECT_EQ(ktest::ReadBytes(browsed / L"img01.jpg"), "photo1.jpg");
    EXPECT_EQ(ReadSetting(L"Search", L"Find1"), L"pic");
    EXPECT_EQ(ReadSetting(L"Search", L"Replace1"), L"img");
}

}  // namespace

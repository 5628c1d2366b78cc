/*
 * Drives the rename dialog, and the smaller dialog that asks for a free name, through scripted
 * handlers while DoModal runs. Each test sets the dialog's fields first, types and presses inside
 * the handler, and afterwards compares the return value, the new name and the skip or result
 * field. The cases cover keeping a registered extension apart from the name, names that are taken
 * or refused, replacing a file after confirmation, proposed copy names and the copy engine's way
 * into the dialog. The fake host supplies the stored settings.
 */
#include "DlgRename.h"

#include "CopyPrompts.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

// An extension of the tests' own, registered while the fixture lives.
constexpr wchar_t kRenameTestExt[] = L".kforen";

// Ties the registration to an object's lifetime, so the key is removed even when an ASSERT ends
// the test early.
class RenameExtensionRegistration {
public:
    RenameExtensionRegistration()
    {
        // Sets the default value of the extension's key. The size is that of the ten characters of
        // the text, without the closing null.
        RegSetValueW(HKEY_CLASSES_ROOT, kRenameTestExt, REG_SZ, L"kforenfile", 10 * sizeof(wchar_t));
    }
    ~RenameExtensionRegistration() { RegDeleteKeyW(HKEY_CLASSES_ROOT, kRenameTestExt); }
};

bool RenameBoxChecked(HWND d) { return IsDlgButtonChecked(d, IDC_FO_KEEP_EXTENSION) == BST_CHECKED; }
bool RenameBoxEnabled(HWND d) { return IsWindowEnabled(GetDlgItem(d, IDC_FO_KEEP_EXTENSION)) != FALSE; }

TEST(RenameDialog, ARegisteredExtensionStaysOutOfTheTypedName)
{
    FakeHost host;
    RenameExtensionRegistration registered;
    TestFolder folder(L"rename-ext");
    const std::wstring item = folder / L"report.kforen";
    WriteFile(item, "r");
    // A folder with a dot in its name: the part after the dot is no extension there, so the box is
    // expected unchecked and disabled.
    MakeFolders(folder / L"a.b");

    // In the first case "summary" is typed while ".kforen" is held back, and the result joins them
    // to "summary.kforen". In the second the box is unchecked and the untouched whole name is
    // accepted.
    struct Case {
        const wchar_t* entry;
        const wchar_t* shown;
        bool checked, enabled;
        const wchar_t* typed;  // null: uncheck the box instead of typing
        const wchar_t* result;
    } cases[] = {
        {L"report.kforen", L"report", true, true, L"summary", L"summary.kforen"},
        {L"report.kforen", L"report", true, true, nullptr, L"report.kforen"},
        {L"a.b", L"a.b", false, false, L"c.d", L"c.d"},
    };
    for (const Case& c : cases) {
        // The unchecking case stores a setting that would change how the next dialog opens, so
        // each case starts with an empty profile.
        host.profile.clear();
        // Lives until after DoModal, so the pointer taken from it stays valid while the dialog is
        // open.
        const std::wstring path = folder / c.entry;
        CDlgRename dialog(CDlgRename::kPlain);
        dialog.m_pszItemPath = path.c_str();
        DialogScript script;
        CString shown, place, afterUncheck;
        bool checked = false, enabled = false;
        script.Then(L"名前の変更", [&](HWND d) {
            // The opening state is read before anything is typed or pressed, since both change it.
            shown = ItemText(d, IDC_FO_NAME_EDIT);
            place = ItemText(d, IDC_FO_FOLDER);
            checked = RenameBoxChecked(d);
            enabled = RenameBoxEnabled(d);
            if (c.typed) {
                if (wcscmp(c.entry, L"report.kforen") == 0)
                    SaveWindowPicture(d, L"rename");
                SetDlgItemTextW(d, IDC_FO_NAME_EDIT, c.typed);
            } else {
                CheckDlgButton(d, IDC_FO_KEEP_EXTENSION, BST_UNCHECKED);
                // CheckDlgButton changes the mark without notifying the dialog; the press makes it
                // react and put the extension back into the edit field.
                Press(d, IDC_FO_KEEP_EXTENSION);
                afterUncheck = ItemText(d, IDC_FO_NAME_EDIT);
            }
            Press(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.entry;
        EXPECT_STREQ(shown, c.shown);
        EXPECT_STREQ(place, folder.c_str());
        EXPECT_EQ(checked, c.checked) << c.entry;
        EXPECT_EQ(enabled, c.enabled) << c.entry;
        EXPECT_STREQ(dialog.m_strNewName, c.result);
        EXPECT_FALSE(dialog.m_bSkipped);
        if (!c.typed) {
            EXPECT_STREQ(afterUncheck, L"report.kforen");
            // 1 is the stored form of the unchecked box, the same value that is set by hand for
            // the reopening below.
            EXPECT_EQ(host.Get(L"Parameter\\RenameChangeExt"), 1);
        }
    }
    // The choice is remembered: the next opening shows the whole name, unchecked.
    host.profile[L"Parameter\\RenameChangeExt"] = 1;
    CDlgRename again(CDlgRename::kPlain);
    again.m_pszItemPath = item.c_str();
    DialogScript script;
    CString shown;
    // Starts as true, so the final check also shows that the handler ran.
    bool checked = true;
    script.Then(L"名前の変更", [&](HWND d) {
        shown = ItemText(d, IDC_FO_NAME_EDIT);
        checked = RenameBoxChecked(d);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_STREQ(shown, L"report.kforen");
    EXPECT_FALSE(checked);
}

TEST(RenameDialog, ExistingNamesUnchangedNamesAndRefusedText)
{
    FakeHost host;
    TestFolder folder(L"rename-exist");
    const std::wstring item = folder / L"Report.zzq";
    WriteFile(item, "r");
    WriteFile(folder / L"taken.zzq", "t");

    // Typing the item's own name in other case is accepted when checkUnchanged is 0, although a
    // file of that name exists. With 1 it is refused, and so are the next three texts; only two of
    // the four refusals show a box.
    struct Case {
        int checkUnchanged;
        std::vector<const wchar_t*> typed;  // the last one is accepted
        size_t messages;
    } cases[] = {
        {0, {L"REPORT.ZZQ"}, 0},
        {1, {L"REPORT.ZZQ", L"taken.zzq", L"", L"bad?name", L"fresh.zzq"}, 2},
    };
    for (const Case& c : cases) {
        CDlgRename dialog(CDlgRename::kPlain);
        dialog.m_pszItemPath = item.c_str();
        dialog.m_bCheckExisting = 1;
        dialog.m_bCheckUnchanged = c.checkUnchanged;
        CMessageBoxAnswers answers;
        DialogScript script;
        int stayedOpen = 0;
        DWORD selection = 0;
        script.Then(L"名前の変更", [&](HWND d) {
            for (size_t i = 0; i < c.typed.size(); ++i) {
                SetDlgItemTextW(d, IDC_FO_NAME_EDIT, c.typed[i]);
                Press(d, IDOK);
                // Counts the texts after which the dialog stayed open. The last one is left out
                // because it is meant to close it, so five texts must give 4.
                if (i + 1 < c.typed.size() && IsWindowVisible(d))
                    ++stayedOpen;
                if (wcscmp(c.typed[i], L"bad?name") == 0)
                    selection = static_cast<DWORD>(SendDlgItemMessageW(d, IDC_FO_NAME_EDIT, EM_GETSEL, 0, 0));
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(stayedOpen, static_cast<int>(c.typed.size()) - 1);
        EXPECT_EQ(answers.GetCount(), c.messages);
        EXPECT_STREQ(dialog.m_strNewName, c.typed.back());
        if (c.messages) {
            EXPECT_NE(answers.GetShown()[0].text.Find(L"はすでに存在しています。"), -1);
            EXPECT_EQ(LOWORD(selection), 3u) << "the first refused character is selected";
            EXPECT_EQ(HIWORD(selection), 4u);
        }
    }
}

TEST(RenameDialog, AnExistingFileCanBeReplacedAfterConfirmation)
{
    FakeHost host;
    TestFolder folder(L"rename-over");
    const std::wstring item = folder / L"a.zzq";
    WriteFile(item, "a");
    // No returns to the rename dialog, while Cancel in the confirmation ends the rename dialog as
    // well. Only OK removes the existing file.
    struct Case {
        int answer;
        INT_PTR result;
        bool targetLeft;
    } cases[] = {{IDC_FO_NO, IDCANCEL, true}, {IDCANCEL, IDCANCEL, true}, {IDOK, IDOK, false}};
    for (const Case& c : cases) {
        WriteFile(folder / L"b.zzq", "b");
        // The target is read-only, so replacing it also has to get past that attribute.
        SetFileAttributesW((folder / L"b.zzq").c_str(), FILE_ATTRIBUTE_READONLY);
        CDlgRename dialog(CDlgRename::kPlain);
        dialog.m_pszItemPath = item.c_str();
        dialog.m_bCheckExisting = 1;
        dialog.m_bOverwriteAllowed = 1;
        DialogScript script;
        // Kept for the second handler, which receives only the confirmation's window but has to
        // close the rename dialog too.
        HWND renameWindow = nullptr;
        // The presses are posted: the confirmation runs its own loop inside the rename's OK.
        script.Then(L"名前の変更", [&](HWND d) {
            renameWindow = d;
            SetDlgItemTextW(d, IDC_FO_NAME_EDIT, L"b.zzq");
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        });
        script.Then(L"ファイルの上書き確認", [&](HWND d) {
            PostMessageW(d, WM_COMMAND, c.answer, 0);
            // "いいえ" keeps the rename dialog open for another name; this closes it.
            if (c.answer == IDC_FO_NO)
                PostMessageW(renameWindow, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.answer;
        // After OK b.zzq is gone and nothing has taken its place: the dialog clears the way, and
        // the rename itself is left to the caller.
        EXPECT_EQ(Exists(folder / L"b.zzq"), c.targetLeft) << c.answer;
        if (c.targetLeft) {
            // The file is written again at the top of the loop, which the read-only attribute
            // would prevent.
            SetFileAttributesW((folder / L"b.zzq").c_str(), FILE_ATTRIBUTE_NORMAL);
        } else {
            EXPECT_STREQ(dialog.m_strNewName, L"b.zzq");
        }
    }
}

TEST(RenameDialog, ACopyNameIsProposedThatDoesNotExist)
{
    FakeHost host;
    TestFolder folder(L"rename-copy");
    WriteFile(folder / L"a.zzq", "a");
    EXPECT_STREQ(CDlgRename::ProposeCopyName(folder.c_str(), L"a.zzq"), L"コピー ～ a.zzq");
    WriteFile(folder / L"コピー ～ a.zzq", "c");
    MakeFolders(folder / L"コピー (2) ～ a.zzq");
    // The plain copy name is taken by a file and number 2 by a folder, so 3 is the first free one.
    // Folders count as taken names just as files do.
    EXPECT_STREQ(CDlgRename::ProposeCopyName(folder.c_str(), L"a.zzq"), L"コピー (3) ～ a.zzq");

    // Frees number 2 again, so the dialog below has to propose that one.
    RemoveTree(folder / L"コピー (2) ～ a.zzq");
    const std::wstring item = folder / L"a.zzq";
    CDlgRename dialog(CDlgRename::kPlain);
    dialog.m_pszItemPath = item.c_str();
    dialog.m_bProposeCopyName = 1;
    DialogScript script;
    CString shown;
    script.Then(L"名前の変更", [&](HWND d) {
        shown = ItemText(d, IDC_FO_NAME_EDIT);
        Press(d, IDC_FO_RENAME_SKIP);
    });
    // Skip also ends the dialog with IDOK, so a caller must look at m_bSkipped before it uses the
    // name.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(shown, L"コピー (2) ～ a.zzq");
    EXPECT_TRUE(dialog.m_bSkipped);
}

TEST(RenameDialog, AnItemWithoutShellInformationSaysWhy)
{
    FakeHost host;
    struct Case {
        size_t length;
        const wchar_t* said;
    } cases[] = {{40, L"取得できません"}, {300, L"パス名が長すぎるため、取得できません"}};
    for (const Case& c : cases) {
        std::wstring path = L"C:\\kfo-missing-" + std::wstring(c.length, L'q');
        // Cuts the path to exactly 40 or 300 characters. Neither exists, but 300 is also over
        // MAX_PATH and gets its own explanation.
        path.resize(c.length);
        CDlgRename dialog(CDlgRename::kWithHistory);
        dialog.m_pszItemPath = path.c_str();
        DialogScript script;
        CString type, name;
        script.Then(L"名前の変更", [&](HWND d) {
            type = ItemText(d, IDC_FO_TYPE_NAME);
            name = ItemText(d, IDC_FO_NAME_COMBO);
            if (c.length == 300)
                SaveWindowPicture(d, L"rename-history");
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_STREQ(type, c.said);
        // Dropping the first three characters, "C:\", leaves the name.
        EXPECT_STREQ(name, path.substr(3).c_str()) << "the combo form shows the name too";
    }
}

TEST(RenameDialog, TheCopyEngineAsksThroughTheRenameDialog)
{
    FakeHost host;
    TestFolder folder(L"rename-engine");
    WriteFile(folder / L"x.zzq", "x");
    // The prompt structure carries both directions: path, folder and the proposal flag go in, the
    // typed name and the skip flag come back after the dialog closes.
    CopyNamePrompt prompt;
    prompt.path = (folder / L"x.zzq").c_str();
    prompt.folder = folder.Path().c_str();
    prompt.proposeAutoName = TRUE;
    DialogScript script;
    CString offered;
    script.Then(L"名前の変更", [&](HWND d) {
        offered = ItemText(d, IDC_FO_NAME_EDIT);
        // The separator is neither refused nor resolved here; the text comes back as it was typed.
        SetDlgItemTextW(d, IDC_FO_NAME_EDIT, L"sub\\y.zzq");
        Press(d, IDOK);
    });
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDOK);
    EXPECT_STREQ(offered, L"コピー ～ x.zzq");
    EXPECT_STREQ(prompt.name, L"sub\\y.zzq") << "a typed separator makes a relative path";
    EXPECT_FALSE(prompt.skip);
}

TEST(NeedNameDialog, OnlyAFreeNameChangesTheEntry)
{
    FakeHost host;
    TestFolder folder(L"needname");
    const std::wstring taken = folder / L"taken";
    WriteFile(taken, "t");
    // Only the path is made and no file is written, so this name is free.
    const std::wstring free = folder / L"free";
    struct Case {
        int button;
        int result;
    } cases[] = {{IDOK, CDlgNeedName::kChange}, {IDC_FO_RENAME_SKIP, CDlgNeedName::kSkip},
                 {IDC_FO_AUTO_NAME, CDlgNeedName::kAutomatic}};
    // Skip and automatic naming end the dialog although the field still holds a taken name; only
    // OK checks it.
    for (const Case& c : cases) {
        CDlgNeedName dialog;
        dialog.m_strNewName = L"taken";  // a bare name: looked up in the given folder
        dialog.m_strFolder = folder.Path().c_str();
        dialog.m_strOldName = L"old";
        dialog.m_nResult = -1;
        CMessageBoxAnswers answers;
        DialogScript script;
        CString oldShown;
        script.Then(L"ファイル名の要求", [&](HWND d) {
            oldShown = ItemText(d, IDC_FO_OLD_NAME);
            if (c.button == IDOK) {
                SaveWindowPicture(d, L"need-name");
                // First OK: "taken" is found in m_strFolder and refused. Second OK: the empty text
                // is refused. The full path set last is free, so the final press succeeds.
                Press(d, IDOK);
                SetDlgItemTextW(d, IDC_FO_NAME_EDIT, L"");
                Press(d, IDOK);
                SetDlgItemTextW(d, IDC_FO_NAME_EDIT, free.c_str());
            }
            Press(d, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // DoModal returns IDOK for all three buttons, so m_nResult is what tells them apart.
        EXPECT_EQ(dialog.m_nResult, c.result);
        EXPECT_STREQ(oldShown, L"old");
        if (c.button == IDOK) {
            ASSERT_EQ(answers.GetCount(), 2u) << "an existing and an empty name are refused";
            EXPECT_STREQ(answers.GetShown()[0].text, L"存在していない名前を指示してください。");
            // A full path is returned whole, not cut down to its last part.
            EXPECT_STREQ(dialog.m_strNewName, free.c_str());
        }
    }
}

}  // namespace

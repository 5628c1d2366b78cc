// Drops from another program onto the real program's file list, launch bar and drive bar,
// and the screen reader it talks to. The drags come from this test process: the system
// hands them to the program's registered targets, without a mouse button in the key state.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "SpeechLog.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

constexpr UINT kLaunchBar1Id = 59399;
constexpr UINT kDriveBarId = 59398;
constexpr UINT kFirstDriveCommand = 33001;

// The source of a drag that drops once the target has seen it enter and move.
class DropAfterMoves : public IDropSource {
public:
    // meanwhile runs once the target has seen the drag enter and move over it.
    explicit DropAfterMoves(std::function<void()> meanwhile = nullptr) : m_meanwhile(std::move(meanwhile)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IDropSource ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }  // lives on the test's stack
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        if (++m_calls == 3 && m_meanwhile)
            m_meanwhile();
        return m_calls < 4 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    std::function<void()> m_meanwhile;
    int m_calls = 0;
};

// The shell's data object of files of one folder (CF_HDROP among its formats).
IDataObject* DropFilesObject(const std::wstring& folder, const std::vector<std::wstring>& names)
{
    PIDLIST_ABSOLUTE parent = nullptr;
    if (FAILED(SHParseDisplayName(folder.c_str(), nullptr, &parent, 0, nullptr)))
        return nullptr;
    std::vector<PIDLIST_ABSOLUTE> absolute;
    std::vector<PCUITEMID_CHILD> children;
    for (const std::wstring& name : names) {
        PIDLIST_ABSOLUTE item = nullptr;
        if (SUCCEEDED(SHParseDisplayName((folder + L"\\" + name).c_str(), nullptr, &item, 0, nullptr))) {
            absolute.push_back(item);
            children.push_back(ILFindLastID(item));
        }
    }
    IDataObject* data = nullptr;
    if (children.size() == names.size())
        CIDLData_CreateFromIDArray(parent, static_cast<UINT>(children.size()),
                                   reinterpret_cast<PCUIDLIST_RELATIVE_ARRAY>(children.data()), &data);
    for (PIDLIST_ABSOLUTE item : absolute)
        CoTaskMemFree(item);
    CoTaskMemFree(parent);
    return data;
}

struct KeltoxDrop : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        OleInitialize(nullptr);
    }
    void TearDown() override
    {
        if (program) {
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
        }
        OleUninitialize();
        KeltoxProcess::TearDown();
    }
    void Start(const std::wstring& folder)
    {
        program = std::make_unique<Program>(L"\"" + folder + L"\"");
        list = IdleFileList(*program, frame);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(program->WaitUntilReady(list));
    }
    // Drags the files of the folder from this process to the client point of the window and
    // drops them there; the effect the drop reported.
    DWORD DragTo(HWND window, POINT client, const std::wstring& folder, const std::vector<std::wstring>& names,
                 std::function<void()> meanwhile = nullptr)
    {
        IDataObject* data = DropFilesObject(folder, names);
        EXPECT_NE(data, nullptr) << "the shell's data object";
        if (!data)
            return 0;
        POINT screen = client;
        ClientToScreen(window, &screen);
        EXPECT_TRUE(ktest::MovePointerTo(screen));
        DropAfterMoves source(std::move(meanwhile));
        DWORD effect = 0;
        HRESULT result =
            DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        EXPECT_EQ(result, DRAGDROP_S_DROP);
        data->Release();
        return effect;
    }
    // The names of the files shown in the list, as the copy command gives them.
    std::vector<std::wstring> ListedFiles()
    {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        PostMessageW(list, WM_COMMAND, ID_EDIT_SELECT_ALL_FILES, 0);
        PostMessageW(list, WM_COMMAND, ID_EDIT_COPY, 0);
        std::vector<std::wstring> names;
        if (!ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }, "files on the clipboard"))
            return names;
        if (OpenClipboard(nullptr)) {
            if (HANDLE block = GetClipboardData(CF_HDROP)) {
                auto drop = static_cast<HDROP>(block);
                for (UINT i = 0, count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); i < count; ++i) {
                    wchar_t path[MAX_PATH] = {};
                    DragQueryFileW(drop, i, path, MAX_PATH);
                    names.push_back(wcsrchr(path, L'\\') + 1);
                }
            }
            CloseClipboard();
        }
        PostMessageW(list, WM_COMMAND, ID_EDIT_SELECT_ALL_FILES, 0);  // clears the marks
        return names;
    }

    std::unique_ptr<Program> program;
    HWND frame = nullptr;
    HWND list = nullptr;
};

TEST_F(KeltoxDrop, ADropOnTheListGoesToTheShellAndTheListReloads)
{
    TempFolder source(L"drop-source"), target(L"drop-target");
    ASSERT_TRUE(ktest::WriteBytes(source / L"dropped.txt", "dropped"));
    ASSERT_TRUE(ktest::WriteBytes(target / L"here.txt", "here"));
    Start(target.Path());
    // RegisterDragDrop leaves its mark on the window.
    EXPECT_NE(GetPropW(list, L"OleDropTargetInterface"), nullptr);

    // A file that turns up while the pointer is over the list waits for the drop's reload.
    RECT client{};
    GetClientRect(list, &client);
    DWORD effect = DragTo(list, POINT{client.right / 2, client.bottom / 2}, source.Path(), {L"dropped.txt"},
                          [&] { ktest::WriteBytes(target / L"late.txt", "late"); });
    // What the folder's shell target carried out is reported back as done.
    EXPECT_NE(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    std::vector<std::wstring> listed;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            listed = ListedFiles();
            return std::find(listed.begin(), listed.end(), L"late.txt") != listed.end();
        },
        "the list reloaded after the drop"));
    // The shell put the file where it chose (Wine's folder target reports the effect only).
    bool moved = ktest::Exists(target / L"dropped.txt") && !ktest::Exists(source / L"dropped.txt");
    bool copied = ktest::Exists(target / L"dropped.txt") && ktest::Exists(source / L"dropped.txt");
    bool left = !ktest::Exists(target / L"dropped.txt") && ktest::Exists(source / L"dropped.txt");
    EXPECT_TRUE(moved || copied || left) << "the file is lost";
    if (ktest::Exists(target / L"dropped.txt"))
        EXPECT_NE(std::find(listed.begin(), listed.end(), L"dropped.txt"), listed.end());
}

}  // namespace

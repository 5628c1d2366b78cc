// What the design-page, display-mode-page and background-dialog tests share: a page run in
// a real sheet, control helpers that act as a user would, and a data folder of their own.
#pragma once
#include "CustomiseTestSupport.h"
#include "DataFilePaths.h"
#include "FrameworkSupport.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <functional>
#include <string>

namespace stylepages {

inline std::wstring TempFolder(LPCWSTR name)
{
    std::wstring folder = ktest::TempPath() + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The list files of the tests live in a folder of their own, emptied for each test.
class TestDataFiles : public IDataFilePaths {
public:
    TestDataFiles() : m_folder(TempFolder(L"kelto-stylepages")), m_previous(SetDataFilePaths(this))
    {
        ::DeleteFileW(Path(L".BKI").c_str());
    }
    ~TestDataFiles() override { SetDataFilePaths(m_previous); }
    CString GetDataFilePath(LPCWSTR extension) override { return Path(extension).c_str(); }
    std::wstring Path(LPCWSTR extension) const { return m_folder + L"\\Kelto2kW" + extension; }
    std::wstring Folder() const { return m_folder; }

private:
    std::wstring m_folder;
    IDataFilePaths* m_previous;
};

// Runs page alone in a sheet; steps runs once it is shown and ends by pressing a button
// (or by leaving the sheet open for a later step). The sheet's result.
inline INT_PTR RunPage(CPropertyPage& page, std::function<void(CPropertySheet&)> steps)
{
    CPropertySheet sheet(L"カスタマイズ");
    sheet.AddPage(&page);
    return ktest::RunWhenShown(ktest::DialogOfThisThread(), [&](HWND) { steps(sheet); },
                               [&] { return sheet.DoModal(); });
}

// Clicks tell the dialog only (BN_CLICKED); the state stays as set.
inline void Click(CWnd& dialog, int id) { ktest::PressButton(dialog, id); }
inline void Check(CWnd& dialog, int id, bool on) { ktest::CheckItem(dialog, id, on); }
inline void ChooseItem(CWnd& dialog, int id, int index, bool listBox = false)
{
    ktest::ChooseItem(dialog, id, index, listBox);
}
inline CString Text(CWnd& dialog, int id) { return ktest::ItemText(dialog, id); }
inline bool Enabled(CWnd& dialog, int id) { return ktest::IsItemEnabled(dialog, id); }
inline bool Checked(CWnd& dialog, int id) { return ktest::IsItemChecked(dialog, id); }

}  // namespace stylepages

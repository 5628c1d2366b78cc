// What the popup-list tests share: list files in a folder of their own, and a document host
// that stands for an active screen reader and records what it is given to speak.
#pragma once
#include "DocumentHost.h"
#include "StylePagesTestSupport.h"
#include "TempFolder.h"

#include <string>
#include <vector>

namespace popuplists {

// The list files of a test, in the data folder of the customisation tests, removed before
// and after it with the folders the test made there.
class ListDataFiles : public stylepages::TestDataFiles {
public:
    ListDataFiles() { Remove(); }
    ~ListDataFiles() override { Remove(); }
    void Remove()
    {
        for (LPCWSTR extension : {L".RUN", L".JMP", L".MCR"}) {
            ::SetFileAttributesW(Path(extension).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(Path(extension).c_str());
        }
        for (LPCWSTR folder : {L"\\書類", L"\\写真"})
            ktest::RemoveTree(Folder() + folder);
    }
};

class SpeakingHost : public IDocumentHost {
public:
    SpeakingHost() : m_previous(SetDocumentHost(this)) {}
    ~SpeakingHost() override { SetDocumentHost(m_previous); }
    int GetActiveReaderKind() override { return 1; }
    int Speak(LPCWSTR text) override
    {
        spoken.emplace_back(text);
        return 1;
    }
    std::vector<std::wstring> spoken;

private:
    IDocumentHost* m_previous;
};

// The UTF-8 bytes of a list file: the mark, then each line with CR LF.
inline std::string ListFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

}  // namespace popuplists

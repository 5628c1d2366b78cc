#include "RecycleLeftovers.h"

#include "CopyPrompts.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fo_test;

struct Asked {
    std::wstring path, question;
};

// Answers every file error prompt with the next answer, noting what it named.
class PromptAnswers {
public:
    explicit PromptAnswers(std::vector<int> answers) : m_answers(std::move(answers))
    {
        m_previous = SetFileErrorPromptHandler([this](HWND, LPCWSTR path, LPCWSTR question, LPCWSTR) {
            asked.push_back({path, question});
            return asked.size() <= m_answers.size() ? m_answers[asked.size() - 1] : kFileErrorStop;
        });
    }
    ~PromptAnswers() { SetFileErrorPromptHandler(m_previous); }
    PromptAnswers(const PromptAnswers&) = delete;
    PromptAnswers& operator=(const PromptAnswers&) = delete;
    std::vector<Asked> asked;

private:
    std::vector<int> m_answers;
    FileErrorPromptHandler m_previous;
};

// Files held open without delete sharing, closed at the end.
struct Held {
    std::vector<HANDLE> handles;
    void Hold(const std::wstring& path)
    {
        handles.push_back(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(handles.back(), INVALID_HANDLE_VALUE);
    }
    ~Held()
    {
        for (HANDLE handle : handles)
            CloseHandle(handle);
    }
};

// The delete for good names each held file with its own question and the caller's skip-all
// and leftover marks; the entries after a held one go; stop ends the naming with FALSE.
TEST(RecycleLeftovers, HeldFilesAreNamedThroughTheCallersQuestionAndMarks)
{
    TestFolder folder(L"leftovers");
    CStringArray paths;
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt"}) {
        ASSERT_TRUE(WriteFile(folder / name, "x"));
        paths.Add((folder / name).c_str());
    }
    Held held;
    ASSERT_NO_FATAL_FAILURE(held.Hold(folder / L"b.txt"));
    ASSERT_NO_FATAL_FAILURE(held.Hold(folder / L"c.txt"));

    LeftoverNaming naming;
    naming.flags = FOF_NOCONFIRMATION;
    naming.question = L"残りました。";
    BOOL ignoreAll = FALSE, leftOut = FALSE;
    naming.ignoreAll = &ignoreAll;
    naming.leftOut = &leftOut;
    {
        PromptAnswers answers({kFileErrorIgnoreAll});
        EXPECT_TRUE(DeletePathsNamingLeftovers(nullptr, paths, naming));
        // すべて無視 at b: c stays without another prompt.
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].path, folder / L"b.txt");
        EXPECT_EQ(answers.asked[0].question, L"残りました。");
    }
    EXPECT_TRUE(ignoreAll);
    EXPECT_TRUE(leftOut);
    EXPECT_FALSE(Exists(folder / L"a.txt"));
    EXPECT_TRUE(Exists(folder / L"b.txt"));
    EXPECT_TRUE(Exists(folder / L"c.txt"));
    EXPECT_FALSE(Exists(folder / L"d.txt"));

    // Stop at the first: FALSE, the default question of the delete for good.
    PromptAnswers answers({kFileErrorStop});
    EXPECT_FALSE(DeletePathsNamingLeftovers(nullptr, paths, LeftoverNaming{FOF_NOCONFIRMATION}));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].question.rfind(L"削除できません。", 0), 0u);
}

}  // namespace

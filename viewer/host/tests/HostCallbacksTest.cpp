// The navigation steps of a viewer against a recording host.
#include "HostCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts a recording callback in the host's place and checks both what the viewer asks for and what
// it makes of the answer. A test passes the address of a RecordingHost and the function Record to
// SetPavixCallBack, then calls AskHostForFile, which leads back into Record with that address as
// its context. Record copies the data before it overwrites it with the prepared answer, so
// question and answer can be checked apart. The callback and the beep procedure are program-wide
// settings, so the fixture puts both back after each test.
struct Call {
    void* context;
    int action;
    PavixCallbackData record;
};

// Its address is the callback's context, so the object must be alive during each AskHostForFile
// call. A result of 0 stands for a host that has no file to give.
struct RecordingHost {
    std::vector<Call> calls;
    int result = 1;
    std::wstring answer;
};

int __cdecl Record(void* context, int action, PavixCallbackData* data)
{
    auto* host = static_cast<RecordingHost*>(context);
    // The copy must come before the writes below: data carries the question in and the answer out,
    // and a later copy would show the host's own answer.
    host->calls.push_back({context, action, *data});
    // The bound of 260 counts the terminator, so a longer answer is cut to 259 characters.
    lstrcpynW(data->szPath, host->answer.c_str(), 260);
    data->nFilter = 0;
    return host->result;
}

// A plain global, because the beep procedure takes no argument through which a counter could be
// passed.
int g_beeps = 0;
void CountBeep()
{
    ++g_beeps;
}

// The record holds zero bytes but for the filter and, for action 32, the path.
bool OnlyFilterAndPath(const PavixCallbackData& record, const std::wstring& path)
{
    PavixCallbackData expected;
    // The comparison covers every byte, including those behind the path's terminator, so the
    // expected record has to start out fully zeroed.
    std::memset(&expected, 0, sizeof expected);
    expected.nFilter = -1;
    lstrcpynW(expected.szPath, path.c_str(), 260);
    return std::memcmp(&expected, &record, sizeof expected) == 0;
}

struct HostNavigation : ::testing::Test {
    void SetUp() override
    {
        g_beeps = 0;
        previousBeep = SetViewerBeep(CountBeep);
    }
    void TearDown() override
    {
        // The hosts are locals of the test bodies and are gone by now, so a callback left
        // installed would hold a dangling context.
        SetPavixCallBack(nullptr, nullptr);
        SetViewerBeep(previousBeep);
    }
    ViewerBeepProc previousBeep = nullptr;
};

TEST_F(HostNavigation, TheHostGetsAZeroFilledRecordWithThePathOnlyForMarkAndNext)
{
    const std::wstring shown = L"C:\\文書\\今.txt", next = L"C:\\文書\\次.txt";
    RecordingHost host;
    host.answer = next;
    SetPavixCallBack(&host, &Record);
    for (int action : {kNavigateMarkAndNext, kNavigatePageBack, kNavigatePageForward, kNavigateLeft,
                       kNavigatePrevious, kNavigateRight, kNavigateNext}) {
        // A new string in each round, so an answer left from the previous action cannot satisfy
        // the check.
        CString chosen;
        EXPECT_TRUE(AskHostForFile(action, shown.c_str(), chosen)) << action;
        EXPECT_STREQ(chosen, next.c_str()) << action;
        ASSERT_FALSE(host.calls.empty());
        const Call& call = host.calls.back();
        EXPECT_EQ(call.context, &host);
        EXPECT_EQ(call.action, action);
        EXPECT_TRUE(OnlyFilterAndPath(call.record, action == kNavigateMarkAndNext ? shown : L"")) << action;
    }
    EXPECT_EQ(host.calls.size(), 7u);
    EXPECT_EQ(g_beeps, 0);
}

TEST_F(HostNavigation, ARefusalOrTheSameFileBeepsAndKeepsTheFile)
{
    const std::wstring shown = L"C:\\docs\\Shown.txt";
    struct Case {
        const char* what;
        int result;
        std::wstring answer;
    } cases[] = {
        {"the host has no file", 0, L"C:\\docs\\other.txt"},
        {"the same file", 1, shown},
        {"an empty answer", 1, L""},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.result = c.result;
        host.answer = c.answer;
        SetPavixCallBack(&host, &Record);
        g_beeps = 0;
        // The marker tells a string that was left alone from one that was emptied.
        CString chosen = L"untouched";
        EXPECT_FALSE(AskHostForFile(kNavigateNext, shown.c_str(), chosen)) << c.what;
        EXPECT_STREQ(chosen, L"untouched") << c.what;
        EXPECT_EQ(g_beeps, 1) << c.what;
    }
    // The comparison counts case: another spelling is another file to the viewer.
    RecordingHost host;
    host.answer = L"C:\\docs\\shown.txt";
    SetPavixCallBack(&host, &Record);
    CString chosen;
    EXPECT_TRUE(AskHostForFile(kNavigateNext, shown.c_str(), chosen));
}

TEST_F(HostNavigation, WithoutACallbackNothingHappensAndAnUnterminatedAnswerIsCut)
{
    CString chosen;
    // Having no host to ask is silent, whereas a refusal by a host beeps once.
    EXPECT_FALSE(AskHostForFile(kNavigateNext, L"C:\\a.txt", chosen));
    EXPECT_EQ(g_beeps, 0);

    RecordingHost host;
    host.answer = std::wstring(300, L'x');
    SetPavixCallBack(&host, &Record);
    // The host fills all 260 characters; the viewer reads at most 259 of them.
    auto fill = [](void* context, int action, PavixCallbackData* data) -> int {
        // Record leaves a terminated path, and the loop then overwrites the terminator too, so no
        // end mark remains in the array.
        Record(context, action, data);
        for (wchar_t& c : data->szPath)
            c = L'y';
        return 1;
    };
    SetPavixCallBack(&host, fill);
    EXPECT_TRUE(AskHostForFile(kNavigateNext, L"C:\\a.txt", chosen));
    EXPECT_EQ(chosen.GetLength(), 259);
}

}  // namespace

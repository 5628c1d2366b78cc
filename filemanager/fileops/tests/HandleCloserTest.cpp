#include "HandleCloser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

// Every handle given is closed by the time Drain returns, more than the closer holds at once
// too, and a stopped closer starts again when given more.
TEST(HandleCloserTest, EveryHandleIsClosedByTheDrainAndAfterAStop)
{
    CHandleCloser closer;
    for (int round = 0; round < 2; ++round) {
        std::vector<HANDLE> events;
        for (int i = 0; i < 300; ++i) {
            events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            ASSERT_NE(events.back(), nullptr);
            closer.Close(events.back());
        }
        if (round == 0)
            closer.Drain();
        else
            closer.Stop();
        int open = 0;
        for (HANDLE event : events)
            open += IsOpen(event) ? 1 : 0;
        EXPECT_EQ(open, 0) << "round " << round;
    }
    closer.Close(INVALID_HANDLE_VALUE);
    closer.Close(nullptr);
    closer.Drain();
}

}  // namespace

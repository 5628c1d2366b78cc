#include "Framework.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(CMutex, AMutexHeldByAnotherThreadTimesOutAsAsked)
{
    CMutex mutex(FALSE, L"fwTestMutexKeltoCopy00");
    std::atomic<bool> held{false}, release{false};
    std::thread owner([&] {
        CSingleLock lock(&mutex, TRUE);
        held = true;
        while (!release)
            Sleep(5);
    });
    while (!held)
        Sleep(5);

    // Another object on the same name is the same mutex.
    CMutex same(FALSE, L"fwTestMutexKeltoCopy00");
    CSingleLock lock(&same);
    DWORD start = GetTickCount();
    EXPECT_FALSE(lock.Lock(300));
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 250u);
    EXPECT_LT(waited, 3000u);
    EXPECT_FALSE(lock.IsLocked());

    release = true;
    owner.join();
    EXPECT_TRUE(lock.Lock(5000));
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
}

TEST(CMutex, ALockEndsWithItsScopeAndAnAbandonedMutexCanBeHad)
{
    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
    }
    std::thread other([&] {
        CSingleLock lock(&mutex);
        EXPECT_TRUE(lock.Lock(0));
        // The thread ends without unlocking (the lock's destructor would).
        mutex.Lock(0);
    });
    other.join();
    // Released at the thread's end above, or abandoned: both count as had.
    CSingleLock again(&mutex);
    EXPECT_TRUE(again.Lock(1000));
}

}  // namespace

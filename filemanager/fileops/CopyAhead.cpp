/*
 * Runs a one-worker queue that opens copy pairs in order while the caller is busy writing. Add
 * appends items, Work opens the one at index m_tried without holding the lock, and TakeFirst moves
 * the finished handles out of the front. One lock and one condition variable serve both sides.
 * Handles left in a dropped item are abandoned by its destructor, which removes the target made
 * for it.
 */
#include "CopyAhead.h"

OwnCopyFiles& OwnCopyFiles::operator=(OwnCopyFiles&& other) noexcept
{
    if (this != &other) {
        // A target still held here is deleted before the new pair is taken over.
        Abandon();
        source = other.source;
        target = other.target;
        removable = other.removable;
        attributes = other.attributes;
        created = other.created;
        accessed = other.accessed;
        written = other.written;
        size = other.size;
        // Ownership moves with the handles: left set, the other object's destructor would delete
        // the target just handed over.
        other.source = other.target = INVALID_HANDLE_VALUE;
    }
    return *this;
}

void OwnCopyFiles::Abandon()
{
    // The delete mark takes effect once the handle is closed, so the order of these calls matters.
    if (target != INVALID_HANDLE_VALUE) {
        // Only the file made through this handle: a name taken meanwhile by another is not.
        FILE_DISPOSITION_INFO gone{TRUE};
        ::SetFileInformationByHandle(target, FileDispositionInfo, &gone, sizeof gone);
        ::CloseHandle(target);
        target = INVALID_HANDLE_VALUE;
    }
    if (source != INVALID_HANDLE_VALUE) {
        ::CloseHandle(source);
        source = INVALID_HANDLE_VALUE;
    }
}

CCopyAhead::~CCopyAhead() { Stop(); }

void CCopyAhead::Add(LPCWSTR from, LPCWSTR to, const WIN32_FIND_DATAW& found, bool forRemoval)
{
    if (!m_thread) {
        // No worker exists at this point, so the flag left by an earlier Stop can be cleared
        // without the lock.
        m_stop = false;
        m_thread = ::CreateThread(nullptr, 0, &CCopyAhead::Run, this, 0, nullptr);
        if (!m_thread)
            return;  // nothing is held: every file goes the copy's own way
    }
    ::AcquireSRWLockExclusive(&m_lock);
    Item& item = m_items.emplace_back();
    item.from = from;
    item.to = to;
    item.found = found;
    item.forRemoval = forRemoval;
    ::ReleaseSRWLockExclusive(&m_lock);
    ::WakeAllConditionVariable(&m_changed);
}

size_t CCopyAhead::Held()
{
    ::AcquireSRWLockExclusive(&m_lock);
    const size_t held = m_items.size();
    ::ReleaseSRWLockExclusive(&m_lock);
    return held;
}

bool CCopyAhead::TakeFirst(LPCWSTR to, OwnCopyFiles& files)
{
    ::AcquireSRWLockExclusive(&m_lock);
    // Waits only while the front item can still be tried; a failed one counts as tried, so it ends
    // the wait too.
    while (!m_items.empty() && m_tried == 0 && !m_stalled && m_thread)
        ::SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
    bool taken = false;
    if (!m_items.empty() && m_tried > 0) {
        Item& first = m_items.front();
        if (first.opened && first.to.CompareNoCase(to) == 0) {
            files = std::move(first.files);
            taken = true;
        }
    }
    if (taken) {
        m_items.pop_front();
        // m_tried indexes into the deque, so it drops with the front: with 3 tried of 5, 2 of 4
        // remain.
        --m_tried;
    }
    ::ReleaseSRWLockExclusive(&m_lock);
    // Discard takes the lock itself, and an SRW lock cannot be acquired twice by one thread.
    if (!taken)
        Discard();
    return taken;
}

void CCopyAhead::WaitIdle()
{
    while (m_busy)
        ::SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
}

void CCopyAhead::Discard()
{
    // Destroyed after the lock is released, so closing and deleting files does not hold up the
    // worker.
    std::deque<Item> dropped;
    ::AcquireSRWLockExclusive(&m_lock);
    WaitIdle();
    dropped.swap(m_items);
    m_tried = 0;
    m_stalled = false;
    ::ReleaseSRWLockExclusive(&m_lock);
    // The targets made ahead go as their items do.
}

void CCopyAhead::Stop()
{
    if (!m_thread)
        return;
    Discard();
    ::AcquireSRWLockExclusive(&m_lock);
    m_stop = true;
    ::ReleaseSRWLockExclusive(&m_lock);
    ::WakeAllConditionVariable(&m_changed);
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
    Discard();
}

DWORD WINAPI CCopyAhead::Run(LPVOID self)
{
    static_cast<CCopyAhead*>(self)->Work();
    return 0;
}

void CCopyAhead::Work()
{
    ::AcquireSRWLockExclusive(&m_lock);
    for (;;) {
        while (!m_stop && (m_stalled || m_tried == m_items.size()))
            ::SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
        if (m_stop)
            break;
        // The item stays where it is while it is opened: the others wait for that before
        // taking or dropping it.
        Item& item = m_items[m_tried];
        // While this is set, Discard waits, and TakeFirst pops only items before this one;
        // appending to a deque keeps the reference valid.
        m_busy = true;
        ::ReleaseSRWLockExclusive(&m_lock);
        OwnCopyFiles files;
        const bool opened = OpenOwnCopy(item.from, item.to, &item.found, item.forRemoval, files) == OwnCopy::Copied;
        ::AcquireSRWLockExclusive(&m_lock);
        item.files = std::move(files);
        item.opened = opened;
        ++m_tried;
        m_stalled = !opened;
        m_busy = false;
        ::WakeAllConditionVariable(&m_changed);
    }
    ::ReleaseSRWLockExclusive(&m_lock);
}

// The opening of the next files of a folder's copy ahead of the writing of their bytes: each
// file costs the system a few round trips (its source opened, its target made) during which
// the copy would wait; a thread of its own makes them while the copy writes the file before.
#pragma once
#include "Framework.h"

#include <deque>

// The outcome of the program's own copy of a file. SystemCopy: only the system's copy carries
// this source whole (other streams, encryption, sparse or compressed data, links).
enum class OwnCopy { Copied, Failed, SystemCopy };

// The source and the new target of the program's own copy, open, with the source's times,
// attributes and size. Whoever holds them open and drops them removes the target they made.
struct OwnCopyFiles {
    HANDLE source = INVALID_HANDLE_VALUE;
    HANDLE target = INVALID_HANDLE_VALUE;
    bool removable = false;  // the source is open for its removal too
    DWORD attributes = 0;
    FILETIME created{};
    FILETIME accessed{};
    FILETIME written{};
    ULONGLONG size = 0;

    OwnCopyFiles() = default;
    ~OwnCopyFiles() { Abandon(); }
    OwnCopyFiles(const OwnCopyFiles&) = delete;
    OwnCopyFiles& operator=(const OwnCopyFiles&) = delete;
    OwnCopyFiles(OwnCopyFiles&& other) noexcept { *this = static_cast<OwnCopyFiles&&>(other); }
    OwnCopyFiles& operator=(OwnCopyFiles&& other) noexcept;

    bool IsOpen() const { return target != INVALID_HANDLE_VALUE; }
    // Removes the target and closes both files; the source is left as it is.
    void Abandon();
};

// Opens the source (for its removal too when asked and allowed) and makes the new target, as
// the program's own copy does before its bytes: Copied with both open; Failed with the last
// error (ERROR_FILE_EXISTS for a name that is taken), nothing made; SystemCopy with nothing
// open. `found` is the source's find record or null.
OwnCopy OpenOwnCopy(LPCWSTR from, LPCWSTR to, const WIN32_FIND_DATAW* found, bool forRemoval, OwnCopyFiles& files);

// Opens the files given to it one by one, in the order given, on a thread of its own. It
// never opens past a file that it could not open: that file goes the copy's own way, which
// may ask the user, and nothing may be made ahead of a question.
class CCopyAhead {
public:
    CCopyAhead() = default;
    ~CCopyAhead();
    CCopyAhead(const CCopyAhead&) = delete;
    CCopyAhead& operator=(const CCopyAhead&) = delete;

    // The next file, after every one given so far; the paths in the form the copy opens them.
    void Add(LPCWSTR from, LPCWSTR to, const WIN32_FIND_DATAW& found, bool forRemoval);
    // Files given and not yet taken.
    size_t Held();
    // Takes the first file given, once it has been tried: true with its files open when it
    // is the target named and it opened. Otherwise every file given is dropped.
    bool TakeFirst(LPCWSTR to, OwnCopyFiles& files);
    // Drops every file given; the targets made for them are removed. Returns once none is
    // being opened.
    void Discard();
    // Discards and ends the thread; Add starts it again when needed.
    void Stop();

private:
    struct Item {
        CString from;
        CString to;
        WIN32_FIND_DATAW found;
        bool forRemoval;
        bool opened = false;
        OwnCopyFiles files;
    };
    static DWORD WINAPI Run(LPVOID self);
    void Work();
    // With the lock held: waits until no file is being opened.
    void WaitIdle();

    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
    std::deque<Item> m_items;
    size_t m_tried = 0;      // the first this many items have been tried
    bool m_busy = false;     // the item after them is being opened
    bool m_stalled = false;  // an item did not open: none after it is tried
    bool m_stop = false;
    HANDLE m_thread = nullptr;
};

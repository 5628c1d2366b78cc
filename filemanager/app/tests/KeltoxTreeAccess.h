// The folder tree pane of a running Keltox64.exe, read and driven from the test process:
// item texts, links and places through a buffer in the program's memory.
#pragma once
#include "KeltoxProgram.h"

#include <commctrl.h>

#include <string>

namespace keltox_process {

// A buffer in the program's memory for one message that hands out a pointer.
class RemoteBuffer {
public:
    // A failed allocation leaves the pointer null: At then gives null, Write and Read give false,
    // and the destructor frees nothing. The process handle is borrowed, not closed here, so it
    // must stay open as long as the buffer lives.
    RemoteBuffer(HANDLE process, SIZE_T size)
        : m_process(process),
          m_at(static_cast<BYTE*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)))
    {
    }
    ~RemoteBuffer()
    {
        if (m_at)
            VirtualFreeEx(m_process, m_at, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    BYTE* At(SIZE_T offset = 0) const { return m_at ? m_at + offset : nullptr; }
    bool Write(const void* data, SIZE_T size, SIZE_T offset = 0) const
    {
        return m_at && WriteProcessMemory(m_process, m_at + offset, data, size, nullptr);
    }
    bool Read(void* data, SIZE_T size, SIZE_T offset = 0) const
    {
        return m_at && ReadProcessMemory(m_process, m_at + offset, data, size, nullptr);
    }

private:
    HANDLE m_process;
    BYTE* m_at;
};

struct TreeOf {
    HANDLE process;
    HWND tree;

    std::wstring Text(HTREEITEM item) const
    {
        if (!item)
            return L"";
        RemoteBuffer remote(process, 4096);
        TVITEMW info{};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        // The text lands right behind the structure in the same remote block. The pointer must be
        // an address of the program, since the control writes through it there.
        info.pszText = reinterpret_cast<LPWSTR>(remote.At(sizeof info));
        info.cchTextMax = 260;
        if (!remote.Write(&info, sizeof info))
            return L"";
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At()));
        // One element more than the 260 read below, and zeroed, so the text ends in a null even if
        // the read fails or fills all 260.
        wchar_t text[261] = {};
        remote.Read(text, 260 * sizeof(wchar_t), sizeof info);
        return text;
    }
    // Items travel as plain handle values, so no remote buffer is needed here.
    HTREEITEM Next(HTREEITEM item, UINT how) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM Selected() const { return Next(nullptr, TVGN_CARET); }
    HTREEITEM Child(HTREEITEM parent, const std::wstring& text) const
    {
        for (HTREEITEM child = Next(parent, TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
            if (Text(child) == text)
                return child;
        return nullptr;
    }
    void Select(HTREEITEM item) const { SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
    POINT Centre(HTREEITEM item) const
    {
        RemoteBuffer remote(process, sizeof(RECT));
        // The message expects the item's handle in the first bytes of the rectangle and overwrites
        // it with the item's place, in client coordinates of the tree.
        RECT rect{};
        *reinterpret_cast<HTREEITEM*>(&rect) = item;
        remote.Write(&rect, sizeof rect);
        SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote.At()));
        remote.Read(&rect, sizeof rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
};

// Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole text comes back;
// C:\a\b gives b.
inline std::wstring LastName(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }
inline std::wstring Title(const std::wstring& folder) { return LastName(folder) + L" - Kelto2008"; }

}  // namespace keltox_process

// The base of every class that takes commands: per-class message tables searched from the
// most derived class to its bases, and the wait cursor.
#pragma once
#include "CObject.h"

class CCmdUI;

// Set by a query that only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

// What a WM_NOTIFY handler gets, passed through OnCmdMsg's extra pointer.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Command codes of OnCmdMsg besides the control notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Messages a parent sends back to the control they came from.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

namespace fw {
// One call of a table entry: the message and its parameters, the command id and the
// routing extra (CCmdUI* or AFX_NOTIFY*), and the result the handler leaves.
struct MsgCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    UINT id;
    void* extra;
};
// Calls the handler; FALSE sends the command on to the next target.
using MsgThunk = BOOL (*)(CCmdTarget* target, MsgCall& call);

// Kinds of table entry.
enum class EntryKind : UINT {
    End,
    Window,   // a window message
    Command,  // a command, control notification, WM_NOTIFY or reflected notification
    Thread,   // a message posted to the thread
};
}  // namespace fw

struct AFX_MSGMAP_ENTRY {
    fw::EntryKind kind;
    UINT nMessage;               // window message, or WM_COMMAND/WM_NOTIFY (+ WM_REFLECT_BASE)
    UINT nCode;                  // notification code or CN_*
    UINT nID;                    // first command or control id
    UINT nLastID;                // last id of a range
    const UINT* pnRegistered;    // message id of a registered message, set at run time
    fw::MsgThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                             \
    {                                                                           \
        using ThisClass = theClass;                                             \
        using TheBaseClass = baseClass;                                         \
        static constexpr AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                           \
    AFX_MSGMAP_ENTRY{fw::EntryKind::End, 0, 0, 0, 0, nullptr, nullptr}};            \
    static constexpr AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
    (void)sizeof(ThisClass);                                                        \
    return &map;                                                                    \
    }

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Looks the command up in this object's tables. nCode is CN_COMMAND, a control
    // notification code, CN_UPDATE_COMMAND_UI, or MAKELONG(notification, WM_NOTIFY)
    // (with WM_REFLECT_BASE added for reflected ones). With handlerInfo set, only asks.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of the tables, most derived first, that takes this message.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(fw::EntryKind kind, UINT message) const;
    // Runs the first matching command entry; -1 when none matched, else the handler's answer.
    int DispatchCommand(UINT message, int code, UINT id, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    friend class CWnd;
    friend class CWinThread;
};

#include "MessageMap.h"

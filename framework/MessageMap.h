// Type-safe entries of the message tables. Each entry is made by a template from the
// handler's member pointer, so a handler of the wrong shape does not compile:
//
//     BEGIN_MESSAGE_MAP(CKeltoView, CView)
//         ON_COMMAND(ID_COPY, &CKeltoView::OnCopyFiles)
//         ON_UPDATE_COMMAND_UI(ID_COPY, &CKeltoView::OnUpdateCopyFiles)
//     END_MESSAGE_MAP()
//
// expands to fw::OnCommand<&CKeltoView::OnCopyFiles>(ID_COPY), ... which can also be
// written directly.
#pragma once
#include "CCmdTarget.h"

namespace fw {

// Turns a handler's member pointer into a constant table row that holds the message, the code, the
// id range and a plain function that makes the call. The templates take the handler as a template
// argument, so each function knows its member at compile time and the row needs no storage for it.
// At dispatch the function receives the target and a MsgCall, casts the target to the handler's
// class through Target, and passes on the id, parameters or extra data that the handler's shape
// needs. Its BOOL says whether routing stops. The ON_* macros at the end wrap these templates.
template <class M>
struct MemberOf;
// Matches only non-const member functions without noexcept. Other pointers fall back to the
// undefined primary template and stop the build.
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};
// Gives the class that declares the member, not the one named in the macro: if OnX is inherited
// from a base, &Derived::OnX yields the base.
template <auto Fn>
using ClassOf = typename MemberOf<decltype(Fn)>::Class;

template <auto Fn>
ClassOf<Fn>* Target(CCmdTarget* t)
{
    // No run-time check is made, so a row must be used only with targets of the handler's class,
    // which is why the table belongs to that class.
    return static_cast<ClassOf<Fn>*>(t);
}

constexpr AFX_MSGMAP_ENTRY CommandEntry(UINT message, int code, UINT first, UINT last, MsgThunk pfn)
{
    // Codes can be negative: NM_CLICK, -2, is stored as 0xFFFFFFFE, so a lookup has to convert its
    // code the same way. The explicit cast is also needed because braces reject a narrowing
    // conversion.
    return {EntryKind::Command, message, static_cast<UINT>(code), first, last, nullptr, pfn};
}

// void OnX()
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnCommand(UINT id)
{
    // A single id is stored as a range whose first and last are equal, so single and range rows
    // share one form.
    return CommandEntry(WM_COMMAND, CN_COMMAND, id, id, [](CCmdTarget* t, MsgCall&) -> BOOL {
        (Target<Fn>(t)->*Fn)();
        // A void handler cannot decline, so the command always stops here.
        return TRUE;
    });
}

// BOOL OnX(UINT id): FALSE routes the command on.
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnCommandEx(UINT id)
{
    // The handler's own return value becomes the routing answer.
    return CommandEntry(WM_COMMAND, CN_COMMAND, id, id,
                        [](CCmdTarget* t, MsgCall& c) -> BOOL { return (Target<Fn>(t)->*Fn)(c.id); });
}

// BOOL OnX(UINT id) over a range: FALSE routes the command on.
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnCommandExRange(UINT first, UINT last)
{
    // c.id tells the handler which command of the range was chosen.
    return CommandEntry(WM_COMMAND, CN_COMMAND, first, last,
                        [](CCmdTarget* t, MsgCall& c) -> BOOL { return (Target<Fn>(t)->*Fn)(c.id); });
}

// void OnX(UINT id)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnCommandRange(UINT first, UINT last)
{
    return CommandEntry(WM_COMMAND, CN_COMMAND, first, last, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        (Target<Fn>(t)->*Fn)(c.id);
        return TRUE;
    });
}

// Takes the typed call as a plain function pointer, so the code around it exists once instead of
// once per handler.
BOOL RunUpdateHandler(CCmdUI* ui, void (*call)(CCmdTarget*, CCmdUI*), CCmdTarget* target);

// void OnUpdateX(CCmdUI*)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnUpdateCommand(UINT first, UINT last)
{
    // Shares WM_COMMAND and the id range with the command rows; only the code tells an update from
    // an execution.
    return CommandEntry(WM_COMMAND, CN_UPDATE_COMMAND_UI, first, last, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        // Whether the update counts as handled is decided by RunUpdateHandler, not by the handler,
        // which returns nothing. For these rows c.extra must hold a CCmdUI.
        return RunUpdateHandler(static_cast<CCmdUI*>(c.extra),
                                [](CCmdTarget* tt, CCmdUI* ui) { (Target<Fn>(tt)->*Fn)(ui); }, t);
    });
}

// A control notification through WM_COMMAND: void OnX()
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnControl(int code, UINT id)
{
    return CommandEntry(WM_COMMAND, code, id, id, [](CCmdTarget* t, MsgCall&) -> BOOL {
        (Target<Fn>(t)->*Fn)();
        return TRUE;
    });
}

// void OnX(UINT id)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnControlRange(int code, UINT first, UINT last)
{
    return CommandEntry(WM_COMMAND, code, first, last, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        (Target<Fn>(t)->*Fn)(c.id);
        return TRUE;
    });
}

// A control notification handled by the control itself: void OnX()
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnControlReflect(int code)
{
    // The range 0 to 0xFFFF takes in every 16-bit control id, since the control handles its own
    // notification whatever id its parent gave it. WM_REFLECT_BASE keeps the row apart from the
    // parent's.
    return CommandEntry(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0xFFFF, [](CCmdTarget* t, MsgCall&) -> BOOL {
        (Target<Fn>(t)->*Fn)();
        return TRUE;
    });
}

// BOOL OnX(): FALSE lets the parent handle it too.
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnControlReflectEx(int code)
{
    return CommandEntry(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0xFFFF,
                        [](CCmdTarget* t, MsgCall&) -> BOOL { return (Target<Fn>(t)->*Fn)(); });
}

// Valid only for calls made for WM_NOTIFY or its reflected form; in update calls the same field
// holds a CCmdUI.
inline AFX_NOTIFY* Notify(MsgCall& c) { return static_cast<AFX_NOTIFY*>(c.extra); }

// void OnX(NMHDR*, LRESULT*)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnNotify(int code, UINT id)
{
    // The value for the sender goes through pResult, while the returned TRUE only stops the
    // routing.
    return CommandEntry(WM_NOTIFY, code, id, id, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        (Target<Fn>(t)->*Fn)(Notify(c)->pNMHDR, Notify(c)->pResult);
        return TRUE;
    });
}

// void OnX(UINT id, NMHDR*, LRESULT*)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnNotifyRange(int code, UINT first, UINT last)
{
    return CommandEntry(WM_NOTIFY, code, first, last, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        (Target<Fn>(t)->*Fn)(c.id, Notify(c)->pNMHDR, Notify(c)->pResult);
        return TRUE;
    });
}

// BOOL OnX(UINT id, NMHDR*, LRESULT*): FALSE routes it on.
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnNotifyEx(int code, UINT first, UINT last)
{
    return CommandEntry(WM_NOTIFY, code, first, last, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        // Two separate answers: the BOOL decides the routing, and *pResult is what the sender
        // sees.
        return (Target<Fn>(t)->*Fn)(c.id, Notify(c)->pNMHDR, Notify(c)->pResult);
    });
}

// A notification handled by the control that sent it: void OnX(NMHDR*, LRESULT*)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnNotifyReflect(int code)
{
    return CommandEntry(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0xFFFF, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        (Target<Fn>(t)->*Fn)(Notify(c)->pNMHDR, Notify(c)->pResult);
        return TRUE;
    });
}

// BOOL OnX(NMHDR*, LRESULT*): FALSE lets the parent handle it too.
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnNotifyReflectEx(int code)
{
    return CommandEntry(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0xFFFF, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        return (Target<Fn>(t)->*Fn)(Notify(c)->pNMHDR, Notify(c)->pResult);
    });
}

// Window rows carry no code or id range. The registered pointer stays null unless the message
// number is known only at run time.
constexpr AFX_MSGMAP_ENTRY WindowEntry(UINT message, MsgThunk pfn, const UINT* registered = nullptr)
{
    return {EntryKind::Window, message, 0, 0, 0, registered, pfn};
}

// LRESULT OnX(WPARAM, LPARAM)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnMessage(UINT message)
{
    return WindowEntry(message, [](CCmdTarget* t, MsgCall& c) -> BOOL {
        // The result is stored even when it is zero; the TRUE below, not the result, marks the
        // message as handled.
        c.result = (Target<Fn>(t)->*Fn)(c.wParam, c.lParam);
        return TRUE;
    });
}

// A message registered with RegisterWindowMessage; its id is read at dispatch time.
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnRegisteredMessage(const UINT& message)
{
    // The row keeps the address of the variable, because RegisterWindowMessage may run after the
    // table is built. The variable must outlive the table, so pass a static or global one, never a
    // literal.
    return WindowEntry(
        0,
        [](CCmdTarget* t, MsgCall& c) -> BOOL {
            c.result = (Target<Fn>(t)->*Fn)(c.wParam, c.lParam);
            return TRUE;
        },
        &message);
}

// A message posted to a framework thread: void OnX(WPARAM, LPARAM)
template <auto Fn>
constexpr AFX_MSGMAP_ENTRY OnThreadMessage(UINT message)
{
    // c.result is left alone, since a posted message has no sender waiting for an answer.
    return {EntryKind::Thread, message, 0, 0, 0, nullptr, [](CCmdTarget* t, MsgCall& c) -> BOOL {
                (Target<Fn>(t)->*Fn)(c.wParam, c.lParam);
                return TRUE;
            }};
}

}  // namespace fw

// The trailing comma belongs to the macro, so table lines are written without one.
#define ON_COMMAND(id, memberFxn) fw::OnCommand<memberFxn>(id),
#define ON_COMMAND_EX(id, memberFxn) fw::OnCommandEx<memberFxn>(id),
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) fw::OnCommandRange<memberFxn>(idFirst, idLast),
#define ON_COMMAND_EX_RANGE(idFirst, idLast, memberFxn) fw::OnCommandExRange<memberFxn>(idFirst, idLast),
// Passes the id twice to make a range of one.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) fw::OnUpdateCommand<memberFxn>(id, id),
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFxn) fw::OnUpdateCommand<memberFxn>(idFirst, idLast),
// The notification code comes before the id here, the reverse of what the Windows message
// parameters might suggest.
#define ON_CONTROL(code, id, memberFxn) fw::OnControl<memberFxn>(code, id),
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn) fw::OnControlRange<memberFxn>(code, idFirst, idLast),
#define ON_CONTROL_REFLECT(code, memberFxn) fw::OnControlReflect<memberFxn>(code),
#define ON_CONTROL_REFLECT_EX(code, memberFxn) fw::OnControlReflectEx<memberFxn>(code),
#define ON_NOTIFY(code, id, memberFxn) fw::OnNotify<memberFxn>(code, id),
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn) fw::OnNotifyRange<memberFxn>(code, idFirst, idLast),
#define ON_NOTIFY_EX(code, id, memberFxn) fw::OnNotifyEx<memberFxn>(code, id, id),
#define ON_NOTIFY_EX_RANGE(code, idFirst, idLast, memberFxn) fw::OnNotifyEx<memberFxn>(code, idFirst, idLast),
#define ON_NOTIFY_REFLECT(code, memberFxn) fw::OnNotifyReflect<memberFxn>(code),
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) fw::OnNotifyReflectEx<memberFxn>(code),
#define ON_MESSAGE(message, memberFxn) fw::OnMessage<memberFxn>(message),
#define ON_REGISTERED_MESSAGE(messageVariable, memberFxn) fw::OnRegisteredMessage<memberFxn>(messageVariable),
#define ON_THREAD_MESSAGE(message, memberFxn) fw::OnThreadMessage<memberFxn>(message),

// Control notifications of the common controls, as WM_COMMAND entries.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Adds no comma, because ON_CONTROL already ends in one.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// EN_UPDATE is sent before the edit control redraws its text, EN_CHANGE after.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
// Only combo boxes whose list is always visible, CBS_SIMPLE, send this.
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// A static control needs the SS_NOTIFY style to send this.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

/*
 * Finds and runs handlers through per-class message tables linked by their base-map getters.
 * OnCmdMsg splits a packed code into message and notification code, then DispatchCommand walks the
 * tables and calls the first match. FindMessageEntry makes the same walk but returns the entry
 * uncalled. The wait cursor calls stand apart from this and pass 1, -1 or 0 to the application
 * object, or to fw::DoWaitCursor when there is none.
 */
#include "CCmdTarget.h"

#include "CWaitCursor.h"
#include "CWinApp.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static constexpr AFX_MSGMAP_ENTRY entries[] = {{fw::EntryKind::End, 0, 0, 0, 0, nullptr, nullptr}};
    // The null base getter ends each walk up the chain, and the End entry above stops the inner
    // loops.
    static constexpr AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(fw::EntryKind kind, UINT message) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != fw::EntryKind::End; ++e) {
            if (e->kind != kind)
                continue;
            // A registered message has its number only at run time, so it is read through the
            // pointer; while that number is still 0 the entry matches nothing.
            UINT id = e->pnRegistered ? *e->pnRegistered : e->nMessage;
            if (id == message && id != 0)
                return e;
        }
    }
    return nullptr;
}

int CCmdTarget::DispatchCommand(UINT message, int code, UINT id, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != fw::EntryKind::End; ++e) {
            // The id range includes both ends: an entry for 100 to 110 takes 100 and 110 but not
            // 111.
            if (e->kind != fw::EntryKind::Command || e->nMessage != message || e->nCode != static_cast<UINT>(code) ||
                id < e->nID || id > e->nLastID)
                continue;
            // A query stops here, before the handler could run and cause side effects.
            if (handlerInfo) {
                handlerInfo->pTarget = this;
                return TRUE;
            }
            fw::MsgCall call{message, 0, 0, 0, id, extra};
            // The first match decides: after a FALSE answer the base tables are not tried.
            return e->pfn(this, call) ? TRUE : FALSE;
        }
    }
    return -1;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    UINT message = WM_COMMAND;
    // For notification -2, MAKELONG(-2, WM_NOTIFY) is 0x004EFFFE: the message becomes 0x4E and the
    // sign-extended low word gives -2 again. CN_UPDATE_COMMAND_UI is -1, whose high word is also
    // nonzero, so it must be excluded first.
    if (code != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<UINT>(code)) != 0) {
        message = HIWORD(static_cast<UINT>(code));
        code = static_cast<short>(LOWORD(static_cast<UINT>(code)));
    }
    // Both -1 (no entry) and FALSE (handler declined) become FALSE, so the caller can try another
    // target.
    return DispatchCommand(message, code, id, extra, handlerInfo) == TRUE;
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
    else
        fw::DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
    else
        fw::DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
    else
        fw::DoWaitCursor(0);
}

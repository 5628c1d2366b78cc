/*
 * Runs a common-controls tool bar as a control bar of a frame. CreateEx comes first, as the button
 * calls send messages to its window; LoadToolBar then sets the sizes, adds the bitmap and builds
 * the buttons, in that order. When the frame asks for an update, each button's command goes to its
 * handler through a CCmdUI adapter that changes the button by command id. Style and state travel
 * in one UINT, the style in the low half and the state above it.
 */
#include "CToolBar.h"

#include "CCmdUI.h"
#include "CFrameWnd.h"
#include "CImageList.h"
#include "ModuleState.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_NOTIFY_REFLECT_EX(TBN_HOTITEMCHANGE, &CToolBar::OnHotItemChange)
END_MESSAGE_MAP()

namespace {

// What a bar button's update handler changes.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override
    {
        m_bEnableChanged = TRUE;
        Bar()->EnableButton(m_nID, on);
    }
    // Both messages go out on each call so that the old state is cleared: 2 gives unchecked and
    // indeterminate, a later 1 gives checked and not indeterminate.
    void SetCheck(int check = 1) override
    {
        Bar()->CheckButton(m_nID, check == 1);
        Bar()->Indeterminate(m_nID, check == 2);
    }
    void SetRadio(BOOL on = TRUE) override { SetCheck(on ? 1 : 0); }
    void SetText(LPCTSTR) override {}

private:
    CToolBarCtrl* Bar() { return static_cast<CToolBarCtrl*>(m_pOther); }
};


// Packs a button into one UINT, with the state bits from 16 up. The enabled bit (4) is left out
// and its absence becomes TBBS_DISABLED: a plain button that is checked gives 0x00010000 when
// enabled and 0x01010000 when disabled.
UINT StyleOf(const TBBUTTON& button)
{
    UINT state = button.fsState & ~TBSTATE_ENABLED;
    return button.fsStyle | (state << 16) | ((button.fsState & TBSTATE_ENABLED) ? 0 : TBBS_DISABLED);
}

// The reverse for the state half: 0x00010000 gives 5, checked and enabled, while 0x01010000 gives
// 1. Only TBBS_DISABLED decides the enabled bit.
BYTE StateOf(UINT style)
{
    BYTE state = static_cast<BYTE>((style >> 16) & 0xFF & ~TBSTATE_ENABLED);
    return (style & TBBS_DISABLED) ? state : static_cast<BYTE>(state | TBSTATE_ENABLED);
}

}  // namespace

BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, TOOLBARCLASSNAMEW, nullptr, style | WS_CHILD, rect, parent, id);
}

// Null images takes the list away; the result is the list used before. The control does not
// destroy its lists, so they stay the caller's to free.
CImageList* CToolBarCtrl::SetImageList(CImageList* images)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr))));
}

CImageList* CToolBarCtrl::SetHotImageList(CImageList* images)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr))));
}

CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* images)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr))));
}

CImageList* CToolBarCtrl::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST)));
}

int CToolBarCtrl::AddBitmap(int count, UINT bitmapId)
{
    TBADDBITMAP bitmap{AfxGetResourceHandle(), bitmapId};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&bitmap)));
}

CSize CToolBarCtrl::GetButtonSize() const
{
    DWORD size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    return CSize(LOWORD(size), HIWORD(size));
}

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, 0, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id)
{
    m_rectBorders = borders;
    m_dwStyle = style & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC);
    // The control would read the low half as its own TBSTYLE_ and CCS_ bits, so only the upper
    // half, where Windows keeps the WS_ bits, is passed on.
    DWORD windowStyle = (style & 0xFFFF0000u & ~(CBRS_GRIPPER | CBRS_SIZE_DYNAMIC)) | WS_CHILD;
    // The frame lays the bar out; the control keeps to the place it is given.
    DWORD controlStyle = ctrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (style & CBRS_TOOLTIPS)
        controlStyle |= TBSTYLE_TOOLTIPS;
    if (!CreateEx_(parent, windowStyle | controlStyle, id))
        return FALSE;
    // The control must know the size of TBBUTTON before the first button or bitmap is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Commands and notifications go to the frame, also from inside a rebar.
    if (CFrameWnd* frame = parent->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(parent)
                                                                      : parent->GetParentFrame())
        SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(frame->m_hWnd));
    AttachToFrame(parent);
    return TRUE;
}

BOOL CToolBar::CreateEx_(CWnd* parent, DWORD style, UINT id)
{
    return CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, style, 0, 0, 100, 30, parent->GetSafeHwnd(),
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
}

void CToolBar::SetBarStyle(DWORD style)
{
    CControlBar::SetBarStyle(style);
    if (m_hWnd)
        Invalidate();
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    return LoadToolBar(MAKEINTRESOURCEW(id));
}

BOOL CToolBar::LoadToolBar(LPCTSTR name)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceW(module, name, MAKEINTRESOURCEW(241));
    if (!found)
        return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    DWORD size = ::SizeofResource(module, found);
    if (!bytes)
        return FALSE;
    // Two layouts exist: 16-bit fields after a version of 1 (the Windows resource compiler),
    // or 32-bit width, height and count (the GNU one). Each is checked against the size.
    UINT width = 0, height = 0;
    std::vector<UINT> ids;
    auto* words = static_cast<const WORD*>(bytes);
    auto* dwords = static_cast<const DWORD*>(bytes);
    // Three items need 8 + 2 * 3 = 14 bytes here, against 12 + 4 * 3 = 24 in the 32-bit layout.
    // Extra bytes at the end are accepted.
    if (size >= 8 && words[0] == 1 && size >= 8u + 2u * words[3]) {
        width = words[1];
        height = words[2];
        ids.assign(words + 4, words + 4 + words[3]);
    } else if (size >= 12 && dwords[2] <= (size - 12) / 4) {
        // The count was checked by dividing the bytes left, since multiplying it by 4 could
        // overflow.
        width = dwords[0];
        height = dwords[1];
        ids.assign(dwords + 3, dwords + 3 + dwords[2]);
    } else {
        return FALSE;
    }
    if (width == 0 || height == 0 || width > 256 || height > 256)
        return FALSE;
    // A button is its image plus 7 each way: an image of 16 by 15 gives 23 by 22.
    SetSizes(CSize(static_cast<int>(width) + 7, static_cast<int>(height) + 7),
             CSize(static_cast<int>(width), static_cast<int>(height)));
    // LoadBitmap takes a numeric id, so a resource found by a string name ends in FALSE here.
    if (!IS_INTRESOURCE(name) || !LoadBitmap(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name))))
        return FALSE;
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::LoadBitmap(UINT id)
{
    // The images count from the bitmap's width.
    HBITMAP bitmap = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
    if (!bitmap)
        return FALSE;
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    ::DeleteObject(bitmap);
    // A bitmap 160 pixels wide with images of 16 counts 10; a partial image at the end is dropped.
    // The handle served only to measure, as AddBitmap loads by id.
    int count = m_sizeImage.cx > 0 ? info.bmWidth / m_sizeImage.cx : 0;
    m_nIDBitmap = id;
    return GetToolBarCtrl().AddBitmap(count, id) >= 0;
}

// Replaces the whole set of buttons. Null ids makes count separators; otherwise ids must hold
// count entries. An empty set only removes the old buttons.
BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    CToolBarCtrl& bar = GetToolBarCtrl();
    while (bar.GetButtonCount() > 0)
        bar.DeleteButton(0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b = {};
        b.fsState = TBSTATE_ENABLED;
        if (!ids || ids[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            // For a separator this field is its width in pixels, not an image.
            b.iBitmap = 6;
            b.idCommand = 0;
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            // Separators use up no image: two commands with a gap between them get images 0 and 1.
            b.iBitmap = image++;
            b.idCommand = static_cast<int>(ids[i]);
        }
        b.iString = -1;
    }
    return count == 0 || bar.AddButtons(count, buttons.data());
}

// Call it before LoadBitmap: the control takes an image size only before images are added, and
// LoadBitmap divides by the width kept here.
void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_sizeButton = button;
    m_sizeImage = image;
    CToolBarCtrl& bar = GetToolBarCtrl();
    bar.SetBitmapSize(image);
    bar.SetButtonSize(button);
}

int CToolBar::GetCount() const
{
    return GetToolBarCtrl().GetButtonCount();
}

int CToolBar::CommandToIndex(UINT id) const
{
    return GetToolBarCtrl().CommandToIndex(id);
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button{};
    return GetToolBarCtrl().GetButton(index, &button) ? static_cast<UINT>(button.idCommand) : 0;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    GetToolBarCtrl().GetItemRect(index, rect);
}

UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON button{};
    if (!GetToolBarCtrl().GetButton(index, &button))
        return 0;
    return StyleOf(button);
}

// Style and state are replaced as a whole, so start from GetButtonStyle to change one bit: a value
// without TBBS_CHECKED unchecks the button. TBIF_BYINDEX makes the control read the number as an
// index.
void CToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = static_cast<BYTE>(style & 0xFFFF);
    info.fsState = StateOf(style);
    GetToolBarCtrl().SetButtonInfo(static_cast<UINT>(index), &info);
}

// A failed read is not reported; the zeroed struct has no enabled bit, so the style then comes out
// as TBBS_DISABLED.
void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button{};
    GetToolBarCtrl().GetButton(index, &button);
    id = static_cast<UINT>(button.idCommand);
    style = StyleOf(button);
    image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE | TBIF_STATE | TBIF_BYINDEX;
    info.idCommand = static_cast<int>(id);
    info.fsStyle = static_cast<BYTE>(style & 0xFFFF);
    info.iImage = image;
    info.fsState = StateOf(style);
    GetToolBarCtrl().SetButtonInfo(static_cast<UINT>(index), &info);
}

BOOL CToolBar::SetButtonText(int index, LPCTSTR text)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    // Grows the list to reach the index: text for button 5 in an empty list makes six entries, the
    // first five empty.
    if (static_cast<int>(m_texts.size()) <= index)
        m_texts.resize(static_cast<size_t>(index) + 1);
    m_texts[static_cast<size_t>(index)] = text;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    info.pszText = const_cast<LPWSTR>(m_texts[static_cast<size_t>(index)].GetString());
    return GetToolBarCtrl().SetButtonInfo(static_cast<UINT>(index), &info);
}

CString CToolBar::GetButtonText(int index) const
{
    CString text;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    // Room for 255 characters and the ending zero. The buffer must be released before the string
    // is used again, also when the read failed.
    info.pszText = text.GetBuffer(256);
    info.cchText = 256;
    int ok = GetToolBarCtrl().GetButtonInfo(static_cast<UINT>(index), &info);
    text.ReleaseBuffer();
    if (ok < 0)
        text.Empty();
    return text;
}

// Adds borders and gripper to the buttons: contents of 100 by 22 with borders of 2 all round and a
// gripper give 112 by 26.
CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    SIZE size{};
    GetToolBarCtrl().GetMaxSize(&size);
    if (size.cy == 0)
        size.cy = m_sizeButton.cy;
    CSize total(size.cx + m_rectBorders.left + m_rectBorders.right, size.cy + m_rectBorders.top + m_rectBorders.bottom);
    // A set height replaces the measured one, borders included.
    if (m_nFixedHeight > 0)
        total.cy = m_nFixedHeight;
    if (m_dwStyle & CBRS_GRIPPER)
        total.cx += 8;
    if (stretch)
        total.cx = 32767;  // a bar along an edge takes the whole edge
    return total;
}

// One adapter object serves the buttons in turn. The count is taken once; should a handler remove
// buttons, GetButton fails for the missing indexes and they are passed over.
void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    int count = GetCount();
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (!GetToolBarCtrl().GetButton(i, &button) || (button.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(target, disableIfNoHandler);
    }
    // Buttons of the bar's own dialog-like children.
    UpdateDialogControls(target, disableIfNoHandler);
}

BOOL CToolBar::OnHotItemChange(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // Fly-by help: the hot button's status text, the idle text once none is hot.
    if (m_dwStyle & CBRS_FLYBY) {
        // With HICF_LEAVING set idNew is not valid, so the flag is tested before the id.
        auto* hot = reinterpret_cast<NMTBHOTITEM*>(header);
        if (CFrameWnd* frame = GetDockingFrame()) {
            if ((hot->dwFlags & HICF_LEAVING) || hot->idNew == 0)
                frame->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
            else
                frame->SendMessage(WM_SETMESSAGESTRING, static_cast<WPARAM>(hot->idNew));
        }
    }
    return FALSE;  // the frame sees it too
}

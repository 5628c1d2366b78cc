// The pages of the picture viewer's options that read and write their own entries, and only
// when they were opened: the built-in decoders and the media extensions.
#include "PictureOptionsPages.h"

#include "PictureFormats.h"
#include "PictureOptions.h"

#include <shellapi.h>

#include <vector>

namespace {

constexpr wchar_t kDecoderSection[] = L"Graphics";
// The section name serves two stores. SystemMediaExtensions reads it from win.ini to learn which
// extensions exist, while OnOK writes the user's switches to the program's own profile under the
// same name.
constexpr wchar_t kMediaSection[] = L"MCI Extensions";

struct DecoderEntry {
    LPCWSTR value;
    LPCWSTR label;
};

// A row in the decoder list and an index here are the same number: OnInitDialog adds the labels in
// this order and OnOK stores check i under entry i. A list box that sorted its strings would break
// that pairing.
constexpr DecoderEntry kDecoders[] = {
    {L"Decode JPEG", L"JPEG (Joint Photograph Expert Group)"},
    {L"Decode TIFF", L"TIFF (Tag Image File Format)"},
    {L"Decode PNG", L"PNG  (Portable Network Graphics)"},
    {L"Decode GIF", L"GIF  (Graphics Interchange Format)"},
    {L"Decode JP2", L"JP2  (JPEG 2000)"},
    {L"Decode CAM", L"CAM  (Casio QV Series)"},
    {L"Decode J6I", L"J6I  (RICOH DC-1/2)"},
    {L"Decode PCD", L"PCD  (Photo-CD)"},
    {L"Decode XBM", L"XBM  (X-WINDOW Bitmap)"},
    {L"Decode XPM", L"XPM  (X-WINDOW Pixmap)"},
    {L"Decode XWD", L"XWD  (X-WINDOW Screen Dump)"},
    {L"Decode RAS", L"RAS  (SUN Rasterfile)"},
    {L"Decode PNM", L"PNM  (PNM, PBM, PGM, PPM)"},
    {L"Decode MAG", L"MAG  (MAKIchan Graphic loader)"},
};

// The default value of a key under HKEY_CLASSES_ROOT; false when the key cannot be opened
// or has no default value.
bool ClassDefault(const CString& key, CString& value)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    wchar_t text[MAX_PATH * 2] = {};
    // One character is held back from the zeroed buffer, so the text ends in a null even when the
    // registry data has none. That leaves 519 characters; a longer value makes the query fail and
    // the function returns false.
    DWORD size = sizeof text - sizeof(wchar_t), type = 0;
    const LSTATUS status =
        ::RegQueryValueExW(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    ::RegCloseKey(opened);
    // An expandable string is passed on with its %variables% still in it, so a caller that needs a
    // path must expand it. On each failure value keeps what it held.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value = text;
    return true;
}

// The system's media extensions, lower case, in the order of win.ini's section.
std::vector<CString> SystemMediaExtensions()
{
    std::vector<wchar_t> section(32767, L'\0');
    const DWORD length = ::GetProfileSectionW(kMediaSection, section.data(), static_cast<DWORD>(section.size()));
    std::vector<CString> names;
    // The section arrives as null-terminated entries in a row, closed by an empty one. For
    // "avi=MPEGVideo" the name is the 3 characters before the equals sign, and at moves on by 13 +
    // 1 to the next entry. An entry without an equals sign, or with nothing before it, adds no
    // name.
    for (DWORD at = 0; at < length && section[at];) {
        const LPCWSTR entry = section.data() + at;
        const size_t size = wcslen(entry);
        if (const wchar_t* equals = wcschr(entry, L'=')) {
            CString name(entry, static_cast<int>(equals - entry));
            name.MakeLower();
            if (!name.IsEmpty())
                names.push_back(name);
        }
        at += static_cast<DWORD>(size) + 1;
    }
    return names;
}

}  // namespace

// デコーダ.
CPageGViewDec::CPageGViewDec(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_DEC, lastPage) {}

BOOL CPageGViewDec::OnInitDialog()
{
    CPictureOptionsPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_DEC_LIST, this);
    CWinApp* app = AfxGetApp();
    for (const DecoderEntry& d : kDecoders) {
        const int index = m_list.AddString(d.label);
        // A decoder with no stored entry counts as switched on. Without an application object the
        // boxes are all shown clear.
        m_list.SetCheck(index, app && app->GetProfileInt(kDecoderSection, d.value, 1) ? 1 : 0);
    }
    return TRUE;
}

// The sheet sends its apply notice just to pages whose window exists, so m_list is attached by the
// time this runs.
void CPageGViewDec::OnOK()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < static_cast<int>(std::size(kDecoders)); ++i)
        app->WriteProfileInt(kDecoderSection, kDecoders[i].value, m_list.GetCheck(i) == 1 ? 1 : 0);
}

// マルチメディア.
CPageGViewMci::CPageGViewMci(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_MCI, lastPage) {}

BOOL CPageGViewMci::OnInitDialog()
{
    CPictureOptionsPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_MCI_LIST, this);
    const std::vector<CString> extensions = SystemMediaExtensions();

    // Column widths are counted in widths of "W", with 8 pixels as the fallback if measuring
    // fails. At 8 the columns come out 64 and 248 pixels wide.
    int unit = 8;
    if (HDC dc = ::GetDC(m_list.m_hWnd)) {
        // A fresh device context carries the system font, so the list's own font has to be
        // selected before measuring.
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(m_list.SendMessage(WM_GETFONT)));
        SIZE w{};
        if (::GetTextExtentPoint32W(dc, L"W", 1, &w) && w.cx > 0)
            unit = w.cx;
        ::SelectObject(dc, old);
        ::ReleaseDC(m_list.m_hWnd, dc);
    }
    m_list.InsertColumn(0, L"拡張子", LVCFMT_LEFT, 8 * unit);
    m_list.InsertColumn(1, L"ファイルの種類", LVCFMT_LEFT, 31 * unit);
    // The check boxes must be switched on before rows are added, because ListView_SetCheckState
    // below works through the state images this style brings.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_images.Create(16, 16, ILC_COLOR8 | ILC_MASK, static_cast<int>(extensions.size()), 1);
    m_list.SetImageList(&m_images, LVSIL_SMALL);

    wchar_t shell32[MAX_PATH] = {};
    ::GetSystemDirectoryW(shell32, MAX_PATH);
    wcscat_s(shell32, L"\\Shell32.dll");
    int row = 0;
    for (const CString& extension : extensions) {
        CString type;
        CString iconFile;
        int iconIndex = 0;
        bool haveIcon = false;
        CString fileClass;
        // An extension with no class of its own is still listed: "avi" gets the type "AVI ファイル"
        // and icon 0 of Shell32.dll.
        if (!ClassDefault(L"." + extension, fileClass)) {
            // The capitals go into a copy, since the lower-case name is what the first column
            // shows and what OnOK uses as the entry name.
            CString upper = extension;
            upper.MakeUpper();
            type.Format(L"%s ファイル", upper.GetString());
            iconFile = shell32;
            haveIcon = true;
        } else {
            // A class named but unreadable leaves the extension out: its value stays as it is.
            if (!ClassDefault(fileClass, type))
                continue;
            CString icon;
            if (ClassDefault(fileClass + L"\\DefaultIcon", icon)) {
                // The last comma splits file from index, so a comma inside the path does no harm.
                // "C:\app\a.dll,-3" has it at 12, giving "C:\app\a.dll" and -3, which
                // ExtractIconExW takes as a resource identifier. Text without a comma, or with
                // nothing after it, yields no icon.
                const int comma = icon.ReverseFind(L',');
                if (comma > 0 && comma + 1 < icon.GetLength()) {
                    wchar_t expanded[MAX_PATH] = {};
                    CString file = icon.Left(comma);
                    file.Trim(L'"');
                    iconFile = ::ExpandEnvironmentStringsW(file, expanded, MAX_PATH) ? CString(expanded) : file;
                    iconIndex = _wtoi(icon.Mid(comma + 1));
                    haveIcon = true;
                }
            }
        }
        // Rows whose icon is missing or cannot be extracted share image 0, the first one added to
        // the list.
        int image = 0;
        if (haveIcon) {
            HICON small = nullptr;
            if (::ExtractIconExW(iconFile, iconIndex, nullptr, &small, 1) > 0 && small) {
                // The image list keeps its own copy of the picture, so the extracted icon is
                // destroyed right after.
                image = m_images.Add(small);
                ::DestroyIcon(small);
                if (image < 0)
                    image = 0;
            }
        }
        // row grows only after a successful insertion, so skipped extensions leave no gap in the
        // numbering.
        const int item = m_list.InsertItem(row, extension, image);
        if (item < 0)
            continue;
        m_list.SetItemText(item, 1, type);
        ListView_SetCheckState(m_list.m_hWnd, item, IsMciExtension(extension));
        ++row;
    }
    return TRUE;
}

void CPageGViewMci::OnOK()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The rows are walked instead of the system's section, so the entry names come from the first
    // column and just the extensions on show are written.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        app->WriteProfileInt(kMediaSection, m_list.GetItemText(i, 0),
                             ListView_GetCheckState(m_list.m_hWnd, i) ? 1 : 0);
}

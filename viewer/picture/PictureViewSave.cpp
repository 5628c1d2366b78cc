// The viewer's Save As (the file-type lists by the picture's save kind, the stored
// preselections, the overwrite question) and its wallpaper commands.
#include "PictureHostCallbacks.h"
#include "PictureSave.h"
#include "PictureView.h"
#include "ViewerPaths.h"

#include <shlobj.h>

#include <cwchar>

namespace {

// Asks for a file name and type, then writes the picture through SaveBmp, SaveGif or
// SaveWithCodec, whichever the chosen list entry calls for. GetSaveKind selects one of two lists,
// and the filter text, the first codec entry and the stored preselection must follow that same
// kind, or a choice would reach the wrong writer. The dialog runs through g_saveDialog, which can
// be replaced. The wallpaper goes its own way: a BMP in a per-user folder, then the registry, then
// the system call.
BOOL RunSystemSaveDialog(OPENFILENAMEW* dialog)
{
    return ::GetSaveFileNameW(dialog);
}

PictureSaveDialogProc g_saveDialog = RunSystemSaveDialog;

constexpr wchar_t kGraphics[] = L"Graphics";

int GraphicsNumber(LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(kGraphics, name, fallback)) : fallback;
}

// Stored "Save Default Bits" 1 to 7 against entries of the seven-entry list.
constexpr int kBitsEntries[] = {1, 2, 4, 5, 6, 7, 3};

}  // namespace

// Null brings the system dialog back, so g_saveDialog is never null. The previous procedure is
// returned for the caller to restore.
PictureSaveDialogProc SetPictureSaveDialog(PictureSaveDialogProc dialog)
{
    const PictureSaveDialogProc previous = g_saveDialog;
    g_saveDialog = dialog ? dialog : RunSystemSaveDialog;
    return previous;
}

// The dialog counts these entries from 1, and PictureSaveFirstCodecEntry, kBitsEntries and the
// codec numbers in SaveAs rely on their order. A new or moved entry has to be matched in all
// three.
LPCWSTR PictureSaveFilter(int kind)
{
    if (kind == 0)
        return L"BMP - Windows Bitmap|*.bmp|JPEG - Joint Photograph Expert Group|*.jpg|PNG - Portable Network "
               L"Graphics|*.png|TIFF - Tag Image File Format|*.tif|GIF - Graphics Interchange Format|*.gif||";
    return L"BMP - Full Color Bitmap|*.bmp|BMP - 256 Color Bitmap|*.bmp|BMP - RLE8 Compression Bitmap|*.bmp|JPEG - "
           L"Joint Photograph Expert Group|*.jpg|PNG - Portable Network Graphics|*.png|TIFF - Tag Image File "
           L"Format|*.tif|GIF - Graphics Interchange Format|*.gif||";
}

int PictureSaveFirstCodecEntry(int kind)
{
    return kind == 0 ? 2 : 4;
}

// Stored 3 is entry 4, JPEG, and stored 7 is entry 3, RLE8. A number outside 1 to 7 passes through
// unchanged.
int SaveBitsToEntry(int stored)
{
    return stored >= 1 && stored <= 7 ? kBitsEntries[stored - 1] : stored;
}

int SaveEntryToBits(int entry)
{
    // The table holds each entry once, so the search is an exact inverse: entry 3 finds stored 7.
    for (int stored = 1; stored <= 7; ++stored)
        if (kBitsEntries[stored - 1] == entry)
            return stored;
    return entry;
}

CString WallpaperFilePath(bool makeFolder)
{
    wchar_t local[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local)) || !local[0])
        return CString();
    CString folder = CString(local) + L"\\Vendrel";
    // CreateDirectoryW makes only the last folder of a path, so each level is made in turn. Its
    // result is not looked at, since a folder that already exists makes it fail too.
    if (makeFolder)
        ::CreateDirectoryW(folder, nullptr);
    folder += L"\\Kelto2008";
    if (makeFolder)
        ::CreateDirectoryW(folder, nullptr);
    return folder + L"\\Pavix2008 Wallpaper.bmp";
}

void CPictureView::SaveAs()
{
    const int kind = m_picture.GetSaveKind();
    const int sourceBits = m_picture.GetOriginalBitCount();
    const int entry = kind == 0 ? GraphicsNumber(L"Save Default Type", 1)
                                : SaveBitsToEntry(GraphicsNumber(L"Save Default Bits", 1));
    // The window's path less its extension; a longer path is cut to the buffer.
    wchar_t name[516] = {};
    if (!m_strPath.IsEmpty()) {
        ::wcsncpy(name, m_strPath, std::size(name) - 1);
        if (LPCWSTR extension = GetPathExtension(name))
            name[extension - name] = L'\0';
    }
    CString filter = PictureSaveFilter(kind);
    // The dialog wants its strings parted by nulls, with an empty one at the end, which the double
    // bar supplies. SetAt leaves the length of the CString alone, so the loop runs on past the
    // nulls it has set.
    for (int i = 0; i < filter.GetLength(); ++i)
        if (filter[i] == L'|')
            filter.SetAt(i, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = static_cast<DWORD>(entry);
    dialog.lpstrFile = name;
    dialog.nMaxFile = static_cast<DWORD>(std::size(name));
    dialog.lpstrDefExt = L"bmp";
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    wchar_t folder[260] = {};
    const PictureHostCallbacks& host = GetPictureHostCallbacks();
    if (!name[0] && host.folder && host.folder(host.folderContext, folder, static_cast<int>(std::size(folder))))
        dialog.lpstrInitialDir = folder;
    // Copied before the dialog opens and put back before anything is written.
    const RECT selection = m_picture.m_rcSelection;
    if (!g_saveDialog(&dialog))
        return;
    if (FileExists(name)) {
        CString question;
        question.Format(L"%s\nはすでに存在します。上書きしますか？", name);
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    if (!::IsRectEmpty(&selection))
        m_picture.SetSelectionRect(selection);
    // PNG is entry 3 in the short list and entry 5 in the long one; 3 - 2 and 5 - 4 both give
    // codec 1. Codec 3 is GIF, which has its own writer and skips the codec check.
    const int chosen = static_cast<int>(dialog.nFilterIndex), first = PictureSaveFirstCodecEntry(kind);
    if (chosen >= first) {
        // A missing or old codec library says so itself; any other failure is told here.
        const int codec = chosen - first;
        const bool ready = codec == 3 || CanSaveWithCodec(codec);
        if (ready && !(codec == 3 ? m_picture.SaveGif(m_hWnd, name) : m_picture.SaveWithCodec(name, codec))) {
            CString text;
            text.Format(L"%s\nに保存できませんでした。", name);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    } else {
        // Entries 2 and 3 of the long list are 8-bit BMPs. The shown picture itself is reduced,
        // not a copy, hence the repaint. The short list has only entry 1 here and never converts.
        if (sourceBits > 8 && chosen != 1) {
            m_picture.ChangeColorDepth(8, 1, 0);
            Invalidate(FALSE);
        }
        m_picture.SaveBmp(name, chosen);
    }
    // Reached after a failed write too, while a cancelled dialog or a refused overwrite has
    // returned before and stores nothing. Each list has its own value, as their entry numbers
    // differ.
    if (CWinApp* app = AfxGetApp()) {
        if (kind == 0)
            app->WriteProfileInt(kGraphics, L"Save Default Type", chosen);
        else
            app->WriteProfileInt(kGraphics, L"Save Default Bits", SaveEntryToBits(chosen));
    }
    m_picture.ClearSelection();
}

void CPictureView::SetWallpaper(BOOL tile)
{
    // The per-user data folder: the Windows folder is not the user's to write.
    const CString path = WallpaperFilePath(true);
    if (path.IsEmpty() || path.GetLength() >= 264)
        return;
    // The registry and the desktop stay as they were when the file cannot be written.
    if (!m_picture.SaveBmp(path, 1))
        return;
    HKEY key = nullptr;
    // The values are set before the system call below, because Windows takes the tiling from the
    // registry. Sizes are in bytes and include the closing null: one digit makes two characters.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ | KEY_WRITE, &key) ==
        ERROR_SUCCESS) {
        ::RegSetValueExW(key, L"Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCWSTR>(path)),
                         static_cast<DWORD>((path.GetLength() + 1) * sizeof(wchar_t)));
        ::RegSetValueExW(key, L"TileWallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(tile ? L"1" : L"0"),
                         2 * sizeof(wchar_t));
        ::RegCloseKey(key);
    }
    ::SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<LPWSTR>(static_cast<LPCWSTR>(path)),
                            SPIF_SENDWININICHANGE);
    ::SystemParametersInfoW(SPI_SETDESKPATTERN, static_cast<UINT>(-1), nullptr, SPIF_SENDWININICHANGE);
}

void CPictureView::OnWallpaperCentre()
{
    SetWallpaper(FALSE);
}

void CPictureView::OnWallpaperTile()
{
    SetWallpaper(TRUE);
}

// CLeftView: finding the item of a file-system path (filling and, where a level is missing,
// creating the levels on the way), of a text path and of a special folder.
#include "LeftView.h"

#include "ComRef.h"
#include "DataFilePaths.h"
#include "ExFile.h"
#include "PathForms.h"
#include "ShellItemIds.h"

#include <string>

namespace {

// Stops at three characters so that "C:\" keeps the backslash that makes it a root; "C:\dir\\"
// becomes "C:\dir".
CString WithoutTrailingBackslash(LPCWSTR path)
{
    CString text = path ? path : L"";
    while (text.GetLength() > 3 && text[text.GetLength() - 1] == L'\\')
        text = text.Left(text.GetLength() - 1);
    return text;
}

// A drive-relative form such as "C:dir" is refused, because the third character must be a
// backslash.
bool StartsWithDriveRoot(LPCWSTR path)
{
    return path && HasDriveLetter(path) && path[2] == L'\\';
}

// The name a walk compares: the parse name, a "\\server" form without its backslashes.
CString ComparableName(IShellFolder* folder, LPCITEMIDLIST data)
{
    CString name;
    if (!GetDisplayNameOf(folder, data, SHGDN_FORPARSING, name))
        GetDisplayNameOf(folder, data, SHGDN_NORMAL, name);
    // Turns "\\srv" into "srv", the form in which SplitUncPath gives the server. Names that
    // IsFullPath accepts keep their backslashes, as the share and folder levels are compared as
    // whole paths.
    if (name.GetLength() >= 2 && name[0] == L'\\' && name[1] == L'\\' && !IsFullPath(name))
        name = name.Mid(2);
    return name;
}

// The folder's display name of a special folder, or empty.
CString SpecialFolderName(HWND owner, int csidl)
{
    CString name;
    LPITEMIDLIST id = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &id)) || !id)
        return name;
    ComRef<IShellFolder> desktop;
    if (SUCCEEDED(SHGetDesktopFolder(desktop.Out())))
        GetDisplayNameOf(desktop.Get(), id, SHGDN_NORMAL, name);
    CoTaskMemFree(id);
    return name;
}

}  // namespace

// Gives the full path of each level, not its bare name: "C:\a\b" becomes "C:\", "C:\a", "C:\a\b".
// Anything without a drive root gives an empty list.
std::vector<CString> SplitDrivePath(LPCWSTR path)
{
    std::vector<CString> parts;
    if (!StartsWithDriveRoot(path))
        return parts;
    CString whole = WithoutTrailingBackslash(path);
    parts.push_back(whole.Left(3));
    // Only the first backslash of a run ends a level, so "C:\a\\b" does not yield "C:\a" twice.
    for (int at = 3; at < whole.GetLength(); ++at)
        if (whole[at] == L'\\' && whole[at - 1] != L'\\')
            parts.push_back(whole.Left(at));
    // For a bare root the first part is already the whole path and must not be added again.
    if (whole != parts.back())
        parts.push_back(whole);
    return parts;
}

// The server comes first as a bare name, then each level as a full path: "\\srv\share\dir" becomes
// "srv", "\\srv\share", "\\srv\share\dir". A path that does not start with two backslashes and a
// further character gives an empty list.
std::vector<CString> SplitUncPath(LPCWSTR path)
{
    std::vector<CString> parts;
    if (!path || path[0] != L'\\' || path[1] != L'\\' || !path[2])
        return parts;
    CString whole = WithoutTrailingBackslash(path);
    int serverEnd = whole.Find(L'\\', 2);
    parts.push_back(serverEnd < 0 ? whole.Mid(2) : whole.Mid(2, serverEnd - 2));
    if (serverEnd < 0)
        return parts;
    int shareEnd = whole.Find(L'\\', serverEnd + 1);
    // Starts at the backslash after the share. With none there, Find gives -1 and the loop is
    // skipped, leaving "\\srv\share" to be added below.
    for (int at = shareEnd; at > 0; at = whole.Find(L'\\', at + 1))
        parts.push_back(whole.Left(at));
    if (!IsRootPath(path) || parts.size() == 1) {
        if (whole != parts.back())
            parts.push_back(whole);
    }
    return parts;
}

// Lets a part contain backslashes of its own: "Net\\\srv" has a run of three, so it splits into
// "Net" and "\\srv", while the run of two in "a\\b" splits nothing.
std::vector<CString> SplitTextPath(LPCWSTR textPath)
{
    std::vector<CString> parts;
    if (!textPath || !*textPath)
        return parts;
    CString part;
    for (LPCWSTR at = textPath; *at;) {
        if (*at != L'\\') {
            part += *at++;
            continue;
        }
        // A run of backslashes: an odd one starts with the separator, the rest are text.
        int run = 0;
        while (at[run] == L'\\')
            ++run;
        if (run % 2) {
            parts.push_back(part);
            part.Empty();
        }
        for (int i = run % 2; i < run; ++i)
            part += L'\\';
        at += run;
    }
    // A single trailing backslash therefore adds no empty last part.
    if (!part.IsEmpty())
        parts.push_back(part);
    return parts;
}

HTREEITEM CLeftView::FindChildByText(HTREEITEM parent, LPCWSTR text)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child).CompareNoCase(text) == 0)
            return child;
    return nullptr;
}

// Finds the item by its display name among the root's children, so the root is filled first. Null
// when there is no root, no name or no such child.
HTREEITEM CLeftView::FindRootChildOf(int csidl)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM root = tree.GetRootItem();
    CString name = SpecialFolderName(m_hWnd, csidl);
    if (!root || name.IsEmpty())
        return nullptr;
    EnsureChildren(root, FALSE);
    tree.Expand(root, TVE_EXPAND);
    return FindChildByText(root, name);
}

void CLeftView::SelectSpecialFolder(int csidl)
{
    if (HTREEITEM item = FindRootChildOf(csidl))
        GetTreeCtrl().SelectItem(item);
}

// Walks down from the drives or network item one part at a time and selects the deepest level
// reached, even if the path goes further. When no level matches, the selection stays as it is.
void CLeftView::SelectPath(LPCWSTR path)
{
    if (!path || !*path)
        return;
    CWaitCursor wait;
    bool drivePath = StartsWithDriveRoot(path);
    int csidl = drivePath ? CSIDL_DRIVES : CSIDL_NETWORK;
    std::vector<CString> parts = drivePath ? SplitDrivePath(path) : SplitUncPath(path);
    // Done before the levels above the server are inserted, so the file holds only the parts of
    // the path itself, one per line in UTF-8.
    if (!drivePath && !parts.empty()) {
        // Written for the network tools; nothing in the program reads it back.
        CString listFile = GetDataFilePath(L".NFD");
        CExFile file;
        if (!listFile.IsEmpty() && file.Open(listFile, CFile::modeCreate | CFile::modeWrite)) {
            std::string text;
            for (const CString& part : parts) {
                // The first call only measures. With an explicit length no terminating null is
                // counted, so none ends up between the lines.
                int bytes = WideCharToMultiByte(CP_UTF8, 0, part, part.GetLength(), nullptr, 0, nullptr, nullptr);
                size_t at = text.size();
                text.resize(at + static_cast<size_t>(bytes));
                WideCharToMultiByte(CP_UTF8, 0, part, part.GetLength(), text.data() + at, bytes, nullptr, nullptr);
                text += "\r\n";
            }
            file.Write(text.data(), static_cast<UINT>(text.size()));
        }
    }
    if (parts.empty())
        return;
    if (!drivePath && m_bGlobalNet) {
        // The server may sit some levels below the network item.
        CStringArray above;
        if (FindServerInNetwork(parts.front(), above))
            parts.insert(parts.begin(), above.GetData(), above.GetData() + above.GetSize());
    }

    // While this is set, CheckSelectionChange refuses a new selection and NavigateToItem returns
    // at once, so filling and expanding levels does not move the document. Each exit below has to
    // clear it.
    m_bBusy = TRUE;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM special = FindRootChildOf(csidl);
    if (!special) {
        m_bBusy = FALSE;
        return;
    }
    EnsureChildren(special, FALSE);
    tree.Expand(special, TVE_EXPAND);

    HTREEITEM current = special;
    HTREEITEM deepest = nullptr;
    ComRef<IShellFolder> folder(GetItemFolder(special));
    for (size_t index = 0; index < parts.size() && folder; ++index) {
        EnsureChildren(current, FALSE);
        HTREEITEM match = nullptr;
        for (HTREEITEM child = tree.GetChildItem(current); child && !match; child = tree.GetNextSiblingItem(child)) {
            auto data = reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(child));
            if (data && ComparableName(folder.Get(), data).CompareNoCase(parts[index]) == 0)
                match = child;
        }
        // Nothing is created before a first level has matched, so a missing drive or top network
        // item ends the walk instead.
        if (!match && deepest) {
            // A folder made after its level was filled: add it in its sorted place.
            const CString& part = parts[index];
            // A part without a backslash is a bare server or domain name, which is not created
            // here. From "C:\a\b" the component is "b", parsed relative to the current folder.
            int separator = part.ReverseFind(L'\\');
            if (separator < 0)
                break;
            CString component = part.Mid(separator + 1);
            LPITEMIDLIST parsed = nullptr;
            if (FAILED(folder->ParseDisplayName(m_hWnd, nullptr, const_cast<LPWSTR>(component.GetString()), nullptr,
                                                &parsed, nullptr)) ||
                !parsed)
                break;
            match = InsertChildItem(current, folder.Get(), parsed);
            CoTaskMemFree(parsed);
            if (!match)
                break;
            SortChildrenOf(current, folder.Get());
        }
        if (!match)
            break;
        deepest = current = match;
        // Keeps the folder in step with the current item, since the next level's names and parsing
        // are relative to it. After the last part it is no longer needed.
        if (index + 1 < parts.size())
            folder = ComRef<IShellFolder>(GetItemFolder(match));
    }
    // Cleared before SelectItem, because CheckSelectionChange would otherwise refuse this final
    // selection.
    m_bBusy = FALSE;
    if (deepest)
        tree.SelectItem(deepest);
}

// Matches item texts instead of paths, and selects only when all parts after the first are found.
// Otherwise it returns 0 and keeps the selection, though levels already expanded stay open.
int CLeftView::SelectTextPath(LPCWSTR textPath)
{
    std::vector<CString> parts = SplitTextPath(textPath);
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = tree.GetRootItem();
    if (parts.empty() || !item)
        return 0;
    // Starts at 1 because the first part stands for the root item, whose text is not compared.
    for (size_t index = 1; index < parts.size(); ++index) {
        HTREEITEM child = FindChildByText(item, parts[index]);
        if (!child)
            return 0;
        if (index + 1 < parts.size()) {
            // An inner part must lead somewhere; opening it fills it.
            if (!tree.GetChildItem(child))
                return 0;
            EnsureChildren(child, FALSE);
            tree.Expand(child, TVE_EXPAND);
        }
        item = child;
    }
    return tree.SelectItem(item);
}

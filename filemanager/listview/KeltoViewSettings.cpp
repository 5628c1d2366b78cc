// The file list's settings that the customisation reads and sets: icons, the Enter key's
// actions, the extension lists, cursor, folder watch and start-folder options. Each setter
// keeps the value in the view and stores only what changed.
#include "KeltoView.h"

#include "AppProfile.h"
#include "OpenRules.h"

namespace {

// Moves the list's settings between the profile and the view's members. Loading fills the members
// and empties the two extension lists, which their getters read on first use; the setters of those
// lists call the getters too, so they compare with the stored text. Most setters write only a
// value that differs from the member, while the Enter key's actions are written at every call.
// Icon changes also reset or resize the icon caches and then lay out or repaint the window.
constexpr wchar_t kDefaultArchiverExtensions[] =
    L".lzh;.zip;.cab;.rar;.arj;.tar;.gz;.tgz;.taz;.Z;.bz2;.xz;.lzma;.gca;.gza;.bza;.yz1;.7z";
constexpr wchar_t kDefaultPictureExtensions[] = L".bmp;.gif;.jpg;.jpeg;.tif;.png";
// The order is shared with kInitPathDefaults, m_initPath and the values in SetInitialPathOptions;
// moving an entry in one alone would store a flag under another option's name.
constexpr const wchar_t* kInitPathValues[4] = {L"InitPathChgFolder", L"InitPathCopyFile", L"InitPathUnpack",
                                               L"InitPathPackFile"};
constexpr BOOL kInitPathDefaults[4] = {FALSE, FALSE, TRUE, TRUE};
// Indexed by the key number that GetEdgeKeyAction and SetEdgeKeyAction take: 0, 1 and 2, in this
// order.
constexpr const wchar_t* kEdgeKeyValues[3] = {L"HomeKeyAction", L"EndKeyAction", L"EscKeyAction"};

// The prefix EnterKey with slot 2 gives the entry name EnterKey2.
CString SlotValueName(LPCWSTR prefix, int slot)
{
    CString name;
    name.Format(L"%s%d", prefix, slot);
    return name;
}

// Stores a flag or number in the view and the profile when it differs.
template <typename T>
void StoreChanged(T& field, T value, LPCWSTR section, LPCWSTR entry)
{
    // The comparison is with the member, not the profile, so a default that was loaded and is set
    // again stays unwritten.
    if (field == value)
        return;
    field = value;
    WriteProfileInt(section, entry, static_cast<int>(value));
}

}  // namespace

void CKeltoView::LoadCustomizedSettings()
{
    m_enableNameEdit = ProfileInt(kParameterSection, L"EnableNameEdit", 1) != 0;
    m_iconCacheMode = ProfileInt(kSection, L"IconCacheMode", 2);
    m_cachedIconCount = ProfileInt(kSection, L"CacheIconNum", 100);
    m_iconThread = ProfileInt(kSection, L"IconThread", 1) != 0;
    m_iconThreadLimit = ProfileInt(kSection, L"NumThreads", 0);
    m_folderWatch = ProfileInt(kSection, L"FolderWatch", 1) != 0;
    m_reloadOnSetFocus = ProfileInt(kSection, L"ReloadOnSetFocus", 0) != 0;
    // Both intervals are held in milliseconds, while SetFolderWatchOptions takes seconds: 3000
    // here is 3 there.
    m_watchIntervalLocal = ProfileInt(kSection, L"WatchIntervalLocal", 3000);
    m_watchIntervalRemote = ProfileInt(kSection, L"WatchIntervalRemote", 5000);
    for (int n = 0; n < 4; ++n)
        m_initPath[n] = ProfileInt(kSection, kInitPathValues[n], kInitPathDefaults[n]) != 0;
    // The extension lists are read when first asked for.
    m_archiverExtensions.Empty();
    m_pictureExtensions.Empty();
}

void CKeltoView::SetIconVisible(BOOL shown)
{
    // A BOOL may be any nonzero number; a 2 would otherwise differ from a stored TRUE and force a
    // needless rebuild.
    shown = shown ? TRUE : FALSE;
    if (shown == m_iconsVisible)
        return;
    m_iconsVisible = shown;
    WriteProfileInt(kSection, L"IconVisible", shown);
    ResetIconCache();
    if (shown)
        BuildImageLists();
    // Set ahead of the relayout, so that the rows are laid out with the new width.
    m_iconColumnWidth = shown ? IconColumnPixels() : 0;
    RelayoutIconRows();
}

void CKeltoView::RelayoutIconRows()
{
    // Without a window there is nothing to measure or repaint, and the old measurements stay.
    if (!m_hWnd)
        return;
    // The row height depends on the icons: measure the font again.
    m_charWidth = 0;
    m_lineHeight = 0;
    Relayout();
    UpdatePages();
    ApplyDisplayMode(m_displayMode);
    Invalidate(TRUE);
    UpdateWindow();
}

void CKeltoView::LoadEnterKeyActions()
{
    // Used for a slot with no stored entry: slot 2, for example, starts with action 3. The open
    // mode starts at 1 in all four slots.
    static constexpr int kDefaultActions[4] = {0, 2, 3, 1};
    for (int k = 0; k < 4; ++k) {
        m_enterAction[k] = ProfileInt(kParameterSection, SlotValueName(L"EnterKey", k), kDefaultActions[k]);
        m_shellOpenMode[k] = ProfileInt(kParameterSection, SlotValueName(L"ShellOpenMode", k), 1);
    }
}

void CKeltoView::SetEnterKeyAction(int slot, int action, int shellOpenMode)
{
    if (slot < 0 || slot >= 4)
        return;
    m_enterAction[slot] = action;
    m_shellOpenMode[slot] = shellOpenMode;
    WriteProfileInt(kParameterSection, SlotValueName(L"EnterKey", slot), action);
    WriteProfileInt(kParameterSection, SlotValueName(L"ShellOpenMode", slot), shellOpenMode);
}

void CKeltoView::GetEnterKeyAction(int slot, int& action, int& shellOpenMode) const
{
    // Reading a slot outside 0 to 3 gives slot 0's values, whereas the setter ignores such a slot.
    if (slot < 0 || slot >= 4)
        slot = 0;
    action = m_enterAction[slot];
    shellOpenMode = m_shellOpenMode[slot];
}

const CString& CKeltoView::GetArchiverExtensions()
{
    // An empty member stands for a list not read yet, so an empty list is looked up in the profile
    // again at each call. The caller gets a reference to the member and sees later changes through
    // it.
    if (m_archiverExtensions.IsEmpty())
        m_archiverExtensions = ProfileString(kSection, L"ExternArchiverExt", kDefaultArchiverExtensions);
    return m_archiverExtensions;
}

void CKeltoView::SetArchiverExtensions(LPCWSTR extensions)
{
    // The getter loads the list first; comparing with the bare member could take a list not yet
    // read for an empty one. Letter case does not count as a change, and null leaves the list
    // alone.
    if (!extensions || GetArchiverExtensions().CompareNoCase(extensions) == 0)
        return;
    m_archiverExtensions = extensions;
    WriteProfileText(kSection, L"ExternArchiverExt", extensions);
}

const CString& CKeltoView::GetPictureExtensions()
{
    if (m_pictureExtensions.IsEmpty())
        m_pictureExtensions = ProfileString(kSection, L"ExternPictureExt", kDefaultPictureExtensions);
    return m_pictureExtensions;
}

void CKeltoView::SetPictureExtensions(LPCWSTR extensions)
{
    if (!extensions || GetPictureExtensions().CompareNoCase(extensions) == 0)
        return;
    m_pictureExtensions = extensions;
    WriteProfileText(kSection, L"ExternPictureExt", extensions);
}

BOOL CKeltoView::IsPictureFile(LPCWSTR path)
{
    // The first call may read the list from the profile, which is why this method is not const.
    return path && IsExtensionInList(path, GetPictureExtensions());
}

void CKeltoView::SetCursorOptions(BOOL pageChange, BOOL wrapAround)
{
    // The entry names must keep this spelling, or values already stored under them would no longer
    // be found.
    StoreChanged(m_cursorPageChange, pageChange ? TRUE : FALSE, kSection, L"CorsorPageChange");
    StoreChanged(m_cursorWrapAround, wrapAround ? TRUE : FALSE, kSection, L"CorsorRapAround");
}

void CKeltoView::GetCursorOptions(BOOL& pageChange, BOOL& wrapAround) const
{
    pageChange = m_cursorPageChange;
    wrapAround = m_cursorWrapAround;
}

void CKeltoView::SetFolderWatchOptions(BOOL watch, BOOL reloadOnFocus, int localSeconds, int remoteSeconds,
                                       int tagClearReload)
{
    StoreChanged(m_folderWatch, watch ? TRUE : FALSE, kSection, L"FolderWatch");
    StoreChanged(m_reloadOnSetFocus, reloadOnFocus ? TRUE : FALSE, kSection, L"ReloadOnSetFocus");
    StoreChanged(m_watchIntervalLocal, localSeconds * 1000, kSection, L"WatchIntervalLocal");
    // A remote interval of 0 holds for this run only; the stored one stays.
    m_watchIntervalRemote = remoteSeconds * 1000;
    if (remoteSeconds != 0)
        WriteProfileInt(kSection, L"WatchIntervalRemote", m_watchIntervalRemote);
    // Only the change between off and on counts: the stored value keeps its kind of reload.
    if (CKeltoDoc* doc = GetDocument(); doc && (doc->m_tagClearReload != 0) != (tagClearReload != 0)) {
        // Reached when 2 turns to 0 or 0 to 1, but not when 2 is held and 1 is passed.
        doc->m_tagClearReload = tagClearReload;
        WriteProfileInt(kSection, L"TagClearReload", tagClearReload);
    }
}

void CKeltoView::SetInitialPathOptions(BOOL changeFolder, BOOL copyFile, BOOL unpack, BOOL packFile)
{
    const BOOL values[4] = {changeFolder, copyFile, unpack, packFile};
    for (int n = 0; n < 4; ++n)
        StoreChanged(m_initPath[n], values[n] ? TRUE : FALSE, kSection, kInitPathValues[n]);
}

void CKeltoView::SetIconOptions(int cacheMode, int cacheCount, BOOL iconThread, int threadExponent)
{
    // Noted before the next line overwrites the member, after which the two would always be equal.
    const bool modeChanged = cacheMode != m_iconCacheMode;
    StoreChanged(m_iconCacheMode, cacheMode, kSection, L"IconCacheMode");
    if (cacheCount != m_cachedIconCount) {
        StoreChanged(m_cachedIconCount, cacheCount, kSection, L"CacheIconNum");
        // The keys and values are parallel arrays and must change size together, so both locks are
        // held until the slot index is reset as well. Taking them in one scoped_lock avoids a
        // deadlock over their order.
        std::scoped_lock both(m_extensionListLock, m_cacheLock);
        // A count of -5 gives no slots, though the member and the profile keep the -5.
        const int slots = cacheCount > 0 ? cacheCount : 0;
        m_pathCacheKeys.SetSize(slots);
        m_pathCacheValues.resize(slots);
        AddFixedPerFileExtensions();
        // After shrinking from 100 slots to 50, an old index of 80 would lie outside the arrays.
        m_nextPathSlot = 0;
    }
    StoreChanged(m_iconThread, iconThread ? TRUE : FALSE, kSection, L"IconThread");
    // The limit is a power of two: an exponent of 3 stores 8. From 31 on the shift would overflow
    // an int, so such exponents are ignored, as is any exponent while the icon thread is off.
    if (m_iconThread && threadExponent >= 0 && threadExponent < 31)
        StoreChanged(m_iconThreadLimit, 1 << threadExponent, kSection, L"NumThreads");
    if (modeChanged) {
        ResetIconCache();
        BuildImageLists();
        if (m_hWnd) {
            Invalidate(TRUE);
            UpdateWindow();
        }
    }
}

int CKeltoView::GetEdgeKeyAction(int key) const
{
    switch (key) {
    case 0: return m_homeKeyAction;
    case 1: return m_endKeyAction;
    case 2: return m_escKeyAction;
    default: return 0;
    }
}

void CKeltoView::SetEdgeKeyAction(int key, int action)
{
    // Pointers to the members, in the order of kEdgeKeyValues, let one call store any of the
    // three; other key numbers change nothing.
    int* fields[3] = {&m_homeKeyAction, &m_endKeyAction, &m_escKeyAction};
    if (key >= 0 && key < 3)
        StoreChanged(*fields[key], action, kSection, kEdgeKeyValues[key]);
}

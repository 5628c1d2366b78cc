/*
 * Finds the spelling under which the network lists a share. NormalizeUncRoot tries the
 * application's known shares and then calls ResolveUncShareName, which asks the server or the
 * installed search, connects the match and adds the listed shares to the known ones. Later
 * questions about the same server can thus be answered from that list. The list and the search
 * pointer are shared without a lock.
 */
#include "UncShares.h"

#include "HelperApp.h"
#include "NetConnections.h"
#include "NetworkApi.h"
#include "PathForms.h"

#include <cwchar>

namespace {

// Size of the callers' buffers, terminator included. CopyOut refuses a longer name instead of
// cutting it.
constexpr int kShareChars = 264;
ServerShareSearch g_search = nullptr;

CString WithoutFinalSeparator(const CString& text)
{
    // The length test leaves a bare "\\" whole.
    int length = text.GetLength();
    if (length > 2 && (text[length - 1] == L'\\' || text[length - 1] == L'/'))
        return text.Left(length - 1);
    return text;
}

bool IsShareRoot(LPCWSTR path) { return path && path[0] == L'\\' && path[1] == L'\\' && IsRootPath(path); }

bool CopyOut(const CString& name, LPWSTR buffer)
{
    if (name.GetLength() >= kShareChars)
        return false;
    wmemcpy(buffer, name.GetString(), static_cast<size_t>(name.GetLength()) + 1);
    return true;
}

}  // namespace

ServerShareSearch SetServerShareSearch(ServerShareSearch search)
{
    ServerShareSearch previous = g_search;
    g_search = search;
    return previous;
}

BOOL ResolveUncShareName(int option, LPCWSTR path, LPWSTR buffer)
{
    // At most 262 characters pass, leaving room for an added '\' and the terminator in 264.
    if (!path || !buffer || wcslen(path) >= kShareChars - 1)
        return FALSE;
    CWaitCursor wait;
    CString copy = path;
    AddTrailingBackslash(copy);

    CStringArray& known = HelperApp().GetKnownUncShares();
    for (INT_PTR i = 0; i < known.GetSize(); ++i) {
        if (known[i].CompareNoCase(copy) == 0) {
            // The connection works on a copy, so the stored entry stays as it is. If connecting
            // fails the answer is FALSE, without a network lookup.
            CString entry = known[i];
            return EnsureNetworkConnection(entry) && CopyOut(entry, buffer);
        }
    }

    if (copy.GetLength() < 3 || copy[0] != L'\\' || copy[1] != L'\\')
        return FALSE;
    // Searching from index 2 skips the leading pair: "\\srv\data\" gives 5, and the first five
    // characters are "\\srv".
    int serverEnd = copy.Find(L'\\', 2);
    CString server = serverEnd > 2 ? copy.Left(serverEnd) : CString();
    if (server.IsEmpty())
        return FALSE;
    server.MakeUpper();

    CStringArray listed;
    // Option 1 goes straight to the search. With option 0 it runs only when the share list fails;
    // a list that answers but is empty ends in FALSE.
    if ((option == 1 || !NetworkApi().ListDiskShares(listed, server)) && g_search) {
        listed.RemoveAll();
        g_search(option == 1 ? 1 : 0, listed, server);
    }
    if (listed.GetSize() == 0)
        return FALSE;

    BOOL result = FALSE;
    bool decided = false;
    // The loop goes on after the match because each name needs its final '\' before it joins the
    // known shares; `decided` keeps it from connecting a second one.
    for (INT_PTR i = 0; i < listed.GetSize(); ++i) {
        CString name = listed[i];
        AddTrailingBackslash(name);
        listed[i] = name;
        if (!decided && name.CompareNoCase(copy) == 0) {
            decided = true;
            result = EnsureNetworkConnection(name) && CopyOut(name, buffer);
        }
    }
    for (INT_PTR i = 0; i < listed.GetSize(); ++i)
        known.Add(listed[i]);
    return result;
}

CString& NormalizeUncRoot(CString& listed, LPCWSTR path)
{
    listed.Empty();
    if (!IsShareRoot(path))
        return listed;
    CString given = path;
    bool finalBackslash = given[given.GetLength() - 1] == L'\\';
    CString bare = WithoutFinalSeparator(given);

    // The known shares are kept with their final '\': compare both without it.
    CStringArray& known = HelperApp().GetKnownUncShares();
    for (INT_PTR i = 0; i < known.GetSize(); ++i) {
        CString entry = WithoutFinalSeparator(known[i]);
        if (entry.CompareNoCase(bare) == 0) {
            listed = entry;
            // The spelling comes from the list but the ending from the caller: "\\srv\data" with
            // "\\SRV\Data\" known gives "\\SRV\Data".
            if (finalBackslash)
                listed += L'\\';
            return listed;
        }
    }

    int option = HelperApp().GetProfileInt(L"Parameter", L"NetConnect", 0);
    if (option != 1)
        option = 0;
    wchar_t found[kShareChars] = {};
    if (ResolveUncShareName(option, path, found))
        listed = found;
    return listed;
}

#include "ListCommandRules.h"

#include <iterator>

namespace {

using C = const ListConditions&;

// The selection may be acted on: marks, or a cursor that is not on "..".
bool ListRuleSelection(C c)
{
    return c.marked || !c.onParent;
}

bool ListRuleCopyMove(C c)
{
    return c.entries && !c.virtualFolder && !c.busy && !c.web && !c.copyRunning && ListRuleSelection(c);
}
bool ListRuleDeleteClipboard(C c)
{
    return c.entries && !c.busy && !c.web && ListRuleSelection(c);
}
bool ListRuleFileChange(C c)
{
    return c.entries && !c.virtualFolder && !c.busy && !c.web && ListRuleSelection(c);
}
bool ListRuleNotWeb(C c)
{
    return !c.web;
}
bool ListRuleNotBusy(C c)
{
    return !c.busy;
}
bool ListRuleIdle(C c)
{
    return !c.busy && !c.web;
}
bool ListRuleIdleReal(C c)
{
    return !c.busy && !c.virtualFolder && !c.web;
}
bool ListRuleMarking(C c)
{
    return c.entries && !c.busy && !c.web;
}
bool ListRuleMaskMarking(C c)
{
    return c.entries && !c.busy && !c.web && !c.virtualFolder;
}
bool ListRuleRootFolder(C c)
{
    return !c.virtualFolder && !c.busy && !c.root;
}
bool ListRuleShellMenu(C c)
{
    return c.shellMenu;
}
bool ListRulePaste(C c)
{
    return !c.busy && !c.web && (c.clipboardFiles || c.clipboardPicture);
}
bool ListRulePasteShortcut(C c)
{
    return !c.virtualFolder && !c.busy && !c.web && c.clipboardFiles;
}
bool ListRuleDateColumn(C c)
{
    return c.dateColumn && !c.web;
}
bool ListRuleUnpack(C c)
{
    return c.entries && !c.virtualFolder && !c.busy && !c.web && !c.markedFolder && (!c.onFolder || c.markedFile);
}
bool ListRuleArchiverTool(C c)
{
    return c.entries && !c.onFolder && !c.onShellItem && !c.busy && !c.web;
}
bool ListRuleWriteSort(C c)
{
    return !c.virtualFolder && !c.busy && !c.root && !c.web && c.allShown;
}
bool ListRuleSplit(C c)
{
    return !c.onShellItem && !c.onFolder && !c.busy && !c.web;
}
bool ListRuleJoin(C c)
{
    return !c.onShellItem && c.marked && !c.busy && !c.web;
}
bool ListRuleSelfExtract(C c)
{
    return !c.virtualFolder && !c.busy && !c.web && !c.onParent;
}
bool ListRuleMirror(C c)
{
    return !c.onShellItem && !c.busy && !c.web;
}
bool ListRuleHardLink(C c)
{
    return c.entries && !c.virtualFolder && !c.busy && c.ntfs && !c.web && !c.markedFolder &&
           (!c.onFolder || c.markedFile);
}
bool ListRuleFolderSizes(C c)
{
    return c.entries && !c.virtualFolder && !c.busy && !c.web && (c.markedFolder || (c.onFolder && !c.onParent));
}
bool ListRuleCoding(C c)
{
    return c.entries && !c.virtualFolder && !c.busy && !c.web && !c.markedFolder &&
           (c.markedFile || (!c.marked && !c.onFolder));
}

// One row a command; a range only where the ids follow each other.
constexpr ListCommandRule kListRules[] = {
    {33135, 33135, ListRuleCopyMove, true},          // copy
    {33134, 33134, ListRuleCopyMove, true},          // move
    {32784, 32784, ListRuleDeleteClipboard, true},   // delete
    {33036, 33036, ListRuleDeleteClipboard, true},   // properties
    {57635, 57635, ListRuleDeleteClipboard, true},   // cut
    {57634, 57634, ListRuleDeleteClipboard, true},   // copy to the clipboard
    {33136, 33136, ListRuleFileChange, true},        // rename
    {33179, 33179, ListRuleFileChange, true},        // copy file information
    {33138, 33139, ListRuleFileChange, true},        // attributes, timestamps
    {33152, 33152, ListRuleFileChange, true},        // pack
    {33154, 33154, ListRuleFileChange, true},        // pack and move
    {33156, 33156, ListRuleFileChange, true},        // letter case
    {33198, 33199, ListRuleFileChange, true},        // batch rename, replace in names
    {33212, 33212, ListRuleFileChange, true},        // shortcut
    {32788, 32788, ListRuleNotWeb, true},            // change drive
    {33137, 33137, ListRuleNotWeb, true},            // change folder
    {33034, 33034, ListRuleNotWeb, true},            // Explorer
    {33182, 33182, ListRuleNotWeb, true},            // format
    {33231, 33231, ListRuleNotWeb, true},            // key customisation
    {33409, 33409, ListRuleNotWeb, true},            // system folder choice
    {33414, 33414, ListRuleNotWeb, true},            // quick access
    {33183, 33183, ListRuleNotWeb, false},           // extension rules
    {32783, 32783, ListRuleIdle, true},              // sort
    {32789, 32789, ListRuleIdle, true},              // display mask
    {33171, 33171, ListRuleIdle, true},              // jump
    {33197, 33197, ListRuleIdle, true},              // find
    {33204, 33204, ListRuleIdle, true},              // network computer
    {33249, 33249, ListRuleIdle, true},              // shell search
    {33418, 33418, ListRuleIdle, true},              // nearby computers
    {33140, 33140, ListRuleIdleReal, false},         // new folder
    {33142, 33142, ListRuleIdleReal, false},         // new file
    {33145, 33146, ListRuleIdleReal, false},         // text and binary editor
    {33169, 33169, ListRuleIdleReal, false},         // tree picker
    {33173, 33173, ListRuleIdleReal, false},         // volume label
    {33177, 33177, ListRuleIdleReal, false},         // macro
    {33180, 33181, ListRuleIdleReal, false},         // run program, run command
    {33144, 33144, ListRuleIdleReal, false},         // special-attribute display
    {33172, 33172, ListRuleIdleReal, false},         // cycle
    {32797, 32799, ListRuleMarking, true},           // select all entries, all files, invert
    {33143, 33143, ListRuleMaskMarking, true},       // mark by mask
    {32790, 32790, ListRuleRootFolder, true},        // root folder
    {32801, 33000, ListRuleShellMenu, false},        // the shell menu's range
    {57637, 57637, ListRulePaste, true},             // paste
    {57638, 57638, ListRulePasteShortcut, true},     // paste shortcut
    {33149, 33151, ListRuleDateColumn, true},        // date kinds
    {33159, 33159, ListRuleDateColumn, true},        // date kind step
    {33160, 33168, ListRuleNotWeb, true},            // display modes
    {33153, 33153, ListRuleUnpack, true},            // unpack
    {33185, 33185, ListRuleArchiverTool, true},      // archiver tool
    {33187, 33187, ListRuleWriteSort, true},         // write the sort order
    {33202, 33202, ListRuleSplit, true},             // split
    {33203, 33203, ListRuleJoin, true},              // join
    {33205, 33205, ListRuleSelfExtract, true},       // self-extracting archive
    {33206, 33206, ListRuleMirror, true},            // mirror copy
    {33436, 33436, ListRuleHardLink, true},          // hard link
    {33378, 33378, ListRuleFolderSizes, true},       // sizes of folders
    {33031, 33031, ListRuleNotBusy, true},           // open the folder (the web viewer's too)
    {33232, 33232, ListRuleCoding, false},           // decode
    {33449, 33449, ListRuleCoding, false},           // encode
};

}  // namespace

const ListCommandRule* FindListCommandRule(unsigned id)
{
    for (const ListCommandRule& rule : kListRules)
        if (id >= rule.first && id <= rule.last)
            return &rule;
    return nullptr;
}

bool IsDateKindChecked(unsigned id, int dateKind)
{
    return id >= 33149 && id <= 33151 && static_cast<int>(id - 33149) == dateKind;
}

bool IsDisplayModeChecked(unsigned id, int displayMode)
{
    if (id < 33160 || id > 33168)
        return false;
    const int mode = static_cast<int>(id - 33159);
    // The automatic mode is 9; the ids of 6 to 8, which no menu carries, stand for it too.
    return mode == displayMode || (mode >= 6 && displayMode >= 6);
}

// When each command of the file list is available: one table of rules over the state the
// update handlers read at idle time. Plain data, so that every rule can be checked against
// every state without a window.
#pragma once

// The state the rules read.
struct ListConditions {
    bool entries = false;         // the folder holds entries
    bool virtualFolder = false;   // a shell-namespace folder
    bool busy = false;            // the document runs an operation of its own
    bool web = false;             // the list shows the web viewer
    bool copyRunning = false;     // a copy engine of this process holds the copy mutex
    bool marked = false;
    bool markedFolder = false;
    bool markedFile = false;
    bool onParent = false;        // the cursor is on ".."
    bool onFolder = false;        // the cursor entry is a folder
    bool onShellItem = false;     // the cursor entry is a shell-namespace item
    bool ntfs = false;
    bool root = false;            // the folder is a drive root
    bool allShown = false;        // every entry read is shown
    bool dateColumn = false;      // the display mode shows a date column
    bool shellMenu = false;       // a shell context menu of the list is open
    bool clipboardFiles = false;  // the clipboard offers a file list
    bool clipboardPicture = false;
};

struct ListCommandRule {
    unsigned first;  // the command ids first..last
    unsigned last;
    bool (*enabled)(const ListConditions& c);
    bool keyText;    // the menu item shows the command's assigned key
};

// The rule of a command, or null when the list has none for it.
const ListCommandRule* FindListCommandRule(unsigned id);

// The date kinds 33149 to 33151 and the display modes 33160 to 33168: whether the item
// of a command shows as the choice in force.
bool IsDateKindChecked(unsigned id, int dateKind);
bool IsDisplayModeChecked(unsigned id, int displayMode);

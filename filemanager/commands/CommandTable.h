// The built-in commands that letter keys can be bound to, the fixed function keys, and the
// default letter bindings.
#pragma once
#include "Framework.h"

// One command that a letter key can carry.
struct tagCommandEntry {
    UINT position;    // the row's index in the command table
    UINT target;      // kTargetView or kTargetFrame
    UINT commandId;   // the WM_COMMAND identifier
    LPCWSTR name;     // shown in the key-customising dialog
};

constexpr UINT kTargetView = 0;   // posted to the file list view that got the key
constexpr UINT kTargetFrame = 1;  // posted to that view's parent frame
constexpr int kCommandCount = 112;

// The command table, exactly kCommandCount rows in the order the key dialog lists them.
tagCommandEntry* GetCommandTable();
// The first row carrying commandId, or null.
tagCommandEntry* FindCommandEntry(UINT commandId);

// A key that the user cannot rebind.
struct SpecialKey {
    UINT virtualKey;
    WORD shift;
    WORD ctrl;
    UINT target;
    UINT commandId;
};
constexpr int kSpecialKeyCount = 21;
const SpecialKey* GetSpecialKeys();

// A binding that the key tables start from.
struct DefaultBinding {
    char letter;
    bool shift;
    bool ctrl;
    UINT commandId;
};
constexpr int kDefaultBindingCount = 70;
const DefaultBinding* GetDefaultBindings();

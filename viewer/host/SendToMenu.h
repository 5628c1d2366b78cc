// The Send-To submenu that both viewers' context menus share. Its items come with the
// menu's own build; until then it holds nothing.
#pragma once
#include "Framework.h"

class CSendToMenu {
public:
    CSendToMenu() = default;
    ~CSendToMenu() = default;
    CSendToMenu(const CSendToMenu&) = delete;
    CSendToMenu& operator=(const CSendToMenu&) = delete;
};

// The single-document template of the main window: the folder document with the main
// frame and its first view. The frame and view classes are named here only.
#pragma once
#include "Framework.h"

// Resource id shared by the main window's menu, accelerators, icon and title.
constexpr UINT kMainFrameResourceId = 128;

CSingleDocTemplate* MakeKeltoDocTemplate();

// The single-document template of the main window: the folder document with the main
// frame and the file list as its first view.
#pragma once
#include "Framework.h"

// Resource id shared by the main window's menu, accelerators, icon and title.
constexpr UINT kMainFrameResourceId = 128;

CSingleDocTemplate* MakeKeltoDocTemplate();

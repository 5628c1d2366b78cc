// The id that the main window's menu, accelerators, icon and title share.
#pragma once
#define IDR_MAINFRAME 128

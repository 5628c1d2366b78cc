// The stub's one dialog: shows what the split data describes and joins the parts.
#pragma once
#include <windows.h>

// Every box of the stub goes through here, so that a test can answer it.
using JoinixPromptFn = int (*)(HWND owner, const wchar_t* text, UINT flags);
extern JoinixPromptFn g_joinixPrompt;

// Runs the dialog modally for the split file whose first part is stubPath.
INT_PTR RunJoinDialog(HINSTANCE resources, const wchar_t* stubPath);

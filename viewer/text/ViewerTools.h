// The external programs the viewers hand their file to (the graphics viewer, the archiver,
// the binary and text editors) as the host's settings name them: a bare name is looked for
// where the file manager looks for its own tools, never in the current folder, which is the
// browsed one; and a name's % never reaches a batch-file tool, whose command processor would
// expand it even inside quotes.
#pragma once
#include "Framework.h"

// The program to start: a bare name resolved to its full path, anything else as it stands;
// empty when a bare name is found nowhere.
CString ResolveViewerTool(const CString& program);

// A program that the command processor runs: a .bat or .cmd file.
bool IsBatchTool(const CString& program);

// With a % in the file's name and a batch file as the tool: tells the user why the tool does
// not start and answers TRUE. FALSE otherwise, and nothing is shown.
BOOL RefuseBatchToolPercent(HWND owner, const CString& tool, const CString& file);

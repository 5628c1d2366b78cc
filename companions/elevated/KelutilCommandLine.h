// What the helper's command line asks for: one of the registration switches, or serving.
#pragma once
#include <string_view>

enum class KelutilAction {
    Serve,
    RegServer,
    UnregServer,
    RegServerPerUser,
    UnregServerPerUser,
};

// The first token that is a known switch after '/' or '-' (any case) decides; anything
// else, "-Embedding" included, means serving.
KelutilAction ParseKelutilCommandLine(std::wstring_view commandLine);

// One argument of a command line, quoted so that the started program's argument parser
// (CommandLineToArgvW rules) gives it back unchanged.
#pragma once
#include <string>

namespace picture {

std::wstring QuoteCommandLineArgument(const std::wstring& argument);

}  // namespace picture

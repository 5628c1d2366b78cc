// The last check of a copy or move target before the work starts.
#pragma once
#include "Framework.h"

// 1 when the target may take the sources; 0 after telling the user that the target is one
// of the source folders or lies inside one. Files among the sources are not examined.
int ValidateCopyTarget(LPCWSTR targetFolder, const CStringArray& sources);

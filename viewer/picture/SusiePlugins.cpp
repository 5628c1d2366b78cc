#include "SusiePlugins.h"

void ScanSusiePlugins(CPavixApp*, LPCWSTR)
{
    // Plug-ins are not loaded yet: the list stays as it is.
}

// Resource ids of Kelutil64.exe; the registration refers to the icon and string 101.
#pragma once
#define IDI_KELUTIL 1
#define IDS_PROJNAME 100
#define IDS_ELEVATION_NAME 101

// Command ids of the main program, shared by the menu, the bars, the key tables and the views.
#pragma once

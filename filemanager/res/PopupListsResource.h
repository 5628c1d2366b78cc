// Resource ids of the popup lists' dialogs: the rule editor, the macro editor and the
// editors' jump options.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_SET_EXTENTION 199
#define IDD_SET_ORG_MACRO 202
#define IDD_SEL_JUMP_OPTION 266

#define IDC_LIST_BROWSE 1046
#define IDC_JUMP_OPTION_FIRST 1245
#define IDC_EXT_PATTERNS 1292
#define IDC_EXT_COMMAND 1293
#define IDC_LIST_HELP 1294
#define IDC_MACRO_TITLE 1296
#define IDC_MACRO_COMMAND 1297
// The option text beside each radio button.
#define IDC_JUMP_OPTION_TEXT_FIRST 1251

// Resource ids of the customisation dialogs.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_CUST_KEY 233
#define IDC_CUST_KEY_SAVE 1071
#define IDC_CUST_KEY_DEFAULT 1055
#define IDC_CUST_KEY_LOAD 1372
#define IDC_CUST_KEY_KEYS 1373
#define IDC_CUST_KEY_COMMANDS 1374

// Resource ids of the framework's test program and test library.
#pragma once
#define IDS_TEST_TEXT 1000
#define IDS_TEST_FORMAT 1001
#define IDS_TEST_MESSAGE 1002

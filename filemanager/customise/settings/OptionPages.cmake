# OptionPages: appends its sources to CUSTOMISE_SOURCES, its tests to CUSTOMISE_TEST_SOURCES and
# its .rc files (for the test program) to CUSTOMISE_TEST_RESOURCES.

# The folder document and its entries.
list(APPEND APP_SOURCES
    DocumentHost.cpp
    FileObject.cpp
    FileObjectTexts.cpp
    KeltoDoc.cpp
    KeltoDocAccessors.cpp
    KeltoDocArchiveOptions.cpp
    KeltoDocCommandPrompt.cpp
    KeltoDocDrives.cpp
    KeltoDocFiltering.cpp
    KeltoDocFolderChange.cpp
    KeltoDocHistory.cpp
    KeltoDocMarkedFiles.cpp
    KeltoDocQuickKeys.cpp
    KeltoDocReading.cpp
    KeltoDocRowTexts.cpp
    KeltoDocSelection.cpp
    KeltoDocSorting.cpp
    KeltoDocTypedSearch.cpp)
list(APPEND APP_TEST_SOURCES
    tests/FileObjectTest.cpp
    tests/FileObjectTextsTest.cpp
    tests/KeltoDocAccessorsTest.cpp
    tests/KeltoDocArchiveOptionsTest.cpp
    tests/KeltoDocFilteringTest.cpp
    tests/KeltoDocFolderChangeTest.cpp
    tests/KeltoDocHistoryTest.cpp
    tests/KeltoDocQuickKeysTest.cpp
    tests/KeltoDocReadingTest.cpp
    tests/KeltoDocRowTextsTest.cpp
    tests/KeltoDocSelectionTest.cpp
    tests/KeltoDocSortingTest.cpp
    tests/KeltoDocTest.cpp)

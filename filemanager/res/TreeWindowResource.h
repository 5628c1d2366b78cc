// Resource ids of the folder tree window (TreeWindow.rc).
#pragma once

// The 16 x 16 images of folders, drives and roots, and the two 9 x 9 expand boxes.
#define IDB_TREE_WINDOW_IMAGES 218
#define IDB_TREE_WINDOW_BOXES 322

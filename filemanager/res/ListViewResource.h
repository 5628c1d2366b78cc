// Resource ids of the file list, and the command ids it uses until the shared command
// list carries them (the numbers are the program's).
#pragma once
#include "CommandIds.h"

#define IDS_LIST_EMPTY_FOLDER 61204

#ifndef ID_FOLDER_UP
#define ID_FOLDER_UP 32773
#endif
#ifndef ID_SORT_OBJECTS
#define ID_SORT_OBJECTS 32783
#endif
#ifndef ID_DELETE_FILES
#define ID_DELETE_FILES 32784
#endif
#ifndef ID_RELOAD
#define ID_RELOAD 33110
#endif
#ifndef ID_VIEW_TEXT_VIEWER
#define ID_VIEW_TEXT_VIEWER 33111
#endif
#ifndef ID_JUMP_FOLDER_TOUR
#define ID_JUMP_FOLDER_TOUR 33172
#endif
#ifndef ID_RUN_PROGRAM
#define ID_RUN_PROGRAM 33180
#endif
#ifndef ID_EXIT_CHOICE
#define ID_EXIT_CHOICE 33188
#endif
#ifndef ID_VIEW_PICTURE_VIEWER
#define ID_VIEW_PICTURE_VIEWER 33233
#endif
#ifndef ID_INITIAL_SEARCH
#define ID_INITIAL_SEARCH 33386
#endif

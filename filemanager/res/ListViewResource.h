// Resource ids of the file list; its command ids are the program's shared ones.
#pragma once
#include "CommandIds.h"

#define IDS_LIST_EMPTY_FOLDER 61204
#define IDI_LIST_PARENT_OVERLAY_LOW 130
#define IDI_LIST_PARENT_OVERLAY 304

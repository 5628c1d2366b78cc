// The picture writers' replaceable steps: the save dialog of the viewer's Save As and the
// one write call of the BMP writer, so that tests can answer the one and fail the other.
#pragma once
#include "Framework.h"

#include <commdlg.h>

// Runs the save dialog; nonzero when a name was chosen (GetSaveFileNameW by default).
using PictureSaveDialogProc = BOOL (*)(OPENFILENAMEW* dialog);
PictureSaveDialogProc SetPictureSaveDialog(PictureSaveDialogProc dialog);

// One write to the BMP writer's file; TRUE when all the bytes went out (WriteFile by default).
using PictureFileWriteProc = BOOL (*)(HANDLE file, const void* data, DWORD size);
PictureFileWriteProc SetPictureFileWrite(PictureFileWriteProc write);

// The file-type lists of the save dialog by save kind ('|' between the parts) and the
// number of its first codec entry.
LPCWSTR PictureSaveFilter(int kind);
int PictureSaveFirstCodecEntry(int kind);
// "Save Default Bits" to the entry it preselects, and the chosen entry to what is stored.
int SaveBitsToEntry(int stored);
int SaveEntryToBits(int entry);

// The wallpaper's file: "Pavix2008 Wallpaper.bmp" in the per-user data folder (made when
// asked to); empty when there is no such folder.
CString WallpaperFilePath(bool makeFolder);

// The codec library of a Save As entry (0 JPEG, 1 PNG, 2 TIFF) loaded and able to write;
// when it is not, the library's check has told the user.
BOOL CanSaveWithCodec(int codec);

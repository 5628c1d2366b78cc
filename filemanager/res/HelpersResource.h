// Resource ids of the common helpers' dialogs and strings, part of Keltox64.exe's
// resources (HelpersDialogs.rc).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The folder-creation question.
#define IDD_NTFS_FOLDER 289
#define IDC_NTFS_FOLDER_PATH 1043
#define IDC_NTFS_FOLDER_COMPRESS 1199
#define IDC_NTFS_FOLDER_ICON 1237

// Key paths of the shell's navigation sound: before Windows XP, and since.
#define IDS_NAVIGATION_SOUND_KEY_OLD 61205
#define IDS_NAVIGATION_SOUND_KEY 61206

#pragma once
// The current user's save record and its file.

#include <cstdint>

extern int32_t g_SaveData[200];

void LoadGame();
void SaveGame();
void StoreProgress();
// Opens message window id (50 to 75) unless it was shown before with this record and force is
// false.
void ShowMessage(int id, bool force, bool modal);

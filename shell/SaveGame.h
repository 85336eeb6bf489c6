#pragma once
// The current user's save record and its file.

#include <cstdint>

extern int32_t g_SaveData[200];

void LoadGame();
void SaveGame();
void StoreProgress();

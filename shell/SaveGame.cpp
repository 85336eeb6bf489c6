#include "shell/SaveGame.h"

int32_t g_SaveData[200];

void LoadGame() {}
void SaveGame() {}
void StoreProgress() {}
void ShowMessage(int, bool, bool) {}

#include "shell/Users.h"

int g_nCurrentUser = -1;

float g_fSoundVolume = 1.0f;
float g_fMusicVolume = 1.0f;
unsigned char g_bCustomCursorSetting = 0;
unsigned char g_bCustomCursor = 0;
unsigned char g_bFullScreen = 0;
unsigned char g_bHighDetail = 1;

void LoadUsers() {}
void SaveUsers() {}

void FreeUsers()
{
    for (WCHAR* name : g_Users)
        delete[] name;
    g_Users.clear();
    g_Users.shrink_to_fit();
}

void LoadSettings() {}
void SaveSettings() {}
void InitSound() {}
void ApplyVolumes() {}

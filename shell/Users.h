#pragma once
// The user profiles, the settings and the sound start-up.

#include <vector>

#include "platform/Windows.h"

// Each name is an owned buffer of 11 units.
extern std::vector<WCHAR*> g_Users;
extern int g_nCurrentUser;

extern float g_fSoundVolume;
extern float g_fMusicVolume;
extern unsigned char g_bCustomCursorSetting;
extern unsigned char g_bCustomCursor;
extern unsigned char g_bFullScreen;
extern unsigned char g_bHighDetail;

void LoadUsers();
void SaveUsers();
void FreeUsers();
void LoadSettings();
void SaveSettings();
void InitSound();
void ApplyVolumes();

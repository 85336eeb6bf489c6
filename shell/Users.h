#pragma once
// The user profiles, the settings and the sound start-up.

#include <cstddef>
#include <vector>

#include "platform/Windows.h"

// A name's buffer: at most 10 characters and a terminator.
#define USER_NAME_UNITS 11

// Each name is an owned buffer of USER_NAME_UNITS units.
extern std::vector<WCHAR*> g_Users;
extern int g_nCurrentUser;

extern float g_fSoundVolume;
extern float g_fMusicVolume;
extern unsigned char g_bCustomCursorSetting;
extern unsigned char g_bCustomCursor;
extern unsigned char g_bFullScreen;
extern unsigned char g_bHighDetail;
// Set once the loading screen has made the custom-cursor setting live (MakeCursorSettingLive);
// from then on the settings file takes g_bCustomCursor.
extern unsigned char g_bCustomCursorLive;

// True for a name the name box could have made: 3 to 10 letters or digits (of the locale) and
// nothing else.
bool IsValidUserName(const WCHAR* name);
// One character that such a name may hold.
bool IsUserNameUnit(WCHAR c);
// True when g_nCurrentUser names an entry of g_Users.
bool HasCurrentUser();
// The current user's name, or null when there is none.
const WCHAR* CurrentUserName();

// Reads "users.dat" (appending to g_Users); names that fail IsValidUserName are left out, and an
// index that then names no user becomes -1.
void LoadUsers();
// Writes "users.dat" whole (a failed write leaves the old file).
void SaveUsers();
void FreeUsers();
// Deletes the current user's save file; nothing when there is no current user.
void DeleteUserSave();
// String 27 = the names, each followed by "\n"; string 66 = the greeting with the current user.
void SetUserTexts();

void LoadSettings();
void SaveSettings();
// g_bCustomCursor = g_bCustomCursorSetting, and the settings file follows g_bCustomCursor.
void MakeCursorSettingLive();

void InitSound();
void ApplyVolumes();

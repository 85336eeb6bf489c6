#pragma once
// The current user's save record and its file.

#include <cstdint>

#define SAVE_ENTRIES 200

enum
{
    SAVE_SCORE = 0,
    SAVE_LEVEL = 1,
    SAVE_SCREEN = 2,
    SAVE_MODE = 3,
    SAVE_CHALLENGE = 4,
    SAVE_POINTS = 5,
    SAVE_BEST_COMBO = 7,
    SAVE_TILES_REMOVED = 8,
    SAVE_POWERS_FIRED = 9,
    SAVE_POWER_LEVEL = 10,  // 10 to 14: power 0 to 4
    SAVE_UNLOCK_MODE0 = 15,  // 15 to 18: game mode 0 to 3
    SAVE_MODE_LEVEL0 = 19,  // 19 to 22: campaign levels won per game mode
    SAVE_COMBO_UPGRADE = 23,
    SAVE_ROWS_UPGRADE = 24,
    SAVE_CHARGE_UPGRADE = 25,
    SAVE_TIME_UPGRADE = 26,
    SAVE_COMBO_STARS = 27,
    SAVE_UPGRADES_DONE = 28,
    SAVE_BONUS_DONE1 = 30,  // 30 to 32: chapters 1 to 3
    SAVE_GAME_COMPLETE = 33,
    SAVE_MSG_FIRST = 50,  // 50 to 75: message window k was shown
    SAVE_MSG_LAST = 75,
    SAVE_LEVEL_MODE = 100,  // 100 + k: game mode + 1 that won campaign level k, 0 while not won
};

extern int32_t g_SaveData[SAVE_ENTRIES];

// The board's run fields into the record and back.
void StoreProgress();
void RestoreProgress();
// The record of a new profile, restored into the board.
void ResetProgress();
// Brings every entry that the game uses as an index or a level into the range it writes itself.
void ClampSaveData();

// Reads the current user's ".sav" (a missing file gives a new record, a short one keeps the
// new-profile values beyond its end) and restores it; nothing without a current user.
void LoadGame();
// Writes the record whole to the current user's ".sav"; nothing without a current user, and a
// failed write leaves the old file.
void SaveGame();
bool HasUpgradesLeft();
// Opens message window id (50 to 75) unless it was shown before with this record and force is
// false.
void ShowMessage(int id, bool force, bool modal);

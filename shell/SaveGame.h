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
    SAVE_PUSH_WINS = SAVE_MODE_LEVEL0 + 0,
    SAVE_REFILL_WINS = SAVE_MODE_LEVEL0 + 1,
    SAVE_DROP_WINS = SAVE_MODE_LEVEL0 + 2,
    SAVE_PUZZLE_WINS = SAVE_MODE_LEVEL0 + 3,  // also the campaign's next puzzle layout
    SAVE_COMBO_UPGRADE = 23,
    SAVE_ROWS_UPGRADE = 24,
    SAVE_CHARGE_UPGRADE = 25,
    SAVE_TIME_UPGRADE = 26,
    SAVE_COMBO_STARS = 27,
    SAVE_UPGRADES_DONE = 28,
    SAVE_BONUS_DONE1 = 30,  // 30 to 32: chapters 1 to 3
    SAVE_GAME_COMPLETE = 33,
    SAVE_MSG_FIRST = 50,  // 50 to 75: message window k was shown (the MSG_* ids below)
    SAVE_MSG_LAST = 75,
    SAVE_LEVEL_MODE = 100,  // 100 + k: game mode + 1 that won campaign level k, 0 while not won
};

// The message windows by id; g_SaveData[id] is set once the message was shown.
enum
{
    MSG_BONUS1_START = 50,  // 50, 52, 54: a bonus chapter's hidden items to find
    MSG_BONUS1_FOUND = 51,  // 51, 53, 55: all of a bonus chapter's items found
    MSG_BONUS2_START = 52,
    MSG_BONUS2_FOUND = 53,
    MSG_BONUS3_START = 54,
    MSG_BONUS3_FOUND = 55,
    MSG_FIRST_PLAY = 56,  // choose a game type
    MSG_MAP_LEVEL0 = 57,  // the map at the first level
    MSG_MAP_LEVEL1 = 58,  // the map at the second level
    MSG_FIRST_PUSH = 59,  // the rules of each mode, before its first win
    MSG_FIRST_DROP = 60,
    MSG_FIRST_REFILL = 61,
    MSG_FIRST_PUZZLE = 62,
    MSG_CATCH_BONUS = 63,
    MSG_UPGRADE_SCREEN = 64,
    MSG_FIRST_COLLECTED = 65,  // points at the goal counter
    MSG_MODES_LOCKED = 66,  // the challenge's modes still locked; may show again after a load
    MSG_COMBO_METER = 67,
    MSG_POWER_WHEEL = 68,  // a power charged
    MSG_LOCKED_TILES = 69,
    MSG_STONES = 70,
    MSG_DROP_UNLOCKED = 71,
    MSG_REFILL_UNLOCKED = 72,
    MSG_PUZZLE_UNLOCKED = 73,
    MSG_ALL_UPGRADES = 74,  // every upgrade bought
    MSG_MODE_FINISHED = 75,  // all 50 levels of a mode won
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

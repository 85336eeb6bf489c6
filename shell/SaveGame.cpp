/*
 * Moves the current user's progress between the board, a flat array of numbers and the user's
 * file. StoreProgress copies the board into the array and RestoreProgress copies it back, while
 * SaveGame and LoadGame pass the array to and from disk. SaveGame does not look at the board, so
 * StoreProgress has to run first for the latest run values to reach the file. The same array
 * remembers which message windows were shown.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Windows.h"
#include "board/Board.h"
#include "interface/WindowDefinitions.h"
#include "shell/SavedFile.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

// The record goes to the file as it lies in memory: little-endian int32 in entry order.
static_assert(std::endian::native == std::endian::little);

int32_t g_SaveData[SAVE_ENTRIES];

namespace {

void Clamp(int entry, int32_t low, int32_t high)
{
    g_SaveData[entry] = std::clamp(g_SaveData[entry], low, high);
}

bool SavePath(WCHAR* path)
{
    const WCHAR* name = CurrentUserName();
    return name && MakeUserPath(path, MAX_PATH, name, L".sav");
}

}  // namespace

void StoreProgress()
{
    // The score is whole points; a value beyond int32 saturates instead of wrapping.
    double score = std::floor(static_cast<double>(g_Board.m_fGameScore));
    // Written as a negation so that NaN becomes 0 along with the negative scores.
    if (!(score >= 0))
        score = 0;
    g_SaveData[SAVE_SCORE] = static_cast<int32_t>(std::min(score, 2147483647.0));
    g_SaveData[SAVE_LEVEL] = g_Board.m_Level;
    g_SaveData[SAVE_SCREEN] = g_nGameScreen;
    g_SaveData[SAVE_MODE] = g_Board.m_GameMode;
    g_SaveData[SAVE_CHALLENGE] = g_Board.m_Challenge;
    g_SaveData[SAVE_POINTS] = g_Board.m_UpgradePoints;
    // The board's count is unsigned; without the cap a huge one would turn negative in the record.
    g_SaveData[SAVE_BEST_COMBO] = static_cast<int32_t>(std::min<uint32_t>(g_Board.m_BestComboGame, INT32_MAX));
    g_SaveData[SAVE_TILES_REMOVED] = g_Board.m_TilesRemovedGame;
    g_SaveData[SAVE_POWERS_FIRED] = g_Board.m_PowersFiredGame;
    g_SaveData[SAVE_COMBO_STARS] = g_Board.m_ComboStars;
}

// The reverse of StoreProgress, except that the stored screen is not applied.
void RestoreProgress()
{
    g_Board.m_BestComboGame = static_cast<uint32_t>(g_SaveData[SAVE_BEST_COMBO]);
    // A float holds whole numbers exactly only up to 16777216, so a stored 16777217 comes back as
    // 16777216.
    g_Board.m_fGameScore = static_cast<float>(g_SaveData[SAVE_SCORE]);
    g_Board.m_UpgradePoints = g_SaveData[SAVE_POINTS];
    g_Board.m_PowersFiredGame = g_SaveData[SAVE_POWERS_FIRED];
    g_Board.m_TilesRemovedGame = g_SaveData[SAVE_TILES_REMOVED];
    g_Board.SetChallenge(g_SaveData[SAVE_CHALLENGE]);
    g_Board.m_GameMode = g_SaveData[SAVE_MODE];
    g_Board.m_Level = g_SaveData[SAVE_LEVEL];
    g_Board.m_ComboStars = static_cast<uint8_t>(g_SaveData[SAVE_COMBO_STARS] & 0xFF);
}

// A new profile starts with game mode 0 unlocked and power 0 at level 1; apart from the menu as
// its screen, the rest is zero.
static void NewRecord()
{
    memset(g_SaveData, 0, sizeof g_SaveData);
    g_SaveData[SAVE_SCREEN] = SCREEN_MENU;
    g_SaveData[SAVE_UNLOCK_MODE0] = 1;
    g_SaveData[SAVE_POWER_LEVEL] = 1;
}

void ResetProgress()
{
    NewRecord();
    RestoreProgress();
}

void ClampSaveData()
{
    // Levels count from 0, so this range matches the 100 entries from SAVE_LEVEL_MODE on.
    Clamp(SAVE_LEVEL, 0, 99);
    Clamp(SAVE_MODE, 0, 4);
    Clamp(SAVE_CHALLENGE, 0, 2);
    for (int entry : {SAVE_SCORE, SAVE_POINTS, SAVE_BEST_COMBO, SAVE_TILES_REMOVED, SAVE_POWERS_FIRED})
        Clamp(entry, 0, INT32_MAX);
    for (int p = 0; p < 5; ++p)
        Clamp(SAVE_POWER_LEVEL + p, 0, 4);
    for (int m = 0; m < 4; ++m)
        Clamp(SAVE_MODE_LEVEL0 + m, 0, 50);
    for (int u = SAVE_COMBO_UPGRADE; u <= SAVE_TIME_UPGRADE; ++u)
        Clamp(u, 0, 4);
    Clamp(SAVE_COMBO_STARS, 0, 255);
    for (int k = 0; k < 100; ++k)
        Clamp(SAVE_LEVEL_MODE + k, 0, 4);
}

void LoadGame()
{
    WCHAR path[MAX_PATH];
    if (!HasCurrentUser())
        return;
    int32_t read[SAVE_ENTRIES];
    long got = SavePath(path) ? ReadFileStart(path, read, sizeof read) : -1;
    // A short file keeps the new-profile values in the entries beyond its last whole one.
    NewRecord();
    if (got < 0) {
        RestoreProgress();
        return;
    }
    // Copies whole entries only: 403 bytes give 403 / 4 = 100 entries, and the others keep what
    // NewRecord set.
    memcpy(g_SaveData, read, static_cast<size_t>(got / 4) * 4);
    // The locked-modes message may be shown again after every load.
    g_SaveData[MSG_MODES_LOCKED] = 0;
    // Has to come before RestoreProgress, which hands the values on to the board.
    ClampSaveData();
    RestoreProgress();
}

void SaveGame()
{
    WCHAR path[MAX_PATH];
    if (!SavePath(path))
        return;
    WriteWholeFile(path, g_SaveData, sizeof g_SaveData);
}

// Level 4 is the top for the powers and the other upgrades alike, the same limit as in
// ClampSaveData.
bool HasUpgradesLeft()
{
    for (int p = 0; p < 5; ++p)
        if (g_SaveData[SAVE_POWER_LEVEL + p] < 4)
            return true;
    for (int u = SAVE_COMBO_UPGRADE; u <= SAVE_TIME_UPGRADE; ++u)
        if (g_SaveData[u] < 4)
            return true;
    return false;
}

void ShowMessage(int id, bool force, bool modal)
{
    // An id outside the message range would mark an unrelated entry of the record as shown.
    if (id < SAVE_MSG_FIRST || id > SAVE_MSG_LAST)
        return;
    if (g_SaveData[id] != 0 && !force)
        return;
    if (g_pSoundManager)
        g_pSoundManager->Play(SOUND_MESSAGE, 0);
    // The mark is set in memory only; it outlasts the session once SaveGame has run.
    g_SaveData[id] = 1;
    OpenMessageWindow(id, modal);
}

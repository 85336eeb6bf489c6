// What follows a level's result, and the catch bonus. The end sequence pays the empty rows at
// the top of a won board, runs a slow light wave over it and then, by the board's state, shows
// the result panel with its count-up and fireworks, opens the level-lost window, starts the
// next puzzle of an endless puzzle run, sets a challenge puzzle up again, or leaves the catch
// bonus for the upgrade screen or the map. The catch bonus launches targets from below the
// board on a timer; clicks catch them for points, and catching every one earns the star.

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "board/Board.h"
#include "board/BoardEffect.h"
#include "board/BoardInternal.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "interface/WindowDefinitions.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"

namespace {

const float kScanPeriod = 0.2f;
const int kFullRowPoints = 100;
const int kPointsPerEmptyCell = 5;
const float kWaveTime = 1;
const float kDispatchTime = 2;
const float kClearTime = 1;
const float kWavePeriod = 30;
// An endless puzzle run ends after this many puzzles.
const int kEndlessPuzzles = 50;
const float kPuzzleTimeLimit = 60;

// The catch bonus: targets rise from below the board; a caught one flies to the caught
// counter.
const float kTargetLaunchY = 550;
const float kTargetRise = -420;
const float kTargetDrift = -0.7f;
const float kTargetHalfBox = 15;
const float kCaughtCounterX = 84, kCaughtCounterY = 205;
const float kCaughtSpeed = 500;

const D3DXVECTOR2 kCentreText(400, 300);

// A number of points rising from a point of the board, as the row bonus and a catch show it.
void AddPointsText(int points, float x, float y)
{
    if (!g_pStringTable)
        return;
    WCHAR text[32];
    swprintf(text, 32, L"%d", points);
    const std::vector<WORD> glyphs = g_pStringTable->Encode(text);
    const D3DXVECTOR2 position(x, y), velocity(0, -30);
    g_ParticleSystem.AddText(glyphs.data(), (int)glyphs.size(), 0, &position, nullptr, &velocity, 0.8f, 1, 0, 0, 0,
                             0.3f, 0.1f, 0xFFFFFFFF, 1);
}

// The end of the catch bonus: rings, the result's string over the board, a burst and a sound.
void CatchCelebration(int stringId, int sound)
{
    AddCelebrationRings(400, 315);
    AddBoardStringText(stringId, 400, 300, 3, 0.2f, 0.3f, 0.1f);
    g_ParticleSystem.RingBurst(400, 300, 0xFF0000FF, 50, 30);
    PlayBoardSoundUnlessPlaying(sound);
}

}  // namespace

// ---- the end sequence ---------------------------------------------------------------------

void CBoard::UpdateEnd(float elapsed, float time)
{
    switch (m_EndStep) {
    case END_ROW_BONUS:
        EndRowBonus(elapsed);
        break;
    case END_WAVE:
        EndWave(elapsed);
        break;
    case END_DISPATCH:
        EndDispatch(elapsed);
        break;
    case END_CLEAR:
        if (m_fStateTimer > 0)
            m_fStateTimer -= elapsed;
        if (m_fStateTimer <= 0) {
            ClearBoard();
            m_EndStep = END_TALLY;
        }
        break;
    case END_TALLY:
        if (TallyResults(elapsed, time))
            m_EndStep = END_FIREWORKS;
        break;
    case END_FIREWORKS:
        // Until the player leaves the result window: a firework somewhere every second.
        if (g_bTick1s) {
            const float x = (float)(rand() / 40.95875);
            const float y = (float)(rand() / 54.611668);
            g_ParticleSystem.Firework(x, y);
        }
        break;
    case END_RETRY:
    case END_RESTART:
        if (m_fStateTimer > 0)
            m_fStateTimer -= elapsed;
        if (m_fStateTimer <= 0) {
            if (m_EndStep == END_RESTART)
                ClearBoard();
            // The puzzle starts again with the score it started with.
            m_fScore = m_fKeptScore;
            SetScore(m_fScore);
            SetupPuzzle(kPuzzleTimeLimit);
        }
        break;
    default:
        break;
    }
}

// From the top down, each row with empty cells pays for them, 0.2 s apart; the scan stops at
// the first row without an empty cell. Puzzles and the catch bonus have no row bonus.
void CBoard::EndRowBonus(float elapsed)
{
    if (m_GameMode == GAME_MODE_PUZZLE || m_GameMode == GAME_MODE_CATCH || !m_Columns) {
        m_fStateTimer = kWaveTime;
        m_EndStep = END_WAVE;
        g_EndScanRow = 0;
        return;
    }
    m_fStateTimer -= elapsed;
    if (m_fStateTimer > 0)
        return;
    m_fStateTimer = kScanPeriod;
    int empty = 0;
    if (g_EndScanRow >= 0 && g_EndScanRow < m_nRows)
        for (int c = 0; c < m_nCols; ++c)
            empty += m_Columns[c][g_EndScanRow].m_pTile == nullptr;
    if (empty > 0) {
        const int points = empty == m_nCols ? kFullRowPoints : kPointsPerEmptyCell * empty;
        SetScore(m_fScore + points);
        AddPointsText(points, 16.0f * m_nCols + m_fDrawX, 32.0f * g_EndScanRow + m_fDrawY + 16);
        PlayBoardSound(SOUND_ROW_BONUS_COUNT);
    }
    ++g_EndScanRow;
    if (empty == 0 || g_EndScanRow >= m_nRows) {
        m_fStateTimer = kWaveTime;
        m_EndStep = END_WAVE;
        PlayBoardSound(SOUND_NEW_ROW);
    }
}

void CBoard::EndWave(float elapsed)
{
    m_fStateTimer -= elapsed;
    if (m_fStateTimer > 0)
        return;
    // An endless puzzle run goes on with its next puzzle on the same board, until fifty are done.
    if (m_GameMode == GAME_MODE_PUZZLE && m_Challenge == CHALLENGE_ENDLESS && m_State != BOARD_CHALLENGE_FAILED &&
        m_State != BOARD_CHALLENGE_RESTART) {
        ++m_Level;
        if (m_Level < kEndlessPuzzles) {
            StartNextPuzzle();
            return;
        }
    }
    m_fStateTimer = kDispatchTime;
    m_EndStep = m_State == BOARD_CHALLENGE_RESTART ? END_RESTART : END_DISPATCH;
    // The slow light wave of the set-ups, from the top-left corner.
    SetCellWaves();
    m_fWaveTimer = kWavePeriod;
}

// The next puzzle of an endless run: no intro, and the score runs on.
void CBoard::StartNextPuzzle()
{
    m_fKeptScore = m_fScore;
    WCHAR level[16];
    swprintf(level, 16, L"%d", m_Level + 1);
    SetBoardString(STR_LEVEL_NUMBER, level);
    for (CTile* tile : m_Tiles)
        delete tile;
    m_Tiles.clear();
    for (int c = 0; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r)
            m_Columns[c][r].m_pTile = nullptr;
    m_nGoal = m_nCollected = 0;
    LoadPuzzle(m_Level);
    SetGoalText(m_nCollected, m_nGoal);
    m_State = BOARD_PLAY_PUZZLE;
    m_EndStep = END_ROW_BONUS;
    m_Result = RESULT_NONE;
}

void CBoard::EndDispatch(float elapsed)
{
    m_fStateTimer -= elapsed;
    if (m_fStateTimer > 0)
        return;
    switch (m_State) {
    case BOARD_CHALLENGE_FAILED:
        ClearBoard();
        [[fallthrough]];
    case BOARD_WON:
    case BOARD_CHALLENGE_OVER:
        m_fStateTimer = kClearTime;
        m_EndStep = END_CLEAR;
        SetResults(m_Challenge, m_GameMode);
        // The endless run's fifty puzzles are done: the last panel, without retry.
        if (m_State == BOARD_CHALLENGE_OVER && m_GameMode == GAME_MODE_PUZZLE && m_Level >= kEndlessPuzzles)
            m_ResultPanel = 4;
        break;
    case BOARD_LOST:
        m_fStateTimer = kClearTime;
        m_EndStep = END_LOSS_WINDOW;
        ClearBoard();
        OpenDefinedWindow(g_LevelLostWindow, LEVEL_LOST_WINDOW_WORDS, WINDOW_FADE_IN);
        break;
    case BOARD_CATCH_OVER:
        ClearBoard();
        if (m_UpgradePoints > 0 && g_SaveData[SAVE_UPGRADES_DONE] == 0)
            StartTransition(SCREEN_UPGRADES, 0, 0);
        else
            StartTransition(SCREEN_MAP, 0, 0);
        break;
    default:
        break;
    }
}

// ---- the catch bonus ----------------------------------------------------------------------

void CBoard::UpdateCatch(float elapsed)
{
    // Two announcements, 1 s and then 2 s apart, before the first target.
    if (m_EndStep == 0 || m_EndStep == 1) {
        m_fStateTimer += elapsed;
        if (m_fStateTimer <= (m_EndStep == 0 ? 1 : 2))
            return;
        AddBoardStringText(m_EndStep == 0 ? STR_BONUS_ROUND : STR_CATCH_THEM, 400, 300, 1.6f, 0.2f, 0.5f, 0.3f);
        m_fStateTimer = 0;
        if (m_EndStep == 0)
            ShowBoardMessage(MSG_CATCH_BONUS);
        ++m_EndStep;
        PlayBoardSound(SOUND_COMBO_CLEAR);
        return;
    }
    if (m_EndStep != 2)
        return;

    CatchEndTest();
    if (m_Result != RESULT_NONE) {
        // Once the last flights are in, the points are banked and the bonus ends.
        if (!m_Effects.empty())
            return;
        m_fStateTimer -= elapsed;
        if (m_fStateTimer > 0)
            return;
        m_State = BOARD_CATCH_OVER;
        m_fStateTimer = kScanPeriod;
        m_EndStep = END_ROW_BONUS;
        m_UpgradePoints += m_LevelUpgradePoints;
        g_EndScanRow = 0;
        m_fGameScore += m_fScore;
        StoreProgress();
        SaveGame();
        return;
    }
    LaunchTarget(elapsed);
    if (g_nLeftButton == MOUSE_PRESSED)
        CatchClick();
}

// Every target launched and none left in the air: all caught wins the bonus, else it is lost.
void CBoard::CatchEndTest()
{
    if (m_Result != RESULT_NONE || m_nCollected < m_nGoal || FindEffect(EFFECT_TARGET))
        return;
    if (m_nCaught == m_nGoal) {
        m_Result = RESULT_WON;
        CatchCelebration(STR_WELL_DONE, SOUND_FANFARE);
    } else {
        m_Result = RESULT_LOST;
        CatchCelebration(STR_LEVEL_FAILED, SOUND_TIME_UP);
    }
    m_fStateTimer = 1;
}

// A target rises from below the board at a random x, drifting toward the board's middle.
void CBoard::LaunchTarget(float elapsed)
{
    m_fSpawnTimer -= elapsed;
    if (m_fSpawnTimer > 0 || m_nCollected >= m_nGoal || m_nWidth <= 0)
        return;
    // In integers, as the launch has always placed them.
    const int step = 32767 / m_nWidth;
    const int r = rand();
    const float x = m_fDrawX + (float)(step > 0 ? r / step : 0);
    m_fSpawnTimer += m_fSpawnPeriod;
    const int value = m_nCatchDifficulty > 0 ? rand() % m_nCatchDifficulty : 0;
    const float vx = kTargetDrift * (x - m_fDrawX - (float)(m_nWidth / 2));
    AddEffect(EFFECT_TARGET, x, kTargetLaunchY, vx, kTargetRise, value, 0, 0);
    ++m_nCollected;
}

// A click inside the board catches every target in the air under it; a target caught low on
// its way up earns the most. Walked by index from the last: the star that the last catch adds
// goes to the end of the list, past the walk.
void CBoard::CatchClick()
{
    if (m_Result != RESULT_NONE || !PointInRect(g_nMouseX, g_nMouseY, (int)m_fOriginX, (int)m_fOriginY, m_nWidth,
                                                m_nHeight))
        return;
    const float mx = (float)g_nMouseX, my = (float)g_nMouseY;
    bool caught = false;
    for (size_t i = m_Effects.size(); i-- > 0;) {
        CBoardEffect* target = m_Effects[i];
        if (target->m_Type != EFFECT_TARGET || target->m_Param < 0 || std::fabs(mx - target->m_fX) > kTargetHalfBox ||
            std::fabs(my - target->m_fY) > kTargetHalfBox)
            continue;
        caught = true;
        ++m_nCaught;

        float q = m_nHeight > 0 ? (target->m_fY - m_fDrawY) / m_nHeight : 0;
        q = q < 0 ? 0 : (q > 1 ? 1 : q);
        if (target->m_fVY > 0)
            q = 0;
        const float points = 100.0f * target->m_Param + 100 + 100 * q;
        m_fScore += points;
        SetScore(m_fScore);

        AddPointsText((int)points, target->m_fX, target->m_fY - 30);
        const D3DXVECTOR2 at(target->m_fX, target->m_fY);
        g_ParticleSystem.AddParticle(24, 0, 0, &at, nullptr, nullptr, 0.6f, 1, 2.5f, 0, 0, 0.2f, 0.1f, 0x66FFFFFF, 32);
        g_ParticleSystem.AddParticle(4, 0, 0, &at, nullptr, nullptr, 0.5f, 1.4f, -1, 0, 2, 0.2f, 0.1f, 0x88FFFFFF, 32);

        target->m_fStartX = target->m_fX;
        target->m_fStartY = target->m_fY;
        target->m_fEndX = kCaughtCounterX;
        target->m_fEndY = kCaughtCounterY;
        target->m_Param = -1;
        target->m_Layer = 2;
        const float dx = kCaughtCounterX - target->m_fX, dy = kCaughtCounterY - target->m_fY;
        target->m_fDuration = target->m_fTimer = std::sqrt(dx * dx + dy * dy) / kCaughtSpeed;

        if (m_nCaught == m_nGoal)
            SpawnBonus(BONUS_STAR);
        PlayBoardSound(SOUND_CLEAR);
    }
    if (!caught)
        PlayBoardSound(SOUND_MISS);
}

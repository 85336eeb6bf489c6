// The level screen's frame: the running clock, the light waves and the shake, then the state
// machine of a level from its intro through the play of the push, drop, refill and puzzle
// modes to its result, and last the particle force and the help hot spots of the screen.

#include <algorithm>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "interface/InterfaceManager.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"

namespace {

const float kClockWrap = 1000000;
const float kWavePeriod = 30;
const float kShakeTick = 0.02f;
const float kMoveCheckPeriod = 3;
// Without a move the row timer runs this much faster besides: rows come nine times as fast.
const float kNoMoveRowSpeedUp = 8;
const float kLockingDelay = 0.4f;

const float kForceLimit = 1500;

// The HUD's hot spots, tested in this order; the third shows the catch bonus's own text there.
struct HotSpot
{
    int x, y, width, height;
    int help;
};
const HotSpot kHotSpots[] = {
    {0, 5, 145, 35, 6},     {0, 45, 145, 35, 7},      {40, 195, 105, 25, 8},  {12, 242, 45, 190, 10},
    {5, 470, 120, 120, 11}, {690, 558, 110, 42, 12},  {697, 48, 75, 75, 13},
};
const int kCatchHotSpot = 2;
const int kCatchHelp = 9;
const HotSpot kMenuButton = {690, 558, 110, 42, 0};

bool InStrip(float x, float y, float left, float top, float width, float height)
{
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

}  // namespace

// ---- the frame ----------------------------------------------------------------------------

void CBoard::FrameMove(float elapsed, float time)
{
    m_fClock += elapsed;
    if (m_fClock > kClockWrap)
        m_fClock -= kClockWrap;
    m_fWaveTimer -= elapsed;
    if (m_fWaveTimer <= 0) {
        m_fWaveTimer = kWavePeriod;
        StartCellWave();
    }
    UpdateShake(elapsed);
    UpdateEffects(elapsed, time);

    switch (m_State) {
    case BOARD_INTRO:
        UpdateIntro(elapsed);
        break;
    case BOARD_PLAY_PUSH:
    case BOARD_PLAY_DROP:
        UpdatePlayRows(elapsed);
        break;
    case BOARD_PLAY_REFILL:
        UpdatePlayRefill(elapsed);
        break;
    case BOARD_PLAY_PUZZLE:
        UpdatePlayPuzzle(elapsed);
        break;
    case BOARD_PLAY_CATCH:
        UpdateCatch(elapsed);
        break;
    case BOARD_WON:
    case BOARD_LOST:
    case BOARD_CATCH_OVER:
    case BOARD_CHALLENGE_OVER:
    case BOARD_CHALLENGE_FAILED:
    case BOARD_CHALLENGE_RESTART:
        UpdateEnd(elapsed, time);
        break;
    default:
        // States 3 and 4 do nothing.
        break;
    }

    // The mouse's movement pushes the particles of the layer chosen at set-up.
    g_ParticleSystem.m_fForceX = std::clamp(100.0f * g_nMouseDX, -kForceLimit, kForceLimit);
    g_ParticleSystem.m_fForceY = std::clamp(100.0f * g_nMouseDY, -kForceLimit, kForceLimit);
    if (m_Result == RESULT_NONE)
        HelpHotSpots(elapsed);
    AssertInvariants();
}

// The offset is drawn anew every 0.02 s, within the strength as it stands after this frame's
// decay.
void CBoard::UpdateShake(float elapsed)
{
    if (m_fShake > 0) {
        m_fShake -= 10 * elapsed;
        m_fShakeTick += elapsed;
        if (m_fShakeTick > kShakeTick) {
            m_fShakeTick -= kShakeTick;
            const float spread = 2 * m_fShake;
            const int rx = rand();
            const int ry = rand();
            // A strength that has just reached 0 gives no offset.
            m_fShakeX = spread != 0 ? rx / (32767 / spread) - m_fShake : 0;
            m_fShakeY = spread != 0 ? ry / (32767 / spread) - m_fShake : 0;
        }
    } else {
        m_fShakeX = m_fShakeY = 0;
    }
    m_fDrawX = m_fOriginX + m_fShakeX;
    m_fDrawY = m_fOriginY + m_fShakeY;
}

// The light of the set-up's wave runs out over the cells; after 2 s the mode's play begins with
// a new wave.
void CBoard::UpdateIntro(float elapsed)
{
    for (int c = 0; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r) {
            float& wave = m_Columns[c][r].m_fWave;
            if (wave > 0)
                wave = std::max(0.0f, wave - 10 * elapsed);
        }
    if (m_fStateTimer > 0)
        m_fStateTimer -= 0.5f * elapsed;
    if (m_fStateTimer > 0)
        return;

    int play;
    switch (m_GameMode) {
    case GAME_MODE_PUSH:
        play = BOARD_PLAY_PUSH;
        break;
    case GAME_MODE_REFILL:
        play = BOARD_PLAY_REFILL;
        break;
    case GAME_MODE_DROP:
        play = BOARD_PLAY_DROP;
        break;
    case GAME_MODE_PUZZLE:
        play = BOARD_PLAY_PUZZLE;
        break;
    case GAME_MODE_CATCH:
        play = BOARD_PLAY_CATCH;
        break;
    default:
        return;
    }
    m_fStateTimer = 0;
    m_State = play;
    m_EndStep = 0;
    StartCellWave();
}

// ---- the blocks of the play states --------------------------------------------------------

// Every 3 s, while no power is under way, the board is searched for a move; a move found
// with the timer at 0 shows the idle hint until a successful click.
void CBoard::MoveCheck(float elapsed)
{
    if (m_fMoveCheckTimer <= 0 || m_PowerState != POWER_STATE_IDLE)
        return;
    m_fMoveCheckTimer -= elapsed;
    if (m_fMoveCheckTimer > 0)
        return;
    m_fMoveCheckTimer = 0;
    m_bMoveFound = FindMove(m_MoveCell);
    if (!m_bMoveFound)
        m_fMoveCheckTimer = kMoveCheckPeriod;
}

// In the campaign the last goal tile wins the level at once; a challenge run instead moves on
// to its next level when the next row comes.
void CBoard::GoalCheck(bool cancelFirst)
{
    if (m_Challenge != CHALLENGE_NONE || m_Result != RESULT_NONE || m_nCollected < m_nGoal)
        return;
    if (cancelFirst)
        CancelPower();
    m_fStateTimer = 2;
    m_Result = RESULT_WON;
    WinCelebration();
    if (!cancelFirst)
        CancelPower();
}

// True when the time is up and the board can end the level now: no power under way, the board
// at rest and no effect left. Until then the clock stands at the limit and tests again every
// frame. The endless run has no clock.
bool CBoard::ClockRanOut(float elapsed)
{
    if (m_Result != RESULT_NONE || m_Challenge == CHALLENGE_ENDLESS)
        return false;
    m_fTimeUsed += elapsed;
    bool ends = false;
    if (m_fTimeUsed > m_fTimeLimit) {
        m_fTimeUsed = m_fTimeLimit;
        StopClockWarning();
        PlayBoardSoundUnlessPlaying(SOUND_TIME_UP);
        ends = m_PowerState == POWER_STATE_IDLE && m_bAtRest && m_Effects.empty();
    } else {
        UpdateClockWarning();
    }
    m_fTimeLeft = m_fTimeLimit - m_fTimeUsed;
    return ends;
}

// The warning loops while the time left is under 30 s and is silent above: it starts in the
// frame in which the time drops below, whatever the lengths of the frames around it, and again
// after a time shot has lifted the clock above and it falls back. The board's own flag, not the
// sound's state, says whether it is on: the shot's single tick is the same sound.
void CBoard::UpdateClockWarning()
{
    const float left = m_fTimeLimit - m_fTimeUsed;
    if (left < kClockWarningTime && !m_bClockWarning) {
        m_bClockWarning = 1;
        LoopBoardSound(SOUND_CLOCK_WARNING);
    } else if (left > kClockWarningTime && m_bClockWarning) {
        StopClockWarning();
    }
}

void CBoard::StopClockWarning()
{
    m_bClockWarning = 0;
    StopBoardSound(SOUND_CLOCK_WARNING);
}

// The clock of the row modes: in a challenge run the time up ends the run, else it loses the
// level; either way a power under way is dropped.
void CBoard::EndOnTimeOut(float elapsed)
{
    if (!ClockRanOut(elapsed))
        return;
    if (m_Challenge != CHALLENGE_NONE)
        AnnounceEnd(RESULT_WON, STR_TIME_UP, true);
    else
        AnnounceEnd(RESULT_LOST, STR_LEVEL_FAILED, true);
}

// A loss, or the end of a challenge run: its string over the board and the end sound.
void CBoard::AnnounceEnd(int result, int stringId, bool cancelPower)
{
    if (cancelPower)
        CancelPower();
    m_fStateTimer = 2;
    m_Result = result;
    AddBoardStringText(stringId, 400, 300, 3, 0.2f, 1, 1);
    PlayBoardSound(SOUND_TIME_UP);
}

void CBoard::WinCelebration()
{
    AddCelebrationRings(400, 315);
    AddBoardStringText(STR_WELL_DONE, 400, 300, 3, 0.2f, 0.3f, 0.1f);
    g_ParticleSystem.RingBurst(400, 300, 0xFF0000FF, 50, 30);
    PlayBoardSoundUnlessPlaying(SOUND_FANFARE);
}

// Once a result is set the hint goes; when the board has settled and no effect is left, the
// state timer runs, and true says that it has run out: the caller enters the end state.
bool CBoard::ResultWaitOver(float elapsed)
{
    if (m_Result == RESULT_NONE)
        return false;
    m_fMoveCheckTimer = kMoveCheckPeriod;
    if (!m_bAtRest || !m_Effects.empty())
        return false;
    m_fStateTimer -= elapsed;
    if (m_fStateTimer > 0)
        return false;
    g_EndScanRow = 0;
    return true;
}

// One tile update; whenever tiles left or a flag of the update changed, the mode's gravity runs
// and the board is searched for a move again. The number of tiles removed.
int32_t CBoard::TilesStep(float elapsed, bool compareIdle, bool restFirst)
{
    const uint8_t noSlide = m_bNoSlide;
    const uint8_t noFall = m_bNoFall;
    const uint8_t idle = m_bTilesIdle;
    const int32_t removed = UpdateTiles(elapsed);
    m_bAtRest = m_bNoSlide && m_bNoFall && removed == 0 && m_bTilesIdle;
    const bool changed = removed > 0 || noSlide != m_bNoSlide || noFall != m_bNoFall ||
                         (compareIdle && idle != m_bTilesIdle);
    if (!changed)
        return removed;

    if (restFirst)
        m_bAtRest = 0;
    bool moved;
    if (m_GameMode == GAME_MODE_DROP)
        moved = CollapseRight();
    else if (m_GameMode == GAME_MODE_PUZZLE)
        moved = CollapsePuzzle();
    else
        moved = CollapseToCentre();
    // The hover step of this frame rebuilds the highlight without the tiles now moving.
    g_HoverCell[0] = g_HoverCell[1] = -1;
    m_bMoveFound = FindMove(m_MoveCell);
    if (!m_bMoveFound)
        m_fMoveCheckTimer = kMoveCheckPeriod;
    if (moved)
        m_bAtRest = 0;
    return removed;
}

void CBoard::BigClear(int32_t removed, bool shake)
{
    if (removed <= 9)
        return;
    PlayBoardSound(SOUND_BIG_CLEAR);
    if (shake) {
        m_fShake = 6;
        m_fShakeTick = 0;
    }
}

// Each opens once per save, and being modal stops the level while it is open.
void CBoard::FirstTimeMessages()
{
    if (!m_bAtRest || m_bPowerActive || m_Result != RESULT_NONE)
        return;
    // A mode's rules, until its first campaign win (the catch bonus has none).
    static const int kFirstInMode[] = {MSG_FIRST_PUSH, MSG_FIRST_REFILL, MSG_FIRST_DROP, MSG_FIRST_PUZZLE};
    if (m_GameMode <= GAME_MODE_PUZZLE && g_SaveData[SAVE_MODE_LEVEL0 + m_GameMode] == 0)
        ShowBoardMessage(kFirstInMode[m_GameMode]);
    if (g_SaveData[MSG_LOCKED_TILES] == 0 && g_FirstLockedCell[0] != -1)
        ShowBoardMessage(MSG_LOCKED_TILES);
    if (g_SaveData[MSG_STONES] == 0 && g_FirstStoneCell[0] != -1)
        ShowBoardMessage(MSG_STONES);
}

// ---- the play states ----------------------------------------------------------------------

// Push and drop: rows come every m_fRowPeriod seconds of rest; a row that finds a column full
// ends the level.
void CBoard::UpdatePlayRows(float elapsed)
{
    const bool challenge = m_Challenge != CHALLENGE_NONE;
    MoveCheck(elapsed);
    GoalCheck(false);
    EndOnTimeOut(elapsed);
    if (ResultWaitOver(elapsed)) {
        if (m_Result == RESULT_WON) {
            m_fStateTimer = 0.2f;
            m_EndStep = END_ROW_BONUS;
            m_State = challenge ? BOARD_CHALLENGE_OVER : BOARD_WON;
        } else {
            m_State = BOARD_LOST;
            m_fStateTimer = 1;
            m_EndStep = END_WAVE;
        }
        return;
    }

    BigClear(TilesStep(elapsed, true, false), true);

    if (m_bAtRest && !m_bPowerActive && m_Result == RESULT_NONE) {
        m_fRowTimer += elapsed;
        if (!m_bMoveFound)
            m_fRowTimer += kNoMoveRowSpeedUp * elapsed;
        FirstTimeMessages();
    }
    // No row comes once the level has its result.
    if (m_Result == RESULT_NONE && m_fRowTimer >= m_fRowPeriod) {
        m_fRowTimer -= m_fRowPeriod;
        const bool delivered = m_GameMode == GAME_MODE_DROP ? DropRowAtTop() : PushRowFromBottom();
        if (delivered)
            m_bAtRest = 0;
        else if (challenge)
            AnnounceEnd(RESULT_WON, STR_GAME_OVER, true);
        else
            AnnounceEnd(RESULT_LOST, STR_LEVEL_FAILED, true);
    }

    UpdateCombo(elapsed);
    UpdatePowerWheel(elapsed);
    if (m_Result != RESULT_NONE)
        return;

    HoverStep();
    if (g_nLeftButton == MOUSE_PRESSED) {
        if (m_PowerState != POWER_STATE_IDLE)
            return;
        // A click on the preview strip brings the next row at once.
        if (InStrip((float)g_nMouseX, (float)g_nMouseY, m_fPreviewX, m_fPreviewY, (float)m_nWidth, 32)) {
            if (m_bAtRest && m_fRowPeriod > m_fRowTimer)
                m_fRowTimer = m_fRowPeriod;
        } else {
            ClickStep();
        }
    }
    if (g_nRightButton == MOUSE_RELEASED && m_PowerState == POWER_STATE_IDLE && m_bAtRest &&
        m_fRowPeriod > m_fRowTimer)
        m_fRowTimer = m_fRowPeriod;
}

// Refill: when no group is left, every unlocked colour tile locks and the empty cells are
// filled from the queue; a board that cannot take a single tile more ends the level.
void CBoard::UpdatePlayRefill(float elapsed)
{
    const bool challenge = m_Challenge != CHALLENGE_NONE;
    MoveCheck(elapsed);
    GoalCheck(true);
    EndOnTimeOut(elapsed);
    if (ResultWaitOver(elapsed)) {
        m_fStateTimer = 1;
        if (m_Result == RESULT_WON) {
            m_EndStep = END_ROW_BONUS;
            m_State = challenge ? BOARD_CHALLENGE_OVER : BOARD_WON;
        } else {
            m_State = BOARD_LOST;
            m_EndStep = END_WAVE;
        }
        return;
    }

    BigClear(TilesStep(elapsed, true, true), true);

    if (m_bAtRest) {
        FirstTimeMessages();
        if (!m_bPowerActive && m_Result == RESULT_NONE && !m_bMoveFound) {
            if (m_bTilesIdle) {
                for (CTile* tile : m_Tiles)
                    if (!tile->m_bLocked && tile->m_Kind != TILE_STONE) {
                        tile->m_fDelay = kLockingDelay;
                        tile->m_State = TILE_LOCKING;
                    }
                if (Refill())
                    m_bAtRest = 0;
                else if (challenge)
                    AnnounceEnd(RESULT_WON, STR_GAME_OVER, true);
                else
                    AnnounceEnd(RESULT_LOST, STR_LEVEL_FAILED, true);
            }
            m_bMoveFound = FindMove(m_MoveCell);
        }
    }

    UpdateCombo(elapsed);
    UpdatePowerWheel(elapsed);
    if (m_Result != RESULT_NONE)
        return;
    HoverStep();
    if (g_nLeftButton == MOUSE_PRESSED && m_PowerState == POWER_STATE_IDLE)
        ClickStep();
}

// Puzzle: the layout is played out; with no group left, only stones may remain for a win. No
// move check, combo or power wheel.
void CBoard::UpdatePlayPuzzle(float elapsed)
{
    const bool challenge = m_Challenge != CHALLENGE_NONE;
    if (ClockRanOut(elapsed))
        AnnounceEnd(RESULT_LOST, STR_LEVEL_FAILED, false);
    if (ResultWaitOver(elapsed)) {
        if (m_Result == RESULT_WON)
            m_State = challenge ? BOARD_CHALLENGE_OVER : BOARD_WON;
        else
            m_State = challenge ? BOARD_CHALLENGE_FAILED : BOARD_LOST;
        m_fStateTimer = 1;
        m_EndStep = END_WAVE;
        return;
    }

    const int32_t removed = TilesStep(elapsed, false, false);

    if (m_Result == RESULT_NONE && !m_bMoveFound && m_bAtRest) {
        if (CountNonStoneTiles() > 0) {
            AnnounceEnd(RESULT_LOST, challenge ? STR_GAME_OVER : STR_LEVEL_FAILED, false);
        } else {
            m_Result = RESULT_WON;
            if (!challenge) {
                WinCelebration();
            } else {
                g_ParticleSystem.Burst(400, 260, 0xFFFFFFFF);
                AddBoardStringText(STR_NEXT_LEVEL, 400, 260, 3, 0.1f, 0.4f, 0.5f);
                PlayBoardSoundUnlessPlaying(SOUND_FANFARE);
            }
        }
        m_fStateTimer = 2;
    }
    BigClear(removed, false);

    if (m_bAtRest && !m_bPowerActive) {
        if (m_Result != RESULT_NONE)
            return;
        FirstTimeMessages();
    }
    if (m_Result != RESULT_NONE)
        return;
    HoverStep();
    if (g_nLeftButton == MOUSE_PRESSED)
        ClickStep();
}

// ---- help hot spots and the menu button ---------------------------------------------------

// A help text comes after the mouse has rested 1 s on a hot spot; off them the request ends and
// the rest time runs back down.
void CBoard::HelpHotSpots(float elapsed)
{
    int help = -1;
    for (size_t i = 0; i < sizeof kHotSpots / sizeof kHotSpots[0] && help < 0; ++i) {
        const HotSpot& spot = kHotSpots[i];
        if (PointInRect(g_nMouseX, g_nMouseY, spot.x, spot.y, spot.width, spot.height))
            help = (i == kCatchHotSpot && m_GameMode == GAME_MODE_CATCH) ? kCatchHelp : spot.help;
    }
    if (help >= 0) {
        g_fHelpHoverTimer += elapsed;
        if (g_InterfaceManager.m_HelpKey < 0 && g_fHelpHoverTimer >= 1)
            g_InterfaceManager.ShowHelp(help);
    } else {
        g_fHelpHoverTimer = std::min(g_fHelpHoverTimer, 1.0f);
        g_InterfaceManager.m_HelpKey = -1;
        if (g_fHelpHoverTimer > 0)
            g_fHelpHoverTimer -= elapsed;
        else
            g_fHelpHoverTimer = 0;
    }
    if (g_nLeftButton == MOUSE_PRESSED &&
        PointInRect(g_nMouseX, g_nMouseY, kMenuButton.x, kMenuButton.y, kMenuButton.width, kMenuButton.height))
        OpenLevelMenu();
}

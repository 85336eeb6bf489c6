// The result panel of a finished level and the level menu. The panel's statistics live in
// string slots of the string table: the choice of panel writes them, the tally counts the
// score (and in the campaign the time bonus and the total) up on screen with a ticking sound
// and a firework and then opens the result window whose buttons decide what comes next. The
// tally changes no score, counter or save entry: the shell banks a won level from its window.

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"

namespace {

enum
{
    PANEL_CAMPAIGN = 0,
    PANEL_CAMPAIGN_PUZZLE = 1,
    PANEL_RUN = 2,
    PANEL_RUN_PUZZLE = 3,
    PANEL_RUN_PUZZLE_DONE = 4,
};

// Five points for every second left.
const float kTimeBonusPerSecond = 5;
// The buttons of the level window stand this much higher under the shorter puzzle panel.
const int kPuzzleButtonLift = 50;
// The bonus screen's step in which the player searches the picture.
const int kBonusSearchStep = 1;

const DWORD kLabelRgb = 0xFFCCCC;
const DWORD kValueRgb = 0xFFFFFF;

void SetNumber(int slot, int value)
{
    WCHAR text[32];
    swprintf(text, 32, L"%d", value);
    SetBoardString(slot, text);
}

// A counting value shows its integer part.
void SetCount(int slot, float value)
{
    SetNumber(slot, (int)value);
}

void Label(int id, int x, int y, DWORD colour, int flags = 0)
{
    g_Fonts[1].DrawString(x, y, (WORD)id, colour, flags, nullptr);
}

void Value(int id, int x, int y, DWORD colour, int font = 1)
{
    g_Fonts[font].DrawString(x, y, (WORD)id, colour, FONT_CENTER, nullptr);
}

bool RowPlayState(int state)
{
    return state == BOARD_PLAY_PUSH || state == BOARD_PLAY_DROP || state == BOARD_PLAY_REFILL;
}

}  // namespace

// ---- the panel's values -------------------------------------------------------------------

void CBoard::SetResults(int challenge, int mode)
{
    StopClockWarning();
    m_ResultPanel = (challenge == 0 ? PANEL_CAMPAIGN : PANEL_RUN) + (mode == GAME_MODE_PUZZLE ? 1 : 0);
    m_TallyStep = 0;
    m_fTallyTimer = 0;

    SetBoardString(STR_RESULT_SCORE, L"0");
    SetBoardString(STR_RESULT_TIME_BONUS, L"0");
    WCHAR used[32];
    if (FormatTime(used, 32, m_fTimeUsed) < 0)
        used[0] = 0;
    SetBoardString(STR_RESULT_TIME_USED, used);
    SetBoardString(STR_RESULT_TOTAL, L"0");
    SetNumber(STR_RESULT_BEST_COMBO, (int)m_BestCombo);
    // The run's best combo so far counts this level's too, as the level's banking will.
    SetNumber(STR_RESULT_BEST_COMBO_RUN, std::max(g_SaveData[SAVE_BEST_COMBO], (int32_t)m_BestCombo));
    SetNumber(STR_RESULT_TILES, m_TilesRemoved);
    SetNumber(STR_RESULT_TILES_RUN, m_TilesRemoved + g_SaveData[SAVE_TILES_REMOVED]);
    SetNumber(STR_RESULT_POWERS, m_PowersFired);
    SetNumber(STR_RESULT_POWERS_RUN, m_PowersFired + g_SaveData[SAVE_POWERS_FIRED]);
    SetNumber(STR_RESULT_POINTS, m_LevelUpgradePoints);
    SetNumber(STR_RESULT_POINTS_RUN, m_UpgradePoints + m_LevelUpgradePoints);
}

// ---- the count-up -------------------------------------------------------------------------

bool CBoard::TallyResults(float elapsed, float time)
{
    (void)time;
    if (g_bTick50ms)
        PlayBoardSound(SOUND_CLICK);

    switch (m_ResultPanel) {
    case PANEL_CAMPAIGN:
    case PANEL_CAMPAIGN_PUZZLE: {
        // Each stage counts its value up over one second, then shows the value itself.
        const float timeBonus = kTimeBonusPerSecond * m_fTimeLeft;
        float target;
        int slot;
        switch (m_TallyStep) {
        case 0:
            target = m_fScore;
            slot = STR_RESULT_SCORE;
            break;
        case 1:
            target = timeBonus;
            slot = STR_RESULT_TIME_BONUS;
            break;
        case 2:
            target = m_fGameScore + m_fScore + timeBonus;
            slot = STR_RESULT_TOTAL;
            break;
        case 3:
            OpenDefinedWindow(g_LevelResultWindow, LEVEL_RESULT_WINDOW_WORDS, WINDOW_PANEL);
            if (m_ResultPanel == PANEL_CAMPAIGN_PUZZLE) {
                const int buttons[2] = {IDC_RETRY, IDC_NEXT};
                for (int id : buttons)
                    if (CInterfaceElement* button = g_InterfaceManager.FindElement(id))
                        button->m_Y -= kPuzzleButtonLift;
            }
            // The window opens once: every later call finds the tally done.
            m_TallyStep = 4;
            return true;
        default:
            return true;
        }
        m_fTallyTimer += elapsed;
        float shown = m_fTallyTimer * target;
        if (m_fTallyTimer >= 1) {
            m_fTallyTimer = 0;
            ++m_TallyStep;
            shown = target;
            if (slot == STR_RESULT_TOTAL)
                g_ParticleSystem.Firework(500, 255);
        }
        SetCount(slot, shown);
        return false;
    }
    case PANEL_RUN:
    case PANEL_RUN_PUZZLE:
    case PANEL_RUN_PUZZLE_DONE:
        if (m_fScore == 0)
            m_fTallyTimer = 1;
        if (m_TallyStep != 0)
            return true;
        m_fTallyTimer += elapsed;
        if (m_fTallyTimer < 1) {
            SetCount(STR_RESULT_SCORE, m_fTallyTimer * m_fScore);
            return false;
        }
        m_fTallyTimer = 0;
        m_TallyStep = 1;
        SetCount(STR_RESULT_SCORE, m_fScore);
        g_ParticleSystem.Firework(400, 250);
        if (m_ResultPanel == PANEL_RUN)
            OpenDefinedWindow(g_RunResultWindow, RUN_RESULT_WINDOW_WORDS, WINDOW_PANEL);
        else if (m_ResultPanel == PANEL_RUN_PUZZLE)
            OpenDefinedWindow(g_RunRetryWindow, RUN_RETRY_WINDOW_WORDS, WINDOW_PANEL);
        else
            OpenDefinedWindow(g_RunFinishWindow, RUN_FINISH_WINDOW_WORDS, WINDOW_PANEL);
        return false;
    default:
        return true;
    }
}

// ---- the panel ----------------------------------------------------------------------------

void CBoard::RenderResultPanel(float time, float alpha)
{
    (void)time;
    const DWORD t = (DWORD)(int)(255 * (alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha)));
    const DWORD label = t << 24 | kLabelRgb;
    const DWORD value = t << 24 | kValueRgb;
    CInterfaceManager& ui = g_InterfaceManager;

    switch (m_ResultPanel) {
    case PANEL_CAMPAIGN:
    case PANEL_CAMPAIGN_PUZZLE: {
        const bool puzzle = m_ResultPanel == PANEL_CAMPAIGN_PUZZLE;
        ui.DrawPanel(IANIM_PANEL, 140, 80, 520, puzzle ? 450 : 500, STR_RESULTS, alpha);
        ui.DrawFrame(IANIM_BOX_FRAME, 195, 255, 410, 40, -1, alpha);
        ui.DrawFrame(IANIM_BOX_FRAME, 195, 355, 410, puzzle ? 70 : 120, -1, alpha);
        Label(STR_LABEL_SCORE, 200, 150, label);
        Label(STR_LABEL_TIME_BONUS, 200, 180, label);
        Label(STR_LABEL_TIME, 200, 210, label);
        Label(STR_TOTAL_SCORE, 200, 265, label);
        Label(STR_LEVEL, 420, 320, label, FONT_CENTER);
        Label(STR_GAME, 560, 320, label, FONT_CENTER);
        Value(STR_RESULT_SCORE, 500, 150, value);
        Value(STR_RESULT_TIME_BONUS, 500, 180, value);
        Value(STR_RESULT_TIME_USED, 500, 210, value);
        Value(STR_RESULT_TOTAL, 500, 245, value, 0);
        // The two columns: this level, and the run so far.
        struct Row
        {
            int label, level, run;
        };
        static const Row kBoardRows[] = {{STR_LABEL_BEST_COMBO, STR_RESULT_BEST_COMBO, STR_RESULT_BEST_COMBO_RUN},
                                         {STR_LABEL_TILES, STR_RESULT_TILES, STR_RESULT_TILES_RUN},
                                         {STR_LABEL_POWERS, STR_RESULT_POWERS, STR_RESULT_POWERS_RUN},
                                         {STR_POINTS, STR_RESULT_POINTS, STR_RESULT_POINTS_RUN}};
        static const Row kPuzzleRows[] = {{STR_LABEL_TILES, STR_RESULT_TILES, STR_RESULT_TILES_RUN},
                                          {STR_POINTS, STR_RESULT_POINTS, STR_RESULT_POINTS_RUN}};
        const Row* rows = puzzle ? kPuzzleRows : kBoardRows;
        const int count = puzzle ? 2 : 4;
        for (int i = 0; i < count; ++i) {
            const int y = 360 + 30 * i;
            Label(rows[i].label, 200, y, label);
            Value(rows[i].level, 420, y, value);
            Value(rows[i].run, 560, y, value);
        }
        break;
    }
    case PANEL_RUN:
        ui.DrawPanel(IANIM_PANEL, 140, 200, 520, 300, STR_RESULTS, alpha);
        ui.DrawFrame(IANIM_BOX_FRAME, 195, 315, 410, 85, -1, alpha);
        Label(STR_YOUR_SCORE, 400, 240, label, FONT_CENTER);
        Label(STR_LABEL_BEST_COMBO, 200, 320, label);
        Label(STR_LABEL_TILES, 200, 350, label);
        Label(STR_LABEL_POWERS, 200, 380, label);
        Value(STR_RESULT_SCORE, 400, 255, value, 0);
        Value(STR_RESULT_BEST_COMBO, 560, 320, value);
        Value(STR_RESULT_TILES, 560, 350, value);
        Value(STR_RESULT_POWERS, 560, 380, value);
        break;
    case PANEL_RUN_PUZZLE:
    case PANEL_RUN_PUZZLE_DONE: {
        ui.DrawPanel(IANIM_PANEL, 140, 200, 520, 350, STR_RESULTS, alpha);
        ui.DrawFrame(IANIM_BOX_FRAME, 195, 315, 410, 30, -1, alpha);
        Label(STR_YOUR_SCORE, 400, 240, label, FONT_CENTER);
        Label(STR_LABEL_TILES, 200, 320, label);
        const int note = m_ResultPanel == PANEL_RUN_PUZZLE ? STR_PUZZLE_NOT_SOLVED : STR_ALL_PUZZLES_SOLVED;
        if (g_pStringTable)
            g_Fonts[1].DrawWrapped(400, 360, 440, g_Fonts[1].GetLineHeight(), g_pStringTable->GetGlyphs(note),
                                   g_pStringTable->GetLength(note), value, nullptr, FONT_CENTER);
        Value(STR_RESULT_SCORE, 400, 255, value, 0);
        Value(STR_RESULT_TILES, 560, 320, value);
        break;
    }
    default:
        break;
    }
}

// ---- the level menu -----------------------------------------------------------------------

// Opens only when no window at all is open, closing ones included, so that a second Escape
// opens no second menu. It clicks in every state, also in those without a menu.
void CBoard::OpenLevelMenu()
{
    if (g_nGameScreen < SCREEN_MENU || !g_InterfaceManager.m_Windows.empty())
        return;
    g_InterfaceManager.HideHelp();
    PlayBoardSound(SOUND_CLICK);

    bool open = false, restart = false;
    if (g_nGameScreen == SCREEN_BONUS) {
        open = g_nScreenState == kBonusSearchStep;
    } else if (g_nGameScreen == SCREEN_LEVEL) {
        const bool campaign = m_Challenge == CHALLENGE_NONE;
        if (RowPlayState(m_State)) {
            open = true;
            restart = campaign;
        } else if (m_State == BOARD_PLAY_PUZZLE) {
            open = restart = true;
        } else if (m_State == BOARD_PLAY_CATCH) {
            open = campaign;
        }
    }
    if (!open)
        return;
    if (restart)
        OpenDefinedWindow(g_LevelMenuRestartWindow, LEVEL_MENU_RESTART_WINDOW_WORDS, WINDOW_LEVEL_MENU);
    else
        OpenDefinedWindow(g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS, WINDOW_LEVEL_MENU);
}

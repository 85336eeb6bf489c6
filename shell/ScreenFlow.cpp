/*
 * Switches the game between its screens and draws the black fade that hides the switch.
 * StartTransition records the target, UpdateTransition darkens the picture, calls SetGameScreen
 * under full black and lightens again, with an ornament phase added on the way to the menu.
 * SetGameScreen does the common clean-up and then runs the set-up of the chosen screen, which
 * picks its background, windows, sounds and texts. Several set-ups read the save record, so it
 * must be up to date before the switch.
 */
#include "shell/ScreenFlow.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "board/Board.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "scenes/Back.h"
#include "scenes/MapScreen.h"
#include "shell/DeviceLayer.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlowInternal.h"
#include "shell/UpgradeScreen.h"
#include "shell/Users.h"

int g_nGameScreen = SCREEN_SPLASH;
// The step within the current screen. SetGameScreen restarts it for some screens only; others,
// such as the menu, leave the old value.
int g_nScreenState = 0;
float g_fScreenTimer = 0;
float g_fLoadingProgress = 0;
unsigned char g_bTransition = 0;
// The opacity of the black cover, 0 to 1. In TRANSITION_ORNAMENT the cover stays opaque and this
// value drives the ornament's movement instead.
float g_fTransitionAlpha = 0;
int g_nTransitionState = TRANSITION_DARKEN;
int g_nTransitionScreen = 0;
int g_nTransitionArg = 0;
int g_nTransitionFlag = 0;
// Only the colours are written here, so the corners must be filled in before the first fade is
// drawn.
FadeVertex g_FadeQuad[4];

namespace {

const int kChapterLevels = 25;
const int kLastChapter = 3;
// A mode is finished after this many campaign wins.
const int kModeWinsMax = 50;
const int kScreenAnimation = 10;
const int kCatchBonusMode = 4;
const float kFadeRate = 2.0f;
const float kOrnamentRate = 1.5f;

void SetText(int id, const WCHAR* text)
{
    if (g_pStringTable)
        g_pStringTable->SetString(id, text);
}

const WCHAR* Text(int id)
{
    return g_pStringTable ? g_pStringTable->GetText(id) : L"";
}

// Without a current user the first-user window takes precedence; otherwise a nonzero arg opens the
// high scores in place of the main menu.
void SetMenu(int arg)
{
    StopScreenSound(SOUND_MAP_AMBIENCE);
    g_Board.ClearBoard();
    if (HasCurrentUser())
        SetUserTexts();
    g_Back.SetState(ChapterBackground(g_SaveData[SAVE_LEVEL]));
    g_InterfaceManager.CloseAll(false);
    if (!HasCurrentUser())
        OpenScreenWindow(g_FirstUserWindow, FIRST_USER_WINDOW_WORDS, true, true, false, true);
    else if (arg != 0)
        OpenScreenWindow(g_HighScoreWindow, HIGH_SCORE_WINDOW_WORDS, true, true, false, true);
    else
        OpenScreenWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, true, true, false, true);
    // Music already playing runs on instead of starting again.
    if (!ScreenSoundPlaying(SOUND_MENU_MUSIC)) {
        SetScreenSoundVolume(SOUND_MENU_MUSIC, g_fMusicVolume);
        PlayScreenSound(SOUND_MENU_MUSIC, DSBPLAY_LOOPING);
    }
    if (ScreenSoundPlaying(SOUND_LEVEL_MUSIC))
        StopScreenSound(SOUND_LEVEL_MUSIC);
}

void SetLevel(int mode)
{
    StopScreenSound(SOUND_MAP_AMBIENCE);
    StopScreenSound(SOUND_MENU_MUSIC);
    if (!ScreenSoundPlaying(SOUND_LEVEL_MUSIC))
        PlayScreenSound(SOUND_LEVEL_MUSIC, DSBPLAY_LOOPING);
    g_InterfaceManager.CloseAll(false);
    // The catch bonus plays on the background of the level just won.
    int level = g_SaveData[SAVE_LEVEL];
    // With the saved level at 25, a normal level shows the second chapter's background, while the
    // catch bonus (24 / 25 = 0) still shows the first's.
    g_Back.SetState(ChapterBackground(mode == kCatchBonusMode ? level - 1 : level));
    g_Board.StartLevel(mode);
    // Timed and endless runs stay out of the record, which would otherwise lose the campaign's
    // score and level.
    if (g_Board.m_Challenge == CHALLENGE_NONE)
        StoreProgress();
}

void SetMap(int arg, int flag)
{
    g_InterfaceManager.CloseAll(false);
    g_Back.SetState(MAP);
    // Back from the bonus scene the ambience still plays: one voice of it is enough.
    SetScreenSoundVolume(SOUND_MAP_AMBIENCE, g_fSoundVolume);
    if (!ScreenSoundPlaying(SOUND_MAP_AMBIENCE))
        PlayScreenSound(SOUND_MAP_AMBIENCE, DSBPLAY_LOOPING);
    g_MapScreen.SetLevel(g_SaveData[SAVE_LEVEL], flag != 0);
    // Comes after SetLevel so that the state asked for by the caller has the last word.
    if (arg != 0)
        g_MapScreen.m_State = arg;
    WCHAR text[260];
    // The strings follow the order of the save entries: push, refill, drop, puzzle.
    for (int mode = 0; mode < 4; ++mode) {
        int wins = g_SaveData[SAVE_MODE_LEVEL0 + mode];
        if (wins < kModeWinsMax) {
            swprintf(text, 260, L"%ls %d ", Text(STR_MODE_WINS_PREFIX), wins);
            SetText(STR_MODE_WINS_FIRST + mode, text);
        } else {
            SetText(STR_MODE_WINS_FIRST + mode, Text(STR_MODE_FINISHED));
        }
    }
    // Levels are stored from 0 and shown from 1.
    swprintf(text, 260, L"%d", g_SaveData[SAVE_LEVEL] + 1);
    SetText(STR_MAP_LEVEL, text);
    swprintf(text, 260, L"%d", g_SaveData[SAVE_SCORE]);
    SetText(STR_MAP_SCORE, text);
    OpenScreenWindow(g_MapHudWindow, MAP_HUD_WINDOW_WORDS, false, false, false, false);
}

void SetUpgrades()
{
    g_InterfaceManager.CloseAll(false);
    // Uses the level before the saved one, so at 25 the background is still the first chapter's.
    // At level 0 the division -1 / 25 gives 0, the first chapter again.
    g_Back.SetState(ChapterBackground(g_SaveData[SAVE_LEVEL] - 1));
    OpenScreenWindow(g_UpgradeWindow, UPGRADE_WINDOW_WORDS, true, true, false, false);
    UpdateUpgradeButtons();
    ShowMessage(MSG_UPGRADE_SCREEN, false, true);
}

void SetBonus()
{
    g_InterfaceManager.CloseAll(false);
    g_Back.SetState(ChapterBackground(g_SaveData[SAVE_LEVEL]));
    g_Back.ResetHiddenItems();
    g_nScreenState = 0;
    g_fScreenTimer = 0;
}

void SetCredits()
{
    g_fScreenTimer = 0;
    g_nScreenState = 0;
    g_ScreenAnim.Init(kScreenAnimation, 0, 0);
}

// The campaign starts again from its first level; upgrades and unlocked modes stay.
void SetComplete()
{
    g_InterfaceManager.CloseAll(false);
    OpenScreenWindow(g_CompleteWindow, COMPLETE_WINDOW_WORDS, true, true, true, false);
    std::fill(g_SaveData + SAVE_LEVEL_MODE, g_SaveData + SAVE_ENTRIES, 0);
    std::fill(g_SaveData + SAVE_MODE_LEVEL0, g_SaveData + SAVE_MODE_LEVEL0 + 4, 0);
    g_SaveData[SAVE_GAME_COMPLETE] = 1;
    std::fill(g_SaveData + SAVE_BONUS_DONE1, g_SaveData + SAVE_BONUS_DONE1 + 3, 0);
    WCHAR text[260];
    // The total has to be put into its text before the score is cleared below.
    swprintf(text, 260, L"%ls %d", Text(STR_TOTAL_SCORE), static_cast<int>(std::floor(g_Board.m_fGameScore)));
    SetText(STR_FINAL_SCORE, text);
    g_Board.m_fGameScore = 0;
    g_Board.m_Level = 0;
    g_Board.m_UpgradePoints = 0;
    // Copies the cleared board fields into the record before it is written; in the other order the
    // file would keep the old score and level.
    StoreProgress();
    SaveGame();
    g_fScreenTimer = 0;
    g_Back.SetState(BACK1);
    g_nScreenState = 0;
    g_ScreenAnim.Init(kScreenAnimation, 0, 0);
}

}  // namespace

// Levels 0 to 24 give BACK1, 25 to 49 the next value, and 75 upwards the fourth. The clamp matters
// past the last level: 100 / 25 = 4 is held at 3.
int ChapterBackground(int level)
{
    return BACK1 + std::clamp(level / kChapterLevels, 0, kLastChapter);
}

void SetGameScreen(int screen, int arg, int flag)
{
    if (ScreenSoundPlaying(SOUND_CLOCK_WARNING))
        StopScreenSound(SOUND_CLOCK_WARNING);
    g_InterfaceManager.HideHelp();
    g_ParticleSystem.Clear();
    // Set before the set-ups run, because SetLevel and SetComplete call StoreProgress, which
    // writes this screen into the record.
    g_nGameScreen = screen;
    switch (screen) {
    case SCREEN_SPLASH:
        g_Back.SetState(SPLASH);
        g_nScreenState = 0;
        break;
    case SCREEN_INTRO:
        g_Back.SetState(INTRO);
        g_nScreenState = 0;
        break;
    case SCREEN_LOADING:
        g_Back.SetState(LOADING);
        break;
    case SCREEN_MENU:
        SetMenu(arg);
        break;
    case SCREEN_LEVEL:
        SetLevel(arg);
        break;
    case SCREEN_MAP:
        SetMap(arg, flag);
        break;
    case SCREEN_UPGRADES:
        SetUpgrades();
        break;
    case SCREEN_BONUS:
        SetBonus();
        break;
    case SCREEN_CREDITS:
        SetCredits();
        break;
    case SCREEN_COMPLETE:
        SetComplete();
        break;
    default:
        break;
    }
    g_InterfaceManager.FrameMove(0, 0);
}

// Only records the request; the screen changes later, in UpdateTransition. A call during a running
// transition starts it over with the new target.
void StartTransition(int screen, int arg, int flag)
{
    g_fTransitionAlpha = 0;
    g_nTransitionState = TRANSITION_DARKEN;
    g_bTransition = 1;
    g_nTransitionScreen = screen;
    g_nTransitionArg = arg;
    g_nTransitionFlag = flag;
}

void UpdateTransition(float elapsed)
{
    if (!g_bTransition)
        return;
    switch (g_nTransitionState) {
    case TRANSITION_DARKEN:
        g_fTransitionAlpha += kFadeRate * elapsed;
        if (g_fTransitionAlpha >= 1) {
            g_fTransitionAlpha = 1;
            // The menu goes through the ornament phase first; for other screens the switch happens
            // on the next call.
            g_nTransitionState = g_nTransitionScreen == SCREEN_MENU ? TRANSITION_ORNAMENT : TRANSITION_SWITCH;
        }
        break;
    case TRANSITION_SWITCH:
        SetGameScreen(g_nTransitionScreen, g_nTransitionArg, g_nTransitionFlag);
        g_fTransitionAlpha = 1;
        g_nTransitionState = TRANSITION_LIGHTEN;
        break;
    case TRANSITION_ORNAMENT:
        // The value runs from 1 to 0 under an opaque cover. The screen is switched at the end, and
        // the value returns to 1 for the lightening.
        g_fTransitionAlpha -= kOrnamentRate * elapsed;
        if (g_fTransitionAlpha <= 0) {
            SetGameScreen(g_nTransitionScreen, g_nTransitionArg, g_nTransitionFlag);
            g_fTransitionAlpha = 1;
            g_nTransitionState = TRANSITION_LIGHTEN_MENU;
        }
        break;
    case TRANSITION_LIGHTEN:
    case TRANSITION_LIGHTEN_MENU:
        g_fTransitionAlpha -= kFadeRate * elapsed;
        if (g_fTransitionAlpha <= 0) {
            g_fTransitionAlpha = 0;
            g_bTransition = 0;
        }
        break;
    default:
        break;
    }
}

void RenderTransition(float elapsed, float time, IDirect3DDevice9* device)
{
    if (!g_bTransition)
        return;
    // Sprites still waiting in the batch must be drawn now, or they would appear on top of the
    // fade.
    if (g_pSprite)
        g_pSprite->Flush();
    // Outside the ornament phase the opacity goes into the top byte: 0.5 gives 127, or 0x7F000000.
    DWORD colour = g_nTransitionState == TRANSITION_ORNAMENT
                       ? 0xFF000000
                       : static_cast<DWORD>(static_cast<int>(g_fTransitionAlpha * 255)) << 24;
    for (FadeVertex& vertex : g_FadeQuad)
        vertex.colour = colour;
    if (device) {
        device->SetTexture(0, nullptr);
        // XYZRHW vertices are already in screen coordinates, so the quad is not moved by any
        // transform.
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->SetTransform(D3DTS_WORLD, &g_matIdentity);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, g_FadeQuad, sizeof(FadeVertex));
    }
    // The ornament slides from y = 150 - 300 = -150 at value 1 to y = 150 at value 0, while its
    // last argument rises from 0 to 1. The lightening phase then holds it at 150 as that argument
    // falls back to 0.
    if (g_nTransitionState == TRANSITION_ORNAMENT)
        g_InterfaceManager.DrawOrnament(400, 150 - 300 * g_fTransitionAlpha, elapsed, time, 1 - g_fTransitionAlpha);
    else if (g_nTransitionState == TRANSITION_LIGHTEN_MENU)
        g_InterfaceManager.DrawOrnament(400, 150, elapsed, time, g_fTransitionAlpha);
}

#pragma once
// The screens, how they are entered, and the fade transition between them.

#include "graphics/SpriteAnim.h"
#include "platform/D3D9.h"

enum GameScreen
{
    SCREEN_SPLASH = 0,
    SCREEN_INTRO = 1,
    SCREEN_LOADING = 2,
    SCREEN_MENU = 3,
    SCREEN_LEVEL = 4,
    SCREEN_MAP = 5,
    SCREEN_UPGRADES = 6,
    SCREEN_BONUS = 7,
    SCREEN_CREDITS = 8,
    SCREEN_COMPLETE = 9,
};

// Steps of the fade transition.
enum TransitionState
{
    TRANSITION_DARKEN = 0,
    TRANSITION_SWITCH = 1,
    TRANSITION_LIGHTEN = 2,
    TRANSITION_ORNAMENT = 3,  // the menu's ornament falls into place on black
    TRANSITION_LIGHTEN_MENU = 4,
};

// A vertex of the full-screen fade overlay: pre-transformed position, colour, texture u, v.
struct FadeVertex
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

extern int g_nGameScreen;
// Step of the loading screen (0 to 5) or of the bonus scene (0 to 3).
extern int g_nScreenState;
// The bonus scene's step timer; the scroll position of the credits.
extern float g_fScreenTimer;
extern float g_fLoadingProgress;
extern unsigned char g_bTransition;
extern float g_fTransitionAlpha;
extern int g_nTransitionState;
extern int g_nTransitionScreen;
extern int g_nTransitionArg;
extern int g_nTransitionFlag;
extern FadeVertex g_FadeQuad[4];
// Interface animation 10, moving over the credits and the completed screen.
extern CSpriteAnim g_ScreenAnim;

// Enters a screen at once. arg: the game mode for SCREEN_LEVEL (4 the catch bonus), a map state
// to force for SCREEN_MAP, non-zero for SCREEN_MENU to show the high scores; flag: the map's
// advance flag.
void SetGameScreen(int screen, int arg, int flag);
// Fades to black, enters the screen, fades back; a call while one runs restarts it.
void StartTransition(int screen, int arg, int flag);
void UpdateTransition(float elapsed);
void RenderTransition(float elapsed, float time, IDirect3DDevice9* device);

// The chapter background (BACK1 to BACK4) of a level counter.
int ChapterBackground(int level);

// The screens that the shell runs itself.
void UpdateLoadingScreen(float elapsed);
void RenderLoadingScreen(float time);
void UpdateBonusScreen(float elapsed);
void UpdateCreditsScreen(float elapsed, float time);
void RenderCreditsScreen(float elapsed, float time);
void UpdateCompleteScreen(float elapsed, float time);
void RenderCompleteScreen(float time);

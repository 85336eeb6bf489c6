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

// A vertex of the full-screen fade overlay: pre-transformed position, colour, texture u, v.
struct FadeVertex
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

extern int g_nGameScreen;
extern unsigned char g_bTransition;
extern float g_fTransitionAlpha;
extern FadeVertex g_FadeQuad[4];

void SetGameScreen(int screen, int arg, int flag);
void StartTransition(int screen, int arg, int flag);
void UpdateTransition(float elapsed);
void RenderTransition(float elapsed, float time, IDirect3DDevice9* device);

// The screens that the shell runs itself.
void UpdateLoadingScreen(float elapsed);
void RenderLoadingScreen(float time);
void UpdateBonusScreen(float elapsed);
void UpdateCreditsScreen(float elapsed, float time);
void RenderCreditsScreen(float time);
void UpdateCompleteScreen(float elapsed, float time);
void RenderCompleteScreen(float time);
extern CSpriteAnim g_ScreenAnim;

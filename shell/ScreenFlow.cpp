#include "shell/ScreenFlow.h"

int g_nGameScreen = SCREEN_SPLASH;
unsigned char g_bTransition = 0;
float g_fTransitionAlpha = 0;
FadeVertex g_FadeQuad[4];

void SetGameScreen(int screen, int, int)
{
    g_nGameScreen = screen;
}

void StartTransition(int, int, int) {}
void UpdateTransition(float) {}
void RenderTransition(float, float, IDirect3DDevice9*) {}
void UpdateLoadingScreen(float) {}
void RenderLoadingScreen(float) {}
void UpdateBonusScreen(float) {}
void UpdateCreditsScreen(float, float) {}
void RenderCreditsScreen(float) {}
void UpdateCompleteScreen(float, float) {}
void RenderCompleteScreen(float) {}

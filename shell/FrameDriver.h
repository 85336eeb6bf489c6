#pragma once
// The frame driver: the per-frame update and drawing, the input callbacks, the mouse state
// that every screen reads, and the fixed-rate ticks.

#include "graphics/SpriteAnim.h"
#include "platform/D3D9.h"

enum MouseButtonState
{
    MOUSE_UP = 0,        // up, and seen up
    MOUSE_PRESSED = 1,   // went down: exactly one frame long
    MOUSE_HELD = 2,      // still down
    MOUSE_RELEASED = 3,  // went up after being held
};

extern int g_nMouseX;
extern int g_nMouseY;
extern unsigned char g_bLeftDown;
extern unsigned char g_bRightDown;
extern int g_nLeftButton;
extern int g_nRightButton;
// Mouse movement since the previous 25-ms tick; non-zero only in a frame of that tick.
extern int g_nMouseDX;
extern int g_nMouseDY;
extern int g_nPrevMouseX;
extern int g_nPrevMouseY;

// Each set for the one frame in which its period has passed.
extern unsigned char g_bTick25ms;
extern unsigned char g_bTick50ms;
extern unsigned char g_bTick500ms;
extern unsigned char g_bTick1s;
// Seconds toward the next tick, between 0 and the period; the blink phases of the drawing.
extern float g_fTick25msAccum;
extern float g_fTick50msAccum;
extern float g_fTick500msAccum;
extern float g_fTick1sAccum;

// Alt+F4 has asked the game to quit.
extern unsigned char g_bQuitting;
// The mouse has left the client area.
extern unsigned char g_bMouseOutside;
// The custom cursor: animation 7 of the interface sprite file, drawn at the mouse.
extern CSpriteAnim g_CursorAnim;

void OnFrameMove(IDirect3DDevice9* device, double time, float elapsed);
void OnFrameRender(IDirect3DDevice9* device, double time, float elapsed);
void OnKeyboard(UINT key, bool down, bool alt);
void OnMouse(bool left, bool right, bool middle, bool x1, bool x2, int wheel, int x, int y);
LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
void UpdateMouseButtons();

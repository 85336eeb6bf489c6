/*
 * Runs each frame in two halves, an update and a drawing pass, and turns window messages into the
 * mouse and keyboard state that they read. OnMouse only records the newest position and buttons;
 * OnFrameMove limits the elapsed time, raises the ticks, updates the interface, the current screen
 * and the transition, and only then advances the button states and clears the ticks. Code called
 * during the update therefore sees a press or a tick for one frame, while drawing sees them
 * already moved on. g_nGameScreen picks the branch in both halves, and g_bTransition and an open
 * modal window hold parts of the update back.
 */
#include "shell/FrameDriver.h"

#include "board/Board.h"
#include "graphics/ParticleSystem.h"
#include "interface/InterfaceManager.h"
#include "scenes/Back.h"
#include "scenes/MapScreen.h"
#include "shell/DeviceLayer.h"
#include "shell/HighScores.h"
#include "shell/Log.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/UpgradeScreen.h"
#include "shell/Users.h"

int g_nMouseX = 0;
int g_nMouseY = 0;
unsigned char g_bLeftDown = 0;
unsigned char g_bRightDown = 0;
int g_nLeftButton = MOUSE_UP;
int g_nRightButton = MOUSE_UP;
int g_nMouseDX = 0;
int g_nMouseDY = 0;
int g_nPrevMouseX = 0;
int g_nPrevMouseY = 0;

unsigned char g_bTick25ms = 0;
unsigned char g_bTick50ms = 0;
unsigned char g_bTick500ms = 0;
unsigned char g_bTick1s = 0;
float g_fTick25msAccum = 0;
float g_fTick50msAccum = 0;
float g_fTick500msAccum = 0;
float g_fTick1sAccum = 0;

unsigned char g_bQuitting = 0;
unsigned char g_bMouseOutside = 0;

// Longest step in seconds that one update may advance; a slower frame makes the game run slower
// instead of jumping.
static const float kMaxElapsed = 0.04f;

// Adds the elapsed time; sets the flag once when the accumulator passes the period, keeping
// the remainder.
static void Tick(unsigned char& flag, float& accumulator, float period, float elapsed)
{
    accumulator += elapsed;
    if (accumulator > period) {
        flag = 1;
        // Several periods in one call still give one tick: with period 0.025, 0.020 + 0.040 =
        // 0.060 is reduced to 0.010 and the flag is set once.
        while (accumulator > period)
            accumulator -= period;
    }
}

static void UpdateScreen(float elapsed, float time)
{
    // Read after the interface's own update in OnFrameMove, so a change made there already counts
    // in this frame.
    bool modal = g_InterfaceManager.m_bModalOpen != 0;
    switch (g_nGameScreen) {
    case SCREEN_SPLASH:
        g_Back.FrameMove(elapsed, time);
        break;
    case SCREEN_INTRO:
        if (modal || g_bTransition)
            break;
        g_Back.FrameMove(elapsed, time);
        if (g_Back.m_Step >= 4) {
            StartTransition(SCREEN_LOADING, 0, 0);
            g_Back.m_fStepTimer = 1.0f;
            // Back below 4, so the finished intro does not ask for the transition a second time.
            g_Back.m_Step = 0;
        }
        break;
    case SCREEN_LOADING:
        g_Back.FrameMove(elapsed, time);
        UpdateLoadingScreen(elapsed);
        break;
    case SCREEN_MENU:
        g_Back.FrameMove(elapsed, time);
        g_ParticleSystem.Update(elapsed);
        break;
    case SCREEN_LEVEL:
        g_Back.FrameMove(elapsed, time);
        // A modal window or a transition freezes the board and its particles, while the background
        // keeps moving.
        if (!modal && !g_bTransition) {
            g_Board.FrameMove(elapsed, time);
            g_ParticleSystem.Update(elapsed);
        }
        break;
    case SCREEN_MAP:
        g_Back.FrameMove(elapsed, time);
        g_MapScreen.FrameMove(elapsed, time);
        g_ParticleSystem.Update(elapsed);
        break;
    case SCREEN_UPGRADES:
        g_Back.FrameMove(elapsed, time);
        if (!g_bTransition)
            g_ParticleSystem.Update(elapsed);
        break;
    case SCREEN_BONUS:
        g_Back.FrameMove(elapsed, time);
        if (!modal && !g_bTransition)
            UpdateBonusScreen(elapsed);
        break;
    case SCREEN_CREDITS:
        if (g_bTransition)
            break;
        UpdateCreditsScreen(elapsed, time);
        g_ParticleSystem.Update(elapsed);
        break;
    case SCREEN_COMPLETE:
        UpdateCompleteScreen(elapsed, time);
        g_ParticleSystem.Update(elapsed);
        break;
    default:
        break;
    }
}

void OnFrameMove(IDirect3DDevice9* device, double time, float elapsed)
{
    if (!device) {
        LogError("OnFrameMove->pd3dDevice==NULL. QUIT FN! \n");
        return;
    }
    // A negative time also becomes 0.04, so the accumulators and timers below never run backwards.
    if (elapsed > kMaxElapsed || elapsed < 0)
        elapsed = kMaxElapsed;
    // A pause returns before the ticks, so the accumulators keep their remainders until time runs
    // again.
    if (DXUTIsTimePaused())
        return;

    Tick(g_bTick25ms, g_fTick25msAccum, 0.025f, elapsed);
    Tick(g_bTick1s, g_fTick1sAccum, 1.0f, elapsed);
    Tick(g_bTick500ms, g_fTick500msAccum, 0.5f, elapsed);
    Tick(g_bTick50ms, g_fTick50msAccum, 0.05f, elapsed);

    // The movement is measured between 25 ms ticks, not between frames; in other frames it stays
    // at the 0 that UpdateMouseButtons left.
    if (g_bTick25ms) {
        g_nMouseDX = g_nMouseX - g_nPrevMouseX;
        g_nMouseDY = g_nMouseY - g_nPrevMouseY;
        g_nPrevMouseX = g_nMouseX;
        g_nPrevMouseY = g_nMouseY;
    }

    float time32 = static_cast<float>(time);
    if (!g_bTransition)
        g_InterfaceManager.FrameMove(elapsed, time32);
    UpdateScreen(elapsed, time32);
    UpdateTransition(elapsed);
    // Must follow the screens: it ends the one-frame press and zeroes the movement they have just
    // read.
    UpdateMouseButtons();

    g_bTick50ms = 0;
    g_bTick500ms = 0;
    g_bTick1s = 0;
    g_bTick25ms = 0;
}

static void RenderScreen(IDirect3DDevice9* device, float elapsed, float time)
{
    if (g_nGameScreen < SCREEN_SPLASH || g_nGameScreen > SCREEN_COMPLETE)
        return;
    // The background goes first, since what is drawn later covers it.
    g_Back.Render(time);
    switch (g_nGameScreen) {
    case SCREEN_LOADING:
        RenderLoadingScreen(time);
        break;
    case SCREEN_MENU:
        g_InterfaceManager.DrawOrnament(400, 150, elapsed, time, 1.0f);
        g_ParticleSystem.Render();
        g_LogoImage.DrawCentered();
        break;
    case SCREEN_LEVEL:
        g_Board.Render(elapsed, time, device);
        break;
    case SCREEN_MAP:
        g_MapScreen.Render(elapsed, time);
        break;
    case SCREEN_UPGRADES:
        RenderUpgradeScreen(time, device);
        g_ParticleSystem.Render();
        break;
    case SCREEN_BONUS:
        g_ParticleSystem.Render();
        g_InterfaceManager.DrawFrame(4, 650, 565, 140, 20, 69, 1.0f);
        break;
    case SCREEN_CREDITS:
        RenderCreditsScreen(elapsed, time);
        break;
    case SCREEN_COMPLETE:
        RenderCompleteScreen(time);
        break;
    default:
        break;
    }
}

void OnFrameRender(IDirect3DDevice9* device, double time, float elapsed)
{
    if (!device) {
        LogError("OnFrameRender->pd3dDevice==NULL. QUIT FN! \n");
        return;
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    // EndScene belongs only to a BeginScene that succeeded, so this exit skips it and each later
    // one calls it.
    if (FAILED(device->BeginScene()))
        return;
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    device->SetTransform(D3DTS_VIEW, &g_matIdentity);
    device->SetTransform(D3DTS_PROJECTION, &g_matProjection);
    device->SetMaterial(&g_Material);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // Without the sprite batcher (a failed reset, which ends the game) nothing can be drawn.
    if (!g_pSprite) {
        device->EndScene();
        return;
    }
    // With OBJECTSPACE the sprites use the device's world, view and projection transforms, which
    // is why these are set first.
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);

    float time32 = static_cast<float>(time);
    RenderScreen(device, elapsed, time32);
    g_InterfaceManager.Render(time32);
    RenderTransition(elapsed, time32, device);
    // Drawn last to lie above the interface and the transition; the splash and intro screens show
    // no cursor.
    if (g_bCustomCursor && !g_bMouseOutside && g_nGameScreen != SCREEN_SPLASH && g_nGameScreen != SCREEN_INTRO) {
        g_CursorAnim.m_x = g_nMouseX;
        g_CursorAnim.m_y = g_nMouseY;
        g_CursorAnim.Update(&g_InterfaceManager.m_Sprites, elapsed, false);
        g_CursorAnim.Draw(&g_InterfaceManager.m_Sprites);
    }

    g_pSprite->End();
    device->EndScene();
}

// One step per frame: a button down for three frames reads PRESSED, HELD, HELD, then RELEASED and
// UP. One let go right after PRESSED goes straight to UP, so RELEASED follows only a held button.
static int NextButtonState(int state, bool down)
{
    switch (state) {
    case MOUSE_UP: return down ? MOUSE_PRESSED : MOUSE_UP;
    case MOUSE_PRESSED: return down ? MOUSE_HELD : MOUSE_UP;
    case MOUSE_HELD: return down ? MOUSE_HELD : MOUSE_RELEASED;
    case MOUSE_RELEASED: return down ? MOUSE_RELEASED : MOUSE_UP;
    default: return MOUSE_UP;
    }
}

void UpdateMouseButtons()
{
    g_nLeftButton = NextButtonState(g_nLeftButton, g_bLeftDown != 0);
    g_nRightButton = NextButtonState(g_nRightButton, g_bRightDown != 0);
    g_nMouseDX = 0;
    g_nMouseDY = 0;
}

void OnMouse(bool left, bool right, bool, bool, bool, int, int x, int y)
{
    g_nMouseX = x;
    g_nMouseY = y;
    g_bLeftDown = left;
    g_bRightDown = right;
}

void OnKeyboard(UINT key, bool down, bool alt)
{
    if (!down)
        return;
    g_InterfaceManager.OnKey(key);
    if (alt && key == VK_F4) {
        // Progress and scores are written before the quit message is posted; g_bQuitting then
        // keeps a loss of focus during shutdown from opening the level menu.
        SaveGame();
        SaveHighScores();
        PostQuitMessage(0);
        g_bQuitting = 1;
    } else if (key == VK_ESCAPE && (g_nGameScreen == SCREEN_LEVEL || g_nGameScreen == SCREEN_BONUS)) {
        g_Board.OpenLevelMenu();
    }
}

// TrackMouseEvent reports one leave only, so the request is repeated whenever the mouse comes
// back.
static void RequestLeaveNotice(HWND window)
{
    TRACKMOUSEEVENT request{};
    request.cbSize = sizeof request;
    request.dwFlags = TME_LEAVE;
    request.hwndTrack = window;
    TrackMouseEvent(&request);
}

LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, bool*)
{
    switch (message) {
    case WM_CREATE:
        RequestLeaveNotice(window);
        break;
    case WM_MOVE:
    case WM_SETFOCUS:
        ApplyVolumes();
        break;
    case WM_SIZE:
    case WM_KILLFOCUS:
        if (!g_bQuitting)
            g_Board.OpenLevelMenu();
        break;
    case WM_CLOSE:
        SaveGame();
        DXUTSetShortcutKeySettings(true, true);
        break;
    case WM_SETCURSOR:
        // A null cursor hides the system pointer, leaving the one OnFrameRender draws; outside the
        // client area the arrow returns.
        if (g_bCustomCursor && !g_bMouseOutside)
            SetCursor(nullptr);
        else
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        break;
    case WM_CHAR:
        g_InterfaceManager.OnChar(static_cast<WCHAR>(wParam));
        break;
    case WM_MOUSELEAVE:
        g_bMouseOutside = 1;
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        break;
    default:
        if (message >= WM_MOUSEMOVE && message <= WM_XBUTTONDBLCLK) {
            if (g_bCustomCursor)
                SetCursor(nullptr);
            // The first mouse message after a leave marks the mouse as inside again and renews the
            // used-up leave request.
            if (g_bMouseOutside) {
                g_bMouseOutside = 0;
                RequestLeaveNotice(window);
            }
        }
        break;
    }
    return 0;
}

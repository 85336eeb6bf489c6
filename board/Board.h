#pragma once
// The board: the level screen.

#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"

class CBoard
{
public:
    int OnCreateDevice(IDirect3DDevice9* device)
    {
        m_pDevice = device;
        return m_Sprites.OnCreateDevice(device);
    }
    int OnLostDevice() { return m_Sprites.OnLostDevice(); }
    int OnDestroyDevice() { return m_Sprites.OnDestroyDevice(); }

    void FrameMove(float elapsed, float time)
    {
        (void)elapsed;
        (void)time;
    }
    void Render(float elapsed, float time, IDirect3DDevice9* device)
    {
        (void)elapsed, (void)time, (void)device;
    }
    // Opens the level menu when no window is open.
    void OpenLevelMenu() {}

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
};

extern CBoard g_Board;
// How long the mouse has rested on a help hot spot of the level screen.
extern float g_fHelpHoverTimer;

#pragma once
// The background of every screen: splash, intro, loading, menu, level backgrounds, map.

#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"

class CBack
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
    void Render(float time) { (void)time; }

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
    // Step of the current state's sequence, and its timer.
    int m_Step = 0;
    float m_fStepTimer = 0;
};

extern CSpriteAnim g_BackAnim;
extern CBack g_Back;

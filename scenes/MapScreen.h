#pragma once
// The level map.

#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"

class CMapScreen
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
    void Render(float elapsed, float time)
    {
        (void)elapsed;
        (void)time;
    }

    int LoadSprites(int entry)
    {
        (void)entry;
        return 0;
    }
    void SetLevel(int level, bool advance)
    {
        (void)level;
        (void)advance;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
    int m_State = 0;
};

extern CMapScreen g_MapScreen;

#pragma once
// Short-lived sprite particles and floating texts.

#include "graphics/SpriteFile.h"

class CParticleSystem
{
public:
    int OnCreateDevice(IDirect3DDevice9* device)
    {
        m_pDevice = device;
        return m_Sprites.OnCreateDevice(device);
    }
    int OnLostDevice() { return 0; }
    int OnDestroyDevice() { return m_Sprites.OnDestroyDevice(); }
    void Update(float elapsed) { (void)elapsed; }
    void Render() {}
    void Clear() {}

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
};

extern CParticleSystem g_ParticleSystem;

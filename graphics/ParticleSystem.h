#pragma once
// Short-lived sprite particles and floating texts.

#include "graphics/SpriteFile.h"
#include "platform/D3DX9.h"
#include "platform/Windows.h"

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
    // The particles, or the floating texts, that carry any of the layer bits.
    void RenderLayer(BYTE layers, bool additive) { (void)layers, (void)additive; }
    void RenderTextLayer(BYTE layers, bool additive) { (void)layers, (void)additive; }
    void Clear() {}

    // A null vector stands for (0, 0).
    void AddParticle(int animation, int animated, int startFrame, const D3DXVECTOR2* position,
                     const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float life, float scale,
                     float scaleSpeed, float angle, float spin, float fadeOut, float fadeIn, DWORD colour,
                     BYTE layers)
    {
        (void)animation, (void)animated, (void)startFrame, (void)position, (void)acceleration, (void)velocity;
        (void)life, (void)scale, (void)scaleSpeed, (void)angle, (void)spin, (void)fadeOut, (void)fadeIn;
        (void)colour, (void)layers;
    }
    void AddText(const WORD* glyphs, int length, int font, const D3DXVECTOR2* position,
                 const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float life, float scale,
                 float scaleSpeed, float angle, float spin, float fadeOut, float fadeIn, DWORD colour, BYTE layers)
    {
        (void)glyphs, (void)length, (void)font, (void)position, (void)acceleration, (void)velocity;
        (void)life, (void)scale, (void)scaleSpeed, (void)angle, (void)spin, (void)fadeOut, (void)fadeIn;
        (void)colour, (void)layers;
    }
    void Burst(float x, float y, DWORD colour) { (void)x, (void)y, (void)colour; }
    void RingBurst(float x, float y, DWORD colour, float radius, int count)
    {
        (void)x, (void)y, (void)colour, (void)radius, (void)count;
    }
    void Puff(float x, float y) { (void)x, (void)y; }
    void Firework(float x, float y) { (void)x, (void)y; }
    int LoadSprites(int entry)
    {
        (void)entry;
        return 0;
    }
    // The particles of these layers feel the force from now on; nothing switches it off.
    void SetForce(BYTE layers, float fx, float fy)
    {
        m_fForceX = fx;
        m_fForceY = fy;
        m_ForceLayers = layers;
        m_bForce = 1;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
    float m_fForceX = 0;
    float m_fForceY = 0;
    BYTE m_bForce = 0;
    BYTE m_ForceLayers = 0;
};

extern CParticleSystem g_ParticleSystem;

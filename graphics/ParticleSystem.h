#pragma once
// Short-lived sprite particles and floating texts.
//
// A particle shows an animation of the particle sprite file; a floating text is a glyph string
// in one of the fonts. Both move under velocity and acceleration, turn, grow or shrink, fade
// in at the start and out at the end of their lives, and expire. Every item carries layer bits,
// so that each screen draws the layers it wants, normally or additively, at its own place in
// the drawing order. The ready-made effects add groups of particles with fixed and random
// parameters; their rand() draws happen in a fixed order, particle by particle, so that a
// seeded run reproduces.
//
// Layers in use: 0x20 nearly every particle of the effects, 1 explosion debris and most texts,
// 8 falling sparkle sparks, 2 the board's tile debris (the layer the board's force acts on).

#include <vector>

#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3DX9.h"
#include "platform/Windows.h"

// The most glyphs a floating text keeps; a longer text is cut.
constexpr int PARTICLE_TEXT_MAX = 50;

class CParticle
{
public:
    float m_x = 0;  // pixels
    float m_y = 0;
    float m_vx = 0;  // pixels per second
    float m_vy = 0;
    float m_fAngle = 0;  // radians
    float m_fSpin = 0;   // radians per second
    DWORD m_Colour = 0xFFFFFFFF;  // as added; every update hands it to m_Anim with the faded alpha
    float m_fLife = 2;     // seconds
    float m_fFadeOut = 0;  // seconds before the end of life over which it fades out
    float m_fFadeIn = 0;   // seconds from the start of life over which it fades in
    float m_ax = 0;  // pixels per second squared
    float m_ay = 1600;
    float m_fScale = 1;
    float m_fScaleSpeed = 0;  // per second
    BYTE m_bAnimated = 0;
    BYTE m_Layer = 1;
    CSpriteAnim m_Anim;  // at 0, 0: the batcher's transform places it
    float m_fAge = 0;
    float m_fBaseAlpha = 1;  // the added colour's alpha, 0 to 1
};

class CTextParticle
{
public:
    float m_x = 0;
    float m_y = 0;
    float m_vx = 0;
    float m_vy = 0;
    float m_fAngle = 0;
    float m_fSpin = 0;
    float m_fLife = 2;
    float m_fFadeOut = 0;
    float m_fFadeIn = 0;
    float m_ax = 0;
    float m_ay = 1600;
    float m_fScale = 1;
    float m_fScaleSpeed = 0;
    WORD m_Text[PARTICLE_TEXT_MAX] = {};
    int m_nLength = 0;
    int m_nFont = 0;  // index into g_Fonts
    DWORD m_Colour = 0xFFFFFFFF;  // its alpha byte is rewritten every update
    BYTE m_Layer = 1;
    float m_fAge = 0;
    float m_fBaseAlpha = 1;
};

class CParticleSystem
{
public:
    CParticleSystem() = default;
    ~CParticleSystem();
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // The particle sprite file; the loading screen passes media pack entry 7.
    HRESULT LoadSprites(int entry);
    int OnCreateDevice(IDirect3DDevice9* device);
    int OnLostDevice() { return 0; }
    int OnDestroyDevice() { return m_Sprites.OnDestroyDevice(); }

    // The particles of these layers feel the force from now on; nothing switches it off.
    void SetForce(BYTE layers, float fx, float fy);

    // A null vector stands for (0, 0): a particle added without an acceleration does not fall.
    void AddParticle(int animation, int animated, int startFrame, const D3DXVECTOR2* position,
                     const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float life, float scale,
                     float scaleSpeed, float angle, float spin, float fadeOut, float fadeIn, DWORD colour,
                     BYTE layers);
    // Keeps the first PARTICLE_TEXT_MAX glyphs; null glyphs or a negative length add nothing.
    void AddText(const WORD* glyphs, int length, int font, const D3DXVECTOR2* position,
                 const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float life, float scale,
                 float scaleSpeed, float angle, float spin, float fadeOut, float fadeIn, DWORD colour, BYTE layers);

    // Moves, turns, scales and fades every item; deletes those whose age has reached their life
    // and the animated particles whose animation has stopped.
    void Update(float elapsed);
    // Every particle, then every text, with the blending in force.
    void Render();
    // The particles, or the floating texts, that carry any of the layer bits, in the order they
    // were added. Additive blending is switched on before the first such item and back off
    // after the last; without one the device is left alone.
    void RenderLayer(BYTE layers, bool additive);
    void RenderTextLayer(BYTE layers, bool additive);
    void Clear();

    // ---- ready-made effects ----
    // A flare and 20 white sparks; with the extra effects also a coloured flare and 20 sparks.
    void Burst(float x, float y, DWORD colour);
    // count coloured and count white sparks from within radius; nothing for a count below 1.
    void RingBurst(float x, float y, DWORD colour, float radius, int count);
    // A flare and count sparks evenly round a circle of the radius.
    void CircleBurst(float x, float y, DWORD colour, float radius, int count);
    void Explosion(float x, float y);
    void Puff(float x, float y);
    // Two random colours of sparks thrown up, falling back; plays its sound.
    void Firework(float x, float y);
    void Sparkle(float x, float y, DWORD colour);

    IDirect3DDevice9* m_pDevice = nullptr;
    std::vector<CParticle*> m_Particles;  // owned, in order of addition
    std::vector<CTextParticle*> m_Texts;  // owned, in order of addition
    CSpriteFile m_Sprites;
    float m_fForceX = 0;
    float m_fForceY = 0;
    BYTE m_bForce = 0;
    BYTE m_ForceLayers = 0;

private:
    void DrawParticle(CParticle* particle);
    void DrawText(const CTextParticle* text) const;
    template <typename Item, typename DrawFn>
    void RenderItems(const std::vector<Item*>& items, BYTE layers, bool additive, DrawFn draw);
    // The sparks that Burst and RingBurst throw out from within 32767 / spread pixels of the
    // point, at speed to speed + 100 px/s, living life to life + 0.4 s.
    void AddSpark(int animation, float x, float y, DWORD colour, float spread, float speed, float life);
    // The white shards of Explosion and Puff, thrown out along a random angle and turned to it.
    struct CShardRecipe
    {
        float speedDivisor, speed;  // speed R / speedDivisor + speed
        float spreadDivisor;        // from within R / spreadDivisor pixels of the point
        float scaleDivisor, scale;  // scale R / scaleDivisor + scale
        float life, scaleSpeed, fadeOut;
    };
    void AddShard(float x, float y, const CShardRecipe& recipe);
};

extern CParticleSystem g_ParticleSystem;

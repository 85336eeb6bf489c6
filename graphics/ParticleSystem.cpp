/*
 * Keeps two lists of moving, fading items, sprites and glyph strings, and turns game events into
 * groups of sprites. Items enter through AddParticle and AddText; the ready-made effects draw
 * random values and pass them to AddParticle. Update then moves and ages the items, stores their
 * faded colours and deletes the finished ones, and the render methods draw what is left in list
 * order. The lists own their items until Update or Clear deletes them. Drawing goes through the
 * shared g_pSprite, whose transform is set for each item and put back to the identity at the end.
 */
#include "graphics/ParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "shell/DeviceLayer.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

namespace {

const BYTE kEffectLayer = 0x20;
const BYTE kDebrisLayer = 1;
const BYTE kFallingSparkLayer = 8;
const DWORD kWhite = 0xFFFFFFFF;

// One rand() draw spread over 0 to 32767 / divisor.
float Draw(float divisor)
{
    // The Microsoft runtime's rand() ends at 32767, so Draw(327.67f) gives 0 to 100 and
    // Draw(1638.35f) gives 0 to 20: the larger the divisor, the narrower the range.
    return (float)rand() / divisor;
}

// An angle from 0 to about 2 pi.
float DrawAngle()
{
    return Draw(5215.18359375f);
}

// The opacity of an item at its age: its base opacity, faded in over the first fadeIn seconds
// and out over the last fadeOut seconds of its life; both fades multiply where they overlap.
float FadedAlpha(float base, float age, float life, float fadeIn, float fadeOut)
{
    float alpha = base;
    // With an age of zero or more this test also keeps a zero fadeIn out of the division. A fadeIn
    // of 0.1 at age 0.05 halves the opacity.
    if (fadeIn > age)
        alpha *= age / fadeIn;
    // For a life of 0.6 and a fadeOut of 0.4, age 0.5 leaves 0.1 seconds and so a quarter of the
    // opacity.
    const float left = life - age;
    if (fadeOut > 0 && fadeOut > left)
        alpha *= left / fadeOut;
    return alpha;
}

DWORD WithAlpha(DWORD colour, float alpha)
{
    // The fraction is cut off, not rounded: 0.5 becomes 127. The mask keeps the value within the
    // alpha byte, and the red, green and blue bits of the colour pass through unchanged.
    const DWORD byte = (DWORD)(int)(alpha * 255.0f) & 0xFF;
    return (colour & 0x00FFFFFF) | byte << 24;
}

// The batcher's transform for an item: scaled, then turned about its position, then moved there.
void SetItemTransform(float scale, float angle, float x, float y)
{
    D3DXMATRIX transform;
    const D3DXVECTOR2 translation(x, y);
    // The null rotation centre means the origin. Items are drawn at (0, 0), so they scale and turn
    // about their own anchor before the translation carries them to their place.
    D3DXMatrixAffineTransformation2D(&transform, scale, nullptr, angle, &translation);
    g_pSprite->SetTransform(&transform);
}

// What particles and texts have in common, as AddParticle and AddText give it; a null vector
// stands for (0, 0).
template <typename Item>
void SetUpItem(Item& item, const D3DXVECTOR2* position, const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity,
               float life, float scale, float scaleSpeed, float angle, float spin, float fadeOut, float fadeIn,
               DWORD colour, BYTE layers)
{
    // These assignments replace the class defaults, including the downward acceleration of 1600,
    // which is why a null acceleration means no fall.
    item.m_x = position ? position->x : 0;
    item.m_y = position ? position->y : 0;
    item.m_vx = velocity ? velocity->x : 0;
    item.m_vy = velocity ? velocity->y : 0;
    item.m_ax = acceleration ? acceleration->x : 0;
    item.m_ay = acceleration ? acceleration->y : 0;
    item.m_fAngle = angle;
    item.m_fSpin = spin;
    item.m_fLife = life;
    item.m_fFadeOut = fadeOut;
    item.m_fFadeIn = fadeIn;
    item.m_fScale = scale;
    item.m_fScaleSpeed = scaleSpeed;
    item.m_Colour = colour;
    item.m_Layer = layers;
    // The starting opacity is stored apart from the colour because Update overwrites the alpha
    // byte of a text's m_Colour. Fading from that byte would apply the fade again on top of the
    // last one.
    item.m_fBaseAlpha = (float)(colour >> 24) / 255.0f;
}

// One step of an item under the acceleration (ax, ay): the velocity changes first and the
// position moves by the new one; it turns and scales, and ages. Gives its opacity at the age
// it had when the step began.
template <typename Item>
float StepItem(Item& item, float ax, float ay, float elapsed)
{
    // From rest, an acceleration of 150 over 0.1 seconds gives a velocity of 15 and moves the item
    // 1.5 pixels in that same step. The result therefore depends slightly on the step length.
    item.m_vx += ax * elapsed;
    item.m_vy += ay * elapsed;
    item.m_x += item.m_vx * elapsed;
    item.m_y += item.m_vy * elapsed;
    item.m_fAngle += item.m_fSpin * elapsed;
    item.m_fScale += item.m_fScaleSpeed * elapsed;
    // The opacity is taken before the age advances, so an item with a fade-in is fully transparent
    // after its first step.
    const float alpha = FadedAlpha(item.m_fBaseAlpha, item.m_fAge, item.m_fLife, item.m_fFadeIn, item.m_fFadeOut);
    item.m_fAge += elapsed;
    return alpha;
}

}  // namespace

CParticleSystem::~CParticleSystem()
{
    Clear();
}

HRESULT CParticleSystem::LoadSprites(int entry)
{
    return m_Sprites.Load(entry);
}

int CParticleSystem::OnCreateDevice(IDirect3DDevice9* device)
{
    m_pDevice = device;
    m_Sprites.OnCreateDevice(device);
    return 0;
}

void CParticleSystem::SetForce(BYTE layers, float fx, float fy)
{
    // There is one force for the whole system: a second call replaces both the vector and the
    // layers of the first instead of adding to them.
    m_fForceX = fx;
    m_fForceY = fy;
    m_ForceLayers = layers;
    m_bForce = 1;
}

void CParticleSystem::AddParticle(int animation, int animated, int startFrame, const D3DXVECTOR2* position,
                                  const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float life,
                                  float scale, float scaleSpeed, float angle, float spin, float fadeOut,
                                  float fadeIn, DWORD colour, BYTE layers)
{
    CParticle* particle = new CParticle;
    SetUpItem(*particle, position, acceleration, velocity, life, scale, scaleSpeed, angle, spin, fadeOut, fadeIn,
              colour, layers);
    particle->m_bAnimated = (BYTE)animated;
    particle->m_Anim.Init(animation, 0, 0);
    // The start frame is written after Init so that it has the last word. A particle that is not
    // animated keeps this frame for its whole life, since Update skips its animation.
    particle->m_Anim.m_nFrame = startFrame;
    m_Particles.push_back(particle);
}

void CParticleSystem::AddText(const WORD* glyphs, int length, int font, const D3DXVECTOR2* position,
                              const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float life, float scale,
                              float scaleSpeed, float angle, float spin, float fadeOut, float fadeIn, DWORD colour,
                              BYTE layers)
{
    if (!glyphs || length < 0)
        return;
    CTextParticle* text = new CTextParticle;
    SetUpItem(*text, position, acceleration, velocity, life, scale, scaleSpeed, angle, spin, fadeOut, fadeIn, colour,
              layers);
    text->m_nLength = length < PARTICLE_TEXT_MAX ? length : PARTICLE_TEXT_MAX;
    // The glyphs are copied, so the caller may reuse its buffer at once. A text of 60 glyphs keeps
    // the first 50, and the stored length, not a terminator, marks the end.
    memcpy(text->m_Text, glyphs, sizeof(WORD) * (size_t)text->m_nLength);
    text->m_nFont = font;
    m_Texts.push_back(text);
}

// ---- the update ---------------------------------------------------------------------------
// Both lists are walked from the last item to the first, so that removing one does not
// disturb the walk.

void CParticleSystem::Update(float elapsed)
{
    // The index is tested before it is decremented, so an empty list is skipped and the unsigned
    // counter does not wrap inside the loop. Erasing item i shifts only the items after it, which
    // have already been handled.
    for (size_t i = m_Particles.size(); i-- > 0;) {
        CParticle* p = m_Particles[i];
        // A result of 2 is taken to mean that the animation has stopped. The removal waits until
        // the step below is done.
        const bool stopped = p->m_bAnimated && p->m_Anim.Update(&m_Sprites, elapsed, false) == 2;
        // The force is added to local copies. Adding it to the item's own acceleration would make
        // it pile up from one update to the next.
        float ax = p->m_ax, ay = p->m_ay;
        if (m_bForce && (p->m_Layer & m_ForceLayers)) {
            ax += m_fForceX;
            ay += m_fForceY;
        }
        // StepItem moves and ages the particle and returns its opacity. The result goes to m_Anim,
        // so m_Colour keeps the colour it was added with.
        p->m_Anim.m_Colour = WithAlpha(p->m_Colour, StepItem(*p, ax, ay, elapsed));
        // StepItem has already advanced the age, so an item whose life ends within this step is
        // removed now and not drawn again.
        if (p->m_fAge >= p->m_fLife || stopped) {
            delete p;
            m_Particles.erase(m_Particles.begin() + (std::ptrdiff_t)i);
        }
    }

    // Texts never feel the force.
    for (size_t i = m_Texts.size(); i-- > 0;) {
        CTextParticle* t = m_Texts[i];
        // A text has no animation to carry the faded colour, so it is written back into m_Colour;
        // the fade itself still starts from m_fBaseAlpha.
        t->m_Colour = WithAlpha(t->m_Colour, StepItem(*t, t->m_ax, t->m_ay, elapsed));
        if (t->m_fAge >= t->m_fLife) {
            delete t;
            m_Texts.erase(m_Texts.begin() + (std::ptrdiff_t)i);
        }
    }
}

// ---- drawing ------------------------------------------------------------------------------

void CParticleSystem::DrawParticle(CParticle* particle)
{
    SetItemTransform(particle->m_fScale, particle->m_fAngle, particle->m_x, particle->m_y);
    particle->m_Anim.Draw(&m_Sprites);
}

void CParticleSystem::DrawText(const CTextParticle* text) const
{
    // A font outside the game's three has nothing to draw with.
    if (text->m_nFont < 0 || text->m_nFont >= 3)
        return;
    SetItemTransform(text->m_fScale, text->m_fAngle, text->m_x, text->m_y);
    // Centred on (0, 0) in both directions, the text turns and grows about its middle.
    g_Fonts[text->m_nFont].Draw(0, 0, text->m_Text, text->m_nLength, text->m_Colour, FONT_CENTER | FONT_MIDDLE,
                                nullptr);
}

void CParticleSystem::Render()
{
    if (!g_pSprite)
        return;
    for (CParticle* particle : m_Particles)
        DrawParticle(particle);
    for (const CTextParticle* text : m_Texts)
        DrawText(text);
    // The batcher keeps the last item's transform, which would otherwise displace whatever is
    // drawn through it next.
    g_pSprite->SetTransform(&g_matIdentity);
}

// The items of a list that carry any of the layer bits, in list order, with additive blending
// switched on before the first of them and back off after the last; without one nothing is
// flushed or switched.
template <typename Item, typename DrawFn>
void CParticleSystem::RenderItems(const std::vector<Item*>& items, BYTE layers, bool additive, DrawFn draw)
{
    // The batcher check also covers SetBlendAdditive, which flushes g_pSprite without testing it.
    if (items.empty() || !g_pSprite)
        return;
    bool begun = false;
    for (Item* item : items) {
        if (!(item->m_Layer & layers))
            continue;
        // Waiting for the first matching item spares a flush and a state change when no item is on
        // the wanted layers.
        if (!begun && additive)
            SetBlendAdditive(m_pDevice, true);
        begun = true;
        draw(item);
    }
    if (!begun)
        return;
    g_pSprite->SetTransform(&g_matIdentity);
    if (!additive)
        return;
    // SetBlendAdditive flushes before it changes the state, so the items still waiting in the
    // batch are drawn additively.
    SetBlendAdditive(m_pDevice, false);
}

void CParticleSystem::RenderLayer(BYTE layers, bool additive)
{
    RenderItems(m_Particles, layers, additive, [this](CParticle* particle) { DrawParticle(particle); });
}

void CParticleSystem::RenderTextLayer(BYTE layers, bool additive)
{
    RenderItems(m_Texts, layers, additive, [this](const CTextParticle* text) { DrawText(text); });
}

void CParticleSystem::Clear()
{
    for (CParticle* particle : m_Particles)
        delete particle;
    for (CTextParticle* text : m_Texts)
        delete text;
    // Swapping with an empty vector also releases the storage, which clear() would keep. The old
    // pointers go with it, so a second Clear, such as the one from the destructor, finds nothing
    // to delete.
    std::vector<CParticle*>().swap(m_Particles);
    std::vector<CTextParticle*>().swap(m_Texts);
}

// ---- ready-made effects -------------------------------------------------------------------
// Unless given, a particle is not animated, starts at frame 0, has no acceleration, angle 0,
// spin 0 and no fade-in. Every draw is taken into a variable first, in the order listed, since
// the order in which a call's arguments are evaluated is not fixed.

void CParticleSystem::AddSpark(int animation, float x, float y, DWORD colour, float spread, float speed, float life)
{
    const float a = DrawAngle();
    const float v = Draw(327.67f) + speed;
    const float d = Draw(spread);
    const float lifeDrawn = Draw(81917.5f) + life;
    // Position and velocity share the angle, so the spark flies straight away from the point. With
    // a speed of 30 and a life of 1.2 it moves at 30 to 130 pixels per second and lives 1.2 to 1.6
    // seconds.
    const D3DXVECTOR2 position(x + d * sinf(a), y + d * cosf(a));
    const D3DXVECTOR2 velocity(v * sinf(a), v * cosf(a));
    AddParticle(animation, 0, 0, &position, nullptr, &velocity, lifeDrawn, 1, -0.1f, 0, 0, 0.3f, 0, colour,
                kEffectLayer);
}

void CParticleSystem::Burst(float x, float y, DWORD colour)
{
    const D3DXVECTOR2 centre(x, y);
    // The flare grows from scale 0.6 by 2.4 per second for 0.6 seconds, ending near 2.04.
    AddParticle(17, 0, 0, &centre, nullptr, nullptr, 0.6f, 0.6f, 2.4f, 0, 0, 0.4f, 0.1f, 0x88FFFFFF, kEffectLayer);
    // The extra sparks take four draws each, so this setting shifts the rand() sequence by 80
    // draws for whatever follows.
    if (g_bHighDetail == 1) {
        AddParticle(18, 0, 0, &centre, nullptr, nullptr, 1.2f, 1.4f, -0.3f, 0, 0.5f, 0.3f, 0.1f, colour,
                    kEffectLayer);
        for (int i = 0; i < 20; ++i)
            AddSpark(2, x, y, colour, 1638.35f, 30, 1.2f);
    }
    // Added last, the white sparks are drawn over the coloured ones.
    for (int i = 0; i < 20; ++i)
        AddSpark(1, x, y, kWhite, 1638.35f, 30, 1.2f);
}

void CParticleSystem::RingBurst(float x, float y, DWORD colour, float radius, int count)
{
    if (count < 1)
        return;
    // Turns the radius into a divisor for Draw: a radius of 50 gives 655.34, and so distances from
    // 0 to 50.
    const float spread = 32767.0f / radius;
    for (int i = 0; i < count; ++i)
        AddSpark(2, x, y, colour, spread, 20, 1.4f);
    for (int i = 0; i < count; ++i)
        AddSpark(1, x, y, kWhite, spread, 20, 1.4f);
}

void CParticleSystem::CircleBurst(float x, float y, DWORD colour, float radius, int count)
{
    const D3DXVECTOR2 centre(x, y);
    AddParticle(18, 0, 0, &centre, nullptr, nullptr, 0.6f, 0.8f, -0.3f, 0, 0.5f, 0.3f, 0.1f, colour, kEffectLayer);
    // A count of 8 puts the sparks 45 degrees apart. With a count of zero or less the loop does
    // not run and the flare stands alone.
    const float step = 6.2831855f / (float)count;
    for (int i = 0; i < count; ++i) {
        const float a = (float)i * step;
        // Up to 0.2 pixels are added to the radius, so the circle stays almost exact. The sparks
        // then drift outwards at 5 pixels per second, 10 pixels over their 2 seconds.
        const float d = Draw(163835.0f) + radius;
        const float angle = Draw(10430.0596f);
        const D3DXVECTOR2 position(x + d * sinf(a), y + d * cosf(a));
        const D3DXVECTOR2 velocity(5 * sinf(a), 5 * cosf(a));
        AddParticle(1, 0, 0, &position, nullptr, &velocity, 2, 1, -0.1f, angle, 0.6f, 0.3f, 0.1f, colour,
                    kEffectLayer);
    }
}

void CParticleSystem::AddShard(float x, float y, const CShardRecipe& recipe)
{
    const float a = DrawAngle();
    const float v = Draw(recipe.speedDivisor) + recipe.speed;
    const float d = Draw(recipe.spreadDivisor);
    const float scale = Draw(recipe.scaleDivisor) + recipe.scale;
    const D3DXVECTOR2 position(x + d * cosf(a), y + d * sinf(a));
    const D3DXVECTOR2 velocity(v * cosf(a), v * sinf(a));
    // The flight direction a is also passed as the sprite's angle, and the spin is 0, so the shard
    // stays aligned with its path. This needs the cosine on x and the sine on y, the other way
    // round from AddSpark.
    AddParticle(12, 0, 0, &position, nullptr, &velocity, recipe.life, scale, recipe.scaleSpeed, a, 0, recipe.fadeOut,
                0, kWhite, kEffectLayer);
}

void CParticleSystem::Explosion(float x, float y)
{
    // In field order this means speeds of 80 to 130, starts within 20 pixels, scales of 1.2 to
    // 1.8, a life of 0.7, growth of 0.2 per second and a fade over the last 0.3 seconds.
    const CShardRecipe shard = {655.34f, 80, 1638.35f, 54611.664f, 1.2f, 0.7f, 0.2f, 0.3f};
    for (int i = 0; i < 8; ++i)
        AddShard(x, y, shard);
    const D3DXVECTOR2 centre(x, y);
    // The two flashes work against each other: this one grows from 0.6 to 3 in 0.4 seconds, while
    // the next shrinks from 3 to 1.2 in 0.3 seconds.
    AddParticle(14, 0, 0, &centre, nullptr, nullptr, 0.4f, 0.6f, 6, 0, 0.6f, 0.2f, 0.05f, kWhite, kEffectLayer);
    AddParticle(4, 0, 0, &centre, nullptr, nullptr, 0.3f, 3, -6, 0, -0.4f, 0.18f, 0, kWhite, kEffectLayer);
    // Debris rising slowly.
    for (int i = 0; i < 4; ++i) {
        // Negative y is up, so the debris rises at 10 to 30 pixels per second. It starts within 30
        // pixels of the point on either axis and spins at -1.5 to 1.5 radians per second.
        const float vy = -10 - Draw(1638.35f);
        const float px = x - 30 + Draw(546.11664f);
        const float py = y - 30 + Draw(546.11664f);
        const float spin = Draw(10922.333f) - 1.5f;
        const float angle = Draw(10435.35f);
        // Picks frame 0 or 1, which stays fixed because the particle is not animated.
        const int frame = rand() & 1;
        const D3DXVECTOR2 position(px, py);
        const D3DXVECTOR2 velocity(0, vy);
        AddParticle(13, 0, frame, &position, nullptr, &velocity, 1.6f, 2, 0.6f, angle, spin, 0.5f, 0.2f, 0x66666666,
                    kDebrisLayer);
    }
}

void CParticleSystem::Puff(float x, float y)
{
    // Smaller and slower than the explosion's shards: speeds of 30 to 60, starts within 3 pixels,
    // scales of 0.4 to 0.8 and a life of 0.5.
    const CShardRecipe shard = {1092.2333f, 30, 10922.333f, 81917.5f, 0.4f, 0.5f, 0.1f, 0.2f};
    for (int i = 0; i < 4; ++i)
        AddShard(x, y, shard);
    const D3DXVECTOR2 centre(x, y);
    AddParticle(4, 0, 0, &centre, nullptr, nullptr, 0.2f, 0.6f, -0.5f, 0, -0.4f, 0.1f, 0, kWhite, kEffectLayer);
}

void CParticleSystem::Firework(float x, float y)
{
    DWORD colours[2];
    // The colours use the first six draws, three for each in the order red, green, blue. A channel
    // reaches 255 only on the highest draw, since the fraction is cut off.
    for (DWORD& colour : colours) {
        DWORD channels[3];
        for (DWORD& channel : channels)
            channel = (DWORD)(int)((float)(rand() / 32767.0) * 255.0f);
        colour = 0xFF000000 | channels[0] << 16 | channels[1] << 8 | channels[2];
    }
    const D3DXVECTOR2 centre(x, y);
    AddParticle(18, 0, 0, &centre, nullptr, nullptr, 0.6f, 0.8f, -0.3f, 0, 0.5f, 0.3f, 0.1f, colours[0],
                kEffectLayer);

    // Thrown up and falling back.
    const D3DXVECTOR2 gravity(0, 150);
    auto spark = [&](int animation, DWORD colour, float scaleBase) {
        const float a = DrawAngle();
        // The two axes draw their speeds separately, so the direction is not exactly a. Taking 50
        // from vy tilts the burst upwards: vy runs from about -180 to 80, and at -180 a spark
        // climbs for 1.2 seconds against the gravity of 150.
        const float vx = (Draw(327.67f) + 30) * sinf(a);
        const float vy = (Draw(327.67f) + 30) * cosf(a) - 50;
        const float d = Draw(1638.35f);
        const float scale = Draw(23405.0f) + scaleBase;
        const float life = Draw(54611.664f) + 1.4f;
        const D3DXVECTOR2 position(x + d * sinf(a), y + d * cosf(a));
        const D3DXVECTOR2 velocity(vx, vy);
        AddParticle(animation, 0, 0, &position, &gravity, &velocity, life, scale, -0.1f, 0, 0, 0.3f, 0, colour,
                    kEffectLayer);
    };
    for (int i = 0; i < 30; ++i)
        spark(2, colours[0], 1);
    // The second colour comes in fewer, smaller sparks, with scales of 0.6 to 2 against 1 to 2.4,
    // drawn over the first.
    for (int i = 0; i < 20; ++i)
        spark(1, colours[1], 0.6f);

    // Without a sound manager the firework is still shown, just silently.
    if (g_pSoundManager)
        g_pSoundManager->Play(SOUND_FIREWORK, 0);
}

void CParticleSystem::Sparkle(float x, float y, DWORD colour)
{
    const D3DXVECTOR2 centre(x, y);
    {
        const float vy = -15 - Draw(6553.4f);
        const float spin = Draw(16383.5f) - 1;
        const float angle = Draw(10435.35f);
        // This star starts at scale 1.4 to 1.8 and loses 0.56 over its life while it rises at 15
        // to 20 pixels per second.
        const float scale = Draw(81917.5f) + 1.4f;
        const D3DXVECTOR2 velocity(0, vy);
        AddParticle(16, 0, 0, &centre, nullptr, &velocity, 1.4f, scale, -0.4f, angle, spin, 0.5f, 0.1f, colour,
                    kEffectLayer);
    }
    {
        const float vy = -15 - Draw(6553.4f);
        const float px = x - 16 + Draw(1023.96875f);
        const float py = y - 16 + Draw(1023.96875f);
        const float spin = Draw(16383.5f) - 1;
        const float angle = Draw(10435.35f);
        // The second star starts up to 16 pixels away on either axis and does the opposite,
        // growing by 0.48 from a scale of 0.7 to 1.1.
        const float scale = Draw(81917.5f) + 0.7f;
        const D3DXVECTOR2 position(px, py);
        const D3DXVECTOR2 velocity(0, vy);
        AddParticle(16, 0, 0, &position, nullptr, &velocity, 1.2f, scale, 0.4f, angle, spin, 0.5f, 0.1f, colour,
                    kEffectLayer);
    }
    {
        const float spin = Draw(16383.5f) - 1;
        const float angle = Draw(10435.35f);
        // The flare has no velocity and no fade-in, so it shows at once and marks the point while
        // the stars rise.
        AddParticle(17, 0, 0, &centre, nullptr, nullptr, 0.6f, 0.4f, 0.7f, angle, spin, 0.5f, 0, colour,
                    kEffectLayer);
    }
    const D3DXVECTOR2 gravity(0, 200);
    for (int i = 0; i < 3; ++i) {
        const float a = DrawAngle();
        // At 30 to 40 pixels per second against a gravity of 200, even a spark thrown straight up
        // turns within 0.2 seconds and falls for the rest of its one-second life.
        const float v = Draw(3276.7f) + 30;
        const float d = Draw(10922.333f);
        const float scale = Draw(81917.5f) + 0.3f;
        const D3DXVECTOR2 position(x + d * cosf(a), y + d * sinf(a));
        const D3DXVECTOR2 velocity(v * cosf(a), v * sinf(a));
        AddParticle(19, 0, 0, &position, &gravity, &velocity, 1, scale, -0.2f, 0, 0, 0.2f, 0, colour,
                    kFallingSparkLayer);
    }
}

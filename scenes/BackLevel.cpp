// The living parts of the four level backgrounds: the swaying grids of the first two, and the
// decorations, motes, floaters, light shafts and pulsing lights of all four. They are built on
// entering a background, move every frame and are drawn over its picture.

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "graphics/Helpers.h"
#include "scenes/Back.h"
#include "scenes/BackDraw.h"
#include "shell/DeviceLayer.h"

using namespace back_draw;

namespace {

// Builds, moves and draws the animated layer of a level background from small recipe tables.
// CreateContents fills m_Grids and m_Particles for one state, UpdateParticles advances phases,
// positions and alphas, and RenderParticles turns them into sprite transforms. Drawing finds the
// particles by their position in m_Particles, not by kind, so the order and number in which
// CreateContents adds them are part of the contract. For the same reason both lists should be
// empty when it is called, as it only appends.
const float kTwoPi = 6.2831855f;
const float kPi = 3.1415927f;

// Particle kinds, by background.
enum
{
    // The values start again at 0 for each background, so m_Kind means something only together
    // with m_State.
    BACK1_MOTE = 0,
    BACK1_DECORATION = 1,
    BACK1_SHAFT = 2,
    BACK2_FLOATER = 0,
    BACK2_SHAFT = 1,
    BACK3_SHAFT = 0,
    BACK3_LIGHT = 1,
};

// The shafts fade in and out at this rate a second; the pulsing lights at theirs, never below
// their floor.
const float kShaftFade = 0.2f;
// Between the floor of 0.5 and 1 this gives 2 s up and 2 s down. A shaft at 0.2 a second takes 5 s
// each way.
const float kLightPulse = 0.25f;
const float kLightFloor = 0.5f;
// Shafts hang turned about 45 degrees (BACK2's the other way) and sway a little.
const float kShaftTurn = 0.7853f;
// BACK2's shafts are drawn at this fixed angle; the sway below is added only to kShaftTurn.
const float kShaftTurnBack2 = 2.3562f;
const float kShaftSway = 0.0625f;
// Just above the screen, so the upper end of a shaft lies outside the picture.
const float kShaftTop = -10;
const DWORD kGlowColour = 0x66FFFFFF;
const int kFloaterFrames = 7;

struct GridWeight
{
    int i, j;
    float weight;
};

struct GridRecipe
{
    int state;
    int originX, originY;
    int animation, frame, part;
    int cols, rows;
    const GridWeight* weights;
    int weightCount;
};

// Vertices not listed keep weight 0 and stay at rest, here the whole rim of the 5 by 5 grid. A
// negative weight moves against the others: with Render's amplitudes of 2 and 5, vertex (2, 2) at
// -2.0 travels up to 4 px across and 10 px down or up.
const GridWeight kBack1Weights[] = {
    {1, 1, -0.4f}, {2, 1, -0.8f}, {3, 1, 0.7f}, {1, 2, -0.5f}, {2, 2, -2.0f},
    {3, 2, 0.5f},  {1, 3, -0.5f}, {2, 3, 1.0f}, {3, 3, 0.6f},
};
// In a 4 by 4 grid index 3 is the last, so this mesh also moves along one edge, and there with
// full weight.
const GridWeight kBack2Weights[] = {
    {1, 1, 0.2f}, {2, 1, 0.4f}, {3, 1, 1.0f}, {2, 2, 0.2f}, {3, 2, 1.0f}, {3, 3, 1.0f},
};

const GridRecipe kGrids[] = {
    {BACK1, 70, 0, 0, 0, 0, 5, 5, kBack1Weights, static_cast<int>(std::size(kBack1Weights))},
    {BACK2, 0, 0, 1, 0, 0, 4, 4, kBack2Weights, static_cast<int>(std::size(kBack2Weights))},
};

// Where the shafts of a background are born along the top edge, and their animation.
struct ShaftRecipe
{
    int state;
    float left, right;
    int animation;
};

const ShaftRecipe kShafts[] = {
    {BACK1, 200, 600, 3},
    {BACK2, 520, 870, 3},
    {BACK3, 120, 520, 1},
    {BACK4, 450, 800, 2},
};

// A state without a recipe gets the first one, so the reference is valid for any state.
// CreateContents relies on this, as it asks before it looks at the state.
const ShaftRecipe& ShaftOf(int state)
{
    for (const ShaftRecipe& s : kShafts)
        if (s.state == state)
            return s;
    return kShafts[0];
}

// Each row is x, y and the frame. RenderParticles adds 2 to the frame for the glow, so frame 0
// goes with glow frame 2 and frame 1 with 3.
const int kBack1Decorations[6][3] = {
    {25, -30, 0}, {107, 122, 1}, {744, 110, 0}, {631, 59, 1}, {639, 249, 1}, {222, 14, 1},
};

// a + (b - a) * rand() / 32767.
float Random(float a, float b)
{
    // Takes 32767 as the largest rand() value, as in Microsoft's C library, so both ends can come
    // up: Random(200, 600) gives 200 for 0 and 600 for 32767. With a larger RAND_MAX results would
    // pass b.
    return a + (b - a) * static_cast<float>(rand()) / 32767.0f;
}

// Takes off one turn at most, enough for steps of a frame's length. The phase is used only in
// sines and cosines of whole multiples of it, so the jump back doesn't show.
float Wrap(float phase)
{
    return phase > kTwoPi ? phase - kTwoPi : phase;
}

// The alpha has to lie in 0..1, because nothing is clamped: 0.5 gives 127 and so 0x7FFFFFFF, while
// a value above 1 would lose its high bits in the shift and come out faint.
DWORD WhiteAlpha(float alpha)
{
    return (static_cast<DWORD>(static_cast<int>(alpha * 255)) << 24) | 0xFFFFFF;
}

// The caller owns the result until it is pushed into m_Particles.
CBackParticle* NewParticle(int kind, float x, float y, int animation)
{
    CBackParticle* p = new CBackParticle;
    p->m_Kind = kind;
    p->m_fX = x;
    p->m_fY = y;
    // The animation itself sits at (0, 0), since DrawUnder's transform brings it to m_fX, m_fY. A
    // position here as well would be turned and scaled along with the picture.
    p->m_Anim.Init(animation, 0, 0);
    return p;
}

// A shaft born at the top edge with the given alpha, rising.
CBackParticle* NewShaft(int kind, const ShaftRecipe& recipe, float alpha)
{
    const float x = Random(recipe.left, recipe.right);
    CBackParticle* p = NewParticle(kind, x, kShaftTop, recipe.animation);
    p->m_fAlpha = alpha;
    return p;
}

// Rises to 1 at `rate` a second, then falls; true once it has fallen below `floor`.
bool Fade(CBackParticle* p, float rate, float dt, float floor)
{
    if (!p->m_bFadingOut) {
        p->m_fAlpha += rate * dt;
        // The turn happens on the frame that passes 1, and the value is cut back to 1 so that
        // WhiteAlpha stays in range.
        if (p->m_fAlpha > 1) {
            p->m_fAlpha = 1;
            p->m_bFadingOut = 1;
        }
        return false;
    }
    p->m_fAlpha -= rate * dt;
    // Stays true on later frames too, with the alpha still sinking, until the caller resets both
    // the alpha and the direction.
    return p->m_fAlpha < floor;
}

// Fades a shaft in and out; one that has faded out is born again at the top edge.
void FadeShaft(CBackParticle* p, float dt, const ShaftRecipe& recipe)
{
    if (!Fade(p, kShaftFade, dt, 0))
        return;
    // The move to a new place happens at alpha 0, so the shaft is not seen to jump.
    p->m_fX = Random(recipe.left, recipe.right);
    p->m_fY = kShaftTop;
    p->m_Anim.Init(recipe.animation, 0, 0);
    p->m_fAlpha = 0;
    p->m_bFadingOut = 0;
}

// A BACK2 floater set off again from the upper-left quarter, faded out.
void ReleaseFloater(CBackParticle* p)
{
    // Neither speed can be negative, so a floater drifts right and down across the screen from
    // here. With alpha 0 it appears softly, in half a second at the rate UpdateParticles uses.
    p->m_fX = Random(0, 400);
    p->m_fY = Random(0, 300);
    p->m_fPhase = Random(0, kPi);
    p->m_fVX = Random(0, 15);
    p->m_fVY = Random(15, 25);
    p->m_Anim.Init(2, 0, 0);
    p->m_Anim.m_nFrame = rand() % kFloaterFrames;
    p->m_fAlpha = 0;
}

// Leaves the transform set on the sprite; whoever calls it has to end with Identity.
void DrawUnder(CSpriteAnim& anim, CSpriteFile* sprites, float scaling, float rotation, float x, float y)
{
    Transform(scaling, rotation, x, y);
    anim.Draw(sprites);
}

}  // namespace

// Needs m_Sprites loaded first, since a grid takes its texture from there. A state without a
// recipe or a case below adds nothing.
void CBack::CreateContents(int state)
{
    for (const GridRecipe& recipe : kGrids) {
        if (recipe.state != state)
            continue;
        CBackGrid* grid = new CBackGrid;
        if (!grid->Create(recipe.originX, recipe.originY, recipe.animation, recipe.frame, recipe.part, &m_Sprites,
                          recipe.cols, recipe.rows)) {
            // A grid whose picture is not there is left out; the background stays still.
            delete grid;
            continue;
        }
        for (int k = 0; k < recipe.weightCount; ++k)
            grid->SetWeight(recipe.weights[k].i, recipe.weights[k].j, recipe.weights[k].weight);
        m_Grids.push_back(grid);
    }

    const ShaftRecipe& shaft = ShaftOf(state);
    // Staggers the four shafts: all start rising at 0.2 a second, so they reach full alpha 1.25 s
    // apart instead of pulsing together.
    static const float kShaftStarts[4] = {0, 0.25f, 0.5f, 0.75f};
    switch (state) {
    case BACK1:
        for (const int(&d)[3] : kBack1Decorations) {
            CBackParticle* p = NewParticle(BACK1_DECORATION, static_cast<float>(d[0]), static_cast<float>(d[1]), 1);
            p->m_Anim.m_nFrame = d[2];
            p->m_fPhase = static_cast<float>(rand() % 6);
            m_Particles.push_back(p);
        }
        for (int k = 0; k < 10; ++k) {
            // Separate statements fix the order of the two rand() calls; as arguments of one call
            // their order would be up to the compiler.
            const float x = Random(0, 800);
            const float y = Random(500, 600);
            CBackParticle* p = NewParticle(BACK1_MOTE, x, y, 2);
            p->m_fPhase = Random(0, kPi);
            // For a mote these are not speeds but the reach in pixels of its path around (m_fX,
            // m_fY), and m_fAlpha is its drawing scale, which is why it may exceed 1.
            p->m_fVX = Random(35, 85);
            p->m_fVY = Random(15, 35);
            p->m_fAlpha = Random(0.4f, 1.4f);
            m_Particles.push_back(p);
        }
        for (int k = 0; k < 4; ++k) {
            CBackParticle* p = NewShaft(BACK1_SHAFT, shaft, 0);
            p->m_fAlpha = Random(0, 1);
            m_Particles.push_back(p);
        }
        break;
    case BACK2:
        for (int k = 0; k < 10; ++k) {
            const float x = Random(0, 800);
            const float y = Random(0, 600);
            CBackParticle* p = NewParticle(BACK2_FLOATER, x, y, 2);
            p->m_Anim.m_nFrame = rand() % kFloaterFrames;
            p->m_fPhase = Random(0, kPi);
            p->m_fVX = Random(0, 15);
            p->m_fVY = Random(15, 25);
            p->m_fAlpha = 1;
            m_Particles.push_back(p);
        }
        for (float alpha : kShaftStarts)
            m_Particles.push_back(NewShaft(BACK2_SHAFT, shaft, alpha));
        break;
    case BACK3: {
        CBackParticle* blue = NewParticle(BACK3_LIGHT, 130, 420, 0);
        // The lights are drawn without a transform, so unlike other particles they carry their
        // screen position in the animation.
        blue->m_Anim.Init(0, 130, 420);
        blue->m_fAlpha = 0.5f;
        m_Particles.push_back(blue);
        CBackParticle* green = NewParticle(BACK3_LIGHT, 270, 450, 0);
        green->m_Anim.Init(0, 270, 450);
        green->m_Anim.m_nFrame = 1;
        green->m_fAlpha = 0.9f;
        m_Particles.push_back(green);
        for (float alpha : kShaftStarts)
            m_Particles.push_back(NewShaft(BACK3_SHAFT, shaft, alpha));
        break;
    }
    case BACK4:
        for (float alpha : kShaftStarts)
            m_Particles.push_back(NewShaft(0, shaft, alpha));
        break;
    default:
        break;
    }
}

// FadeShaft runs before the colour is set in each branch, so a shaft born again is drawn with its
// new alpha of 0 in the same frame.
void CBack::UpdateParticles(float elapsed, float unused)
{
    (void)unused;
    const float dt = elapsed;
    if (m_State < BACK1 || m_State > BACK4)
        return;
    const ShaftRecipe& shaft = ShaftOf(m_State);
    for (CBackParticle* p : m_Particles) {
        switch (m_State) {
        case BACK1:
            if (p->m_Kind == BACK1_DECORATION) {
                p->m_fPhase = Wrap(p->m_fPhase + 0.5f * dt);
            } else if (p->m_Kind == BACK1_MOTE) {
                p->m_fPhase = Wrap(p->m_fPhase + 0.2f * dt);
            } else {
                FadeShaft(p, dt, shaft);
                p->m_Anim.m_Colour = WhiteAlpha(p->m_fAlpha / 3);
            }
            break;
        case BACK2:
            if (p->m_Kind == BACK2_FLOATER) {
                p->m_fX += p->m_fVX * dt;
                p->m_fY += p->m_fVY * dt;
                p->m_fPhase = Wrap(p->m_fPhase + dt);
                if (p->m_fAlpha < 1) {
                    p->m_fAlpha += 2 * dt;
                    if (p->m_fAlpha > 1)
                        p->m_fAlpha = 1;
                }
                // The margin of 20 px lets a floater leave the 800 by 600 screen before it is
                // moved.
                if (p->m_fX > 820 || p->m_fY > 620 || p->m_fX < -20)
                    ReleaseFloater(p);
                p->m_Anim.m_Colour = WhiteAlpha(p->m_fAlpha);
            } else {
                FadeShaft(p, dt, shaft);
                p->m_Anim.m_Colour = WhiteAlpha(p->m_fAlpha / 3);
            }
            break;
        case BACK3:
            if (p->m_Kind == BACK3_SHAFT) {
                FadeShaft(p, dt, shaft);
            } else if (Fade(p, kLightPulse, dt, kLightFloor)) {
                // The lights never go out: at their floor they rise again.
                p->m_fAlpha = kLightFloor;
                p->m_bFadingOut = 0;
            }
            p->m_Anim.m_Colour = WhiteAlpha(p->m_fAlpha);
            break;
        default:
            FadeShaft(p, dt, shaft);
            p->m_Anim.m_Colour = WhiteAlpha(p->m_fAlpha / 3);
            break;
        }
    }
}

// The index ranges follow CreateContents: in BACK1 0-5 are decorations, 6-15 motes and 16-19
// shafts; in BACK2 0-9 floaters and 10-13 shafts; in BACK3 0-1 lights, then shafts. Changing a
// count there means changing it here.
void CBack::RenderParticles(float time)
{
    const int count = static_cast<int>(m_Particles.size());
    const float shaftTurn = kShaftTurn + kShaftSway * std::sin(0.5f * time);
    switch (m_State) {
    case BACK1: {
        const int decorations = count < 6 ? count : 6;
        for (int k = 0; k < decorations; ++k) {
            CBackParticle* p = m_Particles[k];
            DrawUnder(p->m_Anim, &m_Sprites, 1, std::sin(p->m_fPhase) / 6, p->m_fX, p->m_fY);
        }
        SetBlendAdditive(m_pDevice, true);
        for (int k = 0; k < decorations; ++k) {
            CBackParticle* p = m_Particles[k];
            // The glow uses the decoration's angle and place, and its own offset of 50 turns with
            // it, so the two swing as one piece.
            CSpriteAnim glow(1, 0, 50);
            glow.m_nFrame = p->m_Anim.m_nFrame + 2;
            glow.m_Colour = kGlowColour;
            DrawUnder(glow, &m_Sprites, 1, std::sin(p->m_fPhase) / 6, p->m_fX, p->m_fY);
        }
        for (int k = 6; k < count && k < 16; ++k) {
            CBackParticle* p = m_Particles[k];
            // Twice the phase across and three times down makes a closed looping path, run through
            // in about 31 s at 0.2 a second.
            DrawUnder(p->m_Anim, &m_Sprites, p->m_fAlpha, 0, p->m_fX + p->m_fVX * std::sin(2 * p->m_fPhase),
                      p->m_fY + p->m_fVY * std::cos(3 * p->m_fPhase));
        }
        for (int k = 16; k < count && k < 20; ++k) {
            CBackParticle* p = m_Particles[k];
            // The scale follows the alpha, so a shaft widens from 2 to 3 times its size while it
            // brightens and narrows again as it fades.
            DrawUnder(p->m_Anim, &m_Sprites, p->m_fAlpha + 2, shaftTurn, p->m_fX, p->m_fY);
        }
        break;
    }
    case BACK2:
        for (int k = 0; k < count && k < 10; ++k) {
            CBackParticle* p = m_Particles[k];
            DrawUnder(p->m_Anim, &m_Sprites, 1, std::sin(p->m_fPhase), p->m_fX, p->m_fY);
        }
        SetBlendAdditive(m_pDevice, true);
        for (int k = 10; k < count && k < 14; ++k) {
            CBackParticle* p = m_Particles[k];
            DrawUnder(p->m_Anim, &m_Sprites, 2 * p->m_fAlpha + 3, kShaftTurnBack2, p->m_fX, p->m_fY);
        }
        break;
    case BACK3:
        SetBlendAdditive(m_pDevice, true);
        Identity();
        for (int k = 0; k < count && k < 2; ++k)
            m_Particles[k]->m_Anim.Draw(&m_Sprites);
        for (int k = 2; k < count; ++k) {
            CBackParticle* p = m_Particles[k];
            DrawUnder(p->m_Anim, &m_Sprites, p->m_fAlpha + 2, shaftTurn, p->m_fX, p->m_fY);
        }
        break;
    case BACK4:
        for (CBackParticle* p : m_Particles)
            DrawUnder(p->m_Anim, &m_Sprites, p->m_fAlpha + 2, shaftTurn, p->m_fX, p->m_fY);
        // Blending is left as it was: for BACK4, Render turns additive blending on before this
        // call and off after it.
        Identity();
        return;
    default:
        return;
    }
    SetBlendAdditive(m_pDevice, false);
    Identity();
}

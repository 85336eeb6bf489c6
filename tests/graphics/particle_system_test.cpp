// Particles and floating texts: fades at their ages, motion over a step, the force by layer,
// expiry by age and by a finished animation, texts cut to their limit, the ready-made effects'
// particle counts, placements and random draws, and drawing by layer with the blend states.
// A firework and a burst are also drawn over the level screen with the game's own sprites and
// saved under <build>/particles/ for looking at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../board/BoardLayout.h"
#include "GraphicsTestData.h"
#include "ScreenDevice.h"
#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringTable.h"
#include "platform/internal/RasterImage.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/Users.h"

using namespace graphics_test;

namespace {

// The values are indexes into the anims list that ParticleFile builds, so the two have to change
// together. The ready-made effects ask for other numbers, such as 13 and 18, which this small file
// does not hold.
enum Anim
{
    ANIM_ONE_SHOT = 0,  // three frames of 0.1 s, then it stops
    ANIM_LOOP = 1,      // the same frames, looping
    ANIM_SQUARE = 2,    // a grey 10 x 10 square centred on the drawing point
};

// Each level refers to the one before it by index: an animation lists frames, a frame shows a
// sprite, a sprite is made of parts, and a part places an image cut from a texture. The part's
// offset of -5, -5 puts the middle of the 10 x 10 image on the drawing point, so a particle at
// (50, 50) covers 45 to 55 both ways.
SpriteFileData ParticleFile()
{
    SpriteFileData f;
    f.textures = {"square.png"};
    f.images = {{0, 0, 0, 10, 10}};
    f.parts = {{0, -5, -5, 0}};
    f.sprites = {{{0}}};
    f.frames = {{0, 10, 0, 0, 0}, {0, 10, 0, 0, 0}, {0, 10, 0, 0, 0}};
    // The order follows the Anim enum. The leading value is the loop flag: with 0 the animation
    // stops after its last frame, with 1 it starts again.
    f.anims = {{0, {0, 1, 2}}, {1, {0, 1, 2}}, {1, {0}}};
    return f;
}

// Opaque grey of 0x80, chosen together with kGround: drawn normally over 0x40 it leaves 0x80,
// added to it 0xC0, so one pixel tells the two blend modes apart. The check is an EXPECT because
// googletest's ASSERT macros need a function that returns void.
std::string GreyPng()
{
    std::vector<uint32_t> pixels(100, 0xFF808080u);
    std::vector<uint8_t> png;
    EXPECT_TRUE(plat::image::EncodePng(pixels.data(), 10, 10, true, png));
    return std::string(png.begin(), png.end());
}

class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the assertion below, because googletest runs TearDown even after a fatal
        // failure in SetUp, and TearDown writes this value back to the global.
        savedHighDetail = g_bHighDetail;
        // The texture's entry name has to match the one listed in ParticleFile, and the pack has
        // to be written before LoadSprites reads from it.
        folder.WritePack("media.wdx", MakePack({{"particles", ParticleFile().Bytes()}, {"square.png", GreyPng()}}));
        ASSERT_EQ(system.LoadSprites(0), S_OK);
    }
    void TearDown() override { g_bHighDetail = savedHighDetail; }

    // A still particle, 1 s of life, without fades, on layer 1.
    void AddPlain(float x, float life = 1, BYTE layer = 1, int animation = ANIM_SQUARE, int animated = 0)
    {
        // The position's x doubles as the particle's label: with no velocity or acceleration it
        // never changes, so Xs can tell which particles are left.
        const D3DXVECTOR2 position(x, 0);
        system.AddParticle(animation, animated, 0, &position, nullptr, nullptr, life, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF,
                           layer);
    }

    ProgramFolder folder;
    CParticleSystem system;
    unsigned char savedHighDetail = 0;
};

// Lists the particles by x in the order the system holds them, so one comparison checks both who
// survived and that the order was kept.
std::vector<float> Xs(const CParticleSystem& system)
{
    std::vector<float> xs;
    for (const CParticle* p : system.m_Particles)
        xs.push_back(p->m_x);
    return xs;
}

// ---- fades --------------------------------------------------------------------------------

TEST_F(ParticleTest, FadesGiveTheOpacityOfTheAgeToParticlesAndTexts)
{
    // One row of the fade table. Each age is below its life, since an item that reached its life
    // would be removed before its opacity could be read.
    struct Case
    {
        const char* why;
        float life, fadeIn, fadeOut;
        DWORD colour;
        float age;
        float alpha;  // expected, 0 to 1
    };
    // The expected opacity is the base alpha times age / fadeIn while fading in, times (life -
    // age) / fadeOut while fading out. In the first row 0.3 s of life remain of a 0.4 s fade-out,
    // which gives 0.75. In the row with both fades, each factor is 0.25 / 0.3, so the product is
    // about 0.69.
    const Case cases[] = {
        {"in the last 0.4 s of 0.6: three quarters", 0.6f, 0, 0.4f, 0xFFFFFFFF, 0.3f, 0.75f},
        {"half-way through a fade-in of 0.1 s", 2, 0.1f, 0, 0xFFFFFFFF, 0.05f, 0.5f},
        {"both fades at once multiply", 0.5f, 0.3f, 0.3f, 0xFFFFFFFF, 0.25f, (0.25f / 0.3f) * (0.25f / 0.3f)},
        {"a fade-in starts from nothing", 1, 0.2f, 0, 0xFFFFFFFF, 0, 0},
        {"the colour's alpha is the base opacity", 1, 0, 0, 0x88FFFFFF, 0.5f, 136 / 255.0f},
        {"the base opacity fades too", 1, 0, 0.5f, 0x88FFFFFF, 0.75f, 0.5f * 136 / 255.0f},
        {"a fade-out longer than the life fades from the start", 1, 0, 2, 0xFFFFFFFF, 0, 0.5f},
        {"between the fades: full", 2, 0.1f, 0.3f, 0xC0123456, 1, 0xC0 / 255.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        system.Clear();
        const WORD glyphs[2] = {1, 2};
        // After the life come scale, scale speed, angle and spin, then the fade-out before the
        // fade-in. AddText takes the same tail, so one row of the table serves both calls.
        system.AddParticle(ANIM_SQUARE, 0, 0, nullptr, nullptr, nullptr, c.life, 1, 0, 0, 0, c.fadeOut, c.fadeIn,
                           c.colour, 1);
        system.AddText(glyphs, 2, 0, nullptr, nullptr, nullptr, c.life, 1, 0, 0, 0, c.fadeOut, c.fadeIn, c.colour, 1);
        // The opacity of an update is that of the age the item had when the update began.
        if (c.age > 0)
            system.Update(c.age);
        // A step of zero length recomputes the opacity for the age reached above without ageing
        // the item further. Without it the colour would still show the opacity of age 0.
        system.Update(0);
        ASSERT_EQ(system.m_Particles.size(), 1u);
        ASSERT_EQ(system.m_Texts.size(), 1u);
        EXPECT_FLOAT_EQ(system.m_Particles[0]->m_fBaseAlpha, (c.colour >> 24) / 255.0f);
        const int expected = (int)std::lround(c.alpha * 255);
        // A particle keeps its faded colour in its animation, while a text overwrites its own
        // m_Colour. The tolerance of 1 leaves room for rounding: half opacity is 127.5, which
        // lround makes 128 and a truncation 127.
        for (DWORD drawn : {system.m_Particles[0]->m_Anim.m_Colour, system.m_Texts[0]->m_Colour}) {
            EXPECT_NEAR((int)(drawn >> 24), expected, 1);
            EXPECT_EQ(drawn & 0xFFFFFF, c.colour & 0xFFFFFF) << "the colour itself stays";
        }
    }
}

// ---- motion -------------------------------------------------------------------------------

TEST_F(ParticleTest, OneStepMovesByTheNewVelocityAndOnlyForcedLayersFeelTheForce)
{
    struct Case
    {
        const char* why;
        D3DXVECTOR2 velocity;
        bool hasAcceleration;
        D3DXVECTOR2 acceleration;
        BYTE layer;
        float elapsed;
        D3DXVECTOR2 velocityAfter, positionAfter;  // the particle starts at (10, 20)
    };
    // The velocity is advanced first and the position then moves by the new velocity. Falling from
    // rest at 100 px/s² for 0.1 s gives 10 px/s, and 10 * 0.1 moves y from 20 to 21; moving by the
    // old velocity would leave it at 20. In the row with layer 0x22 the force joins the
    // acceleration: (100 - 30) * 0.1 = 7 px/s, so y ends at 20.7.
    const Case cases[] = {
        {"falling from rest: 10 px/s and 1 px", {0, 0}, true, {0, 100}, 1, 0.1f, {0, 10}, {10, 21}},
        {"without an acceleration: no fall", {0, 0}, false, {}, 1, 0.5f, {0, 0}, {10, 20}},
        {"straight on", {30, -20}, false, {}, 1, 0.5f, {30, -20}, {25, 10}},
        {"acceleration and velocity", {10, 0}, true, {-100, 40}, 1, 0.2f, {-10, 8}, {8, 21.6f}},
        // The force (50, -30) acts on layer 2 only.
        {"a forced layer", {0, 0}, false, {}, 2, 0.1f, {5, -3}, {10.5f, 19.7f}},
        {"one bit in common is enough", {0, 0}, true, {0, 100}, 0x22, 0.1f, {5, 7}, {10.5f, 20.7f}},
        {"another layer", {0, 0}, false, {}, 0x21, 0.1f, {0, 0}, {10, 20}},
    };
    // Set once for all rows, so the force has to survive the Clear at the start of each. The first
    // argument is a mask of layer bits: 0x22 & 2 is not zero and feels the force, 0x21 & 2 is zero
    // and does not.
    system.SetForce(2, 50, -30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        system.Clear();
        const D3DXVECTOR2 start(10, 20);
        system.AddParticle(ANIM_SQUARE, 0, 0, &start, c.hasAcceleration ? &c.acceleration : nullptr, &c.velocity,
                           2, 1, -0.5f, 0.25f, 2, 0, 0, 0xFFFFFFFF, c.layer);
        system.Update(c.elapsed);
        const CParticle* p = system.m_Particles[0];
        EXPECT_NEAR(p->m_vx, c.velocityAfter.x, 1e-4);
        EXPECT_NEAR(p->m_vy, c.velocityAfter.y, 1e-4);
        EXPECT_NEAR(p->m_x, c.positionAfter.x, 1e-4);
        EXPECT_NEAR(p->m_y, c.positionAfter.y, 1e-4);
        EXPECT_NEAR(p->m_fAngle, 0.25f + 2 * c.elapsed, 1e-5) << "spin";
        EXPECT_NEAR(p->m_fScale, 1 - 0.5f * c.elapsed, 1e-5) << "scale speed";
        EXPECT_FLOAT_EQ(p->m_fAge, c.elapsed);

        // A text on the same layer moves alike but never feels the force.
        system.Clear();
        const WORD glyph = 0;
        system.AddText(&glyph, 1, 0, &start, c.hasAcceleration ? &c.acceleration : nullptr, &c.velocity, 2, 1, 0, 0,
                       0, 0, 0, 0xFFFFFFFF, c.layer);
        system.Update(c.elapsed);
        const CTextParticle* t = system.m_Texts[0];
        // The expected velocity leaves the force out on purpose, so the rows on layers 2 and 0x22
        // would fail if texts were pushed like particles.
        const float ax = c.hasAcceleration ? c.acceleration.x : 0, ay = c.hasAcceleration ? c.acceleration.y : 0;
        EXPECT_NEAR(t->m_vx, c.velocity.x + ax * c.elapsed, 1e-4);
        EXPECT_NEAR(t->m_vy, c.velocity.y + ay * c.elapsed, 1e-4);
        EXPECT_NEAR(t->m_y, 20 + t->m_vy * c.elapsed, 1e-4);
    }
}

// ---- expiry -------------------------------------------------------------------------------

TEST_F(ParticleTest, ItemsExpireWhenTheirAgeReachesTheirLifeAndTheRestKeepTheirOrder)
{
    // The short-lived particles are the second and the last, so one removal has a survivor behind
    // it and the other is at the end of the list. Both are places where erasing during a walk
    // through the list can skip an item or run past the end.
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        AddPlain(x, x == 2 || x == 4 ? 0.2f : 1.0f);
    const WORD glyph = 0;
    system.AddText(&glyph, 1, 0, nullptr, nullptr, nullptr, 0.2f, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
    system.AddText(&glyph, 1, 0, nullptr, nullptr, nullptr, 0.5f, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);

    system.Update(0.1f);
    EXPECT_EQ(Xs(system), (std::vector<float>{1, 2, 3, 4}));
    // The float 0.1f added to itself is exactly 0.2f, so this step lands on the limit itself and
    // shows that an age equal to the life already expires the item.
    system.Update(0.1f);
    EXPECT_EQ(Xs(system), (std::vector<float>{1, 3})) << "aged 0.2 of 0.2";
    ASSERT_EQ(system.m_Texts.size(), 1u);
    EXPECT_FLOAT_EQ(system.m_Texts[0]->m_fLife, 0.5f);
    system.Update(0.8f);
    EXPECT_TRUE(system.m_Particles.empty());
    EXPECT_TRUE(system.m_Texts.empty());
}

// A life of 100 s keeps age out of play: ten updates make about 1 s, so a particle that disappears
// here was ended by its animation.
TEST_F(ParticleTest, AFinishedOneShotAnimationEndsItsParticleWithLifeLeft)
{
    struct Case
    {
        const char* why;
        int animation, animated, startFrame;
        int updatesAlive;  // updates of 0.1 s after which it is still there; -1: all of them
    };
    // A one-shot started on frame 0 shows frame 1 after the first update and frame 2 after the
    // second, and ends at the third, so it is counted alive twice. Started on frame 2, it has one
    // frame left and is gone at the first update.
    const Case cases[] = {
        {"three frames of 0.1 s: gone at the third update", ANIM_ONE_SHOT, 1, 0, 2},
        {"started on its last frame", ANIM_ONE_SHOT, 1, 2, 0},
        {"a looping animation goes on", ANIM_LOOP, 1, 0, -1},
        {"a one-shot that does not advance never ends", ANIM_ONE_SHOT, 0, 0, -1},
        {"an animation the file lacks has nothing to play", 40, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        system.Clear();
        system.AddParticle(c.animation, c.animated, c.startFrame, nullptr, nullptr, nullptr, 100, 1, 0, 0, 0, 0, 0,
                           0xFFFFFFFF, 1);
        int alive = 0;
        for (int update = 0; update < 10 && !system.m_Particles.empty(); ++update) {
            // Slightly more than a frame's 0.1 s, so that float rounding can't leave a frame
            // unfinished. The surplus adds up to 0.001 s over ten updates, too little to skip a
            // frame.
            system.Update(0.1001f);
            alive += system.m_Particles.empty() ? 0 : 1;
        }
        EXPECT_EQ(alive, c.updatesAlive == -1 ? 10 : c.updatesAlive);
    }
}

// ---- floating texts -----------------------------------------------------------------------

TEST_F(ParticleTest, ATextKeepsAtMostFiftyGlyphsAndBadTextsAddNothing)
{
    // Every glyph has a different value, 100 to 159, so a text that kept the wrong stretch of its
    // source would not compare equal to the first ones.
    std::vector<WORD> glyphs(60);
    for (size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i] = (WORD)(100 + i);
    struct Case
    {
        const char* why;
        const WORD* glyphs;
        int length;
        int kept;  // -1: nothing added
    };
    // An empty text and a bad one are treated differently: length 0 still adds an item that holds
    // no glyphs, while a null pointer or a negative length adds none at all.
    const Case cases[] = {
        {"60 glyphs: the first 50", glyphs.data(), 60, 50},
        {"exactly 50", glyphs.data(), 50, 50},
        {"a short text", glyphs.data(), 3, 3},
        {"an empty text", glyphs.data(), 0, 0},
        {"no glyphs at all", nullptr, 5, -1},
        {"a negative length", glyphs.data(), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        system.Clear();
        const D3DXVECTOR2 position(5, 6);
        system.AddText(c.glyphs, c.length, 2, &position, nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
        if (c.kept < 0) {
            EXPECT_TRUE(system.m_Texts.empty());
            continue;
        }
        ASSERT_EQ(system.m_Texts.size(), 1u);
        const CTextParticle* t = system.m_Texts[0];
        EXPECT_EQ(t->m_nLength, c.kept);
        EXPECT_EQ(std::vector<WORD>(t->m_Text, t->m_Text + t->m_nLength),
                  std::vector<WORD>(glyphs.begin(), glyphs.begin() + c.kept));
        EXPECT_EQ(t->m_nFont, 2);
        EXPECT_EQ(t->m_x, 5);
        EXPECT_EQ(t->m_ay, 0) << "added without an acceleration";
    }
}

// ---- ready-made effects -------------------------------------------------------------------

TEST_F(ParticleTest, EachEffectAddsItsParticlesWithTheExtraEffectsOffAndOn)
{
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // held in each row.
    struct Case
    {
        const char* name;
        void (*add)(CParticleSystem&);
        size_t off, on;
    };
    // The counts show how the effects are built. RingBurst adds two particles for each one asked
    // for, and nothing for zero or less. CircleBurst adds one flare plus the number asked for, so
    // the flare remains at 0. Only Burst depends on the extra effects here, going from 21 to 42.
    const Case cases[] = {
        {"Burst", [](CParticleSystem& s) { s.Burst(100, 100, 0xFFFF0000); }, 21, 42},
        {"RingBurst of 30", [](CParticleSystem& s) { s.RingBurst(100, 100, 0xFF0000FF, 50, 30); }, 60, 60},
        {"RingBurst of 0", [](CParticleSystem& s) { s.RingBurst(100, 100, 0xFF0000FF, 50, 0); }, 0, 0},
        {"RingBurst of -3", [](CParticleSystem& s) { s.RingBurst(100, 100, 0xFF0000FF, 50, -3); }, 0, 0},
        {"CircleBurst of 4", [](CParticleSystem& s) { s.CircleBurst(100, 100, 0xFF00FF00, 20, 4); }, 5, 5},
        {"CircleBurst of 0: the flare", [](CParticleSystem& s) { s.CircleBurst(100, 100, 0xFF00FF00, 20, 0); }, 1,
         1},
        {"Explosion", [](CParticleSystem& s) { s.Explosion(100, 100); }, 14, 14},
        {"Puff", [](CParticleSystem& s) { s.Puff(100, 100); }, 5, 5},
        {"Firework", [](CParticleSystem& s) { s.Firework(100, 100); }, 51, 51},
        {"Sparkle", [](CParticleSystem& s) { s.Sparkle(100, 100, 0xFFFFFF00); }, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned char detail : {0, 1}) {
            g_bHighDetail = detail;
            system.Clear();
            c.add(system);
            EXPECT_EQ(system.m_Particles.size(), detail ? c.on : c.off) << "extra effects " << (int)detail;
            EXPECT_TRUE(system.m_Texts.empty());
        }
    }
}

TEST_F(ParticleTest, ACircleBurstPlacesItsSparksEvenlyRoundTheCircle)
{
    system.CircleBurst(100, 200, 0xFF00FF00, 10, 4);
    ASSERT_EQ(system.m_Particles.size(), 5u);
    const CParticle* flare = system.m_Particles[0];
    // The number is checked as stored, right after adding and with no Update in between. The
    // test's sprite file has just three animations, and an animated particle whose animation is
    // lacking does not outlast its first update.
    EXPECT_EQ(flare->m_Anim.m_nAnimation, 18);
    EXPECT_EQ(flare->m_x, 100);
    EXPECT_EQ(flare->m_y, 200);
    // Angles 0, pi/2, pi, 3 pi/2 measured from straight down toward the right: below, right,
    // above, left, at the radius and up to 0.2 px beyond it, drifting outward at 5 px/s.
    const float dx[] = {0, 1, 0, -1}, dy[] = {1, 0, -1, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("spark " + std::to_string(i));
        const CParticle* spark = system.m_Particles[1 + i];
        // The distance is measured from the spark itself and then used to check its direction, so
        // the random part of up to 0.2 px drops out of the position checks below.
        const float d = std::hypot(spark->m_x - 100, spark->m_y - 200);
        EXPECT_GE(d, 10 - 1e-4);
        EXPECT_LE(d, 10.2 + 1e-4);
        EXPECT_NEAR(spark->m_x, 100 + d * dx[i], 1e-4);
        EXPECT_NEAR(spark->m_y, 200 + d * dy[i], 1e-4);
        EXPECT_NEAR(spark->m_vx, 5 * dx[i], 1e-5);
        EXPECT_NEAR(spark->m_vy, 5 * dy[i], 1e-5);
        EXPECT_EQ(spark->m_Anim.m_nAnimation, 1);
        EXPECT_EQ(spark->m_Colour, 0xFF00FF00u);
        EXPECT_EQ(spark->m_Layer, 0x20);
    }
}

// The random draws of a particle happen in the order its recipe lists them, whatever order the
// arguments of a call are evaluated in.
TEST_F(ParticleTest, EffectsTakeTheirRandomDrawsInTheirRecipesOrder)
{
    std::vector<int> r;
    // Seeds the generator, records the next n values in r, then seeds it again, so the effect
    // called next receives the very numbers just recorded. Moving a draw within an effect fails
    // this test even if the picture looks much the same.
    auto draws = [&](unsigned seed, int n) {
        srand(seed);
        r.clear();
        for (int i = 0; i < n; ++i)
            r.push_back(rand());
        srand(seed);
    };

    // The first white spark of a Burst with the extra effects off: angle, speed, distance, life.
    g_bHighDetail = 0;
    draws(11, 4);
    system.Burst(300, 200, 0xFFFF0000);
    {
        const CParticle* spark = system.m_Particles[1];
        // Each divisor scales a draw to a range. A draw of 32767 gives an angle of about 6.283, a
        // full turn, a speed of 100 + 30 = 130 px/s and a distance of 20 px. The life below runs
        // from 1.2 to 1.6 s in the same way.
        const float a = r[0] / 5215.18359375f, v = r[1] / 327.67f + 30, d = r[2] / 1638.35f;
        EXPECT_NEAR(spark->m_x, 300 + d * sinf(a), 1e-3);
        EXPECT_NEAR(spark->m_y, 200 + d * cosf(a), 1e-3);
        EXPECT_NEAR(spark->m_vx, v * sinf(a), 1e-3);
        EXPECT_NEAR(spark->m_vy, v * cosf(a), 1e-3);
        EXPECT_NEAR(spark->m_fLife, r[3] / 81917.5f + 1.2f, 1e-5);
        EXPECT_EQ(spark->m_Anim.m_nAnimation, 1);
        EXPECT_EQ(spark->m_Colour, 0xFFFFFFFFu);
    }

    // The first piece of debris of an Explosion, after its 8 shards of four draws: velocity,
    // position x and y, spin, angle, start frame.
    system.Clear();
    draws(12, 32 + 6);
    system.Explosion(300, 200);
    {
        // Ten particles come before it: the 8 shards and two more that take no random draws, since
        // the shards' 32 values lead straight to this one's first at r[32].
        const CParticle* debris = system.m_Particles[10];
        const int* q = &r[32];
        EXPECT_EQ(debris->m_Anim.m_nAnimation, 13);
        EXPECT_NEAR(debris->m_vy, -10 - q[0] / 1638.35f, 1e-4);
        // The offset runs from 0 to 60, so x lies from 270 to 330, within 30 px either side of the
        // explosion's centre. The spin likewise runs from -1.5 to 1.5.
        EXPECT_NEAR(debris->m_x, 270 + q[1] / 546.11664f, 1e-3);
        EXPECT_NEAR(debris->m_y, 170 + q[2] / 546.11664f, 1e-3);
        EXPECT_NEAR(debris->m_fSpin, q[3] / 10922.333f - 1.5f, 1e-5);
        EXPECT_NEAR(debris->m_fAngle, q[4] / 10435.35f, 1e-5);
        EXPECT_EQ(debris->m_Anim.m_nFrame, q[5] & 1);
        EXPECT_EQ(debris->m_Colour, 0x66666666u);
        EXPECT_EQ(debris->m_Layer, 1);
    }

    // A Firework's two colours, red, green and blue of each, then its first spark: angle, the
    // two speeds, distance, scale, life.
    system.Clear();
    draws(13, 6 + 6);
    system.Firework(300, 200);
    {
        // The casts repeat the effect's own rounding, because the colours are compared exactly.
        // The result is cut, not rounded: a draw of 16384 gives just over 127.5 and so 127.
        auto channel = [&](int i) { return (DWORD)(int)((float)(r[i] / 32767.0) * 255.0f); };
        const DWORD first = 0xFF000000 | channel(0) << 16 | channel(1) << 8 | channel(2);
        const DWORD second = 0xFF000000 | channel(3) << 16 | channel(4) << 8 | channel(5);
        EXPECT_EQ(system.m_Particles[0]->m_Colour, first) << "the flare";
        EXPECT_EQ(system.m_Particles[1]->m_Colour, first) << "the first 30 sparks";
        EXPECT_EQ(system.m_Particles[31]->m_Colour, second) << "the other 20";
        const CParticle* spark = system.m_Particles[1];
        // The first six draws went to the two colours. The angle is shared by both axes, but each
        // axis has a speed of its own, from 30 to 130 px/s, and 50 px/s upward is added to the
        // vertical one.
        const int* q = &r[6];
        const float a = q[0] / 5215.18359375f, d = q[3] / 1638.35f;
        EXPECT_NEAR(spark->m_vx, (q[1] / 327.67f + 30) * sinf(a), 1e-3);
        EXPECT_NEAR(spark->m_vy, (q[2] / 327.67f + 30) * cosf(a) - 50, 1e-3);
        EXPECT_NEAR(spark->m_x, 300 + d * sinf(a), 1e-3);
        EXPECT_NEAR(spark->m_fScale, q[4] / 23405.0f + 1, 1e-5);
        EXPECT_NEAR(spark->m_fLife, q[5] / 54611.664f + 1.4f, 1e-5);
        EXPECT_EQ(spark->m_ay, 150);
    }
}

// ---- drawing ------------------------------------------------------------------------------

constexpr int kW = 800, kH = 600;
// Dark enough that adding the square's 0x80 gives 0xC0 and stays clear of the limit of 0xFF, where
// a sum would be cut off.
constexpr uint32_t kGround = 0xFF404040u;

class ParticleDrawTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.Create());
        device = screen.device;
        // Whole texels, for exact pixels.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        std::fill_n(device->BackBuffer(), kW * kH, kGround);
        // The device is handed over before the base SetUp loads the sprites, the same order that
        // EffectPictureTest follows. The sprite batch is opened last and stays open for the whole
        // test, because D3DX sprites can be drawn only between Begin and End.
        system.OnCreateDevice(device);
        ParticleTest::SetUp();
        ASSERT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
    }
    void TearDown() override
    {
        // End draws whatever is still batched, so it has to come before the system gives up its
        // device objects and before the device itself is released.
        g_pSprite->End();
        system.Clear();
        system.OnDestroyDevice();
        screen.Release();
        ParticleTest::TearDown();
    }

    // The back buffer is read as tightly packed rows of kW pixels with y counted downward. A
    // sprite still waiting in the batch does not show here, so the tests call Flush first.
    uint32_t Pixel(int x, int y) const { return device->BackBuffer()[y * kW + x]; }
    DWORD State(D3DRENDERSTATETYPE state) const
    {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        return value;
    }

    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;
};

// Turning a square by a quarter about its own centre leaves its outline where it was. If the pivot
// were anywhere else, the square would move and the pixels sampled just inside and outside its
// edges would change.
TEST_F(ParticleDrawTest, AParticleIsDrawnScaledAndTurnedAboutItsPositionAndTheTransformIsReset)
{
    const D3DXVECTOR2 at(100, 100);
    // Scale 2, a quarter turn: the 10 x 10 square centred on (100, 100) covers 90 to 110.
    system.AddParticle(ANIM_SQUARE, 0, 0, &at, nullptr, nullptr, 1, 2, 0, 1.5707964f, 0, 0, 0, 0xFFFFFFFF, 1);
    // Opacity is worked out in Update, so a step of zero length gives the particle its drawn
    // colour while its age, angle and scale stay as added.
    system.Update(0);
    system.Render();
    ASSERT_EQ(g_pSprite->Flush(), D3D_OK);
    EXPECT_EQ(Pixel(91, 91), 0xFF808080u);
    EXPECT_EQ(Pixel(108, 108), 0xFF808080u);
    EXPECT_EQ(Pixel(88, 100), kGround);
    EXPECT_EQ(Pixel(111, 100), kGround);
    EXPECT_EQ(Pixel(100, 111), kGround);
    D3DXMATRIX after;
    g_pSprite->GetTransform(&after);
    EXPECT_EQ(after, g_matIdentity);
}

TEST_F(ParticleDrawTest, LayersDrawOnlyTheirItemsAndAdditiveBlendingIsSwitchedOnlyAroundThem)
{
    const D3DXVECTOR2 left(50, 50), right(150, 50);
    system.AddParticle(ANIM_SQUARE, 0, 0, &left, nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 0x01);
    system.AddParticle(ANIM_SQUARE, 0, 0, &right, nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 0x40);
    system.Update(0);

    // A sentinel in the source blend shows whether anything touched the states.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    system.RenderLayer(0x20, true);
    system.RenderTextLayer(0x60, true);
    EXPECT_EQ(State(D3DRS_SRCBLEND), (DWORD)D3DBLEND_ZERO) << "nothing on the layer: states untouched";
    system.RenderLayer(0x01, false);
    EXPECT_EQ(State(D3DRS_SRCBLEND), (DWORD)D3DBLEND_ZERO) << "normal blending switches nothing";

    // The square of layer 1 is still waiting in the batch, so the normal source blend has to be
    // back before anything is flushed. Under D3DBLEND_ZERO an opaque square would come out black
    // and the pixel check at (50, 50) would fail.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // The mask 0x60 matches the particle on 0x40 because one shared bit is enough.
    system.RenderLayer(0x60, true);
    EXPECT_EQ(State(D3DRS_SRCBLEND), (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(State(D3DRS_DESTBLEND), (DWORD)D3DBLEND_INVSRCALPHA) << "switched back after the layer";
    ASSERT_EQ(g_pSprite->Flush(), D3D_OK);
    EXPECT_EQ(Pixel(50, 50), 0xFF808080u) << "layer 1 drawn over the ground";
    EXPECT_EQ(Pixel(150, 50), 0xFFC0C0C0u) << "layer 0x40 added to the ground";
    EXPECT_EQ(Pixel(250, 50), kGround);
}

// ---- the effects over the level screen ----------------------------------------------------

class EffectPictureTest : public board_test::BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_TRUE(screen.Create(QUILLMOOR_GAME_DIR));
        device = screen.device;
        savedHighDetail = g_bHighDetail;
        g_bHighDetail = 1;
        // These tests use the global system instead of one of their own, because that is the one
        // m_Board.Render draws along with the level.
        g_ParticleSystem.Clear();
        g_ParticleSystem.OnCreateDevice(device);
        ASSERT_EQ(g_ParticleSystem.LoadSprites(7), S_OK) << "the particle sprite file of the built media pack";
        m_Board.OnCreateDevice(device);
        ASSERT_EQ(m_Board.LoadSprites(18), 0) << "the board sprite file of the built media pack";
        board_test::BuildLevel(m_Board, GAME_MODE_PUSH,
                               {"...G........",
                                "...B......B.",
                                "...B....G.YB",
                                "R..G...BGYYB",
                                "RRRBY..YGBBG"});
        // A fixed clock and mouse position give the level screen the same starting state in each
        // run, which the comparison of whole frames relies on.
        m_Board.m_fClock = 0;
        g_nMouseX = g_nMouseY = 0;
    }
    void TearDown() override
    {
        g_ParticleSystem.Clear();
        g_ParticleSystem.OnDestroyDevice();
        m_Board.ClearBoard();
        m_Board.OnDestroyDevice();
        screen.Release();
        g_bHighDetail = savedHighDetail;
        BoardTest::TearDown();
    }

    // The particles advanced by `seconds` in frames of 1/60 s.
    static void Advance(float seconds)
    {
        // The step count is rounded because a product such as 0.1f * 60 need not be exactly 6, and
        // cutting it could lose a frame. An advance of 0.1 s is 6 updates, one of 0.5 s is 30.
        for (int frame = 0; frame < (int)std::lround(seconds * 60); ++frame)
            g_ParticleSystem.Update(1.0f / 60);
    }

    std::vector<uint32_t> Frame()
    {
        // The back buffer is refilled each time, so nothing from the previous frame remains where
        // the board draws nothing or blends. The returned vector is a copy and stays valid when
        // the next frame is drawn.
        std::fill_n(device->BackBuffer(), kW * kH, 0xFF203040u);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        m_Board.Render(1.0f / 60, 0, device);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return std::vector<uint32_t>(device->BackBuffer(), device->BackBuffer() + kW * kH);
    }

    static void Save(const std::string& name, const std::vector<uint32_t>& frame)
    {
        const std::filesystem::path dir = std::filesystem::path(QUILLMOOR_BINARY_DIR) / "particles";
        std::filesystem::create_directories(dir);
        std::vector<uint8_t> png;
        ASSERT_TRUE(plat::image::EncodePng(frame.data(), kW, kH, false, png));
        // Binary mode matters on Windows, where text mode would insert a byte before each 0x0A and
        // spoil the PNG.
        std::ofstream out(dir / (name + ".png"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
    }

    // Pixels that the effect changed within `reach` of its point, and beyond it.
    struct Changed
    {
        int near = 0, far = 0;
    };
    // Both frames have to be kW x kH. Any difference in a pixel counts, however faint, so the
    // caller can demand exactly zero changes beyond the reach.
    static Changed Compare(const std::vector<uint32_t>& plain, const std::vector<uint32_t>& with, float x, float y,
                           float reach)
    {
        Changed c;
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                const size_t i = (size_t)py * kW + px;
                if (plain[i] == with[i])
                    continue;
                (std::hypot(px - x, py - y) <= reach ? c.near : c.far) += 1;
            }
        return c;
    }

    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;
    unsigned char savedHighDetail = 0;
};

TEST_F(EffectPictureTest, AFireworkAndABurstOverTheLevelScreenStayAroundTheirPoints)
{
    struct Case
    {
        const char* name;
        float x, y;
        void (*add)(float x, float y);
        float reach;  // nothing is drawn further from the point
        float times[2];
        bool falls;  // its sparks rise, then fall back
    };
    const Case cases[] = {
        // Thrown out at up to 130 px/s against 150 px/s² of gravity, the sparks stay within
        // 160 px in 0.6 s.
        {"firework", 400, 200, [](float x, float y) { g_ParticleSystem.Firework(x, y); }, 160, {0.1f, 0.6f}, true},
        // Over a tile: the big flare reaches about 70 px, the sparks fly at up to 130 px/s.
        {"burst", (float)board_test::CellScreenX(1), (float)board_test::CellScreenY(12),
         [](float x, float y) { g_ParticleSystem.Burst(x, y, g_TileColors[TILE_RED]); }, 120, {0.15f, 0.6f}, false},
    };
    // Taken while the particle system is still empty, this is the one reference for every case and
    // time below.
    const std::vector<uint32_t> plain = Frame();
    for (const Case& c : cases) {
        g_ParticleSystem.Clear();
        // A fixed seed repeats the same sparks in each run, which keeps the saved pictures and the
        // measured means steady.
        srand(3);
        c.add(c.x, c.y);
        float shown = 0;
        std::vector<float> meanVy;
        for (float t : c.times) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t) + " s");
            // The times are counted from the start of the effect and must ascend: only the
            // difference is advanced, so the same particles carry on. For the firework that is 6
            // updates and then 30 more.
            Advance(t - shown);
            shown = t;
            const std::vector<uint32_t> frame = Frame();
            char name[64];
            snprintf(name, sizeof name, "%s_%.2fs", c.name, t);
            Save(name, frame);
            const Changed changed = Compare(plain, frame, c.x, c.y, c.reach);
            EXPECT_GT(changed.near, 2000);
            EXPECT_EQ(changed.far, 0);
            float sumVy = 0;
            for (const CParticle* p : g_ParticleSystem.m_Particles)
                sumVy += p->m_vy;
            meanVy.push_back(sumVy / (float)g_ParticleSystem.m_Particles.size());
        }
        // The outward directions roughly cancel in the mean, leaving the sparks' 50 px/s upward
        // against 150 px/s² of gravity: about -50 + 15 = -35 after 0.1 s and -50 + 90 = 40 after
        // 0.6 s. Negative is upward, since y grows downward.
        if (c.falls) {
            EXPECT_LT(meanVy[0], 0) << "rising at first";
            EXPECT_GT(meanVy[1], 0) << "falling back later";
        }
    }
}

// The floating texts of a combo's start, in the game's font: the word over the board and the
// star count by the gauge, each centred on its point.
TEST_F(EffectPictureTest, TheComboStartsTextsFloatCentredOnTheirPoints)
{
    CBitmapFont& font = g_Fonts[0];
    font.OnCreateDevice(device);
    ASSERT_EQ(font.Load(10, 9, nullptr), 0) << "font 0 of the built media pack";
    ASSERT_TRUE(LoadStringTable());
    m_Board.m_ComboStars = 1;
    m_Board.StartCombo();
    // The texts alone: the rings and sparks wait aside until the system is cleared.
    std::vector<CParticle*> aside;
    // Swapping moves the pointers without touching the particles, so the next Advance ages the
    // texts only and neither frame below shows the rings or sparks.
    aside.swap(g_ParticleSystem.m_Particles);
    Advance(0.3f);
    // The level screen with the combo's gauge as it now stands, without the texts.
    std::vector<CTextParticle*> shown;
    // Both frames are taken after StartCombo and at the same age of the texts, so the changes to
    // the gauge are in each of them and the texts are the only intended difference.
    shown.swap(g_ParticleSystem.m_Texts);
    const std::vector<uint32_t> plain = Frame();
    shown.swap(g_ParticleSystem.m_Texts);
    const std::vector<uint32_t> frame = Frame();
    Save("combo_start_texts", frame);
    // The vector holds raw pointers and would delete nothing when it goes out of scope. The
    // particles have to be back in the system for the Clear in TearDown to dispose of them.
    aside.swap(g_ParticleSystem.m_Particles);

    struct Text
    {
        float x, y;
        int halfWidth, halfHeight;  // of the box the text may cover at its scale by now
    };
    // The boxes cover x 310 to 490 and 0 to 60, so they can't overlap and a changed pixel counts
    // for one text at most.
    const Text texts[] = {{400, 350, 90, 25}, {30, 340, 30, 20}};
    int inside[2] = {0, 0}, outside = 0;
    // Starting at the opposite edges makes the first changed pixel set both ends of a text's
    // extent.
    int left[2] = {kW, kW}, right[2] = {0, 0};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = (size_t)y * kW + x;
            if (plain[i] == frame[i])
                continue;
            bool found = false;
            for (int k = 0; k < 2; ++k)
                if (std::abs(x - texts[k].x) <= texts[k].halfWidth && std::abs(y - texts[k].y) <= texts[k].halfHeight) {
                    ++inside[k];
                    left[k] = std::min(left[k], x);
                    right[k] = std::max(right[k], x);
                    found = true;
                }
            outside += !found;
        }
    EXPECT_EQ(outside, 0);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // This count gives meaning to the centre check below. With no changed pixels, left and
        // right would keep their starting values and average (800 + 0) / 2 = 400, which is just
        // where the first text belongs.
        EXPECT_GT(inside[k], 50);
        EXPECT_NEAR((left[k] + right[k]) / 2.0, texts[k].x, 3) << "centred";
    }
    EXPECT_EQ(std::wstring(g_pStringTable->GetText(192)), L"2*");

    // The table is a global that outlives the test, so it is deleted here and the pointer cleared
    // to keep later tests from finding a dangling one. The font lets go of the device before
    // TearDown releases it.
    delete g_pStringTable;
    g_pStringTable = nullptr;
    font.OnDestroyDevice();
}

}  // namespace

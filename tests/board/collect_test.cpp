// The goal counts in flight: a collected tile's orb on its way to the goal counter, and the
// catch bonus's targets on their three paths, missed below the screen or caught and flown to
// the caught counter. Timelines at fixed frame times, and the trails' draws.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BoardFiles.h"
#include "EffectTest.h"
#include "graphics/ParticleSystem.h"

using namespace board_test;

namespace {

class Collect : public EffectTest
{
protected:
    // A target in the air as the catch bonus launches it.
    CBoardEffect* Launch(float x, float y, float vx, float vy, int value)
    {
        m_Board.AddEffect(EFFECT_TARGET, x, y, vx, vy, value, 0, 0);
        return Last();
    }

    ScratchStrings strings;
};

// The number of random values that `step` draws, found by where the generator stands after it.
int DrawsBy(const std::function<void()>& step)
{
    srand(4242);
    step();
    const int a = rand(), b = rand(), c = rand();
    srand(4242);
    for (int n = 0; n < 200; ++n) {
        srand(4242);
        for (int k = 0; k < n; ++k)
            rand();
        if (rand() == a && rand() == b && rand() == c)
            return n;
    }
    return -1;
}

}  // namespace

// ---- collected tiles ----------------------------------------------------------------------

// From a tile whose centre is at (216, 76) to the counter at (75, 145): about 157 pixels at
// 500 px/s, 0.314 s. The orb dips below the straight line (15 sin p) and arrives in the 16th
// frame of 0.02 s, just past the counter; only then does the goal text catch up.
TEST_F(Collect, AnOrbFliesToTheGoalCounterOnItsTimelineAndRefreshesTheGoalText)
{
    m_Board.m_nCollected = 7;
    m_Board.m_nGoal = 20;
    m_Board.AddEffect(EFFECT_COLLECT, 216, 76, 75, 145, TILE_GREEN, 0, 0);
    EXPECT_NEAR(Last()->m_fDuration, 0.3140, 1e-4);
    struct Row
    {
        int frame;
        float x, y;
    };
    const Row timeline[] = {{1, 207.018f, 92.476f}, {5, 171.089f, 107.427f},  {10, 126.178f, 125.281f},
                            {15, 81.268f, 142.599f}, {16, 72.285f, 146.040f}};
    int frame = 0;
    for (const Row& row : timeline) {
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        CBoardEffect before = *Last();
        while (frame < row.frame) {
            before = *Last();
            m_Board.UpdateEffects(0.02f, 0);
            ++frame;
        }
        if (row.frame < 16) {
            ASSERT_EQ(m_Board.m_Effects.size(), 1u);
            EXPECT_NEAR(Last()->m_fX, row.x, 0.01);
            EXPECT_NEAR(Last()->m_fY, row.y, 0.01);
            EXPECT_EQ(strings.Text(71), L"");
            EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MESSAGE), 0);
        } else {
            EXPECT_TRUE(m_Board.m_Effects.empty()) << "arrived";
            EXPECT_EQ(strings.Text(71), L"7/20");
            EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MESSAGE), 1);
        }
    }
}

// Three collectible tiles of one group leave in one frame: three orbs, each refreshing the goal
// text when it lands, all with the count raised at the removal.
TEST_F(Collect, ThreeTilesCollectedAtOnceMakeThreeOrbsThatAllShowTheSameCount)
{
    BuildLevel(m_Board, GAME_MODE_PUSH, {"GGG.........", "YYYB........"});
    for (int col = 0; col < 3; ++col)
        m_Board.TileAt(col, 13)->m_bCollectible = 1;
    m_Board.m_nGoal = 50;
    m_Board.m_nCollected = 1;
    Click(m_Board, 1, 13, 0.02f, PlayFrame);
    int frames = 0;
    while (m_Board.m_nCollected == 1 && frames++ < 100)
        PlayFrame(m_Board, 0.02f);
    EXPECT_EQ(m_Board.m_nCollected, 4);
    ASSERT_EQ(m_Board.m_Effects.size(), 3u);
    for (const CBoardEffect* e : m_Board.m_Effects)
        EXPECT_EQ(e->m_Type, EFFECT_COLLECT);
    std::vector<std::wstring> texts;
    size_t left = 3;
    for (int i = 0; i < 200 && left > 0; ++i) {
        PlayFrame(m_Board, 0.02f);
        if (m_Board.m_Effects.size() < left) {
            left = m_Board.m_Effects.size();
            texts.push_back(strings.Text(71));
        }
    }
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MESSAGE), 3);
    for (const std::wstring& text : texts)
        EXPECT_EQ(text, L"4/50");
}

// The first orb to land in a save opens the note on the goal counter; later ones do not, and
// once a push-mode level has been won it is not asked for at all.
TEST_F(Collect, TheFirstOrbOfASaveOpensTheGoalNoteOnce)
{
    struct Case
    {
        const char* what;
        int pushWins, noteShown;
        int notes;
    };
    const Case cases[] = {
        {"new save", 0, 0, 1},
        {"note already seen", 0, 1, 0},
        {"a push level won", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Events().clear();
        g_SaveData[SAVE_MODE_LEVEL0 + (int)GAME_MODE_PUSH] = c.pushWins;
        g_SaveData[MSG_FIRST_COLLECTED] = c.noteShown;
        for (int orb = 0; orb < 3; ++orb)
            m_Board.AddEffect(EFFECT_COLLECT, 100 + 40.0f * orb, 300, 75, 145, TILE_RED, 0, 0);
        for (int i = 0; i < 100; ++i)
            m_Board.UpdateEffects(0.02f, 0);
        EXPECT_TRUE(m_Board.m_Effects.empty());
        EXPECT_EQ(CountEvents(BOARD_EVENT_MESSAGE, MSG_FIRST_COLLECTED), c.notes);
        EXPECT_EQ(g_SaveData[MSG_FIRST_COLLECTED], c.noteShown || c.notes);
    }
}

// ---- catch targets ------------------------------------------------------------------------

// A plain target launched upward at 420 px/s falls back under 200 px/s^2: it is highest at
// about 2.1 s near y 109 and drops below the screen at about 4.3 s, when it is removed and the
// caught count is shown again. A miss scores nothing and makes no sound.
TEST_F(Collect, APlainTargetPeaksAndDropsOutOnItsTimeline)
{
    m_Board.m_nCaught = 2;
    m_Board.m_nGoal = 9;
    m_Board.m_fScore = 500;
    Launch(300, 550, 0, -420, 0);
    float highest = 1e9f;
    int peakFrame = 0, frame = 0;
    while (!m_Board.m_Effects.empty() && frame < 1000) {
        const float y = Last()->m_fY;
        if (y < highest) {
            highest = y;
            peakFrame = frame;
        }
        m_Board.UpdateEffects(0.02f, 0);
        ++frame;
        if (!m_Board.m_Effects.empty()) {
            EXPECT_EQ(Last()->m_fX, 300) << "no sideways speed, no drift";
            EXPECT_LE(Last()->m_fY, 600) << "still on the screen";
        }
    }
    EXPECT_NEAR(peakFrame * 0.02f, 2.1f, 0.03f);
    EXPECT_NEAR(highest, 109, 5);
    EXPECT_EQ(frame, 215) << "4.3 s";
    EXPECT_EQ(strings.Text(71), L"2/9");
    EXPECT_EQ(m_Board.m_fScore, 500);
    EXPECT_TRUE(Events().empty());
}

// A weaving target's centre flies the plain arc, and it swings 25 pixels to either side of it
// with a period of 2 pi / 4 s; a circling one goes round its centre, 20 pixels each way. Both
// spin with their drift.
TEST_F(Collect, WeavingAndCirclingTargetsMoveAboutAPlainArc)
{
    CBoardEffect* plain = Launch(400, 550, 60, -420, 0);
    CBoardEffect* weave = Launch(400, 550, 60, -420, 1);
    CBoardEffect* circle = Launch(400, 550, 60, -420, 2);
    const float angle0 = weave->m_fAngle;
    float swingMin = 0, swingMax = 0, circleMinY = 0, circleMaxY = 0;
    std::vector<float> upCrossings;
    float previous = 0;
    for (int frame = 1; frame <= 150; ++frame) {  // 3 s, all still in the air
        m_Board.UpdateEffects(0.02f, 0);
        ASSERT_EQ(m_Board.m_Effects.size(), 3u);
        EXPECT_NEAR(weave->m_fBaseX, plain->m_fX, 1e-3);
        EXPECT_NEAR(weave->m_fBaseY, plain->m_fY, 1e-3);
        EXPECT_EQ(weave->m_fY, weave->m_fBaseY);
        EXPECT_NEAR(circle->m_fBaseX, plain->m_fX, 1e-3);
        const float swing = weave->m_fX - weave->m_fBaseX;
        swingMin = std::min(swingMin, swing);
        swingMax = std::max(swingMax, swing);
        if (previous < 0 && swing >= 0)
            upCrossings.push_back(frame * 0.02f);
        previous = swing;
        circleMinY = std::min(circleMinY, circle->m_fY - circle->m_fBaseY);
        circleMaxY = std::max(circleMaxY, circle->m_fY - circle->m_fBaseY);
        EXPECT_LE(std::fabs(circle->m_fX - circle->m_fBaseX), 20.001f);
    }
    EXPECT_NEAR(swingMax, 25, 0.1);
    EXPECT_NEAR(swingMin, -25, 0.1);
    ASSERT_GE(upCrossings.size(), 1u);
    EXPECT_NEAR(upCrossings[0], 1.5708f, 0.021f) << "one period";
    EXPECT_NEAR(circleMaxY, 20, 0.1);
    EXPECT_NEAR(circleMinY, -20, 0.1);
    EXPECT_NEAR(weave->m_fAngle - angle0, 60.0f / 20 * 3, 1e-3) << "drift / 20 radians a second";
}

// A caught target sways to the caught counter at 500 px/s and ends 15 pixels below it, at
// (84, 220), where the burst shows; even one caught on the counter flies one frame.
TEST_F(Collect, ACaughtTargetFliesToTheCounterAndBurstsThere)
{
    struct Case
    {
        const char* what;
        float x, y;
        int frames;
    };
    const Case cases[] = {
        {"from the board", 379, 205, 30},  // 295 pixels, 0.59 s
        {"on the counter", 84, 205, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Events().clear();
        m_Board.m_nCaught = 5;
        m_Board.m_nGoal = 9;
        CBoardEffect* target = Launch(c.x, c.y, 0, -100, 1);
        CatchTarget(target);
        const float angle0 = target->m_fAngle;
        int frames = 0;
        while (!m_Board.m_Effects.empty() && frames < 200) {
            m_Board.UpdateEffects(0.02f, 0);
            ++frames;
            if (!m_Board.m_Effects.empty()) {
                EXPECT_NEAR(target->m_fAngle, angle0 - 6 * 0.02f * frames, 1e-3) << "spins back";
                EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MESSAGE), 0);
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MESSAGE), 1);
        EXPECT_EQ(strings.Text(71), L"5/9");
    }
    // Where it lands: a hair before arrival the sway's offset is (0, 15).
    CBoardEffect* target = Launch(384, 205, 0, 0, 0);
    CatchTarget(target);
    for (int i = 0; i < 4; ++i)
        m_Board.UpdateEffects(0.1499f, 0);
    ASSERT_EQ(m_Board.m_Effects.size(), 1u);
    EXPECT_NEAR(target->m_fX, 84, 0.5);
    EXPECT_NEAR(target->m_fY, 220, 0.1);
    m_Board.ClearEffects();
}

// Trails come only in frames of the 25-ms tick: an orb's three sparks anywhere, a target's two
// only while it is over the board (edges included), a caught target's two anywhere. Each spark
// draws its random values in the order of its arguments.
TEST_F(Collect, TrailsComeOnTheTickAndATargetInTheAirLeavesOneOnlyOverTheBoard)
{
    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool tick;
        int draws;
    };
    const std::vector<Case> cases = {
        {"orb", [&] { m_Board.AddEffect(EFFECT_COLLECT, 300, 300, 75, 145, TILE_RED, 0, 0); }, true, 3 * 5},
        {"orb off the tick", [&] { m_Board.AddEffect(EFFECT_COLLECT, 300, 300, 75, 145, TILE_RED, 0, 0); }, false,
         0},
        {"target over the board", [&] { Launch(300, 300, 0, 0, 0); }, true, 2 * 8},
        {"target on the board's right edge", [&] { Launch(584, 300, 0, 0, 0); }, true, 2 * 8},
        {"target just right of the board", [&] { Launch(585, 300, 0, 0, 0); }, true, 0},
        {"target below the board", [&] { Launch(300, 550, 0, -420, 0); }, true, 0},
        {"target off the tick", [&] { Launch(300, 300, 0, 0, 2); }, false, 0},
        {"caught target below the board", [&] { CatchTarget(Launch(300, 560, 0, 0, 0)); }, true, 2 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Board.ClearEffects();
        c.make();
        g_bTick25ms = c.tick;
        EXPECT_EQ(DrawsBy([&] { m_Board.UpdateEffects(0.001f, 0); }), c.draws);
    }
    m_Board.ClearEffects();
}

// What the sparks of each trail are: animation, colour, fall, life, size, fades and spread.
TEST_F(Collect, EachTrailSparkHasItsLookAndStaysWithinItsRanges)
{
    struct Spark
    {
        int animation;
        DWORD colour;
        float fall, scaleSpeed, fadeIn;
    };
    struct Case
    {
        const char* what;
        std::function<void()> make;
        float spreadFrom, spreadTo, lifeFrom, lifeTo, scaleFrom, scaleTo;
        bool turns;
        std::vector<Spark> sparks;
    };
    const std::vector<Case> cases = {
        {"orb", [&] { m_Board.AddEffect(EFFECT_COLLECT, 300, 300, 75, 145, TILE_RED, 0, 0); }, 0, 20, 0.8f, 0.8f, 1,
         1.4f, false,
         {{2, 0xFFFFE850, 150, -0.1f, 0}, {2, 0xFFFFE850, 150, -0.1f, 0}, {1, 0xFF30C7FF, 100, -0.1f, 0}}},
        {"plain target", [&] { Launch(300, 300, 0, 0, 0); }, -15, 15, 0.8f, 1.2f, 0.5f, 0.9f, true,
         {{25, 0xAA88FF88, 150, -0.1f, 0.3f}, {25, 0xFF66FF66, 150, -0.2f, 0.3f}}},
        {"weaving target", [&] { Launch(300, 300, 0, 0, 1); }, -15, 15, 0.8f, 1.2f, 0.5f, 0.9f, true,
         {{25, 0xAAFF8888, 150, -0.1f, 0.3f}, {25, 0xFFFF6666, 150, -0.2f, 0.3f}}},
        {"circling target", [&] { Launch(300, 300, 0, 0, 2); }, -15, 15, 0.8f, 1.2f, 0.5f, 0.9f, true,
         {{25, 0xAA8888FF, 150, -0.1f, 0.3f}, {25, 0xFF6666FF, 150, -0.2f, 0.3f}}},
        {"target of another value", [&] { Launch(300, 300, 0, 0, 7); }, -15, 15, 0.8f, 1.2f, 0.5f, 0.9f, true,
         {{25, 0xAA88FF88, 150, -0.1f, 0.3f}, {25, 0xFF66FF66, 150, -0.2f, 0.3f}}},
        {"caught target", [&] { CatchTarget(Launch(300, 300, 0, 0, 1)); }, 0, 20, 0.8f, 1.2f, 0.5f, 0.9f, true,
         {{25, 0xAAFFFFFF, 150, -0.1f, 0}, {25, 0xAAFFFFFF, 150, -0.2f, 0}}},
    };
    g_bTick25ms = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Board.ClearEffects();
        g_ParticleSystem.Clear();
        c.make();
        for (int frame = 0; frame < 20; ++frame) {
            g_ParticleSystem.Clear();
            m_Board.UpdateEffects(0.001f, 0);
            ASSERT_EQ(m_Board.m_Effects.size(), 1u);
            ASSERT_EQ(g_ParticleSystem.m_Particles.size(), c.sparks.size());
            const CBoardEffect* e = Last();
            for (size_t i = 0; i < c.sparks.size(); ++i) {
                const CParticle* p = g_ParticleSystem.m_Particles[i];
                const Spark& s = c.sparks[i];
                EXPECT_EQ(p->m_Anim.m_nAnimation, s.animation);
                EXPECT_EQ(p->m_Anim.m_nFrame, 0);
                EXPECT_EQ(p->m_bAnimated, 0);
                EXPECT_EQ(p->m_Colour, s.colour);
                EXPECT_EQ(p->m_Layer, 32);
                EXPECT_EQ(p->m_ax, 0);
                EXPECT_EQ(p->m_ay, s.fall);
                EXPECT_FLOAT_EQ(p->m_fScaleSpeed, s.scaleSpeed);
                EXPECT_FLOAT_EQ(p->m_fFadeOut, 0.3f);
                EXPECT_FLOAT_EQ(p->m_fFadeIn, s.fadeIn);
                EXPECT_GE(p->m_x - e->m_fX, c.spreadFrom - 1e-3);
                EXPECT_LE(p->m_x - e->m_fX, c.spreadTo + 1e-3);
                EXPECT_GE(p->m_y - e->m_fY, c.spreadFrom - 1e-3);
                EXPECT_LE(p->m_y - e->m_fY, c.spreadTo + 1e-3);
                EXPECT_LE(std::fabs(p->m_vx), 30);
                EXPECT_LE(std::fabs(p->m_vy), 30);
                EXPECT_GE(p->m_fLife, c.lifeFrom - 1e-6);
                EXPECT_LE(p->m_fLife, c.lifeTo + 1e-6);
                EXPECT_GE(p->m_fScale, c.scaleFrom - 1e-6);
                EXPECT_LE(p->m_fScale, c.scaleTo + 1e-6);
                EXPECT_GE(p->m_fAngle, 0);
                EXPECT_LE(p->m_fAngle, c.turns ? 3.1416f : 0);
                EXPECT_LE(std::fabs(p->m_fSpin), c.turns ? 1 : 0);
            }
        }
    }
    m_Board.ClearEffects();
}

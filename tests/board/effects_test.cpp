// The board's travelling effects: what each type starts with, the walk that updates and
// removes them, look-up and clearing, the shared timed flight (a flight of no length arrives at
// once), and the two bonus pop-ups with their award, frame by frame.

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "BoardFiles.h"
#include "EffectTest.h"
#include "graphics/ParticleSystem.h"

using namespace board_test;

namespace {

class Effects : public EffectTest
{
};

// An effect made by hand, of a type no update knows.
CBoardEffect* Stranger(int type, float x)
{
    CBoardEffect* effect = new CBoardEffect;
    effect->m_Type = type;
    effect->m_fX = x;
    effect->m_fTimer = 3;
    return effect;
}

}  // namespace

// ---- creation -----------------------------------------------------------------------------

TEST_F(Effects, EachTypeStartsWithItsFlightAnimationAndParameters)
{
    struct Case
    {
        const char* what;
        int type, a, b, c;
        float toX, toY;
        float timer, duration;  // -1: not a flight
        int anim, animX, animY;
        int param, tile, count;
        uint8_t layer;
        bool randomAngle;
    };
    // From (100.7, 200.2); the distance to (400.7, 600.2) is 500 pixels.
    const Case cases[] = {
        {"bomb", EFFECT_BOMB, 17, 0, 0, 400.7f, 600.2f, 0.5f, 0.5f, 20, 100, 200, 17, 0, 0, 0, true},
        {"row blast", EFFECT_BLAST, 23, 1, 0, 400.7f, 600.2f, 0.5f, 0.5f, 20, 100, 200, 1, 23, 0, 0, false},
        {"row and column blast", EFFECT_BLAST, 23, 2, 0, 400.7f, 600.2f, 0.5f, 0.5f, 20, 100, 200, 2, 23, 0, 0,
         false},
        {"points shot", EFFECT_REWARD, 0, 0, 0, 400.7f, 600.2f, 0.5f, 0.5f, 18, 100, 200, 0, 0, 0, 0, false},
        {"time shot", EFFECT_REWARD, 1, 0, 0, 400.7f, 600.2f, 0.5f, 0.5f, 18, 100, 200, 1, 0, 0, 0, false},
        {"lightning", EFFECT_LIGHTNING, 40, 2, 0, 400.7f, 600.2f, 0.4f, -2, 25, 0, 0, 0, 40, 2, 0, false},
        {"recolour", EFFECT_RECOLOUR, 9, TILE_BLUE, 3, 400.7f, 600.2f, 0.5f, 0.5f, 19, 100, 200, 9, 3, TILE_BLUE, 0,
         false},
        {"collected tile", EFFECT_COLLECT, TILE_PINK, 0, 0, 400.7f, 600.2f, 1.0f, 1.0f, 22, 100, 200, TILE_PINK, 0, 0,
         0, false},
        {"catch target", EFFECT_TARGET, 2, 0, 0, -30, -420, 0, -1, 26, 0, 0, 2, 0, 0, 1, true},
        {"star pop-up", EFFECT_STAR_BONUS, 0, 0, 0, 0, 0, 0, -1, 18, 0, 0, 0, 0, 0, 4, false},
        {"clear pop-up", EFFECT_CLEAR_BONUS, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Board.ClearEffects();
        srand(99);
        const int r = rand();
        const int next = rand();
        srand(99);
        m_Board.AddEffect(c.type, 100.7f, 200.2f, c.toX, c.toY, c.a, c.b, c.c);
        ASSERT_EQ(m_Board.m_Effects.size(), 1u);
        const CBoardEffect* e = Last();
        EXPECT_EQ(e->m_Type, c.type);
        EXPECT_FLOAT_EQ(e->m_fX, 100.7f);
        EXPECT_FLOAT_EQ(e->m_fY, 200.2f);
        EXPECT_FLOAT_EQ(e->m_fTimer, c.timer);
        if (c.duration > 0) {
            EXPECT_FLOAT_EQ(e->m_fDuration, c.duration);
            EXPECT_FLOAT_EQ(e->m_fStartX, 100.7f);
            EXPECT_FLOAT_EQ(e->m_fStartY, 200.2f);
        }
        if (c.duration != -1) {
            EXPECT_FLOAT_EQ(e->m_fEndX, c.toX);
            EXPECT_FLOAT_EQ(e->m_fEndY, c.toY);
        }
        if (c.type == EFFECT_TARGET) {
            EXPECT_EQ(e->m_fBaseX, e->m_fX);
            EXPECT_EQ(e->m_fBaseY, e->m_fY);
            EXPECT_EQ(e->m_fVX, -30);
            EXPECT_EQ(e->m_fVY, -420);
        }
        if (c.type != EFFECT_CLEAR_BONUS) {
            EXPECT_EQ(e->m_Anim.m_nAnimation, c.anim);
            EXPECT_EQ(e->m_Anim.m_x, c.animX);
            EXPECT_EQ(e->m_Anim.m_y, c.animY);
            EXPECT_EQ(e->m_Anim.m_nFrame, 0);
            EXPECT_EQ(e->m_Anim.m_bStopped, 0);
            EXPECT_EQ(e->m_Anim.m_Colour, c.type == EFFECT_RECOLOUR ? g_TileColors[TILE_BLUE] : 0xFFFFFFFF);
        }
        EXPECT_EQ(e->m_Param, c.param);
        EXPECT_EQ(e->m_Tile, c.tile);
        EXPECT_EQ(e->m_Count, c.count);
        EXPECT_EQ(e->m_Layer, c.layer);
        // The random angle from 0 to pi is the one draw that creation makes.
        EXPECT_FLOAT_EQ(e->m_fAngle, c.randomAngle ? (float)(r / 10430.06) : 0.0f);
        EXPECT_EQ(rand(), c.randomAngle ? next : r);
    }
}

TEST_F(Effects, NewEffectsGoToTheEndOfTheListAndUnknownTypesAreNotMade)
{
    m_Board.AddEffect(EFFECT_COLLECT, 0, 0, 10, 0, 0, 0, 0);
    m_Board.AddEffect(8, 0, 0, 10, 0, 0, 0, 0);
    m_Board.AddEffect(0, 0, 0, 10, 0, 0, 0, 0);
    m_Board.AddEffect(EFFECT_CLEAR_BONUS, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(m_Board.m_Effects.size(), 2u);
    EXPECT_EQ(m_Board.m_Effects[0]->m_Type, EFFECT_COLLECT);
    EXPECT_EQ(m_Board.m_Effects[1]->m_Type, EFFECT_CLEAR_BONUS);
}

// ---- look-up and clearing -----------------------------------------------------------------

TEST_F(Effects, FindGivesTheFirstOfItsTypeAndClearingLeavesNothingToFind)
{
    EXPECT_EQ(m_Board.FindEffect(EFFECT_COLLECT), nullptr) << "empty list";
    m_Board.AddEffect(EFFECT_STAR_BONUS, 1, 0, 0, 0, 0, 0, 0);
    m_Board.AddEffect(EFFECT_COLLECT, 2, 0, 9, 0, 0, 0, 0);
    m_Board.AddEffect(EFFECT_COLLECT, 3, 0, 9, 0, 0, 0, 0);
    ASSERT_NE(m_Board.FindEffect(EFFECT_COLLECT), nullptr);
    EXPECT_EQ(m_Board.FindEffect(EFFECT_COLLECT), m_Board.m_Effects[1]);
    EXPECT_EQ(m_Board.FindEffect(EFFECT_STAR_BONUS), m_Board.m_Effects[0]);
    EXPECT_EQ(m_Board.FindEffect(EFFECT_TARGET), nullptr);

    m_Board.ClearEffects();
    EXPECT_EQ(m_Board.m_Effects.size(), 0u);
    EXPECT_EQ(m_Board.m_Effects.capacity(), 0u);
    for (int type = 0; type <= 12; ++type)
        EXPECT_EQ(m_Board.FindEffect(type), nullptr) << "type " << type;
    m_Board.ClearEffects();  // again, on the empty list
    EXPECT_TRUE(m_Board.m_Effects.empty());
}

// ---- the walk -----------------------------------------------------------------------------

// The walk runs from the last effect to the first; a removal moves only the effects behind it,
// so every effect present at entry gets exactly one update. Effects of a type without an update
// stay as they are.
TEST_F(Effects, TheWalkUpdatesEachEffectOnceAndRemovesOnlyTheFinished)
{
    // 0: a pop-up about to end; 1: an orb in flight; 2: a stranger; 3: a pop-up about to end;
    // 4: an orb in flight.
    auto endingPopup = [&] {
        m_Board.AddEffect(EFFECT_CLEAR_BONUS, 400, 400, 0, 0, 0, 0, 0);
        Last()->m_Param = 2;
        Last()->m_fTimer = 0.01f;
    };
    endingPopup();
    m_Board.AddEffect(EFFECT_COLLECT, 300, 300, 75, 145, TILE_RED, 0, 0);
    m_Board.m_Effects.push_back(Stranger(9, 5));
    endingPopup();
    m_Board.AddEffect(EFFECT_COLLECT, 500, 300, 75, 145, TILE_BLUE, 0, 0);
    const CBoardEffect* orb1 = m_Board.m_Effects[1];
    const CBoardEffect* stranger = m_Board.m_Effects[2];
    const CBoardEffect* orb4 = m_Board.m_Effects[4];
    const float t1 = orb1->m_fTimer, t4 = orb4->m_fTimer;

    m_Board.UpdateEffects(0.04f, 0);
    ASSERT_EQ(m_Board.m_Effects.size(), 3u);
    EXPECT_EQ(m_Board.m_Effects[0], orb1);
    EXPECT_EQ(m_Board.m_Effects[1], stranger);
    EXPECT_EQ(m_Board.m_Effects[2], orb4);
    EXPECT_FLOAT_EQ(orb1->m_fTimer, t1 - 0.04f) << "one update, not two";
    EXPECT_FLOAT_EQ(orb4->m_fTimer, t4 - 0.04f);
    EXPECT_EQ(stranger->m_fX, 5);
    EXPECT_EQ(stranger->m_fTimer, 3);
    m_Board.ClearEffects();
}

// ---- the timed flight ---------------------------------------------------------------------

TEST_F(Effects, AFlightWithoutAFinitePositiveDurationArrivesAtItsEndAtOnce)
{
    struct Case
    {
        const char* what;
        float timer, duration;
        float p, x, y;  // after a step of 0.1 s
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a quarter of the way", 0.4f, 0.4f, 0.75f, 125, 250},
        {"the last step overshoots", 0.05f, 0.4f, -0.125f, 200 + 0.125f * 100, 400 + 0.125f * 200},
        {"no length", 0, 0, 0, 200, 400},
        {"a timer but no length", 0.3f, 0, 0, 200, 400},
        {"negative", -0.2f, -0.2f, 0, 200, 400},
        {"not a number", nan, nan, 0, 200, 400},
        {"endless", inf, inf, 0, 200, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBoardEffect e;
        e.m_fStartX = 100;
        e.m_fStartY = 200;
        e.m_fEndX = 200;
        e.m_fEndY = 400;
        e.m_fTimer = c.timer;
        e.m_fDuration = c.duration;
        const float p = m_Board.StepFlight(&e, 0.1f);
        EXPECT_FLOAT_EQ(p, c.p);
        EXPECT_FLOAT_EQ(e.m_fX, c.x);
        EXPECT_FLOAT_EQ(e.m_fY, c.y);
        EXPECT_EQ(e.m_fTimer <= 0, c.p <= 0) << "arrived";
    }
}

// An orb that starts on the goal counter has no way to fly: it arrives in its first update, so
// the level's end, which waits for every effect, comes in its time, and clicks go on working.
TEST_F(Effects, AnOrbOfNoLengthArrivesInItsFirstUpdateAndTheLevelGoesOn)
{
    ScratchStrings strings;
    BuildLevel(m_Board, GAME_MODE_PUSH, {"RRR.........", "GGG........."});
    m_Board.m_nGoal = 10;
    m_Board.m_nCollected = 4;
    m_Board.AddEffect(EFFECT_COLLECT, 75, 145, 75, 145, TILE_RED, 0, 0);
    ASSERT_EQ(m_Board.m_Effects.size(), 1u);
    PlayFrame(m_Board, 0.02f);
    EXPECT_TRUE(m_Board.m_Effects.empty()) << "arrived in its first update";
    EXPECT_EQ(strings.Text(71), L"4/10");
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MESSAGE), 1);

    // The level takes a click...
    Click(m_Board, 0, 13, 0.02f, PlayFrame);
    EXPECT_EQ(CountInState(m_Board, TILE_GROUP), 3);
    // ... and, once won, ends after its two seconds of rest.
    m_Board.m_Result = RESULT_WON;
    m_Board.m_fStateTimer = 2;
    int frames = 0;
    while (m_Board.m_State == BOARD_PLAY_PUSH && frames < 1000) {
        PlayFrame(m_Board, 0.02f);
        ++frames;
    }
    EXPECT_EQ(m_Board.m_State, BOARD_WON);
}

// ---- the bonus pop-ups --------------------------------------------------------------------

// At 0.04 s a frame a pop-up grows for 13 updates, shows until its 64th and is gone in its 77th.
TEST_F(Effects, APopupGrowsShowsAndShrinksOnItsFrameTimeline)
{
    m_Board.AddEffect(EFFECT_CLEAR_BONUS, 400, 400, 0, 0, 0, 0, 0);
    struct Row
    {
        int update;
        int phase;
        float timer;  // -1: gone
    };
    const Row timeline[] = {
        {1, 0, 0.08f},  {12, 0, 0.96f}, {13, 1, 1},       {14, 1, 0.98f}, {63, 1, 0.0f},
        {64, 2, 1},     {65, 2, 0.92f}, {76, 2, 0.04f},   {77, -1, -1},
    };
    int update = 0;
    for (const Row& row : timeline) {
        while (update < row.update) {
            m_Board.UpdateEffects(0.04f, 0);
            ++update;
        }
        SCOPED_TRACE("update " + std::to_string(update));
        if (row.phase == -1) {
            EXPECT_TRUE(m_Board.m_Effects.empty());
            continue;
        }
        ASSERT_EQ(m_Board.m_Effects.size(), 1u);
        EXPECT_EQ(Last()->m_Param, row.phase);
        EXPECT_NEAR(Last()->m_fTimer, row.timer, 1e-5);
    }
}

// The two rings of a pop, by their look: scale, then spin.
std::vector<std::pair<float, float>> PopRings()
{
    std::vector<std::pair<float, float>> rings;
    for (const CParticle* p : g_ParticleSystem.m_Particles)
        if (p->m_Anim.m_nAnimation == 4 && p->m_Colour == 0x33FFFFFF && p->m_Layer == 32)
            rings.push_back({p->m_fScale, p->m_fSpin});
    return rings;
}

// The pop's floating text: still, in font 0 on layer 1, for 1.6 s.
void ExpectPopText(const CTextParticle* text, float x, float y, const std::vector<WORD>& glyphs)
{
    EXPECT_EQ(text->m_x, x);
    EXPECT_EQ(text->m_y, y);
    EXPECT_EQ(std::vector<WORD>(text->m_Text, text->m_Text + text->m_nLength), glyphs);
    EXPECT_EQ(text->m_nFont, 0);
    EXPECT_EQ(text->m_Layer, 1);
    EXPECT_EQ(text->m_vx, 0);
    EXPECT_EQ(text->m_vy, 0);
    EXPECT_EQ(text->m_ay, 0);
    EXPECT_FLOAT_EQ(text->m_fLife, 1.6f);
    EXPECT_FLOAT_EQ(text->m_fScaleSpeed, 0.2f);
    EXPECT_FLOAT_EQ(text->m_fFadeOut, 0.5f);
    EXPECT_FLOAT_EQ(text->m_fFadeIn, 0.3f);
}

// The board-cleared bonus: its 1000 points at once; the pop (two rings, the text "+1000 !" 60
// pixels below the pop-up's centre and the sound) half a second later, when it has grown.
TEST_F(Effects, TheClearBonusPaysAtOnceAndPopsHalfASecondLater)
{
    ScratchStrings strings;
    m_Board.m_fScore = 250;
    m_Board.SpawnBonus(BONUS_CLEAR);
    EXPECT_EQ(m_Board.m_fScore, 1250);
    ASSERT_EQ(m_Board.m_Effects.size(), 1u);
    EXPECT_EQ(Last()->m_Type, EFFECT_CLEAR_BONUS);
    EXPECT_EQ(Last()->m_fX, 400);
    EXPECT_EQ(Last()->m_fY, 400);
    struct Row
    {
        float time;
        int sounds, texts;
    };
    const Row timeline[] = {{0, 0, 0}, {0.48f, 0, 0}, {0.52f, 1, 1}, {3.04f, 1, 1}};
    int update = 0;
    for (const Row& row : timeline) {
        while ((update + 1) * 0.04f <= row.time + 1e-4f) {
            m_Board.UpdateEffects(0.04f, 0);
            ++update;
        }
        SCOPED_TRACE("at " + std::to_string(row.time) + " s");
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_FANFARE), row.sounds);
        ASSERT_EQ(g_ParticleSystem.m_Texts.size(), (size_t)row.texts);
        EXPECT_EQ(PopRings().size(), 2u * row.texts);
        EXPECT_EQ(m_Board.m_fScore, 1250) << "nothing more is paid";
        EXPECT_EQ(m_Board.m_Effects.size(), 1u);
    }
    ExpectPopText(g_ParticleSystem.m_Texts[0], 400, 460, g_pStringTable->Encode(L"+1000 !"));
    EXPECT_EQ(PopRings(), (std::vector<std::pair<float, float>>{{2, 0.5f}, {2, -0.5f}}));
    m_Board.UpdateEffects(0.04f, 0);
    EXPECT_TRUE(m_Board.m_Effects.empty()) << "gone at 3.08 s";
}

// The star bonus gives an upgrade point in the campaign while upgrades are left (and its text
// says so), otherwise 2000 points ("+2000" 90 pixels above it); its pop-up stands at (400, 210)
// on the layer of the catch bonus's full-screen pass.
TEST_F(Effects, TheStarBonusGivesAnUpgradePointOrTwoThousandPoints)
{
    ScratchStrings strings;
    struct Case
    {
        const char* what;
        int challenge, upgradesDone;
        float score;
        int upgradePoints;
        bool upgradeText;
    };
    const Case cases[] = {
        {"campaign, upgrades left", CHALLENGE_NONE, 0, 100, 1, true},
        {"campaign, all bought", CHALLENGE_NONE, 1, 2100, 0, false},
        {"timed run", CHALLENGE_TIMED, 0, 2100, 0, false},
        {"endless run", CHALLENGE_ENDLESS, 0, 2100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Board.ClearEffects();
        g_ParticleSystem.Clear();
        Events().clear();
        m_Board.m_Challenge = c.challenge;
        g_SaveData[SAVE_UPGRADES_DONE] = c.upgradesDone;
        m_Board.m_fScore = 100;
        m_Board.m_LevelUpgradePoints = 0;
        m_Board.SpawnBonus(BONUS_STAR);
        EXPECT_EQ(m_Board.m_fScore, c.score);
        EXPECT_EQ(m_Board.m_LevelUpgradePoints, c.upgradePoints);
        ASSERT_EQ(m_Board.m_Effects.size(), 1u);
        EXPECT_EQ(Last()->m_Type, EFFECT_STAR_BONUS);
        EXPECT_EQ(Last()->m_fX, 400);
        EXPECT_EQ(Last()->m_fY, 210);
        EXPECT_EQ(Last()->m_Layer, 4);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_FANFARE), 1) << "at once";
        for (int i = 0; i < 12; ++i)
            m_Board.UpdateEffects(0.04f, 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 195), 0);
        EXPECT_TRUE(g_ParticleSystem.m_Texts.empty());
        m_Board.UpdateEffects(0.04f, 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_FANFARE), 2) << "and at the pop";
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 195), c.upgradeText ? 1 : 0);
        if (!c.upgradeText) {
            ASSERT_EQ(g_ParticleSystem.m_Texts.size(), 1u);
            ExpectPopText(g_ParticleSystem.m_Texts[0], 400, 120, g_pStringTable->Encode(L"+2000"));
        }
        EXPECT_EQ(PopRings(), (std::vector<std::pair<float, float>>{{2, 0.5f}, {1.5f, -0.5f}}));
        EXPECT_EQ(m_Board.m_fScore, c.score) << "the pop-up only shows what was given";
    }
}

TEST_F(Effects, ABonusOfAnotherKindChangesNothing)
{
    m_Board.m_fScore = 100;
    for (int kind : {-1, 2, 10}) {
        m_Board.SpawnBonus(kind);
        EXPECT_EQ(m_Board.m_fScore, 100);
        EXPECT_EQ(m_Board.m_LevelUpgradePoints, 0);
        EXPECT_TRUE(m_Board.m_Effects.empty());
        EXPECT_TRUE(Events().empty());
    }
}

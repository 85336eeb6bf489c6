// The combo meter and the score, with the level's whole update driven by clicks: the meter
// filled by clearings and draining, a combo started by a full meter, the multiplier over a run
// of clearings, how long a combo lasts by upgrade, the drain standing still while a power is
// under way, the celebration of ten in a row, the star bonus, and the score text.

#include <cmath>
#include <string>
#include <vector>

#include "BoardFiles.h"
#include "BoardLayout.h"
#include "graphics/ParticleSystem.h"

using namespace board_test;

namespace {

const float kStep = 0.02f;

// Forty red tiles under ten columns of separate groups of three, columns of one colour pair
// beside columns of the other, so that no two groups ever meet; stones keep the two right
// columns. Clearing the red fills an empty meter at once; each click after that clears the
// top group of the next column.
const Picture kComboBoard = {
    "GBGBGBGBGB..",
    "GBGBGBGBGB..",
    "GBGBGBGBGB..",
    "PYPYPYPYPY..",
    "PYPYPYPYPY..",
    "PYPYPYPYPY..",
    "GBGBGBGBGB..",
    "GBGBGBGBGB..",
    "GBGBGBGBGB..",
    "RRRRRRRRRRSS",
    "RRRRRRRRRRSS",
    "RRRRRRRRRRSS",
    "RRRRRRRRRRSS",
};

// The same board packed against the right edge, as a drop board rests.
const Picture kDropComboBoard = {
    "..GBGBGBGBGB",
    "..GBGBGBGBGB",
    "..GBGBGBGBGB",
    "..PYPYPYPYPY",
    "..PYPYPYPYPY",
    "..PYPYPYPYPY",
    "..GBGBGBGBGB",
    "..GBGBGBGBGB",
    "..GBGBGBGBGB",
    "SSRRRRRRRRRR",
    "SSRRRRRRRRRR",
    "SSRRRRRRRRRR",
    "SSRRRRRRRRRR",
};

class Combo : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        g_ParticleSystem.Clear();
        // Texts of one glyph each, so that the floating texts show; the table's alphabet has
        // digits only.
        g_pStringTable->SetString(173, L"7");
        g_pStringTable->SetString(194, L"4");
        g_pStringTable->SetString(218, L"8");
    }
    void TearDown() override
    {
        g_ParticleSystem.Clear();
        BoardTest::TearDown();
    }

    void Level(int mode)
    {
        BuildLevel(m_Board, mode, mode == GAME_MODE_DROP ? kDropComboBoard : kComboBoard);
    }

    // Clicks a cell, lets the board settle and gives the points the click scored.
    float ClickAndSettle(int col, int row)
    {
        const float before = m_Board.m_fScore;
        Click(m_Board, col, row, kStep, PlayFrame);
        const float scored = m_Board.m_fScore - before;
        Settle(m_Board, kStep, 2000, PlayFrame);
        return scored;
    }

    float ClearTheRed() { return ClickAndSettle(m_Board.m_GameMode == GAME_MODE_DROP ? 2 : 0, 13); }

    // Clears the group that the move search finds first.
    float ClearAGroup()
    {
        int32_t cell[2];
        EXPECT_TRUE(m_Board.FindMove(cell)) << Draw(m_Board);
        return ClickAndSettle(cell[0], cell[1]);
    }

    // Frames until the running combo ends; the seconds they took.
    float RunUntilTheComboEnds(float limit = 20)
    {
        float seconds = 0;
        while (m_Board.m_bComboRunning && seconds < limit) {
            PlayFrame(m_Board, kStep);
            seconds += kStep;
        }
        EXPECT_EQ(m_Board.m_bComboRunning, 0) << "the combo never ended";
        return seconds;
    }

    void RunFor(float seconds)
    {
        for (int frames = (int)std::lround(seconds / kStep); frames > 0; --frames)
            PlayFrame(m_Board, kStep);
    }

    // Frames with the power wheel held in one state, which the wheel's own update would move on.
    void RunHoldingPower(float seconds, int state)
    {
        for (int frames = (int)std::lround(seconds / kStep); frames > 0; --frames) {
            m_Board.m_PowerState = state;
            PlayFrame(m_Board, kStep);
        }
    }

    ScratchStrings m_Strings;
};

// Particles of the global system with that animation and colour.
std::vector<const CParticle*> ParticlesOf(int animation, DWORD colour)
{
    std::vector<const CParticle*> found;
    for (const CParticle* p : g_ParticleSystem.m_Particles)
        if (p->m_Anim.m_nAnimation == animation && p->m_Colour == colour)
            found.push_back(p);
    return found;
}

const CTextParticle* TextAt(float x, float y)
{
    for (const CTextParticle* t : g_ParticleSystem.m_Texts)
        if (t->m_x == x && t->m_y == y)
            return t;
    return nullptr;
}

}  // namespace

// ---- the meter while no combo runs --------------------------------------------------------

TEST_F(Combo, ClearingsFillTheMeterByTheirUnlockedTilesAndItDrainsSlowly)
{
    // A group of 20 with 4 locked members over two groups of three.
    BuildLevel(m_Board, GAME_MODE_PUSH,
               {"RRRRRrr.....",
                "RRRRRrr.....",
                "RRRRRR......",
                "GGGBBB......"});
    Click(m_Board, 0, 12, kStep, PlayFrame);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 16 * 15) << "the unlocked members score, times 1";
    EXPECT_FLOAT_EQ(m_Board.m_fComboMeter, 16 * 0.025f) << "the locked ones fill nothing";
    Settle(m_Board, kStep, 2000, PlayFrame);
    const float settled = m_Board.m_fComboMeter;
    EXPECT_LT(settled, 0.4f);

    // Three more: 0.075 on what is left.
    ASSERT_EQ(Draw(m_Board, 1), "GGGBBBR.....\n");
    Click(m_Board, 1, 13, kStep, PlayFrame);
    EXPECT_NEAR(m_Board.m_fComboMeter, settled - 2 * 0.06f * kStep + 0.075f, 1e-5);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 16 * 15 + 6);

    const float before = m_Board.m_fComboMeter;
    RunFor(2);
    EXPECT_NEAR(m_Board.m_fComboMeter, before - 0.06f * 2, 1e-3) << "0.06 a second";
    RunFor(10);
    EXPECT_EQ(m_Board.m_fComboMeter, 0) << "an empty meter stops at 0";
    EXPECT_EQ(m_Board.m_bComboRunning, 0);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_HINT), 0) << "no combo started";
}

// ---- combos and their multiplier ----------------------------------------------------------

TEST_F(Combo, AFullMeterStartsAComboWhoseClearingsScoreTimesAGrowingMultiplier)
{
    struct Case
    {
        int mode;
        bool combos;
    };
    const Case cases[] = {{GAME_MODE_PUSH, true}, {GAME_MODE_DROP, true}, {GAME_MODE_REFILL, true},
                          {GAME_MODE_PUZZLE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Level(c.mode);
        m_Board.m_fScore = 0;
        m_Board.m_fComboMeter = 0;
        Events().clear();

        // Forty unlocked tiles fill the empty meter at once: that clearing is not multiplied.
        EXPECT_FLOAT_EQ(ClearTheRed(), 40 * 39);
        EXPECT_EQ(m_Board.m_bComboRunning, c.combos ? 1 : 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_HINT), c.combos ? 1 : 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_MESSAGE, MSG_COMBO_METER), c.combos ? 1 : 0);

        // Then 1.25, 1.5, 1.75, ... for each group of three (6 points).
        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE("clearing " + std::to_string(k) + " of the combo");
            const float multiplier = c.combos ? 1 + 0.25f * k : 1;
            EXPECT_FLOAT_EQ(ClearAGroup(), 6 * multiplier);
            EXPECT_EQ(m_Board.m_ComboLength, c.combos ? k : 0);
        }
        EXPECT_EQ(m_Board.m_bComboRunning, c.combos ? 1 : 0) << "still running after the run";
        RunUntilTheComboEnds();
    }
}

TEST_F(Combo, TheComboStartShowsItsRingsTextsFlareAndTheStarCount)
{
    Level(GAME_MODE_PUSH);
    m_Board.m_ComboStars = 2;
    Click(m_Board, 0, 13, kStep, PlayFrame);
    ASSERT_EQ(m_Board.m_bComboRunning, 1);
    EXPECT_EQ(m_Board.m_fComboMeter, 1);
    EXPECT_EQ(m_Board.m_ComboLength, 0);
    EXPECT_EQ(m_Board.m_ComboStars, 3);
    EXPECT_EQ(m_Strings.Text(192), L"3*");

    const std::vector<const CParticle*> rings = ParticlesOf(4, 0x33FFFFFF);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0]->m_fSpin, 0.5f);
    EXPECT_EQ(rings[1]->m_fSpin, -0.5f);
    for (const CParticle* ring : rings) {
        EXPECT_EQ(ring->m_x, 400);
        EXPECT_EQ(ring->m_y, 350);
        EXPECT_EQ(ring->m_fScale, 2);
        EXPECT_EQ(ring->m_ay, 0);
    }
    const std::vector<const CParticle*> flares = ParticlesOf(17, 0xFFFDB727);
    ASSERT_EQ(flares.size(), 1u);
    EXPECT_EQ(flares[0]->m_x, 40);
    EXPECT_EQ(flares[0]->m_y, 340);
    EXPECT_EQ(ParticlesOf(2, 0xFF0000FF).size(), 30u) << "the ring burst's coloured sparks";

    const CTextParticle* title = TextAt(400, 350);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_fLife, 2);
    const CTextParticle* stars = TextAt(30, 340);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->m_fScale, 0.6f);
    EXPECT_EQ(stars->m_fScaleSpeed, 0.4f);
    EXPECT_EQ(stars->m_ay, 0);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 173), 1);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 192), 1);
}

TEST_F(Combo, AComboLastsAsLongAsTheMeterTakesToDrainByTheUpgradeHoweverManyGroupsAreCleared)
{
    struct Case
    {
        int upgrade;
        int clearings;
        float seconds;
    };
    const Case cases[] = {
        {0, 0, 1 / 0.12f}, {0, 6, 1 / 0.12f}, {2, 0, 1 / 0.11f}, {4, 0, 10}, {4, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("upgrade " + std::to_string(c.upgrade) + ", " + std::to_string(c.clearings) + " clearings");
        g_SaveData[SAVE_COMBO_UPGRADE] = c.upgrade;
        Level(GAME_MODE_PUSH);
        m_Board.m_fComboMeter = 0;
        m_Board.m_BestCombo = 0;
        Click(m_Board, 0, 13, kStep, PlayFrame);
        ASSERT_EQ(m_Board.m_bComboRunning, 1);
        float seconds = 0;
        while (m_Board.m_bComboRunning && seconds < 20) {
            if (m_Board.m_ComboLength < c.clearings && m_Board.m_bAtRest) {
                int32_t cell[2];
                ASSERT_TRUE(m_Board.FindMove(cell));
                Click(m_Board, cell[0], cell[1], kStep, PlayFrame);
                seconds += 2 * kStep;
                continue;
            }
            PlayFrame(m_Board, kStep);
            seconds += kStep;
        }
        EXPECT_EQ(m_Board.m_ComboLength, 0) << "the length is reset at the end";
        EXPECT_EQ(m_Board.m_BestCombo, (uint32_t)c.clearings);
        EXPECT_NEAR(seconds, c.seconds, kStep + 1e-3);
        EXPECT_EQ(m_Board.m_fComboMeter, 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_COMBO_END), 1) << "the end's sound";
        Events().clear();
    }
}

TEST_F(Combo, TheMeterStandsStillWhileAPowerIsRequestedOrUnderWay)
{
    for (int state : {POWER_STATE_CHARGED, POWER_STATE_FIRING, POWER_STATE_RUNNING}) {
        SCOPED_TRACE("power state " + std::to_string(state));
        Level(GAME_MODE_PUSH);
        m_Board.m_fComboMeter = 0;
        ClearTheRed();
        ASSERT_EQ(m_Board.m_bComboRunning, 1);
        const float running = m_Board.m_fComboMeter;
        RunHoldingPower(3, state);
        EXPECT_EQ(m_Board.m_fComboMeter, running) << "during a combo";
        m_Board.m_PowerState = POWER_STATE_IDLE;
        RunFor(1);
        EXPECT_NEAR(m_Board.m_fComboMeter, running - 0.12f, 1e-3) << "draining again";
        RunUntilTheComboEnds();

        // While the meter fills.
        m_Board.m_fComboMeter = 0.5f;
        RunHoldingPower(3, state);
        EXPECT_EQ(m_Board.m_fComboMeter, 0.5f) << "while no combo runs";
        m_Board.m_PowerState = POWER_STATE_IDLE;
    }
}

// ---- the end of a combo -------------------------------------------------------------------

TEST_F(Combo, TenInARowIsCelebratedOnceAndNineIsNotAndNothingAfterTheLevelsResult)
{
    struct Case
    {
        const char* why;
        int clearings;
        int result;  // brought about by the level before the combo ends
        bool celebrated;
    };
    const Case cases[] = {
        {"ten", 10, RESULT_NONE, true},
        {"nine", 9, RESULT_NONE, false},
        {"ten, the level won", 10, RESULT_WON, false},
        {"ten, the level lost", 10, RESULT_LOST, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Level(GAME_MODE_PUSH);
        m_Board.m_fComboMeter = 0;
        m_Board.m_BestCombo = 0;
        ClearTheRed();
        for (int k = 0; k < c.clearings; ++k)
            ClearAGroup();
        ASSERT_EQ(m_Board.m_bComboRunning, 1) << "the clearings fit into the combo";
        ASSERT_EQ(m_Board.m_ComboLength, c.clearings);
        g_ParticleSystem.Clear();
        Events().clear();

        if (c.result == RESULT_WON)
            m_Board.m_nGoal = 0;  // the goal is reached at the next frame
        else if (c.result == RESULT_LOST)
            m_Board.m_fTimeLimit = m_Board.m_fTimeUsed + kStep / 2;  // the time runs out
        float seconds = 0;
        while (m_Board.m_bComboRunning && seconds < 20) {
            PlayFrame(m_Board, kStep);
            seconds += kStep;
            if (c.result != RESULT_NONE) {
                EXPECT_EQ(m_Board.m_Result, c.result);
            }
        }
        if (c.result != RESULT_NONE) {
            EXPECT_LT(seconds, 1.0f) << "a level with a result drains the meter fast";
        }

        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 218), c.celebrated ? 1 : 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_COMBO_END), 1);
        EXPECT_EQ(m_Board.m_BestCombo, (uint32_t)c.clearings);
        const CTextParticle* count = TextAt(400, 330);
        EXPECT_EQ(count != nullptr, c.celebrated);
        if (count) {
            EXPECT_EQ(count->m_nLength, 4) << "\"10 \" and the word";
        }
        // The win celebrates with the same rings and sound.
        if (c.result == RESULT_NONE) {
            EXPECT_EQ(ParticlesOf(4, 0x33FFFFFF).size(), c.celebrated ? 2u : 0u) << "the celebration's rings";
            EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_FANFARE), c.celebrated ? 1 : 0);
        }

        // Whatever the length, ten sparks rise from the gauge.
        const std::vector<const CParticle*> sparks = ParticlesOf(2, 0xFFFFE850);
        ASSERT_EQ(sparks.size(), 10u);
        for (const CParticle* spark : sparks) {
            EXPECT_TRUE(spark->m_x >= 10 && spark->m_x <= 60) << spark->m_x;
            EXPECT_TRUE(spark->m_y >= 420 && spark->m_y <= 450) << spark->m_y;
            EXPECT_TRUE(spark->m_vy >= -30 && spark->m_vy <= -10) << spark->m_vy;
            EXPECT_TRUE(spark->m_ay >= -40 && spark->m_ay <= -30) << spark->m_ay;
            EXPECT_EQ(spark->m_Layer, 32);
        }

        // Once over, the same run of clearings is not celebrated again.
        Events().clear();
        RunFor(1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 218), 0);
        m_Board.m_Result = RESULT_NONE;
        m_Board.m_State = BOARD_PLAY_PUSH;
        m_Board.m_nGoal = 1000;
        m_Board.m_fTimeLimit = 1000;
    }
}

TEST_F(Combo, TheSixthComboSinceTheLastStarBonusPaysItWhenItEndsUnlessTheLevelIsLost)
{
    struct Case
    {
        const char* why;
        int starsBefore;
        bool lost;
        int starsAtStart, starsAfterEnd;
    };
    const Case cases[] = {
        {"the fifth", 4, false, 5, 5},
        {"the sixth", 5, false, 6, 0},
        {"the sixth, the level lost: kept for later", 5, true, 6, 6},
        {"the seventh after a lost level", 6, false, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Level(GAME_MODE_PUSH);
        m_Board.m_fComboMeter = 0;
        m_Board.m_ComboStars = (uint8_t)c.starsBefore;
        ClearTheRed();
        ASSERT_EQ(m_Board.m_bComboRunning, 1);
        EXPECT_EQ(m_Board.m_ComboStars, c.starsAtStart);
        EXPECT_EQ(m_Strings.Text(192), std::to_wstring(c.starsAtStart) + L"*");
        if (c.lost)
            m_Board.m_fTimeLimit = m_Board.m_fTimeUsed + kStep / 2;
        RunUntilTheComboEnds();
        EXPECT_EQ(m_Board.m_ComboStars, c.starsAfterEnd);
        m_Board.m_Result = RESULT_NONE;
        m_Board.m_fTimeLimit = 1000;
    }

    // After the bonus the count starts again: the next combo shows one star.
    Level(GAME_MODE_PUSH);
    ClearTheRed();
    EXPECT_EQ(m_Strings.Text(192), L"1*");
}

// ---- the score ----------------------------------------------------------------------------

TEST_F(Combo, SetScoreKeepsTheFractionAndWritesTheWholePointsOfTheRun)
{
    struct Case
    {
        float score, gameScore;
        const wchar_t* text;
    };
    const Case cases[] = {
        {1234.9f, 1000, L"2234"}, {0.99f, 0, L"0"},   {12.5f, 0.6f, L"13"},
        {-0.5f, 0, L"0"},         {0, 250, L"250"}, {99999.99f, 0, L"99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        m_Board.m_fGameScore = c.gameScore;
        m_Board.SetScore(c.score);
        EXPECT_EQ(m_Board.m_fScore, c.score);
        EXPECT_EQ(m_Strings.Text(37), c.text);
    }
}

// The catch bonus after every fourth campaign level: its two announcements, the targets
// launched on their timer, clicks that catch or miss, the win with its star or the loss, the
// banking of what was earned, and the way on to the upgrade screen or the map.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EndFixture.h"
#include "shell/SaveGame.h"

namespace board_test {
namespace {

const float kFrame = 0.02f;

class CatchTest : public EndTest
{
protected:
    void SetUp() override
    {
        EndTest::SetUp();
        g_SaveData[SAVE_LEVEL] = 24;
        g_SaveData[MSG_CATCH_BONUS] = 1;  // the bonus's note has been seen
        m_Board.m_Challenge = CHALLENGE_NONE;
        m_Board.m_fGameScore = 10000;
        m_Board.m_UpgradePoints = 0;
        m_Board.StartLevel(GAME_MODE_CATCH);
    }

    // Frames until the targets start to come: the intro, then the two announcements.
    float RunToTheLaunches()
    {
        float seconds = 0;
        while (!(m_Board.m_State == BOARD_PLAY_CATCH && m_Board.m_EndStep == 2) && seconds < 10) {
            PlayFrame(m_Board, kFrame);
            seconds += kFrame;
        }
        return seconds;
    }

    std::vector<CBoardEffect*> TargetsInTheAir() const
    {
        std::vector<CBoardEffect*> targets;
        for (CBoardEffect* effect : m_Board.m_Effects)
            if (effect->m_Type == EFFECT_TARGET && effect->m_Param >= 0)
                targets.push_back(effect);
        return targets;
    }

    // A press of the left button at a screen point, acted on in this frame's update.
    void PressAt(float x, float y)
    {
        g_nMouseX = (int)x;
        g_nMouseY = (int)y;
        g_nLeftButton = MOUSE_PRESSED;
        m_Board.FrameMove(kFrame, m_Board.m_fClock);
        g_nLeftButton = MOUSE_UP;
    }

    bool InBoard(const CBoardEffect* target) const
    {
        return target->m_fX > m_Board.m_fOriginX + 20 && target->m_fX < m_Board.m_fOriginX + m_Board.m_nWidth - 20 &&
               target->m_fY > m_Board.m_fOriginY + 20 && target->m_fY < m_Board.m_fOriginY + m_Board.m_nHeight - 20;
    }

    // Plays the bonus to its end, catching every target but `spare` of them; the seconds.
    float PlayCatching(int spare)
    {
        float seconds = 0;
        int left = spare;
        while (m_Board.m_State == BOARD_PLAY_CATCH && seconds < 120) {
            bool pressed = false;
            for (CBoardEffect* target : TargetsInTheAir())
                if (InBoard(target)) {
                    if (left > 0 && target->m_Count == 0) {
                        target->m_Count = 1;  // marked (the count is not a target's): let it go
                        --left;
                    }
                    if (target->m_Count != 0)
                        continue;
                    // Where the update about to run will move it.
                    PressAt(target->m_fX + target->m_fVX * kFrame, target->m_fY + target->m_fVY * kFrame);
                    pressed = true;
                    break;
                }
            if (!pressed)
                m_Board.FrameMove(kFrame, m_Board.m_fClock);
            seconds += kFrame;
        }
        return seconds;
    }
};

TEST_F(CatchTest, LevelCounter24GivesNineTargetsTwoSecondsApart)
{
    EXPECT_EQ(m_Board.m_nGoal, 9);
    EXPECT_EQ(m_Board.m_nCatchDifficulty, 2);
    EXPECT_EQ(m_Strings.Text(71), L"0/9");
    EXPECT_NEAR(RunToTheLaunches(), 2 + 1 + 2, 3 * kFrame) << "intro, then the two announcements";
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 197), 1);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 198), 1);
    EXPECT_EQ(CountEvents(BOARD_EVENT_MESSAGE, MSG_CATCH_BONUS), 1);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_COMBO_CLEAR), 2);

    // The spawn timer of 2 s ran out during the announcements: the first target comes at once.
    std::vector<float> launches;
    float seconds = 0;
    int launched = 0;
    while (seconds < 30) {
        PlayFrame(m_Board, kFrame);
        if (m_Board.m_nCollected != launched) {
            launched = m_Board.m_nCollected;
            launches.push_back(seconds);
            CBoardEffect* target = m_Board.m_Effects.back();
            EXPECT_EQ(target->m_Type, EFFECT_TARGET);
            EXPECT_GE(target->m_fX, m_Board.m_fDrawX);
            EXPECT_LE(target->m_fX, m_Board.m_fDrawX + 385) << "x in whole steps of 32767 / width";
            EXPECT_EQ(target->m_fX, std::floor(target->m_fX));
            EXPECT_EQ(target->m_fVY, -420) << "rising";
            EXPECT_FLOAT_EQ(target->m_fVX, -0.7f * (target->m_fX - m_Board.m_fDrawX - 192)) << "toward the middle";
            EXPECT_TRUE(target->m_Param == 0 || target->m_Param == 1) << "values below the difficulty";
        }
        seconds += kFrame;
    }
    ASSERT_EQ(launches.size(), 9u);
    for (size_t i = 1; i < launches.size(); ++i)
        EXPECT_NEAR(launches[i] - launches[i - 1], 2, kFrame + 1e-3);
    EXPECT_EQ(m_Board.m_nCollected, 9) << "no more than the goal";
}

TEST_F(CatchTest, AClickInsideTheBoardThatCatchesNothingMissesAndOneOutsideIsIgnored)
{
    RunToTheLaunches();
    Events().clear();
    PressAt(m_Board.m_fOriginX + 5, m_Board.m_fOriginY + 5);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MISS), 1) << "a miss inside the board";
    PressAt(m_Board.m_fOriginX + m_Board.m_nWidth, m_Board.m_fOriginY + m_Board.m_nHeight);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MISS), 2) << "the far edges are inside";
    PressAt(100, 300);
    PressAt(m_Board.m_fOriginX + m_Board.m_nWidth + 1, 300);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MISS), 2) << "clicks outside the board play nothing";
    EXPECT_EQ(m_Board.m_nCaught, 0);
}

TEST_F(CatchTest, ACatchScoresByValueAndHeightAndFliesToTheCounter)
{
    RunToTheLaunches();
    struct Case
    {
        int value;
        float y;   // above the board's top
        float vy;  // rising or falling
        float points;
    };
    const Case cases[] = {
        {0, 0, -100, 100},            // at the top of the board, rising
        {1, 448, -100, 300},          // at the bottom
        {2, 224, -100, 350},          // half way
        {2, 224, 50, 300},            // falling: no height bonus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        m_Board.ClearEffects();
        m_Board.m_nCaught = 0;
        m_Board.m_fScore = 0;
        const float x = 350, y = m_Board.m_fDrawY + c.y;
        // Two targets on the same spot: one click catches both.
        for (int i = 0; i < 2; ++i)
            m_Board.AddEffect(EFFECT_TARGET, x, y, 0, c.vy, c.value, 0, 0);
        // No further launch; frames of no time, so that the targets stand on their paths where
        // they were put (a circling one 20 px right of its centre).
        m_Board.m_fSpawnTimer = 10;
        m_Board.FrameMove(0, m_Board.m_fClock);
        g_nMouseX = (int)m_Board.m_Effects[0]->m_fX;
        g_nMouseY = (int)m_Board.m_Effects[0]->m_fY;
        g_nLeftButton = MOUSE_PRESSED;
        m_Board.FrameMove(0, m_Board.m_fClock);
        g_nLeftButton = MOUSE_UP;
        EXPECT_EQ(m_Board.m_nCaught, 2);
        EXPECT_NEAR(m_Board.m_fScore, 2 * c.points, 0.5f);
        for (CBoardEffect* effect : m_Board.m_Effects) {
            if (effect->m_Type != EFFECT_TARGET)
                continue;
            EXPECT_EQ(effect->m_Param, -1);
            EXPECT_EQ(effect->m_Layer, 2);
            EXPECT_EQ(effect->m_fEndX, 84);
            EXPECT_EQ(effect->m_fEndY, 205);
            EXPECT_NEAR(effect->m_fDuration, std::hypot(84 - effect->m_fStartX, 205 - effect->m_fStartY) / 500, 1e-4);
            EXPECT_EQ(effect->m_fStartY, y);
        }
    }
}

// All caught wins the star once; one missed loses the bonus. Either way the score and the
// upgrade points earned are banked, and the bonus leaves for the upgrade screen while points
// wait to be spent, else for the map.
TEST_F(CatchTest, AllCaughtWinsTheStarOneMissedLosesAndEitherWayWhatWasEarnedIsBanked)
{
    struct Case
    {
        const char* name;
        int missed;
        int result, text, sound;
        int star;
        int points;  // upgrade points before the bonus
        int screen;
    };
    const Case cases[] = {
        {"all caught", 0, RESULT_WON, 50, SOUND_FANFARE, 1, 0, SCREEN_UPGRADES},
        {"one missed", 1, RESULT_LOST, 175, SOUND_TIME_UP, 0, 0, SCREEN_MAP},
        {"one missed, points left to spend", 1, RESULT_LOST, 175, SOUND_TIME_UP, 0, 2, SCREEN_UPGRADES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bTransition = 0;
        // The bonus before stored the game's board into the record: the counter again.
        g_SaveData[SAVE_LEVEL] = 24;
        m_Board.m_fGameScore = 10000;
        m_Board.m_UpgradePoints = c.points;
        m_Board.StartLevel(GAME_MODE_CATCH);
        RunToTheLaunches();
        Events().clear();
        PlayCatching(c.missed);
        EXPECT_EQ(m_Board.m_nCaught, 9 - c.missed);
        EXPECT_EQ(m_Board.m_State, BOARD_CATCH_OVER);
        EXPECT_EQ(m_Board.m_Result, c.result);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, c.text), 1);
        EXPECT_GE(CountEvents(BOARD_EVENT_SOUND, c.sound), 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLEAR), 9 - c.missed) << "a catch sound each";
        EXPECT_EQ(m_Board.m_LevelUpgradePoints, c.star) << "the star, once";
        EXPECT_EQ(m_Board.m_UpgradePoints, c.points + c.star) << "banked";
        EXPECT_GT(m_Board.m_fScore, (9 - c.missed) * 100.0f);
        EXPECT_EQ(m_Board.m_fGameScore, 10000 + m_Board.m_fScore) << "the score banked into the game's";

        float seconds = 0;
        while (!g_bTransition && seconds < 10) {
            PlayFrame(m_Board, kFrame);
            seconds += kFrame;
        }
        EXPECT_NEAR(seconds, 0.02f + 1 + 2, 3 * kFrame) << "row bonus skipped, wave, dispatch";
        EXPECT_EQ(g_nTransitionScreen, c.screen);
        EXPECT_EQ(m_Board.m_nCols, 0) << "the board is cleared";
    }
}

}  // namespace
}  // namespace board_test

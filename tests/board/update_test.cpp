// The level's update, block by block through FrameMove: the intro, the clock and its warning,
// time-outs per mode and run, the goal, the big clear and its shake, the row timer and the
// ways to call the next row, the refill's locking, the puzzle's end, the first-time messages,
// the help hot spots, and the frame's common steps.

#include <cmath>
#include <string>
#include <vector>

#include "BoardFiles.h"
#include "BoardLayout.h"
#include "graphics/ParticleSystem.h"

using namespace board_test;

namespace {

// Plays a level frame by frame and checks its rules from the outside, by the board's fields and by
// the recorded events for sounds, texts and messages. A test usually sets up a level with
// BuildLevel, writes the clock, run, power or result it needs into the board, clears the events
// and then runs frames until something changes. Most frames last 0.02 s, so 50 of them make a
// second, and a tolerance of one frame absorbs rounding. Mouse, save data, help timer and
// first-seen cells are globals shared by the tests, so their values outlast a single case.
class Update : public BoardTest
{
protected:
    // Frames until `done` holds; the number of frames run.
    template <typename Done>
    int PlayUntil(float elapsed, Done done, int maxFrames = 5000)
    {
        int frames = 0;
        // The condition is tested before a frame is run, so the count is 0 if it already holds,
        // and the board is left just as the frame that met it left it. Tests rely on that to look
        // at the very next frame.
        while (!done() && frames < maxFrames) {
            PlayFrame(m_Board, elapsed);
            ++frames;
        }
        EXPECT_LT(frames, maxFrames) << "it never happened";
        return frames;
    }

    void Play(int frames, float elapsed = 0.02f)
    {
        for (int i = 0; i < frames; ++i)
            PlayFrame(m_Board, elapsed);
    }

    // A left click at a screen point: down for one frame, then up; the frame that acts on it
    // is the second.
    void ClickAt(int x, int y)
    {
        // The mouse globals stay at this point afterwards. The click goes through screen
        // coordinates, so it also tests the edges of what is hit.
        g_nMouseX = x;
        g_nMouseY = y;
        g_bLeftDown = 1;
        PlayFrame(m_Board, 0.02f);
        g_bLeftDown = 0;
        PlayFrame(m_Board, 0.02f);
    }

    // The right button held for two frames, then let go; the frame after sees it released.
    void RightRelease()
    {
        g_bRightDown = 1;
        PlayFrame(m_Board, 0.02f);
        PlayFrame(m_Board, 0.02f);
        g_bRightDown = 0;
        PlayFrame(m_Board, 0.02f);
        PlayFrame(m_Board, 0.02f);
    }
};

}  // namespace

// ---- the intro ----------------------------------------------------------------------------

TEST_F(Update, TheIntroLastsTwoSecondsThenTheModesPlayBegins)
{
    struct Case
    {
        int mode, play;
    } cases[] = {{GAME_MODE_PUSH, BOARD_PLAY_PUSH},
                 {GAME_MODE_REFILL, BOARD_PLAY_REFILL},
                 {GAME_MODE_DROP, BOARD_PLAY_DROP},
                 {GAME_MODE_PUZZLE, BOARD_PLAY_PUZZLE},
                 {GAME_MODE_CATCH, BOARD_PLAY_CATCH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The level is started with StartLevel because the intro itself is under test.
        m_Board.StartLevel(c.mode);
        // A mode may begin without tiles, so both the reading and the later comparison are
        // guarded.
        const float firstY = m_Board.m_Tiles.empty() ? 0 : m_Board.m_Tiles[0]->m_fY;

        // The set-up's wave runs out at 10 per second, not below 0.
        Play(25);
        EXPECT_EQ(m_Board.m_State, BOARD_INTRO);
        EXPECT_EQ(m_Board.Cell(0, 0)->m_fWave, 0);
        // The set-up's wave has steps of 0.6 a cell, twice those of the later wave. The far corner
        // starts at 1 + 0.6 * 24 = 15.4, and half a second at 10 per second takes off 5.
        EXPECT_NEAR(m_Board.Cell(11, 13)->m_fWave, 1 + 0.6 * 24 - 5, 1e-3);
        if (!m_Board.m_Tiles.empty()) {
            EXPECT_EQ(m_Board.m_Tiles[0]->m_fY, firstY) << "the tiles wait for the play";
        }

        // The 25 frames already played are added, which gives about 100 frames of 0.02 s for the 2
        // s.
        const int frames = 25 + PlayUntil(0.02f, [&] { return m_Board.m_State != BOARD_INTRO; });
        EXPECT_NEAR(frames, 100, 1);
        EXPECT_EQ(m_Board.m_State, c.play);
        EXPECT_EQ(m_Board.m_EndStep, 0);
        EXPECT_EQ(m_Board.m_fStateTimer, 0);
        // A new light wave starts with the play.
        EXPECT_FLOAT_EQ(m_Board.Cell(11, 13)->m_fWave, 8.2f);
        EXPECT_FLOAT_EQ(m_Board.Cell(0, 0)->m_fWave, 1.0f);
    }
}

// ---- the clock ----------------------------------------------------------------------------

TEST_F(Update, TheWarningStartsInTheFrameTheTimeLeftDropsBelowThirtySeconds)
{
    // Uneven frames: after 30.01 s left a long frame takes the time below 30 s, then short
    // frames follow. The warning must start in the long frame, and only once.
    BuildLevel(m_Board, GAME_MODE_PUSH, {"RRR........."});
    // From 30.05 s the first frame leaves 30.01 and the second 29.97, so the warning is due in the
    // frame with index 1. All six frames together take 0.15 s.
    m_Board.m_fTimeLimit = m_Board.m_fTimeLeft = 30.05f;
    const float frames[] = {0.04f, 0.04f, 0.01f, 0.01f, 0.01f, 0.04f};
    int startedIn = -1;
    for (int i = 0; i < 6; ++i) {
        PlayFrame(m_Board, frames[i]);
        // Only the first frame that has the event is kept, since the event stays in the list
        // afterwards.
        if (startedIn < 0 && CountEvents(BOARD_EVENT_SOUND_LOOP, SOUND_CLOCK_WARNING) > 0)
            startedIn = i;
    }
    EXPECT_EQ(startedIn, 1);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_LOOP, SOUND_CLOCK_WARNING), 1);
    EXPECT_NEAR(m_Board.m_fTimeLeft, 30.05 - 0.15, 1e-4);

    // It stops at the time-out, and the end sound comes.
    PlayUntil(0.04f, [&] { return m_Board.m_Result != RESULT_NONE; });
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_LOOP, SOUND_CLOCK_WARNING), 1);
    EXPECT_GE(CountEvents(BOARD_EVENT_SOUND_STOP, SOUND_CLOCK_WARNING), 1);
    EXPECT_GE(CountEvents(BOARD_EVENT_SOUND, SOUND_TIME_UP), 1);
    // The time left is cut at 0 and the time used at the limit, so the overshoot of the last frame
    // does not show in either.
    EXPECT_EQ(m_Board.m_fTimeLeft, 0);
    EXPECT_EQ(m_Board.m_fTimeUsed, m_Board.m_fTimeLimit);
}

TEST_F(Update, TheClockRunsInEveryRunButTheEndless)
{
    struct Case
    {
        int challenge;
        float used;
    } cases[] = {{CHALLENGE_NONE, 2}, {CHALLENGE_TIMED, 2}, {CHALLENGE_ENDLESS, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.challenge);
        BuildLevel(m_Board, GAME_MODE_PUSH, {"RRR........."});
        m_Board.SetChallenge(c.challenge);
        // Two seconds of play take the clock from 31 to 29 and so past the warning at 30. In the
        // endless run it stands still, and no warning may come.
        m_Board.m_fTimeLimit = m_Board.m_fTimeLeft = 31;
        Events().clear();
        Play(100);
        EXPECT_NEAR(m_Board.m_fTimeUsed, c.used, 1e-3);
        EXPECT_NEAR(m_Board.m_fTimeLeft, 31 - c.used, 1e-3);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_LOOP, SOUND_CLOCK_WARNING), c.used > 0 ? 1 : 0);
    }
}

TEST_F(Update, ATimeOutEndsTheLevelByModeAndRun)
{
    struct Case
    {
        int mode, challenge;
        int result, string;
        bool powerCancelled;
        int endState;
        float stateTimer;
        int endStep;
    } cases[] = {
        {GAME_MODE_PUSH, CHALLENGE_NONE, RESULT_LOST, 175, true, BOARD_LOST, 1, 1},
        {GAME_MODE_PUSH, CHALLENGE_TIMED, RESULT_WON, 4, true, BOARD_CHALLENGE_OVER, 0.2f, 0},
        {GAME_MODE_DROP, CHALLENGE_NONE, RESULT_LOST, 175, true, BOARD_LOST, 1, 1},
        {GAME_MODE_DROP, CHALLENGE_TIMED, RESULT_WON, 4, true, BOARD_CHALLENGE_OVER, 0.2f, 0},
        {GAME_MODE_REFILL, CHALLENGE_NONE, RESULT_LOST, 175, true, BOARD_LOST, 1, 1},
        {GAME_MODE_REFILL, CHALLENGE_TIMED, RESULT_WON, 4, true, BOARD_CHALLENGE_OVER, 1, 0},
        {GAME_MODE_PUZZLE, CHALLENGE_NONE, RESULT_LOST, 175, false, BOARD_LOST, 1, 1},
        {GAME_MODE_PUZZLE, CHALLENGE_TIMED, RESULT_LOST, 175, false, BOARD_CHALLENGE_FAILED, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", run " << c.challenge);
        // The five red tiles form a group, so a move is left, and neither the refill's locking nor
        // the puzzle's own end can decide the level before the clock does.
        BuildLevel(m_Board, c.mode, {"..........RR", ".........RRR"});
        m_Board.SetChallenge(c.challenge);
        m_Board.m_fTimeLimit = m_Board.m_fTimeLeft = 0.1f;
        // A power waiting to fire is planted here to see whether the time-out cancels it.
        m_Board.m_PowerToFire = POWER_REWARD;
        Events().clear();

        // Five frames of 0.02 s reach 0.1 s and the sixth goes past it; rounding may shift that by
        // one.
        const int frames = PlayUntil(0.02f, [&] { return m_Board.m_Result != RESULT_NONE; });
        EXPECT_NEAR(frames, 6, 1) << "the first frame past 0.1 s";
        EXPECT_EQ(m_Board.m_Result, c.result);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, c.string), 1);
        EXPECT_GE(CountEvents(BOARD_EVENT_SOUND, SOUND_TIME_UP), 1);
        EXPECT_EQ(m_Board.m_PowerToFire, c.powerCancelled ? -1 : POWER_REWARD);
        EXPECT_FLOAT_EQ(m_Board.m_fStateTimer, 2 - 0.02f) << "at rest, the wait starts in the same frame";

        // No more clicks: the result wait, at rest, takes its 2 s.
        const int waited = PlayUntil(0.02f, [&] { return m_Board.m_State != PlayState(c.mode); });
        EXPECT_NEAR(waited, 100, 1);
        EXPECT_EQ(m_Board.m_State, c.endState);
        EXPECT_EQ(m_Board.m_fStateTimer, c.stateTimer);
        EXPECT_EQ(m_Board.m_EndStep, c.endStep);
        EXPECT_EQ(g_EndScanRow, 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 50), 0) << "no celebration";
    }
}

TEST_F(Update, ATimeOutWaitsForPowersAndMovingTilesToEnd)
{
    enum Busy { POWER, FALLING, NOTHING };
    struct Case
    {
        const char* what;
        Busy busy;
    } cases[] = {{"a power under way", POWER}, {"a tile falling", FALLING}, {"nothing going on", NOTHING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildLevel(m_Board, GAME_MODE_PUSH, {"GRR........."});
        // The clock runs out within the first few frames, so nearly all of the 30 frames below are
        // played with no time left.
        m_Board.m_fTimeLimit = m_Board.m_fTimeLeft = 0.04f;
        if (c.busy == POWER) {
            // A shot that is far from landing keeps its power running.
            m_Board.m_PowerState = POWER_STATE_RUNNING;
            m_Board.m_PowerToFire = POWER_RECOLOUR;
            m_Board.AddEffect(EFFECT_RECOLOUR, 0, 0, 100000, 0, -1, 0, 0);
        }
        if (c.busy == FALLING) {
            CTile* tile = m_Board.AddTile(TILE_BLUE, 0, 0, 5, 13, -300);
            ASSERT_NE(tile, nullptr);
            // The tile was added behind the level's back, so the flags are cleared by hand;
            // otherwise the board would count as at rest in the next frame.
            m_Board.m_bAtRest = m_Board.m_bNoFall = 0;
        }
        // 30 frames are 0.6 s, while a fall of 300 px at 1600 px/s^2 takes about 0.61 s and a
        // bounce comes after it, so the tile is still moving.
        Play(30);
        if (c.busy == NOTHING) {
            EXPECT_EQ(m_Board.m_Result, RESULT_LOST);
            continue;
        }
        // The clock stands at the limit; the end sound is started again whenever it has ended.
        EXPECT_EQ(m_Board.m_Result, RESULT_NONE);
        EXPECT_EQ(m_Board.m_fTimeUsed, m_Board.m_fTimeLimit);
        EXPECT_EQ(m_Board.m_fTimeLeft, 0);
        EXPECT_GE(CountEvents(BOARD_EVENT_SOUND, SOUND_TIME_UP), 25);
        if (c.busy == POWER) {
            // The shot would not land by itself, so the effect and the power state are both ended
            // by hand.
            m_Board.ClearEffects();
            m_Board.m_PowerState = POWER_STATE_IDLE;
        } else
            PlayUntil(0.02f, [&] { return m_Board.m_bAtRest != 0; });
        // Coming to rest does not yet bring the result. The frame after it finds the board quiet
        // and sets it.
        EXPECT_EQ(m_Board.m_Result, RESULT_NONE);
        PlayFrame(m_Board, 0.02f);
        EXPECT_EQ(m_Board.m_Result, RESULT_LOST);
        EXPECT_EQ(m_Board.m_fTimeUsed, m_Board.m_fTimeLimit);
    }
}

// ---- the goal -----------------------------------------------------------------------------

TEST_F(Update, CollectingTheLastGoalTileWinsACampaignLevelAtOnce)
{
    struct Case
    {
        int mode, challenge;
        bool wins;
        int endState;
    } cases[] = {
        {GAME_MODE_PUSH, CHALLENGE_NONE, true, BOARD_WON},
        {GAME_MODE_DROP, CHALLENGE_NONE, true, BOARD_WON},
        {GAME_MODE_REFILL, CHALLENGE_NONE, true, BOARD_WON},
        {GAME_MODE_PUSH, CHALLENGE_TIMED, false, 0},
        {GAME_MODE_REFILL, CHALLENGE_ENDLESS, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", run " << c.challenge);
        // The green tile stands on the left yellow one, so clearing the yellow group leaves it
        // falling while the level is already won.
        BuildLevel(m_Board, c.mode, {".........G..", ".........YYY"});
        m_Board.SetChallenge(c.challenge);
        // One of the three yellow tiles counts toward the goal, which takes the total from 2 to
        // the 3 required.
        m_Board.TileAt(10, 13)->m_bCollectible = 1;
        m_Board.m_nGoal = 3;
        m_Board.m_nCollected = 2;
        // A win has to drop the chosen power and remember it in m_PrevPower.
        m_Board.m_ChosenPower = POWER_BOMB;
        Events().clear();
        Click(m_Board, 10, 13, 0.02f, PlayFrame);
        // This stops in the frame that counts the tile; the goal is looked at in the next one.
        const int removal = PlayUntil(0.02f, [&] { return m_Board.m_nCollected != 2; });
        EXPECT_GT(removal, 0);
        PlayFrame(m_Board, 0.02f);
        if (!c.wins) {
            // In a challenge run the goal does not end the level: the result stays open right
            // after the collection and for another second of play.
            EXPECT_EQ(m_Board.m_Result, RESULT_NONE);
            Play(50);
            EXPECT_EQ(m_Board.m_Result, RESULT_NONE);
            EXPECT_EQ(m_Board.m_State, PlayState(c.mode));
            continue;
        }
        // The frame after the collection: the result, the celebration, the power dropped; the
        // green tile is still falling into the gap.
        EXPECT_EQ(m_Board.m_Result, RESULT_WON);
        // The timer still holds its full 2 s because the wait does not run while the board is
        // moving.
        EXPECT_EQ(m_Board.m_fStateTimer, 2);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 50), 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_FANFARE), 1);
        EXPECT_EQ(m_Board.m_ChosenPower, -1);
        EXPECT_EQ(m_Board.m_PrevPower, POWER_BOMB);
        EXPECT_EQ(m_Board.m_bAtRest, 0);

        // Both conditions are needed, as the orb can still be on its way when the tiles have
        // stopped.
        const int settle = PlayUntil(0.02f, [&] { return m_Board.m_bAtRest != 0 && m_Board.m_Effects.empty(); });
        const int wait = PlayUntil(0.02f, [&] { return m_Board.m_State != PlayState(c.mode); });
        EXPECT_GT(settle, 5);
        EXPECT_NEAR(wait, 100, 1) << "2 s once the board is at rest and the orb has arrived";
        EXPECT_EQ(m_Board.m_State, c.endState);
        // The refill enters its end state with a longer timer than the push and drop modes, as it
        // does after a time-out.
        EXPECT_EQ(m_Board.m_fStateTimer, c.mode == GAME_MODE_REFILL ? 1.0f : 0.2f);
        EXPECT_EQ(m_Board.m_EndStep, 0);
    }
}

// ---- big clears and the shake -------------------------------------------------------------

TEST_F(Update, TenTilesAtOnceShakeTheBoardOutsideThePuzzle)
{
    struct Case
    {
        int mode;
        const char* line;
        bool sound, shake;
    } cases[] = {
        {GAME_MODE_PUSH, "..RRRRRRRRRR", true, true},   {GAME_MODE_DROP, "..RRRRRRRRRR", true, true},
        {GAME_MODE_REFILL, "..RRRRRRRRRR", true, true}, {GAME_MODE_PUZZLE, "..RRRRRRRRRR", true, false},
        {GAME_MODE_PUSH, "...RRRRRRRRR", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.line);
        BuildLevel(m_Board, c.mode, {"..GGG.......", c.line});
        m_Board.m_fShake = 0;
        Events().clear();
        Click(m_Board, 11, 13, 0.02f, PlayFrame);
        // The three green tiles are not part of the group, so a count of 3 marks the frame in
        // which the reds are deleted.
        PlayUntil(0.02f, [&] { return m_Board.m_Tiles.size() == 3; });
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_BIG_CLEAR), c.sound ? 1 : 0);
        // The strength is still exactly 6 in the frame of the clear; it starts to fall in the next
        // one.
        EXPECT_EQ(m_Board.m_fShake, c.shake ? 6 : 0);
        if (!c.shake)
            continue;

        // The strength falls 10 a second; the offset is drawn anew every 0.02 s within it.
        float lastX = m_Board.m_fShakeX;
        int rerolls = 0;
        for (int frame = 0; frame < 40; ++frame) {
            PlayFrame(m_Board, 0.01f);
            // An offset may have been drawn up to 0.02 s ago, when the strength was 10 * 0.02 =
            // 0.2 higher. The extra 0.25 allows for that.
            const float strength = std::fabs(m_Board.m_fShake) + 0.25f;
            EXPECT_LE(std::fabs(m_Board.m_fShakeX), strength);
            EXPECT_LE(std::fabs(m_Board.m_fShakeY), strength);
            EXPECT_EQ(m_Board.m_fDrawX, m_Board.m_fOriginX + m_Board.m_fShakeX);
            EXPECT_EQ(m_Board.m_fDrawY, m_Board.m_fOriginY + m_Board.m_fShakeY);
            // A new offset is noticed by its changed value, so two equal draws in a row would be
            // missed; the tolerance below leaves room for it.
            rerolls += m_Board.m_fShakeX != lastX;
            lastX = m_Board.m_fShakeX;
        }
        // 40 frames of 0.01 s take 0.4 * 10 = 4 off the 6.
        EXPECT_NEAR(m_Board.m_fShake, 6 - 4, 1e-3);
        EXPECT_NEAR(rerolls, 20, 2) << "a new offset every second frame of 0.01 s";
        PlayUntil(0.02f, [&] { return m_Board.m_fShake <= 0; });
        // One more frame after the strength has run out puts the offset back to 0, so the board is
        // drawn exactly at its origin again.
        PlayFrame(m_Board, 0.02f);
        EXPECT_EQ(m_Board.m_fShakeX, 0);
        EXPECT_EQ(m_Board.m_fDrawX, m_Board.m_fOriginX);
        EXPECT_EQ(m_Board.m_fDrawY, m_Board.m_fOriginY);
    }
}

// ---- rows ---------------------------------------------------------------------------------

TEST_F(Update, RowsComeAfterTheirPeriodOfRestNineTimesAsFastWithoutAMove)
{
    struct Case
    {
        const char* what;
        int mode;
        Picture board;
        bool powerActive;
        int frames;  // until the row, at 0.02 s; 0 none in 400 frames
    } cases[] = {
        {"push with a move", GAME_MODE_PUSH, {"RRR........."}, false, 50},
        {"push without a move", GAME_MODE_PUSH, {"RGB........."}, false, 6},
        {"drop with a move", GAME_MODE_DROP, {".........RRR"}, false, 50},
        {"drop without a move", GAME_MODE_DROP, {".........RGB"}, false, 6},
        {"no row while a power's effects are under way", GAME_MODE_PUSH, {"RRR........."}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildLevel(m_Board, c.mode, c.board);
        m_Board.m_fRowPeriod = 1;
        m_Board.m_bPowerActive = c.powerActive;
        Events().clear();
        const size_t before = m_Board.m_Tiles.size();
        int frames = 0;
        // 400 frames are 8 s, eight whole periods, which is enough to show that an active power
        // holds the row back.
        while (m_Board.m_Tiles.size() == before && frames < 400) {
            PlayFrame(m_Board, 0.02f);
            ++frames;
        }
        if (c.frames == 0) {
            EXPECT_EQ(m_Board.m_Tiles.size(), before);
            continue;
        }
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_EQ(m_Board.m_Tiles.size(), before + 12);
        EXPECT_EQ(m_Board.m_bAtRest, 0);
        // In the fast case 1.08 - 1 leaves about 0.08 on the timer, below the bound.
        EXPECT_LT(m_Board.m_fRowTimer, 0.2f) << "the period is taken off the timer";
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_NEW_ROW), 1);
    }
}

TEST_F(Update, TheRowTimerRunsOnlyWhileTheBoardRests)
{
    BuildLevel(m_Board, GAME_MODE_PUSH, {"RRR.........", "GGGB........"});
    // The period is far longer than the test, so no row can come in and disturb the timer.
    m_Board.m_fRowPeriod = 100;
    // The red group lies on top of the greens, so the green group survives as a move and the timer
    // keeps its single speed.
    Click(m_Board, 1, 12, 0.02f, PlayFrame);
    const float timer = m_Board.m_fRowTimer;
    PlayUntil(0.02f, [&] { return m_Board.m_bAtRest == 0; });
    const float atStart = m_Board.m_fRowTimer;
    EXPECT_NEAR(atStart, timer, 0.1f);
    const int busy = PlayUntil(0.02f, [&] { return m_Board.m_bAtRest != 0; });
    EXPECT_GT(busy, 5);
    // The deletion and the settling add nothing to the timer. A gain of 0.02 s is one frame at
    // single speed; at the fast rate it would be 0.18.
    EXPECT_NEAR(m_Board.m_fRowTimer, atStart + 0.02f, 1e-4) << "only the frame that found the board at rest";
}

TEST_F(Update, TheNextRowComesAtOnceFromThePreviewStripOrTheRightButton)
{
    enum Action { LEFT_CLICK, RIGHT_RELEASE };
    struct Case
    {
        const char* what;
        int mode;
        Action action;
        int x, y;
        bool busy;  // a tile is falling
        bool row;
    } cases[] = {
        {"push strip, top left corner", GAME_MODE_PUSH, LEFT_CLICK, 200, 543, false, true},
        {"push strip, bottom right corner", GAME_MODE_PUSH, LEFT_CLICK, 584, 575, false, true},
        {"left of the push strip", GAME_MODE_PUSH, LEFT_CLICK, 199, 560, false, false},
        {"below the push strip", GAME_MODE_PUSH, LEFT_CLICK, 300, 576, false, false},
        {"drop strip above the board", GAME_MODE_DROP, LEFT_CLICK, 400, 33, false, true},
        {"drop strip, its bottom edge", GAME_MODE_DROP, LEFT_CLICK, 400, 65, false, true},
        {"where the push strip would be", GAME_MODE_DROP, LEFT_CLICK, 300, 560, false, false},
        {"push strip while tiles fall", GAME_MODE_PUSH, LEFT_CLICK, 300, 560, true, false},
        {"right button in the push mode", GAME_MODE_PUSH, RIGHT_RELEASE, 0, 0, false, true},
        {"right button in the drop mode", GAME_MODE_DROP, RIGHT_RELEASE, 0, 0, false, true},
        {"right button while tiles fall", GAME_MODE_PUSH, RIGHT_RELEASE, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildLevel(m_Board, c.mode, {"..........RR"});
        if (c.busy) {
            // From 2000 px up the tile falls for about 1.6 s, some 79 frames, far longer than the
            // click and the frame after it.
            ASSERT_NE(m_Board.AddTile(TILE_BLUE, 0, 0, 4, 13, -2000), nullptr);
            m_Board.m_bAtRest = m_Board.m_bNoFall = 0;
        }
        const size_t before = m_Board.m_Tiles.size();
        if (c.action == LEFT_CLICK)
            ClickAt(c.x, c.y);
        else
            RightRelease();
        PlayFrame(m_Board, 0.02f);
        // Exactly 12 tiles, one row, must be added, so a click or release that called two rows
        // would fail as well.
        EXPECT_EQ(m_Board.m_Tiles.size(), before + (c.row ? 12 : 0));
    }
}

// ---- refill -------------------------------------------------------------------------------

TEST_F(Update, WithNoGroupLeftTheRefillLocksEveryColourTileAndFillsTheEmptyCells)
{
    // No two neighbours of the same colour are free to form a group: the blue tile at 2, 12 has a
    // locked green one beside it. The picture holds nine tiles, among them one locked tile and one
    // stone.
    BuildLevel(m_Board, GAME_MODE_REFILL, {"RGBg........", "GBRSB......."});
    const int read = m_Board.m_nQueueRow;
    PlayFrame(m_Board, 0.02f);
    EXPECT_EQ(m_Board.m_Tiles.size(), 168u);
    // The queue position moves on by one for each tile taken, not for each row: 12 * 14 = 168
    // cells less the 9 already filled makes 159.
    EXPECT_EQ(m_Board.m_nQueueRow, read + 168 - 9);
    EXPECT_EQ(m_Board.m_bAtRest, 0);
    struct Case
    {
        int col, row;
        int state;
        int locked;
    } cases[] = {{0, 12, TILE_LOCKING, 0}, {2, 13, TILE_LOCKING, 0}, {3, 12, TILE_IDLE, 1},
                 {3, 13, TILE_IDLE, 0},    {4, 13, TILE_LOCKING, 0}, {0, 0, TILE_IDLE, 0}};
    for (const Case& c : cases) {
        const CTile* tile = m_Board.TileAt(c.col, c.row);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->m_State, c.state) << c.col << ", " << c.row;
        EXPECT_EQ(tile->m_bLocked, c.locked) << c.col << ", " << c.row;
    }
    // The delay is still whole because it only starts to run in the next frame.
    EXPECT_FLOAT_EQ(m_Board.TileAt(0, 12)->m_fDelay, 0.4f);

    // 0.4 s later the old colour tiles are locked; the stone never is.
    Play(21);
    EXPECT_EQ(m_Board.TileAt(0, 12)->m_bLocked, 1);
    EXPECT_EQ(m_Board.TileAt(4, 13)->m_bLocked, 1);
    EXPECT_EQ(m_Board.TileAt(3, 13)->m_bLocked, 0);
    EXPECT_EQ(m_Board.TileAt(0, 12)->m_State, TILE_IDLE);
}

TEST_F(Update, ARefillThatFindsNoRoomEndsTheLevel)
{
    struct Case
    {
        int challenge;
        int result, string;
    } cases[] = {{CHALLENGE_NONE, RESULT_LOST, 175}, {CHALLENGE_TIMED, RESULT_WON, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.challenge);
        Picture full;
        for (int r = 0; r < 14; ++r) {
            std::string row;
            for (int col = 0; col < 12; ++col)
                row += "RGB"[(col + r) % 3];
            full.push_back(row);
        }
        BuildLevel(m_Board, GAME_MODE_REFILL, full);
        m_Board.SetChallenge(c.challenge);
        PlayFrame(m_Board, 0.02f);
        EXPECT_EQ(m_Board.m_Result, c.result);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, c.string), 1);
        // All 168 tiles begin to lock even though there is no empty cell to fill, so the locking
        // comes without regard to the room left.
        EXPECT_EQ(CountInState(m_Board, TILE_LOCKING), 168);
    }
}

// ---- the puzzle's end ---------------------------------------------------------------------

TEST_F(Update, APuzzleWithNoGroupLeftIsWonWithOnlyStonesAndLostWithColoursLeft)
{
    struct Case
    {
        const char* what;
        Picture board;
        int challenge;
        int result, string, sound;
        int endState;
    } cases[] = {
        {"only stones, campaign", {"S...s......."}, CHALLENGE_NONE, RESULT_WON, 50, SOUND_FANFARE, BOARD_WON},
        {"only stones, challenge", {"S...s......."}, CHALLENGE_TIMED, RESULT_WON, 200, SOUND_FANFARE, BOARD_CHALLENGE_OVER},
        {"an empty board", {}, CHALLENGE_NONE, RESULT_WON, 50, SOUND_FANFARE, BOARD_WON},
        {"colours left, campaign", {"RG...s......"}, CHALLENGE_NONE, RESULT_LOST, 175, SOUND_TIME_UP, BOARD_LOST},
        {"colours left, challenge", {"RG.........."}, CHALLENGE_ENDLESS, RESULT_LOST, 6, SOUND_TIME_UP, BOARD_CHALLENGE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildLevel(m_Board, GAME_MODE_PUZZLE, c.board);
        m_Board.SetChallenge(c.challenge);
        Events().clear();
        PlayFrame(m_Board, 0.02f);
        EXPECT_EQ(m_Board.m_Result, c.result);
        // The full 2 s are still there, because the wait begins in the frame after the result; a
        // time-out at rest has already used one frame at this point.
        EXPECT_EQ(m_Board.m_fStateTimer, 2);
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, c.string), 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, c.sound), 1);
        const int wait = PlayUntil(0.02f, [&] { return m_Board.m_State != BOARD_PLAY_PUZZLE; });
        EXPECT_NEAR(wait, 100, 1);
        EXPECT_EQ(m_Board.m_State, c.endState);
        EXPECT_EQ(m_Board.m_fStateTimer, 1);
        // The puzzle enters its end state with a timer of 1 and end step 1 whether it was won or
        // lost, unlike a level won by its goal, which starts at step 0.
        EXPECT_EQ(m_Board.m_EndStep, 1);
    }
}

TEST_F(Update, ThePuzzleWaitsForItsTilesBeforeItsEnd)
{
    // A group to clear: the puzzle ends only once the tiles have come down and no group is left.
    BuildLevel(m_Board, GAME_MODE_PUZZLE, {"....G.......", "....RRR....."});
    Click(m_Board, 5, 13, 0.02f, PlayFrame);
    // The click has only started the clearing. Deciding now would be too early, since the red
    // tiles are still on the board.
    EXPECT_EQ(m_Board.m_Result, RESULT_NONE);
    PlayUntil(0.02f, [&] { return m_Board.m_Result != RESULT_NONE; });
    EXPECT_EQ(m_Board.m_Result, RESULT_LOST) << "the green tile is left";
    EXPECT_EQ(m_Board.m_bAtRest, 1);
    // The green tile starts at 4, 12. It falls one row into the gap and then slides one column to
    // the right, and only after both moves is the result given.
    EXPECT_EQ(m_Board.TileAt(5, 13)->m_Kind, TILE_GREEN) << "it has come down and closed in";
}

// ---- first-time messages ------------------------------------------------------------------

TEST_F(Update, EachModeShowsItsFirstTimeMessageAtRestWhileItHasNoWin)
{
    struct Case
    {
        int mode, winsEntry, message;
    } cases[] = {{GAME_MODE_PUSH, SAVE_PUSH_WINS, MSG_FIRST_PUSH},
                 {GAME_MODE_DROP, SAVE_DROP_WINS, MSG_FIRST_DROP},
                 {GAME_MODE_REFILL, SAVE_REFILL_WINS, MSG_FIRST_REFILL},
                 {GAME_MODE_PUZZLE, SAVE_PUZZLE_WINS, MSG_FIRST_PUZZLE}};
    for (const Case& c : cases)
        for (int wins : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", wins " << wins);
            g_SaveData[c.winsEntry] = wins;
            BuildLevel(m_Board, c.mode, {".........RRR"});
            // Events from the set-up are dropped, so only messages from the three frames played
            // here are counted.
            Events().clear();
            Play(3);
            // The two sides are compared as truth values: the message has to come without a win
            // and has to stay away with one.
            EXPECT_EQ(CountEvents(BOARD_EVENT_MESSAGE, c.message) > 0, wins == 0);
            g_SaveData[c.winsEntry] = 0;
        }
}

TEST_F(Update, TheLockAndStoneMessagesFollowTheirFirstTiles)
{
    struct Case
    {
        const char* what;
        bool lockedSeen, stoneSeen;  // the two messages seen before
        bool lockedCell, stoneCell;
        bool powerActive, result;
        bool message69, message70;
    } cases[] = {
        {"both new", false, false, true, true, false, false, true, true},
        {"both seen", true, true, true, true, false, false, false, false},
        {"no cell noted", false, false, false, false, false, false, false, false},
        {"while a power runs", false, false, true, true, true, false, false, false},
        {"once the level has its result", false, false, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One win keeps the mode's own first-time message away, so only the two tile messages are
        // in play.
        g_SaveData[SAVE_PUSH_WINS] = 1;
        BuildLevel(m_Board, GAME_MODE_PUSH, {"RRR........."});
        g_SaveData[MSG_LOCKED_TILES] = c.lockedSeen;
        g_SaveData[MSG_STONES] = c.stoneSeen;
        // A first entry of -1 means that no such cell has been noted yet, and without a cell its
        // message must not come.
        g_FirstLockedCell[0] = c.lockedCell ? 2 : -1;
        g_FirstStoneCell[0] = c.stoneCell ? 3 : -1;
        m_Board.m_bPowerActive = c.powerActive;
        if (c.result) {
            m_Board.m_Result = RESULT_WON;
            // The long timer keeps the level from moving on to its end state while the two frames
            // are played.
            m_Board.m_fStateTimer = 100;
        }
        Events().clear();
        Play(2);
        EXPECT_EQ(CountEvents(BOARD_EVENT_MESSAGE, MSG_LOCKED_TILES) > 0, c.message69);
        EXPECT_EQ(CountEvents(BOARD_EVENT_MESSAGE, MSG_STONES) > 0, c.message70);
    }
    // The noted cells are globals and are put back to none for the tests that follow.
    g_FirstLockedCell[0] = g_FirstLockedCell[1] = g_FirstStoneCell[0] = g_FirstStoneCell[1] = -1;
}

// ---- help hot spots -----------------------------------------------------------------------

TEST_F(Update, AHelpTextComesAfterTheMouseHasRestedOnAHotSpotForOneSecond)
{
    struct Case
    {
        int x, y;
        int mode;
        int help;  // -1 no hot spot
    } cases[] = {
        {0, 5, GAME_MODE_PUSH, 6},       {145, 40, GAME_MODE_PUSH, 6},    {0, 45, GAME_MODE_PUSH, 7},
        {40, 195, GAME_MODE_PUSH, 8},    {145, 220, GAME_MODE_DROP, 8},   {100, 200, GAME_MODE_CATCH, 9},
        {12, 242, GAME_MODE_PUSH, 10},   {57, 432, GAME_MODE_PUZZLE, 10}, {5, 470, GAME_MODE_PUSH, 11},
        {125, 590, GAME_MODE_PUSH, 11},  {690, 558, GAME_MODE_PUSH, 12},  {800, 600, GAME_MODE_REFILL, 12},
        {697, 48, GAME_MODE_PUSH, 13},   {772, 123, GAME_MODE_PUSH, 13},  {146, 5, GAME_MODE_PUSH, -1},
        {11, 300, GAME_MODE_PUSH, -1},   {689, 557, GAME_MODE_PUSH, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mouse at " << c.x << ", " << c.y);
        BuildLevel(m_Board, c.mode == GAME_MODE_CATCH ? GAME_MODE_PUSH : c.mode, {".........RRR"});
        if (c.mode == GAME_MODE_CATCH) {
            // The catch mode is put over a finished push level by hand, as only its mode and state
            // matter for the choice of the help text.
            m_Board.m_GameMode = GAME_MODE_CATCH;
            m_Board.m_State = BOARD_PLAY_CATCH;
        }
        g_InterfaceManager.m_HelpKey = -1;
        // The rest time is a global, so without this the time from one case would count for the
        // next.
        g_fHelpHoverTimer = 0;
        g_nMouseX = c.x;
        g_nMouseY = c.y;
        // 45 frames are 0.9 s, just short of the second; the ten that follow bring it to 1.1 s.
        Play(45);
        EXPECT_EQ(g_InterfaceManager.m_HelpKey, -1) << "not before a second";
        Play(10);
        EXPECT_EQ(g_InterfaceManager.m_HelpKey, c.help);
    }
}

TEST_F(Update, LeavingTheHotSpotsDropsTheHelpAndRunsTheRestTimeDown)
{
    BuildLevel(m_Board, GAME_MODE_PUSH, {});
    g_nMouseX = 20;
    g_nMouseY = 20;
    Play(100);
    EXPECT_EQ(g_InterfaceManager.m_HelpKey, 6);
    // The timer goes on counting after the help has appeared, so it stands at 2 s and there is
    // something to cut on leaving.
    EXPECT_NEAR(g_fHelpHoverTimer, 2, 1e-3);

    g_nMouseX = 400;
    g_nMouseY = 300;
    PlayFrame(m_Board, 0.02f);
    EXPECT_EQ(g_InterfaceManager.m_HelpKey, -1);
    // The cut comes first: 2 s become 1, and the frame's 0.02 s then leave 0.98. Without it the
    // rest time would still be 1.98.
    EXPECT_NEAR(g_fHelpHoverTimer, 0.98, 1e-4) << "cut to 1 s, then run down";
    // 60 frames are 1.2 s, more than the 0.98 left, so the timer has to stop at exactly 0.
    Play(60);
    EXPECT_EQ(g_fHelpHoverTimer, 0);

    // Back on a hot spot the second counts from the start; once the level has its result the
    // hot spots are off.
    m_Board.m_Result = RESULT_WON;
    // A long result wait keeps the level in its play state during the 100 frames, so it is the
    // result that turns the hot spots off.
    m_Board.m_fStateTimer = 100;
    g_nMouseX = 20;
    g_nMouseY = 20;
    Play(100);
    EXPECT_EQ(g_InterfaceManager.m_HelpKey, -1);
    EXPECT_EQ(g_fHelpHoverTimer, 0);
}

// ---- the frame's common steps -------------------------------------------------------------

TEST_F(Update, TheMouseMovementPushesTheParticlesWithinLimits)
{
    struct Case
    {
        int dx, dy;
        // The force is 100 times the movement in pixels, held within 1500 either way. A movement
        // of 15 just reaches the limit, and 40 or -99 is cut to it.
        float fx, fy;
    } cases[] = {{0, 0, 0, 0}, {3, -4, 300, -400}, {15, -15, 1500, -1500}, {40, -99, 1500, -1500}};
    BuildLevel(m_Board, GAME_MODE_PUSH, {});
    for (const Case& c : cases) {
        g_nMouseDX = c.dx;
        g_nMouseDY = c.dy;
        m_Board.FrameMove(0.02f, 0);
        EXPECT_EQ(g_ParticleSystem.m_fForceX, c.fx);
        EXPECT_EQ(g_ParticleSystem.m_fForceY, c.fy);
    }
    // The movement is set back to 0 so that it does not push particles in later tests.
    g_nMouseDX = g_nMouseDY = 0;
}

TEST_F(Update, ALightWaveEveryThirtySecondsAndTheClockWraps)
{
    BuildLevel(m_Board, GAME_MODE_PUSH, {});
    // Two frames leave 0.01 s on the timer and the third takes it below 0, which starts the wave.
    m_Board.m_fWaveTimer = 0.05f;
    Play(2);
    EXPECT_EQ(m_Board.Cell(11, 13)->m_fWave, 0);
    PlayFrame(m_Board, 0.02f);
    EXPECT_FLOAT_EQ(m_Board.Cell(11, 13)->m_fWave, 8.2f);
    // The timer is set to a fresh 30 s and does not carry over the 0.01 s by which the frame
    // overran, which would leave 29.99.
    EXPECT_FLOAT_EQ(m_Board.m_fWaveTimer, 30);

    // At a million seconds a float moves in steps of 1/16 s.
    m_Board.m_fClock = 1000000.0f;
    PlayFrame(m_Board, 0.04f);
    // Adding 0.04 rounds up to the next step, 1000000.0625. The wrap takes off the million and
    // keeps the remainder, so the clock does not restart at a plain 0.
    EXPECT_EQ(m_Board.m_fClock, 0.0625f);
}

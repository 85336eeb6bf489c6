// The level map's update: where the pawn starts and the timeline of its states, the chapter
// ends and their bonus, the chapter pictures each level loads and their sequence, the level
// window with its mode buttons and messages, and the sparks.

#include "MapFixture.h"
#include "interface/WindowDefinitions.h"
#include "graphics/ParticleSystem.h"
#include "shell/ScreenFlow.h"

namespace map_test {
namespace {

// Drives the map's state machine one frame at a time, without drawing it, and compares its state,
// pawn, timer, windows and save entries after each stage. A test prepares the save entries and the
// pawn's level, calls SetLevel, then steps frames or runs until the state changes. That order
// matters because SetLevel picks the starting state from where the pawn was left. The save data,
// window stack, transition flag, mouse buttons and particle system are globals, so tests that run
// several cases reset what an earlier case would leave behind.
class MapScreenTest : public MapTest
{
protected:
    // The one window of the stack holding an element with that control id, or null.
    static CInterfaceWindow* WindowWith(int controlId)
    {
        // The lookup returns an element without its window, so the owner is found by comparing
        // element addresses across the stack.
        CInterfaceElement* element = g_InterfaceManager.FindElement(controlId);
        if (!element)
            return nullptr;
        for (CInterfaceWindow* window : g_InterfaceManager.m_Windows)
            for (CInterfaceElement* e : window->m_Elements)
                if (e == element)
                    return window;
        return nullptr;
    }
    static int OpenWindows()
    {
        int n = 0;
        // A closing window can still be in the stack, so the size of the stack would count too
        // many; the negated flag adds 1 only for a window that is not closing.
        for (CInterfaceWindow* window : g_InterfaceManager.m_Windows)
            n += !window->m_bClosing;
        return n;
    }
};

TEST_F(MapScreenTest, StartingStateFollowsWhereThePawnStands)
{
    struct Case
    {
        const char* why;
        int pawn;  // where an earlier visit left the pawn
        int level;
        bool advance;
        int state;
        int pawnLevel;
    } cases[] = {
        {"the first level arrives at once", 40, 0, true, MAP_STATE_ARRIVE, 0},
        {"the first level without advance", 0, 0, false, MAP_STATE_ARRIVE, 0},
        {"a won level sets out from the point before", 12, 12, true, MAP_STATE_WAIT, 11},
        {"back from a lost level: already there", 12, 12, false, MAP_STATE_ARRIVE, 12},
        {"a pawn left far behind starts one point back", 3, 12, false, MAP_STATE_WAIT, 11},
        {"a pawn ahead of the level starts one point back", 50, 12, false, MAP_STATE_WAIT, 11},
        {"a level past the map is held to the last point", 98, 140, true, MAP_STATE_WAIT, 98},
        {"a negative level is the first", 5, -3, true, MAP_STATE_ARRIVE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Must come before SetLevel, which compares this value with the new level: with 12 here,
        // level 12 without advance arrives at once, while 3 or 50 puts the pawn back on 11.
        m_Map.m_PawnLevel = c.pawn;
        m_Map.SetLevel(c.level, c.advance);
        EXPECT_EQ(m_Map.m_State, c.state);
        EXPECT_EQ(m_Map.m_PawnLevel, c.pawnLevel);
        // The target is held to 0..99: 140 becomes 99, so the pawn starts at 98, and -3 becomes 0.
        EXPECT_EQ(m_Map.m_TargetLevel, c.level < 0 ? 0 : std::min(c.level, 99));
        EXPECT_EQ(m_Map.m_fStateTimer, 0);
        EXPECT_EQ(m_Map.m_Pawn.m_nAnimation, MAP_ANIM_PAWN);
        // The sprite stands on the point the pawn starts from, not on the target.
        EXPECT_EQ(m_Map.m_Pawn.m_x, g_MapLevelX[c.pawnLevel]);
        EXPECT_EQ(m_Map.m_Pawn.m_y, g_MapLevelY[c.pawnLevel]);
    }
}

TEST_F(MapScreenTest, WonLevelWaitsTravelsArrivesThenOpensTheLevelWindowAtThePoint)
{
    g_SaveData[SAVE_LEVEL] = 12;
    m_Map.SetLevel(12, true);
    ASSERT_EQ(m_Map.m_State, MAP_STATE_WAIT);
    EXPECT_EQ(m_Map.m_PawnLevel, 11);

    EXPECT_FLOAT_EQ(RunUntilStateChanges(), 1.0f);
    EXPECT_EQ(m_Map.m_State, MAP_STATE_MOVE);
    // The pawn's level stays on the old point during the whole move and becomes the target only
    // when the move ends, so 11 and 12 are both still known while it travels.
    EXPECT_EQ(m_Map.m_PawnLevel, 11);
    EXPECT_FLOAT_EQ(RunUntilStateChanges(), 1.0f);
    EXPECT_EQ(m_Map.m_State, MAP_STATE_ARRIVE);
    EXPECT_EQ(m_Map.m_PawnLevel, 12);
    EXPECT_EQ(WindowWith(IDC_MAP_MENU), nullptr) << "no level window before the arrival ends";
    EXPECT_FLOAT_EQ(RunUntilStateChanges(), 0.5f);
    EXPECT_EQ(m_Map.m_State, MAP_STATE_IDLE);

    CInterfaceWindow* window = g_InterfaceManager.FindWindowById(4);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->m_bModal);
    // The window's origin lies 17 px left of and 23 px above the pawn's point, so it differs from
    // level to level.
    EXPECT_EQ(window->m_X, g_MapLevelX[12] - 17);
    EXPECT_EQ(window->m_Y, g_MapLevelY[12] - 23);
    CInterfaceElement* menu = g_InterfaceManager.FindElement(IDC_MAP_MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(WindowWith(IDC_MAP_MENU), window);
    EXPECT_EQ(menu->m_X, 600) << "the menu button keeps its place on the screen";
    EXPECT_EQ(menu->m_Y, 550);
    CInterfaceElement* push = g_InterfaceManager.FindElement(IDC_MODE_PUSH);
    ASSERT_NE(push, nullptr);
    // Elements hold screen coordinates just as windows do, so the two can be compared without
    // adding the window's origin.
    EXPECT_GT(push->m_X, window->m_X - 200) << "the mode buttons go with the window";
    EXPECT_LT(push->m_X, window->m_X + 200);

    // The idle glows turn at a quarter radian a second, for ever.
    for (int i = 0; i < 16 * 30; ++i)
        Step();
    EXPECT_EQ(m_Map.m_State, MAP_STATE_IDLE);
    EXPECT_GE(m_Map.m_fStateTimer, 0);
    EXPECT_LE(m_Map.m_fStateTimer, 6.283f);
    // 480 frames of 1/16 s are 30 s, which at a quarter radian a second gives 7.5; one full turn
    // is taken off and about 1.217 remains. The tolerance covers rounding.
    EXPECT_NEAR(m_Map.m_fStateTimer, 7.5f - 6.283f, 1e-3);
}

TEST_F(MapScreenTest, ArrivingTwiceDoesNotStackTheLevelWindow)
{
    m_Map.m_PawnLevel = 3;
    m_Map.SetLevel(3, false);
    RunUntilStateChanges();
    // The pawn already stands on 3, so this starts the arrival again while the level window of the
    // first arrival is still open.
    m_Map.SetLevel(3, false);
    RunUntilStateChanges();
    int levelWindows = 0;
    // Counted by hand, because a lookup by id returns one window and would hide a second.
    for (CInterfaceWindow* window : g_InterfaceManager.m_Windows)
        levelWindows += window->m_Id == 4;
    EXPECT_EQ(levelWindows, 1);
}

// Which buttons are locked, and which unlock messages show once a mode is open.
TEST_F(MapScreenTest, LevelWindowLocksTheClosedModesAndAnnouncesTheOpenOnes)
{
    struct Case
    {
        const char* why;
        int unlocked[4];  // push, refill, drop, puzzle
    } cases[] = {
        {"only push open", {1, 0, 0, 0}},
        {"every mode open", {1, 1, 1, 1}},
        {"push closed, drop open", {0, 0, 1, 0}},
    };
    const int buttons[4] = {IDC_MODE_PUSH, IDC_MODE_REFILL, IDC_MODE_DROP, IDC_MODE_PUZZLE};
    // Both arrays use the same mode order as the unlock entries. Push has no unlock message, and
    // -1 makes the check below pass over it.
    const int messages[4] = {-1, MSG_REFILL_UNLOCKED, MSG_DROP_UNLOCKED, MSG_PUZZLE_UNLOCKED};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CloseWindows();
        // A message that was shown leaves 1 in its entry. Without this reset the case with every
        // mode open would leave the refill and puzzle entries at 1, and the next case expects 0
        // there. The last entry belongs to the range, hence the + 1.
        memset(g_SaveData + SAVE_MSG_FIRST, 0, sizeof(int32_t) * (SAVE_MSG_LAST - SAVE_MSG_FIRST + 1));
        g_SaveData[SAVE_LEVEL] = 7;
        for (int m = 0; m < 4; ++m)
            g_SaveData[SAVE_UNLOCK_MODE0 + m] = c.unlocked[m];
        m_Map.m_PawnLevel = 7;
        m_Map.SetLevel(7, false);
        RunUntilStateChanges();
        ASSERT_EQ(m_Map.m_State, MAP_STATE_IDLE);
        for (int m = 0; m < 4; ++m) {
            CInterfaceElement* button = g_InterfaceManager.FindElement(buttons[m]);
            ASSERT_NE(button, nullptr) << "mode " << m;
            EXPECT_EQ(button->m_bDisabled, !c.unlocked[m]) << "mode " << m;
            EXPECT_EQ(button->m_bGreyed, !c.unlocked[m]) << "mode " << m;
            if (messages[m] >= 0) {
                EXPECT_EQ(g_SaveData[messages[m]], c.unlocked[m]) << "message " << messages[m];
            }
        }
        EXPECT_EQ(g_SaveData[MSG_MAP_LEVEL0] + g_SaveData[MSG_MAP_LEVEL1], 0) << "the first-level notes only on levels 0 and 1";
    }
}

TEST_F(MapScreenTest, FirstTwoLevelsShowTheirNotesOnArrival)
{
    for (int level : {0, 1}) {
        CloseWindows();
        g_SaveData[MSG_MAP_LEVEL0] = g_SaveData[MSG_MAP_LEVEL1] = 0;
        g_SaveData[SAVE_LEVEL] = level;
        m_Map.m_PawnLevel = level;
        m_Map.SetLevel(level, false);
        RunUntilStateChanges();
        EXPECT_EQ(g_SaveData[MSG_MAP_LEVEL0 + level], 1) << "level " << level;
        // Picks the note of the other level: for level 0 it is MSG_MAP_LEVEL1, for level 1 it is
        // MSG_MAP_LEVEL0. This relies on the two entries being neighbours.
        EXPECT_EQ(g_SaveData[MSG_MAP_LEVEL1 - level], 0) << "level " << level;
    }
}

TEST_F(MapScreenTest, ChapterEndOpensItsWindowAndAClickStartsTheBonus)
{
    struct Case
    {
        int level;
        int chapter;
    } cases[] = {{25, 1}, {50, 2}, {75, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        CloseWindows();
        // The click of the case before leaves the flag at 1, which would fail the check that an
        // early click starts nothing.
        g_bTransition = 0;
        // With the entry at 0 the move ends in the chapter end state; with 1 it would end in a
        // plain arrival. Chapter 1 uses the first entry.
        g_SaveData[SAVE_BONUS_DONE1 + c.chapter - 1] = 0;
        m_Map.SetLevel(c.level, true);
        ASSERT_EQ(m_Map.m_State, MAP_STATE_WAIT) << "chapter ends show no pictures";
        EXPECT_EQ(m_Map.m_pPicture1, nullptr);
        // The first run ends the wait, the second ends the move.
        RunUntilStateChanges();
        RunUntilStateChanges();
        ASSERT_EQ(m_Map.m_State, MAP_STATE_CHAPTER_END);
        EXPECT_EQ(m_Map.m_fAlpha, 0) << "the new chapter's points start to fade in";
        ASSERT_EQ(OpenWindows(), 1);
        CInterfaceWindow* window = g_InterfaceManager.m_Windows.back();
        EXPECT_FALSE(window->m_bModal);
        ASSERT_EQ(window->m_Elements.size(), 2u);
        EXPECT_EQ(window->m_Elements[1]->m_StringId, g_MapChapterWindows[c.chapter - 1][16]) << "the chapter's text";

        // The window takes 0.5 s to come up; a click before that does nothing.
        Step(0.25f, true);
        EXPECT_EQ(g_bTransition, 0);
        Step(0.25f);
        // The two quarter-second steps make up the 0.5 s the window needs, so this is the first
        // click that counts.
        Step(kFrame, true);
        EXPECT_EQ(m_Map.m_State, MAP_STATE_CHAPTER_END);
        EXPECT_EQ(g_bTransition, 1) << "the click fades to the bonus";
        EXPECT_EQ(g_nTransitionScreen, SCREEN_BONUS);
        EXPECT_EQ(g_nTransitionArg, 0);
        // Another click while the screen darkens leaves the fade as it runs.
        g_fTransitionAlpha = 0.5f;
        Step(kFrame, true);
        // The value set by hand survives, which shows that the second click did not start the fade
        // anew.
        EXPECT_EQ(g_fTransitionAlpha, 0.5f);
    }
    g_bTransition = 0;
}

TEST_F(MapScreenTest, ChapterWithItsBonusDoneArrivesAndFadesInTheNewPoints)
{
    g_SaveData[SAVE_BONUS_DONE1] = 1;
    m_Map.SetLevel(25, true);
    RunUntilStateChanges();
    RunUntilStateChanges();
    ASSERT_EQ(m_Map.m_State, MAP_STATE_ARRIVE);
    EXPECT_EQ(m_Map.m_fAlpha, 0);
    float spent = 0;
    // The limit of 5 s ends the loop with a failed check instead of a hang if the alpha never
    // reaches 1.
    while (m_Map.m_fAlpha < 1 && spent < 5) {
        Step();
        spent += kFrame;
    }
    // The alpha rises by 1 a second, so 16 frames of 1/16 s bring it from 0 to 1.
    EXPECT_FLOAT_EQ(spent, 1.0f);
}

TEST_F(MapScreenTest, PictureLevelsLoadTheirTwoPictures)
{
    // Levels on a multiple of five within the first three chapters, but for the chapter ends.
    for (int level = 0; level < 100; ++level) {
        const bool pictures = level % 5 == 0 && level % 25 != 0 && level < 75;
        // Level 70 gives 70 / 5 + 20 = 34; level 25 is a chapter end and level 80 lies past the
        // third chapter, so both give -1.
        EXPECT_EQ(MapPictureEntry(level), pictures ? level / 5 + 20 : -1) << "level " << level;
    }
    EXPECT_EQ(MapPictureEntry(5), 21);
    EXPECT_EQ(MapPictureEntry(10), 22);
    EXPECT_EQ(MapPictureEntry(70), 34);

    for (int level : {5, 10, 45, 70}) {
        m_Map.SetLevel(level, true);
        EXPECT_EQ(m_Map.m_State, MAP_STATE_ZOOM_IN) << level;
        EXPECT_NE(m_Map.m_pPicture1, nullptr) << level;
        EXPECT_NE(m_Map.m_pPicture2, nullptr) << level;
    }
    // Level 0 comes first and follows level 70 of the loop above, so it is the one that finds
    // pictures to let go.
    for (int level : {0, 25, 50, 75, 80, 95}) {
        m_Map.SetLevel(level, true);
        EXPECT_NE(m_Map.m_State, MAP_STATE_ZOOM_IN) << level;
        EXPECT_EQ(m_Map.m_pPicture1, nullptr) << level << ": the pictures held before are let go";
        EXPECT_EQ(m_Map.m_pPicture2, nullptr) << level;
    }
}

TEST_F(MapScreenTest, PictureSequenceZoomsSwapsWaitsForAClickAndZoomsBack)
{
    m_Map.SetLevel(10, true);
    ASSERT_EQ(m_Map.m_State, MAP_STATE_ZOOM_IN);
    // The state timer runs from 0 to 1 over these 2 s, so it counts the share of the zoom done and
    // not seconds.
    EXPECT_FLOAT_EQ(RunUntilStateChanges(), 2.0f);
    ASSERT_EQ(m_Map.m_State, MAP_STATE_PICTURE);
    EXPECT_EQ(OpenWindows(), 0);

    // Clicks while the pictures swap do nothing.
    for (int i = 0; i < 31; ++i)
        Step(kFrame, true);
    // 31 frames of 1/16 s are 1.9375 s, just short of the end; the next frame completes the 2 s.
    EXPECT_EQ(m_Map.m_State, MAP_STATE_PICTURE);
    EXPECT_EQ(OpenWindows(), 0);
    Step(kFrame, true);
    // The timer is held at exactly 1 from here on, and that value marks the pictures as ready for
    // a click.
    EXPECT_EQ(m_Map.m_fStateTimer, 1) << "the swapping ends after 2 s";
    EXPECT_EQ(m_Map.m_State, MAP_STATE_PICTURE) << "the click that ends the swapping is not taken";
    ASSERT_EQ(OpenWindows(), 1) << "the caption";
    ASSERT_EQ(g_InterfaceManager.m_Windows.back()->m_Elements.size(), 2u);
    EXPECT_EQ(g_InterfaceManager.m_Windows.back()->m_Elements[1]->m_StringId, g_MapPictureCaption[16]);

    // The caption stays until a click.
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_EQ(m_Map.m_State, MAP_STATE_PICTURE);
    Step(kFrame, true);
    EXPECT_EQ(m_Map.m_State, MAP_STATE_ZOOM_OUT);
    // A caption that is still fading out is not counted.
    EXPECT_EQ(OpenWindows(), 0) << "the caption closes";
    // The second picture is still needed, as it is the one drawn shrinking; both are let go when
    // the zoom out ends.
    EXPECT_NE(m_Map.m_pPicture2, nullptr);

    EXPECT_FLOAT_EQ(RunUntilStateChanges(), 2.0f);
    EXPECT_EQ(m_Map.m_State, MAP_STATE_WAIT);
    EXPECT_EQ(m_Map.m_pPicture1, nullptr);
    EXPECT_EQ(m_Map.m_pPicture2, nullptr);
    // The pictures only delay the usual start: the pawn waits one point back, as on a level
    // without them.
    EXPECT_EQ(m_Map.m_PawnLevel, 9);
    RunUntilStateChanges();
    RunUntilStateChanges();
    EXPECT_EQ(m_Map.m_State, MAP_STATE_ARRIVE);
    EXPECT_EQ(m_Map.m_PawnLevel, 10);
}

TEST_F(MapScreenTest, RightButtonClicksToo)
{
    m_Map.SetLevel(5, true);
    m_Map.m_State = MAP_STATE_PICTURE;
    // Setting state and timer by hand skips the 4 s of zoom and swapping; at 1 a click is taken.
    m_Map.m_fStateTimer = 1;
    g_nRightButton = MOUSE_RELEASED;
    m_Map.FrameMove(kFrame, 0);
    // A click is the frame in which a button reads as released, so the value is put back after
    // that single frame.
    g_nRightButton = MOUSE_UP;
    EXPECT_EQ(m_Map.m_State, MAP_STATE_ZOOM_OUT);

    // A button only pressed or held is no click.
    m_Map.m_State = MAP_STATE_PICTURE;
    m_Map.m_fStateTimer = 1;
    for (int state : {MOUSE_PRESSED, MOUSE_HELD}) {
        g_nLeftButton = state;
        m_Map.FrameMove(kFrame, 0);
        EXPECT_EQ(m_Map.m_State, MAP_STATE_PICTURE) << state;
    }
}

TEST_F(MapScreenTest, PicturesAreLetGoOnDeviceDestruction)
{
    m_Map.SetLevel(15, true);
    ASSERT_NE(m_Map.m_pPicture1, nullptr);
    m_Map.OnDestroyDevice();
    EXPECT_EQ(m_Map.m_pPicture1, nullptr);
    EXPECT_EQ(m_Map.m_pPicture2, nullptr);
    // The map gets its device back, so that it ends the test with one as it began.
    m_Map.OnCreateDevice(device);
}

TEST_F(MapScreenTest, DecorationsArePlacedOnLoadAndMoveOnTheirPaths)
{
    for (int i = 0; i < MAP_FLYERS; ++i) {
        const CMapDecoration& flyer = m_Map.m_Flyers[i];
        EXPECT_EQ(flyer.m_fX, -100);
        // Flyers grow with their index: the first has 0.2, the second 0.25.
        EXPECT_FLOAT_EQ(flyer.m_fFactor, 0.2f + 0.05f * i);
        EXPECT_GE(flyer.m_fSpeed1, 0.6f);
        EXPECT_LE(flyer.m_fSpeed2, 0.8f);
        EXPECT_LT(flyer.m_Anim.m_nFrame, 12);
    }
    for (const CMapDecoration& drifter : m_Map.m_Drifters) {
        EXPECT_GE(drifter.m_fX, -200);
        EXPECT_LE(drifter.m_fX, 800);
        EXPECT_GE(drifter.m_fY, 100);
        EXPECT_LE(drifter.m_fY, 500);
        EXPECT_EQ(drifter.m_Anim.m_Colour, 0xAAFFFFFFu);
    }

    m_Map.SetLevel(3, false);
    Step();
    for (const CMapDecoration& flyer : m_Map.m_Flyers) {
        // On the flyers' loop over the lower map, and the move of the frame recorded.
        EXPECT_NEAR(flyer.m_fX, 400, 350);
        EXPECT_NEAR(flyer.m_fY, 470, 100);
        // The flyer was at -100 before the step, so the recorded move is its new x minus -100.
        EXPECT_FLOAT_EQ(flyer.m_fDX, flyer.m_fX + 100);
    }

    // A drifter past the right edge comes back from the left.
    CMapDecoration& drifter = m_Map.m_Drifters[0];
    drifter.m_fX = 999.9f;
    drifter.m_fFactor = 2;
    Step();
    // The drifter is set to exactly -200; what it overshot the edge by is not carried over.
    EXPECT_EQ(drifter.m_fX, -200);
    EXPECT_GE(drifter.m_fFactor, 1);
    EXPECT_LE(drifter.m_fFactor, 2);
}

// Two sparks per half-second tick near the six spots, however many frames the half second has.
TEST_F(MapScreenTest, TwoSparksRisePerHalfSecond)
{
    g_ParticleSystem.Clear();
    m_Map.SetLevel(3, false);
    for (float frame : {0.04f, 0.01f}) {
        g_ParticleSystem.Clear();
        // The extra 0.2 s keeps rounding from losing the tenth tick and stays well short of the
        // eleventh at 5.5 s.
        const int frames = (int)(5.2f / frame);  // ten ticks
        float accum = 0;
        for (int i = 0; i < frames; ++i) {
            // The tick as the frame driver raises it.
            accum += frame;
            // The tick is up for a single frame. At 0.04 s a frame the first comes on frame 13, at
            // 0.52 s, and the 0.02 s left over count towards the next.
            g_bTick500ms = accum >= 0.5f;
            if (g_bTick500ms)
                accum -= 0.5f;
            m_Map.FrameMove(frame, 0);
        }
        g_bTick500ms = 0;
        // Ten ticks of two sparks. They live at most 2.4 s, yet none is gone after 5.2 s because
        // only the map is updated here and not the particle system.
        EXPECT_EQ(g_ParticleSystem.m_Particles.size(), 20u) << "frames of " << frame << " s";
        for (const CParticle* spark : g_ParticleSystem.m_Particles) {
            EXPECT_EQ(spark->m_Anim.m_nAnimation, 26);
            EXPECT_EQ(spark->m_Layer, 0x20);
            EXPECT_EQ(spark->m_Colour, 0x55FFFFFFu);
            EXPECT_GE(spark->m_fLife, 2);
            EXPECT_LE(spark->m_fLife, 2.4f);
            EXPECT_EQ(spark->m_ay, 0) << "sparks stand still";
            int nearest = 1 << 30;
            // The distance to a spot is the larger of the x and y offsets, so a spark may lie
            // anywhere in a square reaching 20 px to each side of its nearest spot.
            for (const int* spot : g_MapSparkSpots)
                nearest = std::min(nearest, std::max(abs((int)spark->m_x - spot[0]), abs((int)spark->m_y - spot[1])));
            EXPECT_LE(nearest, 20);
        }
    }
    g_ParticleSystem.Clear();
}

// A failed sprite file load leaves everything as it was.
TEST_F(MapScreenTest, FailedSpriteLoadIsReturned)
{
    m_Map.m_PawnLevel = 40;
    const float x = m_Map.m_Drifters[2].m_fX;
    EXPECT_LT(m_Map.LoadSprites(9999), 0);
    EXPECT_EQ(m_Map.m_PawnLevel, 40);
    // A load that succeeds places the drifters afresh, so an unchanged position shows that the
    // failure returned before that step.
    EXPECT_EQ(m_Map.m_Drifters[2].m_fX, x);
}

}  // namespace
}  // namespace map_test

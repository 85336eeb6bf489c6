// The backgrounds: the publisher list and the splash's way to the intro, what each state loads,
// its timing, and what it draws. Frames are kept under <build>/scenes-render/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "scenes/Back.h"
#include "shell/ScreenFlow.h"

using namespace screen_test;
using testing_support::WriteFileBytes;

namespace {

// The tests step the background in whole frames of this length, so a change of phase shows only at
// the end of a frame. That is why the timing checks below allow a difference of one kFrame.
const float kFrame = 0.04f;

// A small opaque picture that the texture loader reads.
std::string PngBytes(uint32_t colour)
{
    std::vector<uint32_t> pixels(16 * 16, colour);
    std::vector<uint8_t> png;
    plat::image::EncodePng(pixels.data(), 16, 16, false, png);
    return std::string(png.begin(), png.end());
}

// The tests drive the one global g_Back together with other globals such as g_nGameScreen, so
// within a test each case starts from what the case before it left.
class Back : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Starting on the splash screen lets a test see a handover, because g_nGameScreen then
        // changes to SCREEN_INTRO.
        g_nGameScreen = SCREEN_SPLASH;
    }
    void WritePublishers(const std::string& list) { WriteFileBytes(dir.File("Publishers/publishers.dat"), list); }
    void WriteImage(const std::string& name) { WriteFileBytes(dir.File("Publishers/" + name), PngBytes(0xFF336699)); }
    std::vector<std::wstring> Names() const
    {
        // With no list loaded, m_Publishers is null and the result is empty, whatever the count
        // says.
        std::vector<std::wstring> names;
        for (int i = 0; g_Back.m_Publishers && i < g_Back.m_PublisherCount; ++i)
            names.push_back(g_Back.m_Publishers[i]);
        return names;
    }
    // Runs the background for `seconds` in frames of 0.04 s (the shell's largest step).
    void Advance(float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest frame, so a quotient that lands just
        // under a whole number loses no frame: 0.24 / 0.04 gives 6 frames and 0.48 / 0.04 gives
        // 12.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            g_Back.FrameMove(kFrame, 0);
    }
    // Seconds of frames until the test holds (at most a minute).
    static float SecondsUntil(const std::function<bool()>& test)
    {
        int frames = 0;
        // The test is checked before the first frame, so a condition that already holds gives 0.
        // If it never holds, the loop ends after 1500 frames and returns 60 s, far from the times
        // the callers expect, so their check fails instead of hanging.
        while (!test() && frames < 1500) {
            g_Back.FrameMove(kFrame, 0);
            ++frames;
        }
        return frames * kFrame;
    }
};

}  // namespace

TEST_F(Back, ThePublisherListNamesItsImagesInOrder)
{
    // This name fills one read exactly, so the "xyz.png" after it on the same line must come back
    // as an entry of its own.
    const std::string longName(PUBLISHER_LINE_MAX, 'p');
    // A line needs four characters including its line end: "abc\n" is kept and "ab\n" is dropped.
    // "ab\r\n" is dropped too, so its CR does not count towards the four.
    struct Case
    {
        const char* why;
        std::string list;
        std::vector<std::wstring> names;
    } cases[] = {
        {"one name and its line end", "a.png\n", {L"a.png"}},
        {"the last line without a line end", "a.png\nb.png", {L"a.png", L"b.png"}},
        {"CR LF line ends", "a.png\r\nb.png\r\n", {L"a.png", L"b.png"}},
        {"empty lines and lines of one or three characters between", "\na.png\n\nx\nab\nab\r\nb.png\n",
         {L"a.png", L"b.png"}},
        {"a line of four characters with its line end", "a.png\nabc\n", {L"a.png", L"abc"}},
        {"names in UTF-8", "a.png\nlanterne-\xc3\xa9t\xc3\xa9.png\n", {L"a.png", L"lanterne-\u00e9t\u00e9.png"}},
        {"a line longer than a read is several lines", "a.png\n" + longName + "xyz.png\n",
         {L"a.png", std::wstring(PUBLISHER_LINE_MAX, L'p'), L"xyz.png"}},
    };
    // Each list names a.png first, and it is the one image written. The expected result of 0
    // therefore also shows that later names are listed before anyone checks that their images
    // exist.
    WriteImage("a.png");
    for (const Case& c : cases) {
        // The previous case left g_Back in SPLASH with its list. Freeing that first makes the next
        // SetState start from nothing and read the new file.
        g_Back.FreeState();
        WritePublishers(c.list);
        EXPECT_EQ(g_Back.SetState(SPLASH), 0) << c.why;
        EXPECT_EQ(g_Back.m_State, SPLASH) << c.why;
        EXPECT_EQ(Names(), c.names) << c.why;
        EXPECT_EQ(g_nGameScreen, SCREEN_SPLASH) << c.why;
    }
}

TEST_F(Back, TheSplashHandsOverToTheIntroWhenItHasNothingToShow)
{
    struct Case
    {
        const char* why;
        const char* list;  // nullptr: no list
        int result;        // 1, or below 0 for a failed image
        const char* log;
    } cases[] = {
        {"no list", nullptr, 1, ""},
        {"only short lines", "a\nab\n\n", 1, ""},
        {"a line of three characters without a line end", "abc", 1, ""},
        {"a first image that is not there", "none.png\n", -1, "\tfailed loading first splash texture\r\n"},
    };
    for (const Case& c : cases) {
        g_Back.FreeState();
        // The old log goes first, so that a message found below belongs to this case. Removing a
        // file that does not exist is no error, which the first pass and the case without a list
        // rely on.
        std::filesystem::remove(dir.File("user/error.log"));
        // The case before ended on SCREEN_INTRO, which would let the check below pass without any
        // handover.
        g_nGameScreen = SCREEN_SPLASH;
        std::filesystem::remove(dir.File("Publishers/publishers.dat"));
        if (c.list)
            WritePublishers(c.list);
        int result = g_Back.SetState(SPLASH);
        // A failed image may give any negative code, so just the sign is checked.
        if (c.result > 0) {
            EXPECT_EQ(result, c.result) << c.why;
        } else {
            EXPECT_LT(result, 0) << c.why;
        }
        // The intro screen was entered from inside the call, and the intro holds the background.
        EXPECT_EQ(g_nGameScreen, SCREEN_INTRO) << c.why;
        EXPECT_EQ(g_Back.m_State, INTRO) << c.why;
        EXPECT_NE(g_Back.m_pTexture, nullptr) << c.why;
        EXPECT_EQ(g_Back.m_Publishers, nullptr) << c.why;
        // An empty text means the case says nothing about the log, not that the log must be empty.
        if (*c.log) {
            EXPECT_NE(Log().find(c.log), std::string::npos) << c.why << Log();
        }
    }
}

TEST_F(Back, EachImageFadesInHoldsAndFadesOutThenTheNext)
{
    WriteImage("a.png");
    // Two good images show the index moving on, the third fails, and the good fourth shows that a
    // failure ends the whole splash and does not merely skip one image.
    WritePublishers("a.png\na.png\nmissing.png\na.png\n");
    ASSERT_EQ(g_Back.SetState(SPLASH), 0);
    Advance(0.24f);
    // Six frames make 0.24 s, and a fade of 0.5 s runs at 2 per second, so the value is 0.48. The
    // rest of the fade then takes 0.5 - 0.24 = 0.26 s.
    EXPECT_NEAR(g_Back.m_fSplashValue, 0.48f, 1e-4) << "fading in";
    EXPECT_NEAR(SecondsUntil([] { return g_Back.m_SplashPhase == 1; }), 0.26f, kFrame) << "in after 0.5 s";
    EXPECT_NEAR(SecondsUntil([] { return g_Back.m_SplashPhase == 2; }), 2.0f, kFrame) << "held for 2 s";
    EXPECT_NEAR(SecondsUntil([] { return g_Back.m_PublisherIndex == 1; }), 0.5f, kFrame) << "out in 0.5 s";
    EXPECT_EQ(g_nGameScreen, SCREEN_SPLASH);
    // Fade in, hold and fade out take 0.5 + 2 + 0.5 = 3 s, and each may end up to a frame late,
    // hence three frames of tolerance. The wait also stops on a screen change, since loading the
    // missing third image leaves the splash.
    EXPECT_NEAR(SecondsUntil([] { return g_Back.m_PublisherIndex == 2 || g_nGameScreen != SCREEN_SPLASH; }), 3.0f,
                3 * kFrame)
        << "three phases, each ending on a frame";
    // The third image is missing: the intro starts, and the fourth is never shown.
    EXPECT_EQ(g_nGameScreen, SCREEN_INTRO);
    EXPECT_EQ(g_Back.m_State, INTRO);
    EXPECT_NE(Log().find("\tfailed loading splash texture\r\n"), std::string::npos) << Log();
}

TEST_F(Back, StatesLoadTheirPicturesAndKeepThemWhenSetAgain)
{
    for (int state : {LOADING, MAP, INTRO, BACK1, BACK2, BACK3, BACK4}) {
        ASSERT_EQ(g_Back.SetState(state), 0) << state;
        EXPECT_EQ(g_Back.m_State, state);
        EXPECT_NE(g_Back.m_pTexture, nullptr) << state;
        EXPECT_EQ(g_Back.m_pTexture2 != nullptr, state == BACK4) << state;
        // The comparison relies on the order of the state numbers: LOADING, MAP and INTRO lie
        // below BACK1, and the four level backgrounds from BACK1 upwards.
        EXPECT_EQ(g_Back.m_Sprites.m_bLoaded != 0, state >= BACK1) << state;
    }
    // BACK2 again keeps what it holds but ends the bonus.
    ASSERT_EQ(g_Back.SetState(BACK2), 0);
    IDirect3DTexture9* picture = g_Back.m_pTexture;
    g_Back.m_bBonusActive = 1;
    EXPECT_EQ(g_Back.SetState(BACK2), 0);
    EXPECT_EQ(g_Back.m_pTexture, picture);
    EXPECT_EQ(g_Back.m_bBonusActive, 0);
    // A state without pictures frees the current one and draws nothing.
    EXPECT_EQ(g_Back.SetState(7), 0);
    EXPECT_EQ(g_Back.m_State, 7);
    EXPECT_EQ(g_Back.m_pTexture, nullptr);
    EXPECT_EQ(g_Back.m_Sprites.m_bLoaded, 0);
    Pixels frame = Frame([] { g_Back.Render(0); });
    EXPECT_EQ(Count(frame, 0, 0, kScreenW, kScreenH, [](uint32_t c) { return c != kUndrawn; }), 0);
}

TEST_F(Back, WithoutADeviceAStateIsRefusedWithItsOwnText)
{
    g_Back.OnDestroyDevice();
    g_Back.m_pDevice = nullptr;
    struct Case
    {
        int state;
        const char* log;
    } cases[] = {
        {LOADING, "CBack::Could not load loading texture!(Device is NULL)  Could not change state to LOADING\r\n"},
        {MAP, "CBack::Could not load background texture!(Device is NULL)  Could not change state to MAP\r\n"},
        {INTRO, "CBack::Could not load loading texture!(Device is NULL)  Could not change state to INTRO\r\n"},
        {BACK1, "CBack::Could not load background texture!(Device is NULL)  Could not change state to BACK1\r\n"},
        {BACK4, "CBack::Could not load background texture!(Device is NULL)  Could not change state to BACK4\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g_Back.SetState(c.state), 1) << c.state;
        EXPECT_EQ(g_Back.m_State, NONE) << c.state;
        // The log is not cleared between cases, but each text ends in its own state's name, so an
        // earlier message cannot satisfy a later case.
        EXPECT_NE(Log().find(c.log), std::string::npos) << c.state << Log();
    }
}

TEST_F(Back, TheLoadingPictureFadesInOverOneSecond)
{
    ASSERT_EQ(g_Back.SetState(LOADING), 0);
    Advance(0.48f);
    EXPECT_NEAR(g_Back.m_fLoadAlpha, 0.48f, 1e-4);
    EXPECT_EQ(g_Back.m_Step, 0);
    EXPECT_NEAR(SecondsUntil([] { return g_Back.m_Step == 1; }), 0.52f, kFrame);
    // The alpha must stop at 1 when the step changes; an overshoot by part of a frame would fail
    // here.
    EXPECT_FLOAT_EQ(g_Back.m_fLoadAlpha, 1.0f);
}

TEST_F(Back, TheIntroStepsLastHalfAHalfOneAndHalfASecond)
{
    ASSERT_EQ(g_Back.SetState(INTRO), 0);
    const float lengths[4] = {0.5f, 0.5f, 1.0f, 0.5f};
    // Each wait starts on the frame where the last one ended, so every step is measured by itself
    // and the lateness of one is not added to the next.
    for (int step = 0; step < 4; ++step)
        EXPECT_NEAR(SecondsUntil([step] { return g_Back.m_Step == step + 1; }), lengths[step], kFrame) << step;
    EXPECT_EQ(g_Back.m_pTexture, nullptr) << "the intro lets its picture go at step 4";
}

TEST_F(Back, TheIntroSlidesInAndOut)
{
    ASSERT_EQ(g_Back.SetState(INTRO), 0);
    // Step 0 at its start: no tiles, glow or emblem; the title lines wait at x 790 and 780.
    Pixels start = Frame([] { g_Back.Render(0); });
    Save("scenes-render", "intro-start", start);
    EXPECT_EQ(Count(start, 0, 0, 780, kScreenH, [](uint32_t c) { return c != kUndrawn; }), 0);
    EXPECT_GT(Count(start, 790, 230, kScreenW, 318, [](uint32_t c) { return c != kUndrawn; }), 50);
    // Standing: the tiles cover the screen.
    g_Back.m_Step = 2;
    g_Back.m_fStepTimer = 1;
    Pixels standing = Frame([] { g_Back.Render(3); });
    Save("scenes-render", "intro-standing", standing);
    EXPECT_EQ(Count(standing, 0, 0, kScreenW, kScreenH, [](uint32_t c) { return c == kUndrawn; }), 0);
    // The scene starts to leave from where it stood: the glows keep their size and turn.
    g_Back.m_fStepTimer = 0.001f;
    // Both frames use time 3, so only step and timer differ between the end of step 2 and the
    // start of step 3, and the pictures can be compared pixel for pixel.
    Pixels lastStanding = Frame([] { g_Back.Render(3); });
    g_Back.m_Step = 3;
    g_Back.m_fStepTimer = 1;
    Pixels leaving = Frame([] { g_Back.Render(3); });
    Save("scenes-render", "intro-leaving", leaving);
    EXPECT_EQ(leaving, lastStanding) << "no jump from step 2 to step 3";
    // Step 3 at its end: everything has left the screen and the tiles are clear.
    g_Back.m_Step = 3;
    g_Back.m_fStepTimer = 0;
    Pixels gone = Frame([] { g_Back.Render(4); });
    EXPECT_EQ(Count(gone, 0, 0, kScreenW, kScreenH, [](uint32_t c) { return c != kUndrawn; }), 0);
}

TEST_F(Back, EveryLevelBackgroundCoversTheScreen)
{
    for (int state : {MAP, BACK1, BACK2, BACK3, BACK4}) {
        ASSERT_EQ(g_Back.SetState(state), 0);
        // Coverage is checked at two times because a moving layer could fill the screen at one
        // moment and leave a gap at another.
        for (float time : {0.0f, 2.5f}) {
            Pixels frame = Frame([time] { g_Back.Render(time); });
            Save("scenes-render", "state-" + std::to_string(state) + "-" + std::to_string(int(time * 10)), frame);
            EXPECT_EQ(Count(frame, 0, 0, kScreenW, kScreenH, [](uint32_t c) { return c == kUndrawn; }), 0)
                << "state " << state << " at " << time;
        }
    }
    // BACK4 sways: its scene behind the frame moves with the time.
    ASSERT_EQ(g_Back.SetState(BACK4), 0);
    EXPECT_NE(Frame([] { g_Back.Render(0); }), Frame([] { g_Back.Render(1.5f); }));
}

TEST_F(Back, TheBonusLayerShowsTheCounterAndTheHintButton)
{
    LoadTexts();
    ASSERT_EQ(g_Back.SetState(BACK3), 0);
    std::memset(g_bItemFound, 0, sizeof g_bItemFound);
    // ResetHiddenItems is not called in this test, so the counter's text is put into the string
    // table by hand.
    g_pStringTable->SetString(51, L"0/15");
    // Besides pure green this accepts blended edge pixels with green above 200 and red below 60,
    // whatever the blue: 0x20DC40 passes with green 220 and red 32.
    auto green = [](uint32_t c) { return (c & 0xFFFFFF) == 0x00FF00 || ((c >> 8 & 0xFF) > 200 && (c >> 16 & 0xFF) < 60); };
    // Taken at the same time as the ready frame, so the bonus layer alone accounts for the
    // differences counted below.
    Pixels plain = Frame([] { g_Back.Render(0.25f); });
    g_Back.m_bBonusActive = 1;
    g_fItemHintTimer = 0;
    Pixels ready = Frame([] { g_Back.Render(0.25f); });
    Pixels blink = Frame([] { g_Back.Render(0.75f); });
    g_fItemHintTimer = 30;
    Pixels cooling = Frame([] { g_Back.Render(0.25f); });
    g_fItemHintTimer = 0;
    Save("scenes-render", "bonus-ready", ready);
    Save("scenes-render", "bonus-cooling", cooling);
    // The hint label is green in the first half of each second while the button is ready.
    EXPECT_GT(Count(ready, 550, 5, 680, 32, green), 20);
    EXPECT_EQ(Count(blink, 550, 5, 680, 32, green), 0);
    EXPECT_EQ(Count(cooling, 550, 5, 680, 32, green), 0);
    // The counter's frame, the hint button and every hidden item change the picture.
    auto changedIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(ready, x, y) != At(plain, x, y);
        return n;
    };
    EXPECT_GT(changedIn(700, 10, 790, 30), 500) << "the counter";
    EXPECT_GT(changedIn(550, 10, 680, 30), 800) << "the hint button";
    for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i) {
        const POINT p = g_HiddenItemsBack3[i];
        bool changed = false;
        for (int dy = -3; dy <= 3 && !changed; ++dy)
            for (int dx = -3; dx <= 3 && !changed; ++dx) {
                // Items may lie close to the border, so each sample is clamped to the screen. One
                // changed pixel in the 7 by 7 square is enough.
                int x = std::clamp<int>(p.x + dx, 0, kScreenW - 1), y = std::clamp<int>(p.y + dy, 0, kScreenH - 1);
                changed = At(ready, x, y) != At(plain, x, y);
            }
        EXPECT_TRUE(changed) << "item " << i;
    }
    // Found items are no longer drawn.
    std::memset(g_bItemFound, 1, sizeof g_bItemFound);
    Pixels allFound = Frame([] { g_Back.Render(0.25f); });
    std::memset(g_bItemFound, 0, sizeof g_bItemFound);
    for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i) {
        const POINT p = g_HiddenItemsBack3[i];
        // The counter and the hint button are still drawn along the top when every item is found,
        // so items up there could differ from the plain picture for that reason and are left out.
        if (p.y > 40) {
            EXPECT_EQ(At(allFound, p.x, p.y), At(plain, p.x, p.y)) << "item " << i;
        }
    }
}

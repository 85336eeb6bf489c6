// The game's own WinMain from start-up to the menu on the headless backend, frame by frame
// (60 frames a second): the publisher splash, the intro, the fade to the loading screen, the
// loading bar, the click and the ornament's fall into the menu, where the first-user window
// waits. Each run uses a program folder of its own, next to the built data, and its own user
// and runtime folders.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// One line of the probe: the state after a frame.
struct Frame
{
    int frame = 0;
    int screen = 0, back = 0, step = 0;
    float stepTimer = 0;
    int splashPhase = 0;
    float splashValue = 0;
    int publisher = 0;
    float loadAlpha = 0;
    int screenState = 0;
    float progress = 0;
    int transition = 0, transitionState = 0;
    float transitionAlpha = 0;
    std::string windows;
};

struct GameRun
{
    int exitCode = -1;
    std::string output;
    std::vector<Frame> frames;  // frames[i] is frame i + 1

    // The first frame (from `from` on) that satisfies the test, 0 when none does.
    int First(const std::function<bool(const Frame&)>& test, int from = 1) const
    {
        for (const Frame& f : frames)
            if (f.frame >= from && test(f))
                return f.frame;
        return 0;
    }
    const Frame& At(int frame) const { return frames.at(static_cast<size_t>(frame - 1)); }
};

class ScreenFlowRun : public ::testing::Test
{
protected:
    void SetUp() override { testing_support::MakeGameFolder(dir, QUILLMOOR_PROGRAM_flow_probe); }

    GameRun Start(std::vector<std::string> args)
    {
        GameRun run;
        testing_support::ProcessResult result = RunProgram(dir.File("flow_probe"), args,
                                                           testing_support::GameEnvironment(dir), dir.Path().string(), 120);
        run.exitCode = result.exitCode;
        run.output = result.output;
        std::istringstream lines(result.output);
        std::string line;
        while (std::getline(lines, line)) {
            Frame f;
            char windows[256] = "";
            if (std::sscanf(line.c_str(),
                            "@ %d screen %d back %d step %d timer %f splash %d %f %d load %f state %d %f "
                            "transition %d %d %f windows [%255[^]]",
                            &f.frame, &f.screen, &f.back, &f.step, &f.stepTimer, &f.splashPhase, &f.splashValue,
                            &f.publisher, &f.loadAlpha, &f.screenState, &f.progress, &f.transition,
                            &f.transitionState, &f.transitionAlpha, windows) >= 14) {
                f.windows = windows;
                run.frames.push_back(f);
            }
        }
        return run;
    }

    TempDir dir;
};

// Timers that add up frames of 1/60 s reach their bound a frame early or late.
const int kSlack = 1;

// Screen and background state numbers as the game uses them.
enum { SPLASH_SCREEN = 0, INTRO_SCREEN = 1, LOADING_SCREEN = 2, MENU_SCREEN = 3 };
enum { BACK_SPLASH = 1, BACK_LOADING = 2, BACK_INTRO = 4, BACK_FIRST_CHAPTER = 10 };

}  // namespace

TEST_F(ScreenFlowRun, FromStartUpToTheMenuWithTheTimingsOfEachScreen)
{
    // The click on the loading screen comes at frame 720, long after the prompt appeared.
    GameRun run = Start({"--click:720", "-windowed", "-quitafterframe:900"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 900u) << run.output;

    // The splash: one publisher, 0.5 s in, 2 s held, 0.5 s out, then the intro at once.
    EXPECT_EQ(run.At(1).screen, SPLASH_SCREEN);
    EXPECT_EQ(run.At(1).back, BACK_SPLASH);
    // The first frame has no elapsed time; 15 frames later the image is half faded in.
    EXPECT_NEAR(run.At(16).splashValue, 0.5f, 0.02f);
    const int held = run.First([](const Frame& f) { return f.splashPhase == 1; });
    const int out = run.First([](const Frame& f) { return f.splashPhase == 2; });
    const int intro = run.First([](const Frame& f) { return f.screen == INTRO_SCREEN; });
    EXPECT_NEAR(held, 31, kSlack);
    EXPECT_NEAR(out - held, 120, kSlack);
    EXPECT_NEAR(intro - out, 30, kSlack);
    EXPECT_EQ(run.At(intro).back, BACK_INTRO);
    EXPECT_EQ(run.At(intro).transition, 0) << "the splash hands over without a fade";

    // The intro's steps: 0.5 s, 0.5 s, 1 s and 0.5 s, then the fade to the loading screen.
    int stepStart[5] = {intro, 0, 0, 0, 0};
    for (int s = 1; s < 4; ++s)
        stepStart[s] = run.First([s](const Frame& f) { return f.screen == INTRO_SCREEN && f.step == s; }, intro);
    const int fade = run.First([](const Frame& f) { return f.transition == 1; }, intro);
    EXPECT_NEAR(stepStart[1] - intro, 30, kSlack);
    EXPECT_NEAR(stepStart[2] - stepStart[1], 30, kSlack);
    EXPECT_NEAR(stepStart[3] - stepStart[2], 60, kSlack);
    EXPECT_NEAR(fade - stepStart[3], 30, kSlack);
    EXPECT_EQ(run.At(fade).step, 0) << "the shell resets the intro when it leaves it";
    EXPECT_FLOAT_EQ(run.At(fade).stepTimer, 1.0f);

    // The fade reaches black in 0.5 s, switches in the frame after, and comes back in 0.5 s.
    const int black = run.First([](const Frame& f) { return f.transitionAlpha >= 1.0f; }, fade);
    const int loading = run.First([](const Frame& f) { return f.screen == LOADING_SCREEN; }, fade);
    const int clear = run.First([](const Frame& f) { return f.transition == 0; }, loading);
    EXPECT_NEAR(black - fade, 30, kSlack);
    EXPECT_EQ(loading, black + 1);
    EXPECT_EQ(run.At(black).screen, INTRO_SCREEN);
    EXPECT_EQ(run.At(loading).back, BACK_LOADING);
    EXPECT_NEAR(clear - loading, 30, kSlack);

    // The loading picture is at full alpha 1 s after it was entered, and the bar starts then.
    const int placed = run.First([](const Frame& f) { return f.screen == LOADING_SCREEN && f.step == 1; }, loading);
    EXPECT_NEAR(placed - loading, 60, kSlack);
    EXPECT_FLOAT_EQ(run.At(placed).loadAlpha, 1.0f);
    EXPECT_EQ(run.At(placed).screenState, 1);
    // 0.4 after 0.5 s, the files' 0.2 in one frame, then full in another 0.5 s.
    const int files = run.First([](const Frame& f) { return f.screenState == 3; }, placed);
    EXPECT_NEAR(files - placed, 31, kSlack) << "0.5 s, and the frame of the files";
    EXPECT_NEAR(run.At(files).progress, 0.6f, 0.02f);
    const int full = run.First([](const Frame& f) { return f.screenState == 4; }, files);
    EXPECT_NEAR(full - files, 30, kSlack);
    EXPECT_FLOAT_EQ(run.At(full).progress, 1.0f);
    EXPECT_EQ(run.First([](const Frame& f) { return f.screenState == 5; }), 720 + 1)
        << "the prompt waits for the click, seen in the frame after it";

    // To the menu: 0.5 s to black, the ornament's fall on black for about 0.67 s, then 0.5 s back.
    const int toMenu = run.First([](const Frame& f) { return f.transition == 1; }, 721);
    const int ornament = run.First([](const Frame& f) { return f.transitionState == 3; }, toMenu);
    const int menu = run.First([](const Frame& f) { return f.screen == MENU_SCREEN; }, toMenu);
    const int done = run.First([](const Frame& f) { return f.transition == 0; }, menu);
    EXPECT_NEAR(ornament - toMenu, 30, kSlack);
    EXPECT_NEAR(menu - ornament, 40, kSlack);
    EXPECT_EQ(run.At(menu).transitionState, 4);
    EXPECT_NEAR(done - menu, 30, kSlack);
    EXPECT_EQ(run.At(menu).back, BACK_FIRST_CHAPTER);
    // Without a user the first-user window (window 2) waits on the menu.
    EXPECT_EQ(run.At(900).screen, MENU_SCREEN);
    EXPECT_EQ(run.At(900).windows, "2");
    EXPECT_TRUE(fs::exists(dir.File("share/Quillmoor/hs.dat"))) << "the default high scores are written";
}

TEST_F(ScreenFlowRun, WithoutAPublisherEntryTheIntroStartsAtOnce)
{
    struct Case
    {
        const char* why;
        const char* list;  // nullptr: no list at all
    } cases[] = {
        {"no list", nullptr},
        {"an empty list", ""},
        {"only lines too short to name a file", "a\n\nab\r\nab\n"},
    };
    for (const Case& c : cases) {
        fs::remove(dir.File("Publishers/publishers.dat"));
        if (c.list)
            WriteFileBytes(dir.File("Publishers/publishers.dat"), c.list);
        GameRun run = Start({"-windowed", "-quitafterframe:3"});
        ASSERT_EQ(run.exitCode, 0) << c.why << run.output;
        ASSERT_FALSE(run.frames.empty()) << c.why;
        EXPECT_EQ(run.At(1).screen, INTRO_SCREEN) << c.why;
        EXPECT_EQ(run.At(1).back, BACK_INTRO) << c.why;
    }
}

TEST_F(ScreenFlowRun, EachPublisherHoldsItsTimeInTheOrderOfTheList)
{
    // Two entries, a CR LF line end and a line of three characters (with its line end) between.
    WriteFileBytes(dir.File("Publishers/publishers.dat"), "splash.jpg\r\nab\nsplash.jpg");
    GameRun run = Start({"-windowed", "-quitafterframe:400"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const int second = run.First([](const Frame& f) { return f.publisher == 1; });
    const int intro = run.First([](const Frame& f) { return f.screen == INTRO_SCREEN; });
    EXPECT_NEAR(second, 181, kSlack);
    EXPECT_NEAR(intro - second, 180, kSlack);
}

TEST_F(ScreenFlowRun, AnImageThatFailsInTheListEndsTheSplash)
{
    WriteFileBytes(dir.File("Publishers/publishers.dat"), "splash.jpg\nmissing.png\nsplash.jpg\n");
    GameRun run = Start({"-windowed", "-quitafterframe:200"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NEAR(run.First([](const Frame& f) { return f.screen == INTRO_SCREEN; }), 181, kSlack);
    EXPECT_NE(ReadFileBytes(dir.File("share/Quillmoor/error.log")).find("\tfailed loading splash texture\r\n"),
              std::string::npos);
}

TEST_F(ScreenFlowRun, WithoutTheStringTableTheGameTellsThePlayerAndEnds)
{
    fs::remove(dir.File("Resources/strings.ykt"));
    GameRun run = Start({"-windowed", "-quitafterframe:900"});
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find("Quillmoor: Some files are corrupt. The game may not run. Please reinstall the game"),
              std::string::npos)
        << run.output;
    // It ends on the loading screen, in the frame of the loading step.
    ASSERT_FALSE(run.frames.empty());
    EXPECT_EQ(run.frames.back().screen, LOADING_SCREEN);
    EXPECT_LT(run.frames.size(), 600u);
    EXPECT_NE(ReadFileBytes(dir.File("share/Quillmoor/error.log")).find("CRITICAL ERROR !!! Could not load strings"),
              std::string::npos);
}

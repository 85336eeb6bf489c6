// The hidden-items bonus: the counter, the hit boxes, the hint button with its bursts, sound
// and cool-down; that every item of the default content can be seen and clicked where it lies;
// and a whole chapter bonus played through the game's own start-up, menu and bonus screen.
// Pictures are kept under <build>/hidden-items/.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "platform/Headless.h"
#include "scenes/Back.h"
#include "shell/SaveGame.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

using namespace screen_test;
namespace fs = std::filesystem;

namespace {

const float kFrame = 0.04f;
const int kHintX = 615, kHintY = 20;  // a point on the hint button

class HiddenItems : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        LoadTexts();
        plat::headless::Enable();
        InitSound();
        ASSERT_EQ(g_bSoundEnabled, 1);
        g_ParticleSystem.Clear();
        srand(3);
    }
    void TearDown() override
    {
        g_ParticleSystem.Clear();
        delete g_pSoundManager;
        g_pSoundManager = nullptr;
        g_bSoundEnabled = 0;
        g_fItemHintTimer = 0;
        ScreenFixture::TearDown();
    }
    static std::wstring Counter() { return g_pStringTable->GetText(STR_ITEM_COUNTER); }
    static int HintVoice() { return g_pSoundManager->m_Sounds[SOUND_HINT].m_nLastVoice; }
    // The bonus on a background, as the shell enters it.
    static void Enter(int state)
    {
        ASSERT_EQ(g_Back.SetState(state), 0);
        g_Back.ResetHiddenItems();
        ASSERT_EQ(g_Back.m_bBonusActive, 1);
    }
};

}  // namespace

TEST_F(HiddenItems, TheCounterCountsTheFindsUpToFifteen)
{
    for (int state : {BACK2, BACK3, BACK4}) {
        // Left over from an earlier bonus: a find and a running cool-down.
        g_bItemFound[4] = 1;
        g_fItemHintTimer = 12;
        Enter(state);
        EXPECT_EQ(Counter(), L"0/15") << state;
        EXPECT_EQ(g_fItemHintTimer, 0);
        const POINT* items = HiddenItemTable(state);
        EXPECT_EQ(g_Back.OnHiddenItemsClick(items[0].x, items[0].y), 14) << state;
        EXPECT_EQ(Counter(), L"1/15");
        // The rest in reverse order: the counter follows the number found, not the table.
        for (int i = HIDDEN_ITEM_COUNT - 1; i >= 1; --i)
            EXPECT_EQ(g_Back.OnHiddenItemsClick(items[i].x, items[i].y), i - 1) << state << " item " << i;
        EXPECT_EQ(Counter(), L"15/15") << state;
        EXPECT_EQ(g_Back.OnHiddenItemsClick(items[0].x, items[0].y), -1) << "nothing left to find";
        EXPECT_EQ(Counter(), L"15/15");
    }
}

TEST_F(HiddenItems, AnItemIsFoundWithinFivePixelsOfItsCentre)
{
    Enter(BACK3);
    const POINT item = g_HiddenItemsBack3[9];  // (551, 108), alone in its corner of the picture
    struct Case
    {
        int dx, dy;
        bool found;
    } cases[] = {
        {5, 5, true},   {-5, -5, true},  {5, -5, true}, {-5, 5, true}, {0, 0, true},
        {6, 0, false},  {-6, 0, false},  {0, 6, false}, {0, -6, false}, {6, 6, false}, {5, 6, false},
    };
    for (const Case& c : cases) {
        Enter(BACK3);
        const int left = g_Back.OnHiddenItemsClick(item.x + c.dx, item.y + c.dy);
        EXPECT_EQ(left, c.found ? 14 : -1) << c.dx << "," << c.dy;
        EXPECT_EQ(g_bItemFound[9], c.found ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(Counter(), c.found ? L"1/15" : L"0/15");
    }
}

TEST_F(HiddenItems, AFoundItemNoLongerCountsButAnUnfoundOneUnderTheSameClickDoes)
{
    Enter(BACK2);
    // Item 9 moved so that its hit box overlaps item 8's (370, 457) by four pixels each way.
    const POINT kept = g_HiddenItemsBack2[9];
    g_HiddenItemsBack2[9] = {376, 463};
    const int x = 373, y = 460;  // in both boxes
    EXPECT_EQ(g_Back.OnHiddenItemsClick(x, y), 14);
    EXPECT_EQ(g_bItemFound[8], 1) << "the first in table order is found first";
    EXPECT_EQ(g_bItemFound[9], 0);
    EXPECT_EQ(g_Back.OnHiddenItemsClick(x, y), 13);
    EXPECT_EQ(g_bItemFound[9], 1) << "the found item gives way to the one under it";
    EXPECT_EQ(g_Back.OnHiddenItemsClick(x, y), -1) << "both found: a miss";
    EXPECT_EQ(Counter(), L"2/15");
    g_HiddenItemsBack2[9] = kept;
}

TEST_F(HiddenItems, TheHintMarksTheNextItemThenCoolsDownForAMinute)
{
    Enter(BACK4);
    for (int i = 0; i < 3; ++i)
        g_bItemFound[i] = 1;
    const POINT next = g_HiddenItemsBack4[3];
    ASSERT_EQ(HintVoice(), -1);
    EXPECT_EQ(g_Back.OnHiddenItemsClick(kHintX, kHintY), -1);
    EXPECT_EQ(g_fItemHintTimer, ITEM_HINT_COOL_DOWN);
    EXPECT_EQ(HintVoice(), 0) << "the hint's sound";
    // Two bursts on the next item: a white flare and 20 sparks 30 px out, a gold flare and 10
    // sparks 20 px out.
    const std::vector<CParticle*>& sparks = g_ParticleSystem.m_Particles;
    ASSERT_EQ(sparks.size(), 32u);
    for (size_t k = 0; k < sparks.size(); ++k) {
        const bool white = k < 21;
        EXPECT_EQ(sparks[k]->m_Colour, white ? 0xFFFFFFFFu : 0xFFFDB727u) << k;
        const float d = std::hypot(sparks[k]->m_x - static_cast<float>(next.x), sparks[k]->m_y - static_cast<float>(next.y));
        if (k == 0 || k == 21) {
            EXPECT_EQ(d, 0) << "the flare of each burst";
        } else {
            EXPECT_NEAR(d, white ? 30.1f : 20.1f, 0.11f) << k;
        }
    }
    // During the cool-down the button is only a place on the picture.
    EXPECT_EQ(g_Back.OnHiddenItemsClick(kHintX, kHintY), -1);
    EXPECT_EQ(sparks.size(), 32u);
    EXPECT_EQ(HintVoice(), 0) << "no second sound";
    EXPECT_EQ(g_fItemHintTimer, ITEM_HINT_COOL_DOWN);
    // The background counts it down while the bonus runs: ready again after 60 s.
    int frames = 0;
    while (g_fItemHintTimer > 0 && frames < 3000) {
        g_Back.FrameMove(kFrame, 0);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 60.0f, kFrame);
    EXPECT_EQ(g_fItemHintTimer, 0);
    g_ParticleSystem.Clear();
    EXPECT_EQ(g_Back.OnHiddenItemsClick(kHintX, kHintY), -1);
    EXPECT_EQ(HintVoice(), 1);
    EXPECT_EQ(sparks.size(), 32u);
    // With every item found the hint still sounds and cools down, but shows nothing.
    std::memset(g_bItemFound, 1, sizeof g_bItemFound);
    g_fItemHintTimer = 0;
    g_ParticleSystem.Clear();
    EXPECT_EQ(g_Back.OnHiddenItemsClick(kHintX, kHintY), -1);
    EXPECT_EQ(g_fItemHintTimer, ITEM_HINT_COOL_DOWN);
    EXPECT_EQ(HintVoice(), 2);
    EXPECT_TRUE(sparks.empty());
    // Once the bonus has ended the background no longer counts the cool-down.
    ASSERT_EQ(g_Back.SetState(BACK4), 0);
    g_Back.FrameMove(kFrame, 0);
    EXPECT_EQ(g_fItemHintTimer, ITEM_HINT_COOL_DOWN);
}

TEST_F(HiddenItems, OffTheBonusBackgroundsNothingIsHidden)
{
    for (int state : {BACK1, MAP}) {
        ASSERT_EQ(g_Back.SetState(state), 0);
        g_Back.m_bBonusActive = 1;
        g_bItemFound[0] = 1;
        g_Back.ResetHiddenItems();
        EXPECT_EQ(g_Back.m_bBonusActive, 0) << state;
        EXPECT_EQ(g_bItemFound[0], 1) << "nothing else changes";
        for (int bonus : {BACK2, BACK3, BACK4})
            for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i) {
                const POINT p = HiddenItemTable(bonus)[i];
                if (!PointInRect(p.x, p.y, 550, 10, 130, 20)) {
                    EXPECT_EQ(g_Back.OnHiddenItemsClick(p.x, p.y), -1) << state;
                }
            }
        // The hint button still takes its press, but shows nothing there.
        g_fItemHintTimer = 0;
        EXPECT_EQ(g_Back.OnHiddenItemsClick(kHintX, kHintY), -1);
        EXPECT_TRUE(g_ParticleSystem.m_Particles.empty());
    }
}

TEST_F(HiddenItems, EveryItemOfTheDefaultContentShowsWhereItIsClicked)
{
    for (int state : {BACK2, BACK3, BACK4}) {
        Enter(state);
        g_Back.FrameMove(1.5f, 1.5f);
        const POINT* items = HiddenItemTable(state);
        for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i) {
            // The whole screen as the player sees it, with and without the one item.
            std::memset(g_bItemFound, 0, sizeof g_bItemFound);
            Pixels shown = Frame([] { g_Back.Render(1.5f); });
            g_bItemFound[i] = 1;
            Pixels hidden = Frame([] { g_Back.Render(1.5f); });
            const int x = items[i].x, y = items[i].y;
            EXPECT_NE(At(shown, x, y), At(hidden, x, y)) << "state " << state << " item " << i << " at " << x << "," << y;
            // Most of its hit box lies on the drawn item.
            int covered = 0, inside = 0;
            for (int py = y - 5; py <= y + 5; ++py)
                for (int px = x - 5; px <= x + 5; ++px)
                    if (px >= 0 && px < kScreenW && py >= 0 && py < kScreenH) {
                        ++inside;
                        covered += At(shown, px, py) != At(hidden, px, py);
                    }
            EXPECT_GT(covered, inside / 2) << "state " << state << " item " << i;
            // And the click there finds it.
            std::memset(g_bItemFound, 0, sizeof g_bItemFound);
            EXPECT_GE(g_Back.OnHiddenItemsClick(x, y), 0) << "state " << state << " item " << i;
            EXPECT_EQ(g_bItemFound[i], 1) << "state " << state << " item " << i;
        }
        g_Back.ResetHiddenItems();
        g_ParticleSystem.Clear();
        Save("hidden-items", "items-" + std::to_string(state - BACK1 + 1), Frame([] { g_Back.Render(1.5f); }));
    }
}

// ---- a chapter bonus through the game ------------------------------------------------------

namespace {

struct BonusFrame
{
    int frame = 0, screen = 0, back = 0, state = 0;
    std::string counter;
    int found = 0, done[3] = {0, 0, 0};
    float hint = 0;
    int particles = 0, transition = 0, map = 0;
    std::string windows;
};

class BonusRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path game = QUILLMOOR_GAME_DIR;
        fs::copy_file(QUILLMOOR_PROGRAM_bonus_probe, dir.Path() / "bonus_probe");
        fs::permissions(dir.Path() / "bonus_probe", fs::perms::owner_all);
        fs::create_directory(dir.Path() / "Resources");
        for (const char* pack : {"media.wdx", "puzzle.wdx", "sounds.wdx", "strings.ykt"})
            fs::create_symlink(game / "Resources" / pack, dir.Path() / "Resources" / pack);
        fs::create_directory_symlink(game / "logodata", dir.Path() / "logodata");
        fs::create_directory(dir.Path() / "Publishers");
        testing_support::WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
        fs::create_directory(dir.Path() / "run");
        fs::permissions(dir.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(dir.Path() / "share" / "Quillmoor");
        testing_support::WriteFileBytes(dir.File("share/Quillmoor/settings.dat"),
                                        std::string("\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01", 11));
        fs::create_directories(out);
    }

    // A player whose campaign stands at `level`, written with the game's own files.
    void WritePlayer(int level)
    {
        swprintf(g_szUserFolder, MAX_PATH, L"%ls/", plat::WideFromUtf8(dir.File("share/Quillmoor")).c_str());
        WCHAR* name = new WCHAR[USER_NAME_UNITS]();
        wcscpy(name, L"Morwen");
        g_Users.push_back(name);
        g_nCurrentUser = 0;
        SaveUsers();
        ResetProgress();
        g_SaveData[SAVE_LEVEL] = level;
        SaveGame();
        FreeUsers();
        g_nCurrentUser = -1;
        g_szUserFolder[0] = 0;
    }

    std::vector<BonusFrame> Run(std::string& output)
    {
        testing_support::ProcessResult result = testing_support::RunProgram(
            dir.File("bonus_probe"), {"--shots:" + out.string(), "-windowed", "-quitafterframe:2400"},
            {{"XDG_DATA_HOME", dir.File("share")},
             {"XDG_RUNTIME_DIR", dir.File("run")},
             {"QUILLMOOR_OPENER", "/bin/true"},
             {"SDL_AUDIODRIVER", "dummy"}},
            dir.Path().string(), 180);
        output = result.output;
        testing_support::WriteFileBytes((out / "bonus-run.txt").string(), result.output);
        EXPECT_EQ(result.exitCode, 0) << result.output.substr(result.output.size() > 4000 ? result.output.size() - 4000 : 0);
        std::vector<BonusFrame> frames;
        std::istringstream lines(result.output);
        std::string line;
        while (std::getline(lines, line)) {
            BonusFrame f;
            char counter[32] = "", windows[128] = "";
            if (std::sscanf(line.c_str(),
                            "@ %d screen %d back %d state %d counter %31s found %d done %d %d %d hint %f particles %d "
                            "transition %d map %d windows [%127[^]]",
                            &f.frame, &f.screen, &f.back, &f.state, counter, &f.found, &f.done[0], &f.done[1],
                            &f.done[2], &f.hint, &f.particles, &f.transition, &f.map, windows) >= 13) {
                f.counter = counter;
                f.windows = windows;
                frames.push_back(f);
            }
        }
        return frames;
    }

    testing_support::TempDir dir;
    const fs::path out = fs::path(QUILLMOOR_BINARY_DIR) / "hidden-items";
};

}  // namespace

TEST_F(BonusRun, TheFirstChapterBonusFoundItemByItemThenBackToTheMap)
{
    WritePlayer(25);
    std::string output;
    std::vector<BonusFrame> frames = Run(output);
    ASSERT_FALSE(frames.empty()) << output;
    auto first = [&](auto test, int from = 0) -> const BonusFrame* {
        for (const BonusFrame& f : frames)
            if (f.frame >= from && test(f))
                return &f;
        return nullptr;
    };
    // The bonus of the first chapter plays on the second chapter's background.
    const BonusFrame* bonus = first([](const BonusFrame& f) { return f.screen == 7; });
    ASSERT_NE(bonus, nullptr) << output.substr(0, 3000);
    EXPECT_EQ(bonus->back, BACK2);
    EXPECT_EQ(bonus->counter, "0/15");
    // Its opening message, modal, holds the scene until it is dismissed.
    const BonusFrame* opening = first([](const BonusFrame& f) { return f.screen == 7 && f.windows.find("50m") != std::string::npos; });
    ASSERT_NE(opening, nullptr);
    // The hint: its cool-down starts and its sparks are out, before any item is found.
    const BonusFrame* hint = first([](const BonusFrame& f) { return f.hint > 0; });
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->found, 0);
    EXPECT_GE(hint->particles, 32);
    // Each click finds one item: the counter steps from 1/15 to 15/15.
    int from = hint->frame;
    for (int n = 1; n <= HIDDEN_ITEM_COUNT; ++n) {
        const BonusFrame* find = first([n](const BonusFrame& f) { return f.found == n; }, from);
        ASSERT_NE(find, nullptr) << "find " << n;
        EXPECT_EQ(find->counter, std::to_string(n) + "/15");
        from = find->frame;
    }
    const BonusFrame* all = first([](const BonusFrame& f) { return f.found == HIDDEN_ITEM_COUNT; });
    EXPECT_EQ(all->state, 2) << "the celebration";
    EXPECT_EQ(all->done[0], 1) << "the chapter's bonus is marked done";
    EXPECT_EQ(all->done[1], 0);
    // Two seconds later the closing message, then the way back to the map in its arriving state.
    const BonusFrame* closing = first([](const BonusFrame& f) { return f.windows.find("51m") != std::string::npos; }, all->frame);
    ASSERT_NE(closing, nullptr);
    EXPECT_NEAR(closing->frame - all->frame, 120, 2);
    EXPECT_EQ(closing->state, 3);
    const BonusFrame* map = first([](const BonusFrame& f) { return f.screen == 5; }, closing->frame);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->back, MAP);
    EXPECT_EQ(map->map, 2);
    // The save file holds the done chapter.
    const std::string saved = testing_support::ReadFileBytes(dir.File("share/Quillmoor/Morwen.sav"));
    ASSERT_GE(saved.size(), 4u * SAVE_ENTRIES);
    int32_t done = 0;
    std::memcpy(&done, saved.data() + 4 * SAVE_BONUS_DONE1, 4);
    EXPECT_EQ(done, 1);
    for (const char* picture : {"bonus-start.png", "bonus-hint.png", "bonus-found.png"})
        EXPECT_TRUE(fs::exists(out / picture)) << picture;
}

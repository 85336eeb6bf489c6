// The whole game played end to end on the headless backend by a small player (programs/
// e2e_player.cpp), each run in a program folder and user folder of its own: the first start,
// the campaign, the drop and puzzle modes, a chapter end with its bonus, the campaign's end, the
// two challenge runs, and the options kept across a quit and a new start. Each run leaves the
// pictures of its screens and its report (run.log) in the build folder, under
// e2e-pictures/<run>.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "TestSupport.h"
#include "board/Board.h"
#include "scenes/Back.h"
#include "shell/HighScores.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

struct PlayedRun
{
    int exitCode = -1;
    std::string output;
    std::vector<std::pair<std::string, int>> steps;  // name, frame
    std::vector<int> screens;                        // every screen entered, in order
    std::vector<int> messages;                       // message windows closed
    std::vector<std::string> pictures;
    std::vector<std::pair<int, std::string>> levelWindows;  // level, the modes offered
    std::vector<int> retries;                                // frames of the retries after a loss
    std::string state;  // the last "@ state" line, after its "@ state "
    std::string stuck;

    // The frame in which the step was done, 0 when it was not.
    int StepFrame(const std::string& name) const
    {
        for (const auto& [n, frame] : steps)
            if (n == name)
                return frame;
        return 0;
    }
    // The modes offered by the level window of that level, the last time it was used.
    std::string ModesOffered(int level) const
    {
        std::string modes = "no window";
        for (const auto& [l, m] : levelWindows)
            if (l == level)
                modes = m;
        return modes;
    }
    bool Says(const std::string& what) const { return output.find(what) != std::string::npos; }
    int Count(int screen) const
    {
        int n = 0;
        for (int s : screens)
            n += s == screen;
        return n;
    }
};

// The screens of the run, for a failure's message.
std::string Describe(const PlayedRun& r)
{
    std::string out = "exit " + std::to_string(r.exitCode) + (r.stuck.empty() ? "" : ", " + r.stuck) + "; steps:";
    for (const auto& [name, frame] : r.steps)
        out += " " + name + "@" + std::to_string(frame);
    out += "; screens:";
    for (int s : r.screens)
        out += " " + std::to_string(s);
    return out;
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { testing_support::MakeGameFolder(dir, QUILLMOOR_PROGRAM_e2e_player); }

    // The pictures of a run go to the build folder, fresh for each run.
    static std::string PictureFolder(const std::string& run)
    {
        const fs::path folder = fs::path(QUILLMOOR_BINARY_DIR) / "e2e-pictures" / run;
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder.string();
    }

    PlayedRun Play(const std::string& run, const std::string& pictures)
    {
        PlayedRun r;
        const std::string folder = PictureFolder(pictures);
        testing_support::ProcessResult result =
            testing_support::RunProgram(dir.File("e2e_player"), {run, folder, "-windowed"},
                                        testing_support::GameEnvironment(dir), dir.Path().string(), 1200);
        r.exitCode = result.exitCode;
        r.output = result.output;
        // The whole report goes with the pictures.
        WriteFileBytes(folder + "/run.log", result.output);
        std::istringstream lines(result.output);
        std::string line;
        while (std::getline(lines, line)) {
            char name[64] = "";
            int a = 0, b = 0;
            if (line.rfind("@ step ", 0) == 0) {
                const size_t at = line.rfind(" frame ");
                r.steps.emplace_back(line.substr(7, at - 7), std::stoi(line.substr(at + 7)));
            } else if (std::sscanf(line.c_str(), "@ screen %d frame %d", &a, &b) == 2) {
                r.screens.push_back(a);
            } else if (std::sscanf(line.c_str(), "@ level window %d open", &a) == 1) {
                const size_t at = line.find(" open");
                r.levelWindows.emplace_back(a, line.size() > at + 6 ? line.substr(at + 6) : "");
            } else if (std::sscanf(line.c_str(), "@ retried after a loss frame %d", &a) == 1) {
                r.retries.push_back(a);
            } else if (std::sscanf(line.c_str(), "@ message %d", &a) == 1) {
                r.messages.push_back(a);
            } else if (std::sscanf(line.c_str(), "@ picture %63s", name) == 1) {
                r.pictures.push_back(line.substr(10));
            } else if (line.rfind("@ state ", 0) == 0) {
                r.state = line.substr(8);
            } else if (line.rfind("@ stuck ", 0) == 0) {
                r.stuck = line;
            }
        }
        return r;
    }

    // What a placed save record says of the campaign.
    struct Placed
    {
        int won;                                                  // levels won
        int open = 4;                                             // push, refill, drop, puzzle: the first `open` open
        std::vector<int> turns{GAME_MODE_PUSH, GAME_MODE_REFILL};  // the modes the levels were won in, by turns
        std::vector<int> unshown{};                               // the messages not shown yet; all others were
    };

    // A user made by the first start, whose save record then says what `placed` says.
    void PlaceCampaign(const std::string& pictures, const Placed& placed)
    {
        ASSERT_EQ(Play("first-start", pictures).exitCode, 0);
        std::vector<int32_t> save = SaveRecord("Ann");
        ASSERT_EQ(save.size(), static_cast<size_t>(SAVE_ENTRIES));
        save[SAVE_LEVEL] = placed.won;
        save[SAVE_SCORE] = kPlacedScore;
        for (int m = 0; m < placed.open; ++m)
            save[SAVE_UNLOCK_MODE0 + m] = 1;
        for (int level = 0; level < placed.won; ++level) {
            const int mode = placed.turns[static_cast<size_t>(level) % placed.turns.size()];
            save[SAVE_LEVEL_MODE + level] = 1 + mode;
            ++save[SAVE_MODE_LEVEL0 + mode];
        }
        for (int m = SAVE_MSG_FIRST; m <= SAVE_MSG_LAST; ++m)
            save[m] = 1;
        for (int m : placed.unshown)
            save[m] = 0;
        WriteFileBytes(UserFile("Ann.sav"), std::string(reinterpret_cast<const char*>(save.data()), save.size() * 4));
    }

    // The bonus was played once, between the chapter window and the map, and the save record
    // keeps it done.
    void ExpectChapterBonusDone(const PlayedRun& r)
    {
        EXPECT_LT(r.StepFrame("chapter window"), r.StepFrame("hidden items")) << Describe(r);
        EXPECT_LT(r.StepFrame("hidden items"), r.StepFrame("map after the bonus")) << Describe(r);
        EXPECT_EQ(r.Count(SCREEN_BONUS), 1) << Describe(r);
        const std::vector<int32_t> after = SaveRecord("Ann");
        ASSERT_EQ(after.size(), static_cast<size_t>(SAVE_ENTRIES));
        EXPECT_EQ(after[SAVE_LEVEL], 25);
        EXPECT_EQ(after[SAVE_BONUS_DONE1], 1) << "the first chapter's bonus is done";
        EXPECT_GE(after[SAVE_SCORE], kPlacedScore);
    }

    // The puzzle chosen in step `level` went as the player's search foresaw, click by click,
    // to a win at the first go.
    static void ExpectPuzzleWonAsForeseen(const PlayedRun& r, const char* level)
    {
        EXPECT_TRUE(r.Says("@ puzzle plan ")) << Describe(r);
        EXPECT_FALSE(r.Says("@ puzzle differs")) << r.output.substr(r.output.find("@ puzzle differs"), 2000);
        EXPECT_FALSE(r.Says("@ puzzle without a way"));
        for (int frame : r.retries)
            EXPECT_LT(frame, r.StepFrame(level)) << "the puzzle was lost";
    }

    static constexpr int32_t kPlacedScore = 240000;

    std::string UserFile(const std::string& name) const { return dir.File("share/Quillmoor/" + name); }

    std::vector<int32_t> SaveRecord(const std::string& user) const
    {
        const std::string bytes = ReadFileBytes(UserFile(user + ".sav"));
        std::vector<int32_t> save(bytes.size() / 4);
        std::memcpy(save.data(), bytes.data(), save.size() * 4);
        return save;
    }

    // The rows of a table of "hs.dat": name (ASCII names only) and score.
    std::vector<std::pair<std::string, uint32_t>> HighScoreTable(int table) const
    {
        const std::string bytes = ReadFileBytes(UserFile("hs.dat"));
        std::vector<std::pair<std::string, uint32_t>> rows;
        for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
            const size_t at = static_cast<size_t>(table * HIGH_SCORE_ROWS + r) * sizeof(HighScoreEntry);
            if (at + sizeof(HighScoreEntry) > bytes.size())
                break;
            HighScoreEntry e;
            std::memcpy(&e, bytes.data() + at, sizeof e);
            std::string name;
            for (int k = 0; k < HIGH_SCORE_NAME_UNITS && e.name[k]; ++k)
                name += static_cast<char>(e.name[k]);
            rows.emplace_back(name, e.score);
        }
        return rows;
    }

    TempDir dir;
};

}  // namespace

// The long runs play whole levels through the software device, which the sanitizers slow some
// twelve times over: they run in the build without sanitizers, and the soak plays under them.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_LONG_RUN_UNDER_SANITIZERS() GTEST_SKIP() << "a long run: played in the build without sanitizers"
#else
#define SKIP_LONG_RUN_UNDER_SANITIZERS() (void)0
#endif

TEST_F(EndToEnd, AFreshUserFolderLeadsThroughTheStartScreensAndTheFirstNameToTheMenu)
{
    const PlayedRun r = Play("first-start", "1-first-start");
    ASSERT_EQ(r.exitCode, 0) << Describe(r) << "\n" << r.output.substr(0, 4000);
    ASSERT_TRUE(r.stuck.empty()) << Describe(r);

    // Splash, intro, loading and the menu, in this order and each once.
    EXPECT_EQ(r.screens, (std::vector<int>{SCREEN_SPLASH, SCREEN_INTRO, SCREEN_LOADING, SCREEN_MENU})) << Describe(r);
    // The first-user window waits on the menu; after the name the main menu comes.
    const int window = r.StepFrame("first-user window");
    const int confirmed = r.StepFrame("name confirmed");
    const int menu = r.StepFrame("main menu");
    ASSERT_GT(window, 0) << Describe(r);
    EXPECT_LT(window, confirmed);
    EXPECT_LT(confirmed, menu);
    EXPECT_GT(r.StepFrame("quit"), menu);

    // The user, with a fresh save record, and the settings and high scores, on disk.
    EXPECT_NE(r.state.find("users [Ann] user 0 "), std::string::npos) << r.state;
    const std::string users = ReadFileBytes(UserFile("users.dat"));
    EXPECT_NE(users.find(std::string("A\0n\0n\0", 6)), std::string::npos) << "the name in users.dat";
    const std::vector<int32_t> save = SaveRecord("Ann");
    ASSERT_EQ(save.size(), static_cast<size_t>(SAVE_ENTRIES));
    EXPECT_EQ(save[SAVE_LEVEL], 0);
    EXPECT_EQ(save[SAVE_UNLOCK_MODE0], 1) << "push is open from the start";
    EXPECT_TRUE(fs::exists(UserFile("settings.dat")));
    EXPECT_EQ(fs::file_size(UserFile("hs.dat")), HIGH_SCORE_TABLES * HIGH_SCORE_ROWS * sizeof(HighScoreEntry));

    // A picture of each screen and of the name typed, none of them black.
    EXPECT_GE(r.pictures.size(), 7u);
    for (const std::string& picture : r.pictures)
        EXPECT_GT(fs::file_size(picture), 4000u) << picture;
}

TEST_F(EndToEnd, TheCampaignFromLevelOneToFiveWithTheCatchBonusAnUpgradeAndALostLevelRetried)
{
    SKIP_LONG_RUN_UNDER_SANITIZERS();
    const PlayedRun r = Play("campaign", "2-campaign");
    ASSERT_TRUE(r.stuck.empty()) << Describe(r);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    for (const char* level : {"level 1", "level 2", "level 3", "level 4", "level 5", "level 6"})
        EXPECT_GT(r.StepFrame(level), 0) << level << Describe(r);
    // Push alone until refill opens with the second win.
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(r.ModesOffered(level), level <= 2 ? "push" : "push refill") << "level " << level;
    EXPECT_GT(r.StepFrame("catch bonus"), r.StepFrame("level 4")) << "the catch bonus after the fourth level";
    EXPECT_LT(r.StepFrame("catch bonus"), r.StepFrame("level 5"));
    EXPECT_GT(r.StepFrame("retry"), r.StepFrame("lost"));
    EXPECT_GT(r.StepFrame("level 6 again"), r.StepFrame("retry"));

    const std::vector<int32_t> save = SaveRecord("Ann");
    ASSERT_EQ(save.size(), static_cast<size_t>(SAVE_ENTRIES));
    EXPECT_EQ(save[SAVE_LEVEL], 5);
    // Each won level keeps the mode it was won in; the fifth is the last.
    const int modes[5] = {GAME_MODE_PUSH, GAME_MODE_PUSH, GAME_MODE_REFILL, GAME_MODE_PUSH, GAME_MODE_REFILL};
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(save[SAVE_LEVEL_MODE + level - 1], modes[level - 1] + 1) << "level " << level;
    EXPECT_EQ(save[SAVE_MODE_LEVEL0 + 0], 3);
    EXPECT_EQ(save[SAVE_MODE_LEVEL0 + 1], 2);
    EXPECT_EQ(save[SAVE_UNLOCK_MODE0 + 1], 1) << "refill opened after the second level";
    EXPECT_GT(save[SAVE_SCORE], 0);
    int upgrades = 0;
    for (int p = 0; p < 5; ++p)
        upgrades += save[SAVE_POWER_LEVEL + p];
    for (int u = SAVE_COMBO_UPGRADE; u <= SAVE_TIME_UPGRADE; ++u)
        upgrades += save[u];
    EXPECT_GT(r.Count(SCREEN_UPGRADES), 0) << Describe(r);
    EXPECT_GT(upgrades, 0) << "an upgrade bought";
    EXPECT_TRUE(fs::exists(fs::path(QUILLMOOR_BINARY_DIR) / "e2e-pictures" / "2-campaign" / "docs-level.png"));
}

TEST_F(EndToEnd, DropPlayedWhereTheMapOffersItOpensThePuzzlesAndAPuzzleIsSolvedToItsEnd)
{
    SKIP_LONG_RUN_UNDER_SANITIZERS();
    // Eleven levels won in push and refill; drop open but never played, the puzzles not open.
    PlaceCampaign("2-modes-user", {11, 3, {GAME_MODE_PUSH, GAME_MODE_REFILL},
                                   {MSG_FIRST_DROP, MSG_PUZZLE_UNLOCKED, MSG_FIRST_PUZZLE}});
    const PlayedRun r = Play("modes", "2-modes");
    ASSERT_TRUE(r.stuck.empty()) << Describe(r) << "\n" << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(r.ModesOffered(12), "push refill drop");
    EXPECT_EQ(r.ModesOffered(13), "push refill drop puzzle") << "the twelfth win opens the puzzles";
    // The drop rules before the first drop level, the puzzles' opening on the next window, the
    // puzzle rules before the first puzzle.
    EXPECT_EQ(r.messages, (std::vector<int>{MSG_FIRST_DROP, MSG_PUZZLE_UNLOCKED, MSG_FIRST_PUZZLE}));
    EXPECT_GT(r.StepFrame("catch bonus"), r.StepFrame("level 12")) << "the catch bonus after the twelfth level";
    EXPECT_LT(r.StepFrame("catch bonus"), r.StepFrame("level 13"));

    ExpectPuzzleWonAsForeseen(r, "level 13");

    const std::vector<int32_t> save = SaveRecord("Ann");
    ASSERT_EQ(save.size(), static_cast<size_t>(SAVE_ENTRIES));
    EXPECT_EQ(save[SAVE_LEVEL], 13);
    EXPECT_EQ(save[SAVE_LEVEL_MODE + 11], GAME_MODE_DROP + 1);
    EXPECT_EQ(save[SAVE_LEVEL_MODE + 12], GAME_MODE_PUZZLE + 1);
    EXPECT_EQ(save[SAVE_DROP_WINS], 1);
    EXPECT_EQ(save[SAVE_PUZZLE_WINS], 1) << "the next puzzle is the second layout";
    EXPECT_EQ(save[SAVE_UNLOCK_MODE0 + static_cast<int>(GAME_MODE_PUZZLE)], 1);
    EXPECT_GT(save[SAVE_SCORE], kPlacedScore);
    for (const char* picture : {"drop-mid-play.png", "docs-map.png", "puzzle-mid-play.png"})
        EXPECT_TRUE(fs::exists(fs::path(QUILLMOOR_BINARY_DIR) / "e2e-pictures" / "2-modes" / picture)) << picture;
}

TEST_F(EndToEnd, AChapterEndAfterLevelTwentyFivePlayedLeadsThroughTheChapterWindowAndTheBonusToTheMap)
{
    SKIP_LONG_RUN_UNDER_SANITIZERS();
    PlaceCampaign("3-chapter-end-user", {24});
    const PlayedRun r = Play("chapter-end", "3-chapter-end");
    ASSERT_TRUE(r.stuck.empty()) << Describe(r);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_LT(r.StepFrame("next"), r.StepFrame("chapter window"));
    ExpectChapterBonusDone(r);
}

TEST_F(EndToEnd, AWonChapterEndWithoutItsBonusOpensTheChapterWindowAndTheBonusOnTheMap)
{
    PlaceCampaign("3-chapter-bonus-user", {25});
    const PlayedRun r = Play("chapter-bonus", "3-chapter-bonus");
    ASSERT_TRUE(r.stuck.empty()) << Describe(r);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    ExpectChapterBonusDone(r);
}

TEST_F(EndToEnd, TheHundredthLevelWonEndsTheCampaignOnTheCompletedScreenAndTheMenuShowsTheScore)
{
    SKIP_LONG_RUN_UNDER_SANITIZERS();
    // 99 levels won in the four modes by turns, each mode well short of its last level.
    PlaceCampaign("6-campaign-end-user",
                  {99, 4, {GAME_MODE_PUSH, GAME_MODE_REFILL, GAME_MODE_DROP, GAME_MODE_PUZZLE}});
    const std::vector<int32_t> before = SaveRecord("Ann");
    const PlayedRun r = Play("campaign-end", "6-campaign-end");
    ASSERT_TRUE(r.stuck.empty()) << Describe(r);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(r.ModesOffered(100), "push refill drop puzzle");
    ExpectPuzzleWonAsForeseen(r, "level 100");
    // The win leads straight to the completed screen (no catch bonus, no map), its button to the
    // menu opened on the high scores.
    const std::vector<int> tail(r.screens.end() - std::min<size_t>(3, r.screens.size()), r.screens.end());
    EXPECT_EQ(tail, (std::vector<int>{SCREEN_LEVEL, SCREEN_COMPLETE, SCREEN_MENU})) << Describe(r);
    EXPECT_EQ(r.Count(SCREEN_LEVEL), 1) << Describe(r);
    EXPECT_LT(r.StepFrame("next"), r.StepFrame("completed screen"));
    EXPECT_LT(r.StepFrame("completed screen closed"), r.StepFrame("high scores"));

    // The campaign starts over: its levels and mode wins gone, the bonuses to play again; the
    // upgrades and the open modes kept.
    const std::vector<int32_t> save = SaveRecord("Ann");
    ASSERT_EQ(save.size(), static_cast<size_t>(SAVE_ENTRIES));
    EXPECT_EQ(save[SAVE_GAME_COMPLETE], 1);
    EXPECT_EQ(save[SAVE_LEVEL], 0);
    for (int entry = SAVE_LEVEL_MODE; entry < SAVE_ENTRIES; ++entry)
        EXPECT_EQ(save[entry], 0) << "level " << entry - SAVE_LEVEL_MODE + 1;
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(save[SAVE_MODE_LEVEL0 + m], 0) << "mode " << m;
        EXPECT_EQ(save[SAVE_UNLOCK_MODE0 + m], 1) << "mode " << m;
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(save[SAVE_BONUS_DONE1 + b], 0) << "bonus " << b + 1;
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(save[SAVE_POWER_LEVEL + p], before[SAVE_POWER_LEVEL + p]) << "power " << p;

    // The campaign's score, the placed one and the last level's, in the campaign's table.
    bool found = false;
    for (const auto& [name, score] : HighScoreTable(0))
        if (name == "Ann") {
            found = true;
            EXPECT_GT(score, static_cast<uint32_t>(kPlacedScore));
        }
    EXPECT_TRUE(found) << "the campaign's score in its table";
    EXPECT_TRUE(fs::exists(fs::path(QUILLMOOR_BINARY_DIR) / "e2e-pictures" / "6-campaign-end" / "level-100-mid-play.png"));
}

// What a power did to the board, from the run's "@ power" line, or fired = false.
struct PowerSeen
{
    bool fired = false;
    float scoreBefore = 0, scoreAfter = 0;
    int tilesBefore = 0, tilesAfter = 0, struck = 0, recoloured = 0, rowCleared = 0, cols = 0;
};

PowerSeen PowerLine(const PlayedRun& r, int power)
{
    PowerSeen seen;
    const std::string tag = "@ power " + std::to_string(power) + " ";
    const size_t at = r.output.find(tag);
    if (at != std::string::npos)
        seen.fired = std::sscanf(r.output.c_str() + at + tag.size(),
                                 "score %f %f tiles %d %d struck %d recoloured %d row-cleared %d of %d",
                                 &seen.scoreBefore, &seen.scoreAfter, &seen.tilesBefore, &seen.tilesAfter, &seen.struck,
                                 &seen.recoloured, &seen.rowCleared, &seen.cols) == 8;
    return seen;
}

// The background and the score of a level's board as it started to take clicks, from the run's
// "@ background" lines: the nth start of that level; background 0 when none.
struct LevelStart
{
    int background = 0;
    float score = -1;
};

LevelStart StartOf(const PlayedRun& r, int level, int nth = 0)
{
    std::istringstream lines(r.output);
    std::string line;
    LevelStart start;
    int l = 0;
    while (std::getline(lines, line))
        if (std::sscanf(line.c_str(), "@ background %d level %d score %f", &start.background, &l, &start.score) == 3 &&
            l == level && nth-- == 0)
            return start;
    return {};
}

TEST_F(EndToEnd, FourPowersFireInAThirdChapterLevelItsMenuRestartsAndLeavesItAndTheChapterBonusTakesAHint)
{
    SKIP_LONG_RUN_UNDER_SANITIZERS();
    PlaceCampaign("7-powers-user", {74});
    // The five powers at their first level, the charge upgraded to the full.
    std::vector<int32_t> save = SaveRecord("Ann");
    ASSERT_EQ(save.size(), static_cast<size_t>(SAVE_ENTRIES));
    for (int p = POWER_BOMB; p <= POWER_RECOLOUR; ++p)
        save[SAVE_POWER_LEVEL + p] = 1;
    save[SAVE_CHARGE_UPGRADE] = 3;
    WriteFileBytes(UserFile("Ann.sav"), std::string(reinterpret_cast<const char*>(save.data()), save.size() * 4));

    const PlayedRun r = Play("powers", "7-powers");
    ASSERT_TRUE(r.stuck.empty()) << Describe(r) << "\n" << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    // Each power's effect, on the board it found at rest.
    const PowerSeen reward = PowerLine(r, POWER_REWARD);
    ASSERT_TRUE(reward.fired) << "reward";
    EXPECT_GE(reward.scoreAfter - reward.scoreBefore, 250.0f) << "the first level of the reward";
    EXPECT_EQ(reward.tilesAfter, reward.tilesBefore) << "the reward takes no tile";
    const PowerSeen lightning = PowerLine(r, POWER_LIGHTNING);
    ASSERT_TRUE(lightning.fired) << "lightning";
    EXPECT_GE(lightning.struck, 2) << "the bolt and its forks";
    const PowerSeen recolour = PowerLine(r, POWER_RECOLOUR);
    ASSERT_TRUE(recolour.fired) << "colour change";
    EXPECT_GE(recolour.recoloured, 2) << "the first tile and the spread";
    EXPECT_EQ(recolour.tilesAfter, recolour.tilesBefore);
    const PowerSeen blast = PowerLine(r, POWER_BLAST);
    ASSERT_TRUE(blast.fired) << "blast";
    EXPECT_GE(blast.rowCleared, 1) << "every tile of a row hit at once";
    EXPECT_LE(blast.rowCleared, blast.cols);
    // The level menu from the HUD's button, resumed: the board takes clicks again, and the level
    // goes on through the powers.
    EXPECT_LT(r.StepFrame("hud menu button"), r.StepFrame("level menu")) << Describe(r);
    EXPECT_LT(r.StepFrame("resume"), r.StepFrame("resumed")) << Describe(r);
    EXPECT_LT(r.StepFrame("resumed"), r.StepFrame("reward")) << Describe(r);
    // Escape, Restart and its confirmation: the level starts again from nothing; Escape, Leave
    // and its confirmation: the main menu, and the level is played again from the map.
    EXPECT_LT(r.StepFrame("blast"), r.StepFrame("escape")) << Describe(r);
    EXPECT_LT(r.StepFrame("restart-confirmation"), r.StepFrame("level 75 again")) << Describe(r);
    float menuScores[3] = {-1, -1, -1};
    size_t at = 0;
    for (float& score : menuScores)
        if ((at = r.output.find("@ level menu score ", at)) != std::string::npos)
            score = std::stof(r.output.substr(at += 19));
    EXPECT_GT(menuScores[1], 0.0f) << "scored before the restart";
    EXPECT_EQ(StartOf(r, 75, 1).score, 0.0f) << "the restarted level's score";
    EXPECT_EQ(menuScores[2], 0.0f) << "nothing played between the restart and the leave";
    EXPECT_LT(r.StepFrame("leave-confirmation"), r.StepFrame("menu after the leave")) << Describe(r);
    const auto level = std::find(r.screens.begin(), r.screens.end(), SCREEN_LEVEL);
    ASSERT_NE(level, r.screens.end()) << Describe(r);
    EXPECT_EQ(std::vector<int>(level, std::min(level + 3, r.screens.end())),
              (std::vector<int>{SCREEN_LEVEL, SCREEN_MENU, SCREEN_MAP}))
        << "the restart stays on the level, the leave goes to the menu: " << Describe(r);
    // Won as a puzzle; the third chapter's end and its bonus.
    ExpectPuzzleWonAsForeseen(r, "level 75 as a puzzle");
    EXPECT_LT(r.StepFrame("chapter window"), r.StepFrame("hint")) << Describe(r);
    EXPECT_LT(r.StepFrame("hint shown"), r.StepFrame("map after the bonus")) << Describe(r);
    const size_t hint = r.output.find("@ hint cool-down ");
    ASSERT_NE(hint, std::string::npos);
    EXPECT_GT(std::stof(r.output.substr(hint + 17)), 55.0f) << "the hint button cools down for a minute";
    EXPECT_EQ(StartOf(r, 75).background, BACK3);
    EXPECT_EQ(StartOf(r, 76).background, BACK4);
    const std::vector<int32_t> after = SaveRecord("Ann");
    ASSERT_EQ(after.size(), static_cast<size_t>(SAVE_ENTRIES));
    EXPECT_EQ(after[SAVE_LEVEL], 75);
    EXPECT_EQ(after[SAVE_LEVEL_MODE + 74], GAME_MODE_PUZZLE + 1);
    EXPECT_EQ(after[SAVE_BONUS_DONE1 + 2], 1) << "the third chapter's bonus is done";
    EXPECT_GT(after[SAVE_SCORE], kPlacedScore);
}

TEST_F(EndToEnd, TheUsersWindowRefusesBadNamesMakesChoosesAndDeletesAUserAndTheMenuShowsTablesAndCredits)
{
    const PlayedRun r = Play("users", "8-users");
    ASSERT_TRUE(r.stuck.empty()) << Describe(r) << "\n" << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    // Too short, then taken (letter case aside): each refused in its window, no user made.
    EXPECT_TRUE(r.Says("@ refused name-too-short"));
    EXPECT_TRUE(r.Says("@ refused name-taken"));
    auto stateAt = [&r](const std::string& step) {
        const size_t at = r.output.find("@ step " + step + " ");
        const size_t state = r.output.rfind("@ state ", at);
        return at == std::string::npos || state == std::string::npos ? std::string()
                                                                      : r.output.substr(state, r.output.find('\n', state) - state);
    };
    EXPECT_NE(stateAt("two users").find("users [Ann,Bob] user 1 "), std::string::npos) << stateAt("two users");
    EXPECT_NE(stateAt("first user again").find("users [Ann,Bob] user 0 "), std::string::npos) << stateAt("first user again");
    EXPECT_NE(stateAt("after the delete").find("users [Ann] user 0 "), std::string::npos) << stateAt("after the delete");
    // On disk: Bob's record gone, users.dat with Ann alone, Ann's record kept.
    EXPECT_FALSE(fs::exists(UserFile("Bob.sav")));
    EXPECT_EQ(SaveRecord("Ann").size(), static_cast<size_t>(SAVE_ENTRIES));
    const std::string users = ReadFileBytes(UserFile("users.dat"));
    EXPECT_NE(users.find(std::string("A\0n\0n\0", 6)), std::string::npos);
    EXPECT_EQ(users.find(std::string("B\0o\0b\0", 6)), std::string::npos) << "Bob left users.dat";
    // The tables shown: the first, the next, back to the first, and round to the last.
    std::vector<int> tables;
    for (size_t at = 0; (at = r.output.find("@ table ", at)) != std::string::npos; at += 8)
        tables.push_back(std::stoi(r.output.substr(at + 8)));
    EXPECT_EQ(tables, (std::vector<int>{0, 1, 0, HIGH_SCORE_TABLES - 1}));
    EXPECT_EQ(r.Count(SCREEN_CREDITS), 1) << Describe(r);
    EXPECT_LT(r.StepFrame("credits picture"), r.StepFrame("quit"));
}

// A challenge run and the high-score table of its kind and mode.
struct ChallengeCase
{
    const char* run;
    int table;
};

class ChallengeRunToItsEnd : public EndToEnd, public ::testing::WithParamInterface<ChallengeCase>
{
};

TEST_P(ChallengeRunToItsEnd, EndsWithItsScoreInItsTable)
{
    SKIP_LONG_RUN_UNDER_SANITIZERS();
    const ChallengeCase& c = GetParam();
    // Low tables, so that any run's score takes a row.
    std::string low;
    for (int i = 0; i < HIGH_SCORE_TABLES * HIGH_SCORE_ROWS; ++i) {
        HighScoreEntry e{};
        e.name[0] = 'L', e.name[1] = 'o', e.name[2] = 'w';
        e.score = static_cast<uint32_t>(HIGH_SCORE_ROWS - i % HIGH_SCORE_ROWS);
        low.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    WriteFileBytes(UserFile("hs.dat"), low);

    const PlayedRun r = Play(c.run, std::string("4-") + c.run);
    ASSERT_TRUE(r.stuck.empty()) << c.run << Describe(r);
    ASSERT_EQ(r.exitCode, 0) << c.run << Describe(r);
    EXPECT_GT(r.StepFrame("high scores"), r.StepFrame("finish")) << c.run << ": the menu opens on the high scores";
    const size_t at = r.output.find("@ run score ");
    ASSERT_NE(at, std::string::npos) << c.run;
    const long score = std::stol(r.output.substr(at + 12));
    EXPECT_GT(score, HIGH_SCORE_ROWS) << c.run << ": the run scored";

    // The table in hs.dat holds the player's row first, the low rows after it.
    const std::vector<std::pair<std::string, uint32_t>> table = HighScoreTable(c.table);
    ASSERT_EQ(table.size(), static_cast<size_t>(HIGH_SCORE_ROWS)) << c.run;
    EXPECT_EQ(table[0].first, "Ann") << c.run;
    EXPECT_NEAR(static_cast<double>(table[0].second), static_cast<double>(score), 1.0) << c.run;
    EXPECT_EQ(table[1], (std::pair<std::string, uint32_t>("Low", HIGH_SCORE_ROWS))) << c.run;
    EXPECT_EQ(HighScoreTable(0)[0].first, "Low") << c.run << ": the campaign's table is not touched";
}

// The timed run ends with its clock; the endless run, which has none, when the player stops
// and the rows fill the board.
INSTANTIATE_TEST_SUITE_P(Runs, ChallengeRunToItsEnd,
                         ::testing::Values(ChallengeCase{"timed", 1}, ChallengeCase{"endless", 4}),
                         [](const ::testing::TestParamInfo<ChallengeCase>& info) { return std::string(info.param.run); });

TEST_F(EndToEnd, OptionsProgressAndHighScoresOutliveAnAltF4AndANewStart)
{
    const PlayedRun first = Play("options", "5-options");
    ASSERT_TRUE(first.stuck.empty()) << Describe(first);
    ASSERT_EQ(first.exitCode, 0) << Describe(first);
    ASSERT_GT(first.StepFrame("alt+f4"), 0) << Describe(first);
    ASSERT_FALSE(first.state.empty());
    // The options changed on the way: softer effects, louder music, the cursor and detail
    // switched; the map was visited.
    float effects = 0, music = 0;
    int cursor = -1, detail = -1;
    ASSERT_EQ(std::sscanf(first.state.c_str() + first.state.find(" volumes "), " volumes %f %f cursor %d detail %d",
                          &effects, &music, &cursor, &detail),
              4)
        << first.state;
    EXPECT_LT(effects, 1.0f);
    EXPECT_GT(music, 0.6f);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(detail, 0) << "fewer effects ticked";
    EXPECT_EQ(first.Count(SCREEN_MAP), 1) << Describe(first);
    // The game types' and the map's first messages, each once.
    EXPECT_EQ(first.messages, (std::vector<int>{56, 57}));
    const std::string settings = ReadFileBytes(UserFile("settings.dat"));
    const std::string save = ReadFileBytes(UserFile("Ann.sav"));
    const std::string scores = ReadFileBytes(UserFile("hs.dat"));

    const PlayedRun second = Play("restarted", "5-restarted");
    ASSERT_TRUE(second.stuck.empty()) << Describe(second);
    ASSERT_EQ(second.exitCode, 0) << Describe(second);
    // No first-user window: the user is back, with every setting, the save record and the
    // high scores as they were when the game was quit.
    EXPECT_EQ(second.Count(SCREEN_MENU), 1);
    EXPECT_EQ(second.state, first.state);
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(ReadFileBytes(UserFile("settings.dat")), settings);
    EXPECT_EQ(ReadFileBytes(UserFile("Ann.sav")), save);
    EXPECT_EQ(ReadFileBytes(UserFile("hs.dat")), scores);
}

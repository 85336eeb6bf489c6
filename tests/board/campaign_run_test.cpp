// A whole campaign level through the real game on the headless backend: a new user, the
// campaign from the menu, the push mode at the map's level window, the level played by clicks
// on groups found from the board's state, the result window's next button, and the map again;
// the user's saved record holds the level won in its mode.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "GameFolder.h"
#include "TestSupport.h"
#include "board/Board.h"
#include "shell/SaveGame.h"

namespace fs = std::filesystem;

namespace {

bool HasLine(const std::string& output, const std::string& start)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

TEST(CampaignRun, ALevelIsPlayedFromTheMapToItsResultWindowAndBack)
{
    testing_support::TempDir dir;
    testing_support::MakeGameFolder(dir, QUILLMOOR_PROGRAM_level_player);
    const fs::path pictures = fs::path(QUILLMOOR_BINARY_DIR) / "board-render";
    fs::create_directories(pictures);
    const testing_support::ProcessResult result =
        testing_support::RunProgram(dir.File("level_player"), {pictures.string()},
                                    testing_support::GameEnvironment(dir), dir.Path().string(), 600);
    const std::string& out = result.output;
    ASSERT_EQ(result.exitCode, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    for (const char* step : {"@ step name", "@ step menu", "@ step push", "@ won", "@ step next", "@ step map again"})
        EXPECT_TRUE(HasLine(out, step)) << step << " never came:\n" << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_TRUE(HasLine(out, "@ won 1 0 ")) << "a won campaign level (BOARD_WON) on the board modes' panel";
    EXPECT_TRUE(HasLine(out, "@ save level 1 wins 1 0 0 0 mode0 1 "))
        << "the record in memory: level 1 next, one push win, level 0 won in push mode";

    // The record as saved in the user's file.
    const std::string bytes = testing_support::ReadFileBytes(dir.File("share/Quillmoor/Tester.sav"));
    ASSERT_EQ(bytes.size(), sizeof(int32_t) * SAVE_ENTRIES);
    int32_t record[SAVE_ENTRIES];
    std::memcpy(record, bytes.data(), sizeof record);
    EXPECT_EQ(record[SAVE_LEVEL_MODE + 0], GAME_MODE_PUSH + 1) << "level 0 won in the push mode";
    EXPECT_EQ(record[SAVE_MODE_LEVEL0 + (int)GAME_MODE_PUSH], 1);
    EXPECT_EQ(record[SAVE_LEVEL], 1);
    EXPECT_GT(record[SAVE_SCORE], 0) << "the level's points and time bonus banked";
}

}  // namespace

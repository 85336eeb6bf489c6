// The map entered and left two hundred times in a headless run of the game holds its memory:
// the chapter pictures, the level window and the drawing's scratch animations are all given
// back, whether the player leaves during the pictures or after the level window opened.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace map_test {
namespace {

TEST(MapMemory, EnteredAndLeftTwoHundredTimesHoldsItsMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's quarantine holds freed memory back, so resident size says nothing here, and
    // two hundred visits through the instrumented drawing take minutes: the plain build measures.
    GTEST_SKIP() << "resident memory is measured in the build without sanitizers";
#endif
    // A program folder of its own: the visiting program beside the built data.
    testing_support::TempDir dir;
    const fs::path game = QUILLMOOR_GAME_DIR;
    for (const char* item : {"Resources", "Publishers", "logodata"})
        fs::create_directory_symlink(game / item, dir.Path() / item);
    fs::copy_file(QUILLMOOR_PROGRAM_map_visits, dir.Path() / "map_visits");
    testing_support::WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
    fs::create_directories(dir.Path() / "share" / "Quillmoor");
    fs::create_directory(dir.Path() / "run");
    fs::permissions(dir.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    // Windowed: effects 1.0, music 0.6, custom cursor 1, full screen 0, extra effects 1.
    testing_support::WriteFileBytes(dir.File("share/Quillmoor/settings.dat"),
                                    std::string("\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01", 11));

    const testing_support::ProcessResult run = testing_support::RunProgram(
        dir.File("map_visits"), {"200"},
        {{"XDG_DATA_HOME", dir.File("share")}, {"XDG_RUNTIME_DIR", dir.File("run")}, {"QUILLMOOR_OPENER", "/bin/true"},
         {"SDL_AUDIODRIVER", "dummy"}},
        dir.Path().string(), 600);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::map<int, long> resident;
    const std::regex line(R"(@ visit (\d+) resident (\d+))");
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it)
        resident[std::stoi((*it)[1])] = std::stol((*it)[2]);
    ASSERT_EQ(resident.size(), 200u) << run.output.substr(0, 2000);
    // The 10th and the 200th visits are alike: the last level, left while the pawn waits.
    const long tenth = resident[10], last = resident[200];
    EXPECT_LT(last - tenth, 1024) << "resident size after the 10th visit " << tenth << " KiB, after the 200th "
                                  << last << " KiB";
    printf("resident size after the 10th visit: %ld KiB, after the 200th: %ld KiB\n", tenth, last);
}

}  // namespace
}  // namespace map_test

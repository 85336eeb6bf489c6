// The real game played on the headless backend by queued clicks and keys, from a fresh user
// folder: the first name typed, refused names, a second user, switching and deleting users,
// the options and their file, and the next start that reads them back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "TestSupport.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "shell/SaveGame.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

// One line of the probe: the state after a frame.
struct Frame
{
    int frame = 0;
    int screen = 0, transition = 0, user = 0;
    std::string windows, top, users, checks, sliders;
    float volume = 0, music = 0;
    int cursor = 0, detail = 0, full = 0;
};

// The text between "key [" and "]", or the word after "key ".
std::string Field(const std::string& line, const std::string& key)
{
    size_t at = line.find(" " + key + " ");
    if (at == std::string::npos)
        return "";
    at += key.size() + 2;
    if (line[at] == '[')
        return line.substr(at + 1, line.find(']', at) - at - 1);
    return line.substr(at, line.find(' ', at) - at);
}

struct GameRun
{
    int exitCode = -1;
    std::string output;
    std::vector<Frame> frames;
    // Each dump of a file, in order: the frame after which it was read and its bytes; "missing"
    // when there was no file.
    std::map<std::string, std::vector<std::string>> files;

    const Frame& At(int frame) const { return frames.at(static_cast<size_t>(frame - 1)); }
    int Last() const { return frames.empty() ? 0 : frames.back().frame; }
};

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

GameRun Play(const TempDir& dir, const std::vector<std::string>& args)
{
    GameRun run;
    testing_support::ProcessResult result = testing_support::RunProgram(
        dir.File("gui_probe"), args, testing_support::GameEnvironment(dir), dir.Path().string(), 120);
    run.exitCode = result.exitCode;
    run.output = result.output;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        char name[64] = "", bytes[4096] = "";
        if (std::sscanf(line.c_str(), "@ file %63s %4095s", name, bytes) == 2) {
            run.files[name].push_back(std::strcmp(bytes, "missing") == 0 ? "missing" : FromHex(bytes));
            continue;
        }
        Frame f;
        if (std::sscanf(line.c_str(), "@ %d screen %d transition %d", &f.frame, &f.screen, &f.transition) != 3)
            continue;
        f.windows = Field(line, "windows");
        f.top = Field(line, "top");
        f.user = std::stoi(Field(line, "user"));
        f.users = Field(line, "users");
        std::sscanf(line.c_str() + line.find(" volumes "), " volumes %f %f cursor %d detail %d full %d", &f.volume,
                    &f.music, &f.cursor, &f.detail, &f.full);
        f.checks = Field(line, "checks");
        f.sliders = Field(line, "sliders");
        run.frames.push_back(f);
    }
    return run;
}

// The strings that the probe lists for a window opened from this definition.
std::string DefinitionStrings(const int* words, int count)
{
    std::string out;
    for (int i = 3; i < count && words[i] != -1; i += 7 + DefinitionExtraWords(words[i]))
        if (words[i + 6] >= 0 && words[i] != ELEM_FRAME && words[i] != ELEM_HIGHSCORES)
            out += (out.empty() ? "" : ",") + std::to_string(words[i + 6]);
    return out;
}

// How often a window with that id came onto the stack, and the top window's strings each time.
std::vector<std::string> Openings(const GameRun& run, const std::string& id)
{
    std::vector<std::string> tops;
    int before = 0;
    for (const Frame& f : run.frames) {
        int now = 0;
        std::stringstream list(f.windows);
        std::string w;
        while (std::getline(list, w, ','))
            now += w == id ? 1 : 0;
        if (now > before)
            tops.push_back(f.top);
        before = now;
    }
    return tops;
}

// "users.dat" as the game writes it: UTF-16LE with a byte-order mark and CR LF line ends.
std::string UsersFile(const std::vector<std::string>& lines)
{
    std::string out("\xff\xfe", 2);
    for (const std::string& line : lines)
        for (char c : line + "\r\n")
            out += std::string{c, '\0'};
    return out;
}

std::string NewProfileRecord()
{
    int32_t record[SAVE_ENTRIES] = {};
    record[SAVE_SCREEN] = 3;
    record[SAVE_POWER_LEVEL] = 1;
    record[SAVE_UNLOCK_MODE0] = 1;
    return std::string(reinterpret_cast<const char*>(record), sizeof record);
}

std::string Settings(float volume, float music, uint8_t cursor, uint8_t full, uint8_t detail)
{
    std::string out(11, '\0');
    std::memcpy(out.data(), &volume, 4);
    std::memcpy(out.data() + 4, &music, 4);
    out[8] = static_cast<char>(cursor);
    out[9] = static_cast<char>(full);
    out[10] = static_cast<char>(detail);
    return out;
}

std::string Key(int frame, int vk)
{
    return "--key:" + std::to_string(frame) + ":" + std::to_string(vk);
}

// The click that leaves the loading screen, long after its prompt appeared; the menu is in
// place some 130 frames later.
const char* kPastLoading = "--click:720:400:300";
const int kMenuReady = 860;
const int kEnter = VK_RETURN, kBackspace = VK_BACK;

}  // namespace

TEST(GuiRun, UsersAreMadeChosenAndDeletedAndTheOptionsAreKeptForTheNextStart)
{
    TempDir dir;
    testing_support::MakeGameFolder(dir, QUILLMOOR_PROGRAM_gui_probe);
    const fs::path picture = fs::path(QUILLMOOR_BINARY_DIR) / "gui-run";
    fs::create_directories(picture);
    std::vector<std::string> args = {
        kPastLoading,
        // A name of two letters, Enter, Enter again under the error window, then its OK.
        "--type:850:ab", Key(855, kEnter), Key(870, kEnter), "--shot:890:" + (picture / "name_too_short.png").string(),
        "--button:900:53",
        // The first user.
        Key(940, kBackspace), Key(941, kBackspace), "--type:942:Alice", Key(950, kEnter), "--dump:1000:users.dat",
        "--dump:1000:Alice.sav",
        // The users window, a new user whose name differs only in case, its error, then "Bob".
        "--button:1080:14", "--button:1120:19", "--type:1160:ALICE", Key(1165, kEnter), "--button:1210:53",
        Key(1250, kBackspace), Key(1251, kBackspace), Key(1252, kBackspace), Key(1253, kBackspace),
        Key(1254, kBackspace), "--type:1256:Bob", Key(1260, kEnter),
        // Switch to Alice, then back to Bob.
        "--button:1390:14", "--line:1430:18:0", "--button:1440:13",
        "--button:1580:14", "--line:1620:18:1", "--button:1630:13",
        // With Bob current: choose Alice in the list, delete her, and confirm.
        "--button:1770:14", "--line:1810:18:0", "--button:1820:20", "--button:1860:35", "--dump:1870:users.dat",
        "--dump:1870:Bob.sav", "--dump:1870:Alice.sav", "--button:1900:13",
        // The options: the effects slider one click down, extra effects off, custom cursor off.
        "--button:2040:8", "--arrow:2080:10:-1", "--button:2100:37", "--button:2120:36", "--dump:2130:settings.dat",
        "--button:2140:9", "--dump:2150:settings.dat",
        // Quit from the menu.
        "--button:2200:7", "-windowed", "-quitafterframe:2400"};
    GameRun run = Play(dir, args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_LT(run.Last(), 2220) << "the quit button ends the game";
    ASSERT_EQ(run.output.find("no element"), std::string::npos) << run.output;

    // The two refused names: each opened its error window once, with its own text.
    const std::vector<std::string> errors = Openings(run, "17");
    ASSERT_EQ(errors.size(), 2u) << run.output;
    EXPECT_EQ(errors[0], DefinitionStrings(g_NameTooShortWindow, NAME_TOO_SHORT_WINDOW_WORDS));
    EXPECT_EQ(errors[1], DefinitionStrings(g_NameExistsWindow, NAME_EXISTS_WINDOW_WORDS));
    EXPECT_EQ(run.At(880).users, "") << "no user from a short name";
    EXPECT_EQ(run.At(1230).users, "Alice") << "no user from a name taken in other letter case";

    // Alice made, on the menu with her file.
    EXPECT_EQ(run.At(1050).screen, 3);
    EXPECT_EQ(run.At(1050).windows, "0");
    ASSERT_EQ(run.files["users.dat"].size(), 2u);
    EXPECT_EQ(run.files["users.dat"][0], UsersFile({"1", "Alice", "0"}));
    EXPECT_EQ(run.files["Alice.sav"][0], NewProfileRecord());

    // Bob made and current; then Alice chosen; then Bob chosen again.
    EXPECT_EQ(run.At(1380).users, "Alice,Bob");
    EXPECT_EQ(run.At(1380).user, 1);
    EXPECT_EQ(run.At(1570).user, 0);
    EXPECT_EQ(run.At(1760).user, 1);
    // Alice deleted from the list while Bob plays: Bob stays current.
    EXPECT_EQ(run.At(1870).users, "Bob");
    EXPECT_EQ(run.At(1870).user, 0);
    EXPECT_EQ(run.files["users.dat"][1], UsersFile({"1", "Bob", "0"}));
    EXPECT_EQ(run.files["Bob.sav"][0], NewProfileRecord());
    EXPECT_EQ(run.files["Alice.sav"][1], "missing");
    EXPECT_EQ(run.At(2030).windows, "0") << "selected, back on the menu";

    // The options change the game at once and the file only on Back.
    const Frame& changed = run.At(2135);
    EXPECT_EQ(changed.checks, "3:0,36:0,37:1");
    EXPECT_EQ(changed.detail, 0);
    EXPECT_EQ(changed.cursor, 0);
    int value = 0, maximum = 0;
    ASSERT_EQ(std::sscanf(changed.sliders.c_str(), "10:%d/%d", &value, &maximum), 2) << changed.sliders;
    EXPECT_LT(value, maximum);
    const float volume = static_cast<float>(value) / static_cast<float>(maximum);
    EXPECT_EQ(changed.volume, volume) << "the slider's share of its track";
    ASSERT_EQ(run.files["settings.dat"].size(), 2u);
    EXPECT_EQ(run.files["settings.dat"][0], testing_support::kWindowedSettings) << "nothing written before Back";
    const std::string written = Settings(volume, 0.6f, 0, 0, 0);
    EXPECT_EQ(run.files["settings.dat"][1], written);

    // On disk after quitting: the list, Bob's record, no Alice, the options.
    const std::string folder = dir.File("share/Quillmoor/");
    EXPECT_EQ(ReadFileBytes(folder + "users.dat"), UsersFile({"1", "Bob", "0"}));
    EXPECT_EQ(ReadFileBytes(folder + "Bob.sav"), NewProfileRecord());
    EXPECT_FALSE(fs::exists(folder + "Alice.sav"));
    EXPECT_EQ(ReadFileBytes(folder + "settings.dat"), written);

    // The next start reads them back: Bob's menu, and the options as they were left.
    GameRun next = Play(dir, {kPastLoading, "--button:" + std::to_string(kMenuReady) + ":8", "-windowed",
                              "-quitafterframe:920"});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const Frame& options = next.At(910);
    EXPECT_EQ(options.users, "Bob");
    EXPECT_EQ(options.user, 0);
    EXPECT_EQ(options.windows, "1");
    EXPECT_EQ(options.checks, "3:0,36:0,37:1");
    EXPECT_EQ(options.sliders.substr(0, options.sliders.find(',')),
              "10:" + std::to_string(value) + "/" + std::to_string(maximum));
    EXPECT_EQ(options.volume, volume);
    EXPECT_EQ(options.cursor, 0);
    EXPECT_EQ(options.detail, 0);
}

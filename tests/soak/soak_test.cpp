// The real game played for minutes by a random player, and killed at random moments while it
// plays and saves.
//
// Soak: no crash, no sanitizer report, resident memory flat after the first minute (the last
// minute within 2 MB of the second), and nothing written outside the user folder.
// Kills: after each SIGKILL every file of the user folder is the version it had before its last
// save began or the one that save wrote, whole; and the next start loads every user, the
// settings and the high scores as the files hold them.
//
// QUILLMOOR_SOAK_MINUTES and QUILLMOOR_KILLS set the sizes (the build's "soak" and
// "kill_soak" targets run the long versions), QUILLMOOR_KILL_SEED the kills' moments.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Fnv.h"
#include "GameFolder.h"
#include "TestSupport.h"
#include "shell/ScreenFlow.h"

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::GameEnvironment;
using testing_support::MakeGameFolder;
using testing_support::ProcessResult;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kSanitized = true;
#else
const bool kSanitized = false;
#endif

const char* const kPlayer = QUILLMOOR_PROGRAM_random_player;
// Game time per frame: longer than a display's frame, so that the sanitizer's slow frames still
// make minutes of play; longer still for the kills, whose every run starts from the splash.
const double kSoakFrame = 1.0 / 30.0;
const double kKillFrame = 1.0 / 20.0;

int Setting(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::vector<std::string> Lines(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

bool HasSanitizerReport(const std::string& output)
{
    return output.find("Sanitizer") != std::string::npos || output.find("runtime error") != std::string::npos;
}

// Every file under root except the folders named in `skip`, with its size and time of change.
std::map<std::string, std::string> Listing(const fs::path& root, const std::set<std::string>& skip)
{
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        if (it.depth() == 0 && skip.count(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code error;
        const auto status = fs::symlink_status(it->path(), error);
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status))
            what += " " + std::to_string(fs::file_size(it->path())) + " " +
                    std::to_string(fs::last_write_time(it->path()).time_since_epoch().count());
        out[relative] = what;
    }
    return out;
}

std::string Hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The user list as a UTF-16 "users.dat" holds it (ASCII names): "a,b,c current N".
std::string DecodeUsers(const std::string& bytes)
{
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        if (bytes[i] != '\r')
            text += bytes[i];
    std::istringstream in(text);
    int count = 0, current = -1;
    in >> count;
    std::string names;
    for (int i = 0; i < count; ++i) {
        std::string name;
        in >> name;
        names += (i ? "," : "") + name;
    }
    in >> current;
    return names + " current " + std::to_string(current);
}

// The text of line between the first `open` and the next `close` after it.
std::string Between(const std::string& line, const std::string& open, const std::string& close)
{
    const size_t from = line.find(open);
    if (from == std::string::npos)
        return "?";
    const size_t start = from + open.size(), end = line.find(close, start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

TEST(Soak, RandomPlayOverEveryScreenKeepsTheGameWholeAndItsMemoryFlat)
{
    const int minutes = Setting("QUILLMOOR_SOAK_MINUTES", 3);
    TempDir dir;
    MakeGameFolder(dir, kPlayer);
    fs::create_directory(dir.Path() / "home");
    std::map<std::string, std::string> env = GameEnvironment(dir);
    env["HOME"] = dir.File("home");
    // The sanitizer holds freed memory back (up to 256 MB by default), and what it holds moves
    // between its pools of large and of small blocks as the play goes on: resident memory rises
    // and falls by up to the quarantine's size while the live heap stays put. One megabyte still
    // catches a use soon after the free.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = (sanitizer && *sanitizer ? std::string(sanitizer) + ":" : std::string()) +
                          "quarantine_size_mb=1";
    const std::set<std::string> userSide = {"share", "run"};
    const std::map<std::string, std::string> before = Listing(dir.Path(), userSide);

    const std::string program = (dir.Path() / fs::path(kPlayer).filename()).string();
    ChildProcess game(program, {"20261219", std::to_string(minutes * 60), std::to_string(kSoakFrame), "any"}, env,
                      dir.Path().string());
    const ProcessResult r = game.Wait(minutes * 60 + 300);
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 20000 ? r.output.size() - 20000 : 0);
    EXPECT_FALSE(HasSanitizerReport(r.output)) << r.output;
    EXPECT_NE(r.output.find("@ exit 0"), std::string::npos);

    // Memory at each minute; flat after the first.
    std::vector<long> rss, heaps;
    std::vector<unsigned> seen;  // the screens reached by each minute
    unsigned screens = 0;
    long long inputs = 0;
    unsigned long long frames = 0;
    for (const std::string& line : Lines(r.output, "@ minute ")) {
        int minute = 0;
        long kb = 0, heap = 0;
        unsigned long long in = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "@ minute %d rss %ld frames %llu inputs %llu screens %x heap %ld", &minute,
                              &kb, &frames, &in, &screens, &heap),
                  6)
            << line;
        rss.push_back(kb);
        heaps.push_back(heap);
        seen.push_back(screens);
        inputs = static_cast<long long>(in);
        std::printf("minute %d: rss %ld KB, heap %ld KB, %llu frames, %llu inputs, screens %x\n", minute, kb, heap,
                    frames, in, screens);
    }
    ASSERT_GE(static_cast<int>(rss.size()), minutes);
    ASSERT_GE(rss.size(), 3u) << "too short a soak to tell";
    // A screen's first visit takes what it keeps for the rest of the game (the copies of its
    // pictures made when they are first drawn): memory is flat from the second minute or, where
    // the player first reached a screen later (the sanitizer's build plays slower), from the end
    // of the minute it did. The live heap, without what the allocator keeps back, is flat too.
    size_t from = 1;
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i] != seen.back())
            from = i + 1;
    std::printf("flat from minute %zu\n", from + 1);
    // In the few minutes of the short run the player can still draw pictures it never drew
    // before (a chapter's background, a window's art) after its last new screen, and their
    // copies are kept once made: the short run allows 4 MB for that, the long soak 2 MB.
    const long bound = minutes >= 10 ? 2048 : 4096;
    EXPECT_LE(rss.back() - rss[from], bound) << "resident memory grew after minute " << from + 1;
    EXPECT_LE(heaps.back() - heaps[from], bound) << "the heap grew after minute " << from + 1;
    std::printf("soak: %d minutes, %llu frames, %lld inputs, screens seen %x (%s build)\n", minutes, frames, inputs,
                screens,
                kSanitized ? "sanitizer" : "plain");
    // The player reached the menu and, given a few minutes of game time, went on from it into
    // the game (the sanitizer's build on a busy machine may make less).
    EXPECT_TRUE(screens & (1u << SCREEN_MENU)) << std::hex << screens;
    if (frames >= 6000) {
        EXPECT_GT(screens & ~((1u << (SCREEN_MENU + 1)) - 1), 0u) << std::hex << screens << " after " << frames << " frames";
    }

    // Nothing outside the user folder changed: the program folder (the working folder too)
    // and the home folder are as they were.
    EXPECT_EQ(Listing(dir.Path(), userSide), before);
    EXPECT_TRUE(fs::is_empty(dir.Path() / "home"));
    for (const auto& entry : fs::directory_iterator(dir.Path() / "share"))
        EXPECT_EQ(entry.path().filename(), "Quillmoor");
}

TEST(Kill, EveryFileIsItsOldOrNewVersionWholeAndTheNextStartLoadsThem)
{
    const int kills = Setting("QUILLMOOR_KILLS", kSanitized ? 12 : 40);
    TempDir dir;
    MakeGameFolder(dir, kPlayer);
    const fs::path users = dir.Path() / "share" / "Quillmoor";
    testing_support::WriteFileBytes((users / "users.dat").string(),
                                    std::string("\xff\xfe" "1\0\r\0\n\0K\0i\0m\0\r\0\n\0" "0\0\r\0\n\0", 24));
    // High scores of nought, so that every run the player finishes with a point takes a row.
    std::string scores;
    for (int row = 0; row < 80; ++row)
        scores += std::string("A\0", 2) + std::string(26, '\0');
    testing_support::WriteFileBytes((users / "hs.dat").string(), scores);
    const std::string program = (dir.Path() / fs::path(kPlayer).filename()).string();

    // What each file of the user folder holds now: the hash of its bytes, or "gone".
    std::map<std::string, std::string> state;
    std::map<std::string, std::string> userLists;  // hash of a users.dat -> its list
    auto readState = [&]() {
        for (const auto& entry : fs::directory_iterator(users)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
                continue;
            if (name == "error.log")
                continue;
            const std::string bytes = ReadFileBytes(entry.path().string());
            state[name] = Hex(Fnv(bytes.data(), bytes.size()));
            if (name == "users.dat")
                userLists[state[name]] = DecodeUsers(bytes);
        }
    };
    readState();

    std::mt19937 random(static_cast<unsigned>(Setting("QUILLMOOR_KILL_SEED", 20261219)));
    int checked = 0, startsChecked = 0, insideSave = 0, writes = 0;
    std::map<std::string, int> seenNew;
    const auto begin = std::chrono::steady_clock::now();
    for (int trial = 0; trial < kills; ++trial) {
        ChildProcess game(program, {std::to_string(random()), "0", std::to_string(kKillFrame), "saves"},
                          GameEnvironment(dir), dir.Path().string());
        const auto launched = std::chrono::steady_clock::now();
        const bool started = game.ReadUntil("@ loaded", 0, 180000);
        // Then a random moment of play, up to twice as long as the start took (the sanitizer's
        // build plays slower) and at least two seconds.
        const int startMillis = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - launched).count());
        if (started)
            game.ReadUntil("@ never", 0,
                           std::uniform_int_distribution<int>(0, std::max(2000, 2 * startMillis))(random));
        const ProcessResult r = game.Kill();
        ASSERT_TRUE(started) << "trial " << trial << ": never reached the menu\n" << r.output;
        ASSERT_EQ(r.exitCode, 128 + 9) << r.output;
        ASSERT_FALSE(HasSanitizerReport(r.output)) << r.output;

        // The start loaded what the files held: every user, the current one, the settings and
        // the high scores.
        std::map<std::string, std::string> atStart = state;
        std::map<std::string, std::vector<std::string>> versions;  // per file: before, then each announced
        for (const auto& [name, hash] : state)
            versions[name].push_back(hash);
        bool loadedSeen = false;
        for (const std::string& line : Lines(r.output, "@ ")) {
            char name[256] = {}, hash[64] = "gone";
            if (std::sscanf(line.c_str(), "@ write %255s %63s", name, hash) == 2 ||
                std::sscanf(line.c_str(), "@ gone %255s", name) == 1) {
                if (versions[name].empty())
                    versions[name].push_back("gone");
                versions[name].push_back(hash);
                if (!loadedSeen)
                    atStart[name] = hash;
                ++writes;
            } else if (line.rfind("@ loaded ", 0) == 0) {
                loadedSeen = true;
                const std::string list = Between(line, "users [", "]"), settings = Between(line, "settings ", " ");
                const std::string current = Between(line, "current ", " "), scores = Between(line, "highscores ", " ");
                const std::string records = Between(line, "records [", "]");
                if (userLists.count(atStart["users.dat"])) {
                    EXPECT_EQ(list + " current " + current, userLists[atStart["users.dat"]]) << "trial " << trial;
                }
                EXPECT_EQ(atStart["hs.dat"], scores) << "trial " << trial;
                EXPECT_EQ(atStart["settings.dat"], settings) << "trial " << trial;
                // Every listed user's record: whole, or none yet.
                std::istringstream each(records);
                for (std::string record; std::getline(each, record, ',');) {
                    const size_t colon = record.find(':');
                    const std::string user = record.substr(0, colon), got = record.substr(colon + 1);
                    const std::string held = atStart.count(user + ".sav") ? atStart[user + ".sav"] : "gone";
                    EXPECT_EQ(got, held == "gone" ? "-1" : "800") << "trial " << trial << " user " << user;
                    ++checked;
                }
                checked += 3;
                ++startsChecked;
            }
        }

        // Each file is the version before its last save or the one that save wrote, whole.
        std::map<std::string, std::string> before = state;
        state.clear();
        readState();
        bool tmp = false;
        for (const auto& entry : fs::directory_iterator(users))
            tmp = tmp || (entry.path().extension() == ".tmp" && entry.path().filename() != "data.tmp");
        insideSave += tmp ? 1 : 0;
        for (auto& [name, list] : versions) {
            const std::string now = state.count(name) ? state[name] : "gone";
            const std::string newest = list.back(), older = list.size() > 1 ? list[list.size() - 2] : list.back();
            ASSERT_TRUE(now == newest || now == older)
                << name << " after kill " << trial << ": " << now << ", neither " << older << " nor " << newest;
            seenNew[name] += now == newest && list.size() > 1 ? 1 : 0;
            ++checked;
        }
        for (const auto& [name, hash] : state)
            ASSERT_TRUE(versions.count(name)) << name << " appeared unannounced after kill " << trial;
        for (const auto& [name, size] : std::map<std::string, uintmax_t>{{"settings.dat", 11}, {"hs.dat", 2240}})
            if (state.count(name)) {
                EXPECT_EQ(fs::file_size(users / name), size) << name;
            }
    }
    const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / 60.0;
    std::printf("kills: %d in %.1f minutes (%s build), %d starts checked, %d files checked, %d saves announced, "
                "%d kills left a temporary file\n",
                kills, minutes, kSanitized ? "sanitizer" : "plain", startsChecked, checked, writes, insideSave);
    for (const auto& [name, count] : seenNew)
        std::printf("  %s: new version found after %d kills\n", name.c_str(), count);
    EXPECT_GT(writes, 0);
}

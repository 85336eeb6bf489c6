// The game killed while it saves: a writer saves every file through the game's own save calls,
// two versions in turn, and is killed with SIGKILL at a random moment, again and again. After
// each kill every file must be one of the two versions whole: never a mix, never cut short,
// never empty.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

const char* const kFiles[] = {"Kim.sav", "users.dat", "hs.dat", "settings.dat"};
const int kTrials = 200;

std::map<std::string, std::string> Version(const TempDir& dir, const char* which)
{
    testing_support::ProcessResult r = testing_support::RunProgram(QUILLMOOR_PROGRAM_save_writer,
                                                                   {dir.Path().string(), which});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, std::string> files;
    for (const char* name : kFiles)
        files[name] = ReadFileBytes(dir.File(name));
    return files;
}

// Starts the writer's loop (version b first, or a), waits until it has finished `rounds`
// rounds, lets it write for `micros` more, and kills it.
void KillWhileSaving(const std::string& folder, bool firstB, int rounds, int micros)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string program = QUILLMOOR_PROGRAM_save_writer, where = folder, mode = firstB ? "loop-b" : "loop-a";
    char* args[] = {program.data(), where.data(), mode.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    close(out[1]);
    // "looping\n", then one "w\n" per finished round.
    const size_t want = 8 + 2 * static_cast<size_t>(rounds);
    std::string seen;
    char chunk[256];
    while (seen.size() < want) {
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        seen.append(chunk, static_cast<size_t>(n));
    }
    if (seen.size() >= want)
        usleep(static_cast<useconds_t>(micros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    ASSERT_GE(seen.size(), want) << seen;
    EXPECT_EQ(seen.substr(0, 8), "looping\n");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

TEST(SaveKill, EverySavedFileIsTheOldOrTheNewVersionWholeAfterAKill)
{
    TempDir refA, refB, play;
    const std::map<std::string, std::string> a = Version(refA, "a"), b = Version(refB, "b");
    for (const char* name : kFiles) {
        ASSERT_FALSE(a.at(name).empty()) << name;
        ASSERT_NE(a.at(name), b.at(name)) << name;
    }
    Version(play, "a");

    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> delay(0, 500);
    std::map<std::string, int> seenA, seenB;
    int cut = 0;  // kills that left a temporary file behind: they landed inside a save
    for (int trial = 0; trial < kTrials; ++trial) {
        KillWhileSaving(play.Path().string(), (random() & 1) != 0, static_cast<int>(random() % 3), delay(random));
        if (HasFatalFailure())
            return;
        bool tmp = false;
        for (const char* name : kFiles) {
            const std::string now = ReadFileBytes(play.File(name));
            const bool isA = now == a.at(name), isB = now == b.at(name);
            ASSERT_TRUE(isA || isB) << name << " after kill " << trial << ": " << now.size()
                                    << " bytes, neither version";
            ++(isA ? seenA : seenB)[name];
            tmp = tmp || fs::exists(play.File(std::string(name) + ".tmp"));
        }
        cut += tmp ? 1 : 0;
    }
    // The kills fell all over the loop: each file was caught in both versions, and many kills
    // interrupted a save half-way.
    for (const char* name : kFiles) {
        EXPECT_GT(seenA[name], 0) << name;
        EXPECT_GT(seenB[name], 0) << name;
    }
    EXPECT_GT(cut, kTrials / 50);
    std::printf("%d kills, %d inside a save\n", kTrials, cut);
}

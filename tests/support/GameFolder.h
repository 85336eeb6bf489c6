#pragma once
// A program folder of a test's own for running the real game as a child process: a copy of the
// program, links to the built packs, string table, logo and splash image, a publisher list,
// "play.url", a private runtime folder and a user folder ("share/Quillmoor") that starts with a
// windowed game's settings, as a player who left full screen has them.

#include <filesystem>
#include <map>
#include <string>

#include "TestSupport.h"

namespace testing_support {

// The settings file of a windowed game: effects 1.0, music 0.6, custom cursor, extra effects.
inline const std::string kWindowedSettings("\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01", 11);

inline void MakeGameFolder(const TempDir& dir, const std::string& program)
{
    namespace fs = std::filesystem;
    const fs::path game = QUILLMOOR_GAME_DIR;
    const fs::path copy = dir.Path() / fs::path(program).filename();
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all);
    fs::create_directory(dir.Path() / "Resources");
    for (const char* pack : {"media.wdx", "puzzle.wdx", "sounds.wdx", "strings.ykt"})
        fs::create_symlink(game / "Resources" / pack, dir.Path() / "Resources" / pack);
    fs::create_directory_symlink(game / "logodata", dir.Path() / "logodata");
    fs::create_directory(dir.Path() / "Publishers");
    fs::create_symlink(game / "Publishers" / "splash.jpg", dir.Path() / "Publishers" / "splash.jpg");
    WriteFileBytes(dir.File("Publishers/publishers.dat"), ReadFileBytes((game / "Publishers/publishers.dat").string()));
    WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
    fs::create_directory(dir.Path() / "run");
    fs::permissions(dir.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(dir.Path() / "share" / "Quillmoor");
    WriteFileBytes(dir.File("share/Quillmoor/settings.dat"), kWindowedSettings);
}

// The environment of a game run in that folder: its own data and runtime folders, no opener,
// no sound card.
inline std::map<std::string, std::string> GameEnvironment(const TempDir& dir)
{
    return {{"XDG_DATA_HOME", dir.File("share")},
            {"XDG_RUNTIME_DIR", dir.File("run")},
            {"QUILLMOOR_OPENER", "/bin/true"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

}  // namespace testing_support

// Fuzz target of a user's save record ("<name>.sav"): the input is the whole file. What loads
// must lie inside the ranges the game plays with; written back and read again, it must come
// back the same; the game then takes its progress from it and back.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "shell/SaveGame.h"
#include "shell/Users.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static WCHAR name[USER_NAME_UNITS] = L"Ann";
    const std::filesystem::path file = fuzz::Folders("savegame") / "user" / "Ann.sav";
    fuzz::WriteFile(file, data, size);
    g_Users.assign(1, name);
    g_nCurrentUser = 0;
    LoadGame();
    int32_t loaded[SAVE_ENTRIES];
    std::memcpy(loaded, g_SaveData, sizeof loaded);
    ClampSaveData();
    if (std::memcmp(loaded, g_SaveData, sizeof loaded) != 0)
        abort();  // a loaded record is already inside the ranges
    HasUpgradesLeft();
    SaveGame();
    LoadGame();
    if (std::memcmp(loaded, g_SaveData, sizeof loaded) != 0)
        abort();
    StoreProgress();
    g_Users.clear();
    g_nCurrentUser = -1;
    return 0;
}

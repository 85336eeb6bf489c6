// Fuzz target of the settings file ("settings.dat"): the input is the whole file. What loads is
// made live, written back and read again, and must come back bit for bit.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "shell/Users.h"

namespace {

struct Settings
{
    float sound, music;
    unsigned char cursor, full, detail;

    static Settings Now()
    {
        return {g_fSoundVolume, g_fMusicVolume, g_bCustomCursorSetting, g_bFullScreen, g_bHighDetail};
    }
    bool operator==(const Settings& o) const
    {
        return std::memcmp(&sound, &o.sound, 4) == 0 && std::memcmp(&music, &o.music, 4) == 0 &&
               cursor == o.cursor && full == o.full && detail == o.detail;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = fuzz::Folders("settings") / "user" / "settings.dat";
    fuzz::WriteFile(file, data, size);
    LoadSettings();
    MakeCursorSettingLive();
    ApplyVolumes();
    const Settings loaded = Settings::Now();
    SaveSettings();
    LoadSettings();
    if (!(Settings::Now() == loaded))
        abort();
    return 0;
}

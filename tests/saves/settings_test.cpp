/*
 * Drives LoadSettings and SaveSettings against a real settings.dat and compares both the globals
 * and the raw bytes. The file is 11 bytes: two floats for sound and music volume, then one byte
 * each for custom cursor, full screen and high detail. Most tests write a file, load it, change a
 * global and save, so the order of those calls is what is being tested.
 */
#include <cmath>

#include "SavesFixture.h"
#include "shell/DeviceLayer.h"

using Settings = SavesTest;

TEST_F(Settings, FirstRunWritesTheDefaults)
{
    // None of these values is a default, so the checks below pass only if the load assigned all
    // five.
    g_fSoundVolume = 0.1f;
    g_fMusicVolume = 0.1f;
    g_bCustomCursorSetting = 0;
    g_bFullScreen = 0;
    g_bHighDetail = 0;
    LoadSettings();
    EXPECT_EQ(g_fSoundVolume, 1.0f);
    EXPECT_EQ(g_fMusicVolume, 0.6f);
    EXPECT_EQ(g_bCustomCursorSetting, 1);
    EXPECT_EQ(g_bFullScreen, 1);
    EXPECT_EQ(g_bHighDetail, 1);
    // No SaveSettings call comes before this: with no file present, the load itself writes one.
    EXPECT_EQ(Read("settings.dat"), FloatBytes(1.0f) + FloatBytes(0.6f) + std::string("\x01\x01\x01", 3));
    EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(Settings, ReadsTheFieldsAndWritesThemBackByteForByte)
{
    std::string bytes = FloatBytes(0.25f) + FloatBytes(0.75f) + std::string("\x00\x01\x00", 3);
    Write("settings.dat", bytes);
    LoadSettings();
    EXPECT_EQ(g_fSoundVolume, 0.25f);
    EXPECT_EQ(g_fMusicVolume, 0.75f);
    EXPECT_EQ(g_bCustomCursorSetting, 0);
    EXPECT_EQ(g_bFullScreen, 1);
    EXPECT_EQ(g_bHighDetail, 0);
    // Emptying the file first means the old bytes cannot satisfy the comparison; SaveSettings has
    // to write all 11.
    Write("settings.dat", "");
    SaveSettings();
    EXPECT_EQ(Read("settings.dat"), bytes);
}

TEST_F(Settings, AShortFileKeepsTheFirstRunValuesBeyondItsEnd)
{
    // Nine bytes end after the cursor flag at offset 8, so full screen and high detail have no
    // byte of their own and come out as 1.
    Write("settings.dat", FloatBytes(0.5f) + FloatBytes(0.5f) + std::string("\x00", 1));
    LoadSettings();
    EXPECT_EQ(g_fSoundVolume, 0.5f);
    EXPECT_EQ(g_bCustomCursorSetting, 0);
    EXPECT_EQ(g_bFullScreen, 1);
    EXPECT_EQ(g_bHighDetail, 1);
    // An existing file, however short, is not rewritten by the load.
    EXPECT_EQ(Read("settings.dat").size(), 9u);
}

TEST_F(Settings, ANaNVolumeIsKeptAsRead)
{
    Write("settings.dat", FloatBytes(NAN) + FloatBytes(2.0f) + std::string("\x01\x00\x01", 3));
    LoadSettings();
    // NaN never equals itself, so isnan is needed here. The music volume of 2.0 shows that values
    // above 1 are not clamped either.
    EXPECT_TRUE(std::isnan(g_fSoundVolume));
    EXPECT_EQ(g_fMusicVolume, 2.0f);
}

TEST_F(Settings, TheCursorByteFollowsTheLiveCursorOnceTheLoadingScreenSetIt)
{
    LoadSettings();
    g_bCustomCursor = 0;
    SaveSettings();
    EXPECT_EQ(Read("settings.dat")[8], 1) << "before the loading screen: the setting as read";
    // This hands the setting, 1, to g_bCustomCursor, overwriting the 0 set above. From here on a
    // save takes byte 8 from the live flag.
    MakeCursorSettingLive();
    EXPECT_EQ(g_bCustomCursor, 1);
    g_bCustomCursor = 0;  // the options check box
    SaveSettings();
    EXPECT_EQ(Read("settings.dat")[8], 0);
    LoadSettings();
    EXPECT_EQ(g_bCustomCursorSetting, 0);
}

class SettingsFailure : public SavesTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(SettingsFailure, AFailedWriteLeavesTheOldFile)
{
    std::string old = FloatBytes(0.5f) + FloatBytes(0.5f) + std::string("\x00\x00\x00", 3);
    Write("settings.dat", old);
    MakeWritesFail("settings.dat", GetParam());
    // Differs from the 0.5 on disk, so the last check can tell a reloaded value from one left in
    // memory.
    g_fSoundVolume = 1.0f;
    SaveSettings();
    EXPECT_EQ(Read("settings.dat"), old);
    LoadSettings();
    EXPECT_EQ(g_fSoundVolume, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsFailure, kFailures, FailureName);

TEST_F(Settings, AWindowModeSwitchKeepsTheNewMode)
{
    Write("settings.dat", FloatBytes(1.0f) + FloatBytes(0.6f) + std::string("\x01\x00\x01", 3));
    LoadSettings();
    // The argument is the mode being left: false turns the flag at offset 9 from 0 to 1, true
    // turns it back. The file is updated by the call itself.
    OnFullScreenToggled(false);
    EXPECT_EQ(g_bFullScreen, 1);
    EXPECT_EQ(Read("settings.dat"), FloatBytes(1.0f) + FloatBytes(0.6f) + std::string("\x01\x01\x01", 3))
        << "the next start opens in the mode the player switched to";
    OnFullScreenToggled(true);
    EXPECT_EQ(Read("settings.dat"), FloatBytes(1.0f) + FloatBytes(0.6f) + std::string("\x01\x00\x01", 3));
}

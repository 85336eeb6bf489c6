// The sound manager over the headless audio output and the built "sounds.wdx": start-up, the
// four voices of a sound, looping and stopping, the volume curve, the ignored calls, and the
// failures of a missing or damaged pack or device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "graphics/PackFile.h"
#include "platform/DSound.h"
#include "platform/Headless.h"
#include "shell/Folders.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

// The sound start-up of the shell (shell/SoundSetup.cpp).

namespace {

constexpr int kMixRate = 44100;
const std::string kBuiltPack = std::string(QUILLMOOR_GAME_DIR) + "/Resources/sounds.wdx";

struct Pcm
{
    int result = -100;
    std::vector<int16_t> samples;
    WAVEFORMATEX format{};
    double Seconds() const
    {
        return format.nBlockAlign ? double(samples.size() * 2) / format.nAvgBytesPerSec : 0.0;
    }
};

Pcm Decode(const std::wstring& path)
{
    Pcm out;
    BYTE* pcm = reinterpret_cast<BYTE*>(1);  // must come back null on failure
    DWORD bytes = 12345;
    out.result = LoadOggVorbis(path.c_str(), &pcm, &bytes, &out.format);
    if (out.result == 0) {
        out.samples.resize(bytes / 2);
        std::memcpy(out.samples.data(), pcm, out.samples.size() * 2);
        delete[] pcm;
    } else {
        EXPECT_EQ(pcm, nullptr) << "result " << out.result;
        EXPECT_EQ(bytes, 0u) << "result " << out.result;
    }
    return out;
}

// Pulls `frames` frames of the stereo mix in pieces as the card's callback would.
std::vector<int16_t> Pull(int frames)
{
    std::vector<int16_t> raw(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += 1024)
        plat::headless::PullAudio(raw.data() + done * 2, std::min(1024, frames - done));
    return raw;
}

int Frames(double seconds)
{
    return static_cast<int>(seconds * kMixRate);
}

int Peak(const std::vector<int16_t>& mix)
{
    int peak = 0;
    for (int16_t s : mix)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

DWORD Status(IDirectSoundBuffer* b)
{
    DWORD status = 0xDEAD;
    EXPECT_EQ(b->GetStatus(&status), DS_OK);
    return status;
}

DWORD Position(IDirectSoundBuffer* b)
{
    DWORD play = 0, write = 0;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    return play;
}

LONG Volume(IDirectSoundBuffer* b)
{
    LONG volume = 1;
    EXPECT_EQ(b->GetVolume(&volume), DS_OK);
    return volume;
}

// A ".wdx" pack of the given entries (all named "s").
std::string MakePack(const std::vector<std::string>& entries)
{
    std::string pack;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            pack.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    pack.push_back(1);
    u32(static_cast<uint32_t>(entries.size()));
    for (const std::string& e : entries) {
        pack.push_back(1);
        pack.push_back('s');
        u32(static_cast<uint32_t>(e.size()));
    }
    for (const std::string& e : entries)
        pack += e;
    return pack;
}

// The game's folders in a fresh temporary folder holding a copy of the built sound pack, and
// the headless audio output. Every test ends with the manager gone and the output closed.
class SoundManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::filesystem::exists(kBuiltPack)) << "the built sound pack is missing: " << kBuiltPack;
        // Every sound as the game decodes it, for lengths and levels.
        testing_support::TempDir dir;
        std::filesystem::create_directory(dir.Path() / "Resources");
        std::filesystem::copy_file(kBuiltPack, dir.Path() / "Resources" / "sounds.wdx");
        SetFolders(dir.Path());
        s_entries = new std::vector<std::string>;
        s_decoded = new std::vector<Pcm>;
        for (int id = 0; id < SOUND_COUNT; ++id) {
            DWORD size = 0;
            BYTE* bytes = g_PackFile.ReadEntry(L"sounds.wdx", id, &size);
            ASSERT_NE(bytes, nullptr) << id;
            s_entries->emplace_back(reinterpret_cast<char*>(bytes), size);
            delete[] bytes;
            ASSERT_EQ(g_PackFile.ExtractEntry(L"sounds.wdx", id), S_OK);
            s_decoded->push_back(Decode(g_szTempFile));
            ASSERT_EQ(s_decoded->back().result, 0) << id;
        }
        ClearFolders();
    }
    static void TearDownTestSuite()
    {
        delete s_entries;
        delete s_decoded;
    }

    static void SetFolders(const std::filesystem::path& dir)
    {
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls/", dir.wstring().c_str());
        swprintf(g_szUserFolder, MAX_PATH, L"%ls/", dir.wstring().c_str());
        swprintf(g_szTempFile, MAX_PATH, L"%ls/data.tmp", dir.wstring().c_str());
    }
    static void ClearFolders()
    {
        g_szProgramFolder[0] = g_szUserFolder[0] = g_szTempFile[0] = 0;
    }

    void SetUp() override
    {
        plat::headless::Enable();
        std::filesystem::create_directory(m_dir.Path() / "Resources");
        std::filesystem::copy_file(kBuiltPack, PackPath());
        SetFolders(m_dir.Path());
        m_soundVolume = g_fSoundVolume;
        m_musicVolume = g_fMusicVolume;
    }

    void TearDown() override
    {
        delete g_pSoundManager;
        g_pSoundManager = nullptr;
        g_bSoundEnabled = 0;
        EXPECT_FALSE(plat::headless::AudioOpen()) << "a voice or the device was not released";
        g_fSoundVolume = m_soundVolume;
        g_fMusicVolume = m_musicVolume;
        ClearFolders();
    }

    std::filesystem::path PackPath() const { return m_dir.Path() / "Resources" / "sounds.wdx"; }
    std::string Log() const
    {
        const std::string path = m_dir.File("error.log");
        return std::filesystem::exists(path) ? testing_support::ReadFileBytes(path) : std::string();
    }

    // Starts the sound as the game does; asserts that it came up.
    CSoundManager& Start()
    {
        InitSound();
        EXPECT_NE(g_pSoundManager, nullptr);
        EXPECT_EQ(g_bSoundEnabled, 1) << Log();
        return *g_pSoundManager;
    }

    // The shortest one-shot effect that lasts at least `seconds`.
    static int EffectLongerThan(double seconds)
    {
        int best = -1;
        for (int id = 0; id < SOUND_COUNT; ++id) {
            if (id == SOUND_MENU_MUSIC || id == SOUND_LEVEL_MUSIC || id == SOUND_CLOCK_WARNING || id == SOUND_MAP_AMBIENCE)
                continue;
            const double len = (*s_decoded)[id].Seconds();
            if (len >= seconds && (best < 0 || len < (*s_decoded)[best].Seconds()))
                best = id;
        }
        EXPECT_GE(best, 0) << "no effect lasts " << seconds << " s";
        return best;
    }

    testing_support::TempDir m_dir;
    float m_soundVolume = 1.0f;
    float m_musicVolume = 1.0f;
    static std::vector<std::string>* s_entries;
    static std::vector<Pcm>* s_decoded;
};

std::vector<std::string>* SoundManagerTest::s_entries = nullptr;
std::vector<Pcm>* SoundManagerTest::s_decoded = nullptr;

// ---- start-up and release --------------------------------------------------------------------

TEST_F(SoundManagerTest, StartUpLoadsAll25SoundsWithFourVoicesEach)
{
    CSoundManager& sm = Start();
    EXPECT_NE(sm.m_pDS, nullptr);
    EXPECT_EQ(sm.m_nSounds, SOUND_COUNT);
    EXPECT_TRUE(plat::headless::AudioOpen());
    for (int id = 0; id < SOUND_COUNT; ++id) {
        SCOPED_TRACE(id);
        const CSound& s = sm.m_Sounds[id];
        const WAVEFORMATEX& expected = (*s_decoded)[id].format;
        EXPECT_EQ(s.m_WaveFormat.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(s.m_WaveFormat.wBitsPerSample, 16);
        EXPECT_EQ(s.m_WaveFormat.nChannels, expected.nChannels);
        EXPECT_EQ(s.m_WaveFormat.nSamplesPerSec, expected.nSamplesPerSec);
        EXPECT_EQ(s.m_WaveFormat.nBlockAlign, 2 * expected.nChannels);
        EXPECT_EQ(s.m_WaveFormat.nAvgBytesPerSec, s.m_WaveFormat.nBlockAlign * s.m_WaveFormat.nSamplesPerSec);
        EXPECT_EQ(s.m_fVolume, -1.0f);
        EXPECT_EQ(s.m_nLastVoice, -1);
        for (int v = 0; v < SOUND_VOICES; ++v) {
            ASSERT_NE(s.m_pVoices[v], nullptr) << v;
            for (int w = 0; w < v; ++w)
                EXPECT_NE(s.m_pVoices[v], s.m_pVoices[w]);
            EXPECT_EQ(Status(s.m_pVoices[v]), 0u);
        }
    }
    EXPECT_EQ(Log(), "");
    // Nothing plays until asked.
    EXPECT_EQ(Peak(Pull(Frames(0.1))), 0);

    // The destructor releases every voice and the device: the output closes.
    delete g_pSoundManager;
    g_pSoundManager = nullptr;
    EXPECT_FALSE(plat::headless::AudioOpen());
}

TEST_F(SoundManagerTest, ReleaseAllStopsAndReleasesEverythingAndCanRunTwice)
{
    CSoundManager& sm = Start();
    sm.Play(SOUND_MENU_MUSIC, DSBPLAY_LOOPING);
    sm.ReleaseAll();
    EXPECT_EQ(sm.m_pDS, nullptr);
    for (const CSound& s : sm.m_Sounds)
        for (IDirectSoundBuffer* v : s.m_pVoices)
            EXPECT_EQ(v, nullptr);
    EXPECT_FALSE(plat::headless::AudioOpen());
    sm.ReleaseAll();
    // With the voices gone a call by id finds nothing to do.
    EXPECT_FALSE(sm.IsPlaying(SOUND_MENU_MUSIC));
    sm.Play(SOUND_MENU_MUSIC, 0);
    sm.Stop(SOUND_MENU_MUSIC);
}

// ---- playing ---------------------------------------------------------------------------------

TEST_F(SoundManagerTest, EverySoundIsHeardAndStopSilencesIt)
{
    CSoundManager& sm = Start();
    for (int id = 0; id < SOUND_COUNT; ++id) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(sm.IsPlaying(id));
        sm.Play(id, 0);
        EXPECT_TRUE(sm.IsPlaying(id));
        EXPECT_EQ(sm.m_Sounds[id].m_nLastVoice, 0);
        const int frames = std::min(Frames(0.25), Frames((*s_decoded)[id].Seconds()) - 1);
        EXPECT_GT(Peak(Pull(frames)), 500);
        sm.Stop(id);
        EXPECT_FALSE(sm.IsPlaying(id));
        for (IDirectSoundBuffer* v : sm.m_Sounds[id].m_pVoices) {
            EXPECT_EQ(Status(v), 0u);
            EXPECT_EQ(Position(v), 0u);
        }
        EXPECT_EQ(Peak(Pull(512)), 0);
    }
}

TEST_F(SoundManagerTest, AOneShotEndsByItselfAndRewinds)
{
    CSoundManager& sm = Start();
    const int id = EffectLongerThan(0.5);
    const int length = Frames((*s_decoded)[id].Seconds());
    sm.Play(id, 0);
    Pull(length / 2);
    EXPECT_TRUE(sm.IsPlaying(id));
    Pull(length / 2 + 2048);
    EXPECT_FALSE(sm.IsPlaying(id));
    EXPECT_EQ(Position(sm.m_Sounds[id].m_pVoices[0]), 0u);
    EXPECT_EQ(Peak(Pull(512)), 0);
    // The next play uses the next voice and is heard again.
    sm.Play(id, 0);
    EXPECT_EQ(sm.m_Sounds[id].m_nLastVoice, 1);
    EXPECT_GT(Peak(Pull(std::min(length - 1, Frames(0.25)))), 500);

    // The sound plays as long as any of its voices does: voice 2 outlasts voice 1 here.
    sm.Stop(id);
    sm.Play(id, 0);
    Pull(length / 2);
    sm.Play(id, 0);
    Pull(length / 2 + 512);
    EXPECT_EQ(Status(sm.m_Sounds[id].m_pVoices[2]), 0u);
    EXPECT_EQ(Status(sm.m_Sounds[id].m_pVoices[3]), DWORD(DSBSTATUS_PLAYING));
    EXPECT_TRUE(sm.IsPlaying(id));
    Pull(length / 2 + 2048);
    EXPECT_FALSE(sm.IsPlaying(id));
}

TEST_F(SoundManagerTest, FourPlaysOverlapAndAFifthRestartsTheOldestVoice)
{
    CSoundManager& sm = Start();
    const int step = 2000;  // frames between plays
    const int id = EffectLongerThan(6.0 * step / kMixRate);
    CSound& s = sm.m_Sounds[id];
    const DWORD align = s.m_WaveFormat.nBlockAlign;
    const double ratio = double(s.m_WaveFormat.nSamplesPerSec) / kMixRate;

    for (int n = 0; n < SOUND_VOICES; ++n) {
        sm.Play(id, 0);
        EXPECT_EQ(s.m_nLastVoice, n);
        Pull(step);
    }
    // All four run at once, each started one step after the one before.
    DWORD positions[SOUND_VOICES];
    for (int v = 0; v < SOUND_VOICES; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Status(s.m_pVoices[v]), DWORD(DSBSTATUS_PLAYING));
        positions[v] = Position(s.m_pVoices[v]);
        const double expected = (SOUND_VOICES - v) * step * ratio * align;
        EXPECT_NEAR(double(positions[v]), expected, 4.0 * align);
    }

    // The fifth goes back to voice 0 and starts it over; the other three go on.
    sm.Play(id, 0);
    EXPECT_EQ(s.m_nLastVoice, 0);
    EXPECT_EQ(Position(s.m_pVoices[0]), 0u);
    EXPECT_EQ(Status(s.m_pVoices[0]), DWORD(DSBSTATUS_PLAYING));
    for (int v = 1; v < SOUND_VOICES; ++v)
        EXPECT_EQ(Position(s.m_pVoices[v]), positions[v]) << v;
    Pull(step);
    EXPECT_NEAR(double(Position(s.m_pVoices[0])), step * ratio * align, 4.0 * align);
    EXPECT_GT(Position(s.m_pVoices[1]), positions[1]);
    EXPECT_EQ(sm.IsPlaying(id), true);
}

TEST_F(SoundManagerTest, OverlappingVoicesAreMixedTogether)
{
    CSoundManager& sm = Start();
    const int id = EffectLongerThan(0.2);
    // Quiet enough that two voices cannot clip: -35 dB + a little.
    sm.SetVolume(id, 0.01f);
    sm.Play(id, 0);
    const std::vector<int16_t> one = Pull(Frames(0.1));
    sm.Stop(id);
    sm.Play(id, 0);  // voice 1
    sm.Play(id, 0);  // voice 2, at the same instant
    const std::vector<int16_t> two = Pull(Frames(0.1));
    ASSERT_GT(Peak(one), 20);
    for (size_t i = 0; i < one.size(); ++i)
        ASSERT_NEAR(two[i], 2 * one[i], 1) << i;
}

TEST_F(SoundManagerTest, ALoopedSoundRunsUntilStopped)
{
    CSoundManager& sm = Start();
    for (int id : {SOUND_CLOCK_WARNING, SOUND_MENU_MUSIC}) {
        SCOPED_TRACE(id);
        const int length = Frames((*s_decoded)[id].Seconds());
        sm.Play(id, DSBPLAY_LOOPING);
        EXPECT_EQ(Status(sm.m_Sounds[id].m_pVoices[0]), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
        Pull(length + length / 2);
        EXPECT_TRUE(sm.IsPlaying(id));
        EXPECT_GT(Peak(Pull(Frames(0.2))), 500);
        sm.Stop(id);
        EXPECT_FALSE(sm.IsPlaying(id));
        EXPECT_EQ(Position(sm.m_Sounds[id].m_pVoices[0]), 0u);
        EXPECT_EQ(Peak(Pull(1024)), 0);
    }
}

TEST_F(SoundManagerTest, CallsWithAnIdOutOfRangeDoNothing)
{
    CSoundManager& sm = Start();
    for (int id : {-1, 25, 26, 1000, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(id);
        sm.Play(id, 0);
        sm.Play(id, DSBPLAY_LOOPING);
        sm.SetVolume(id, 0.5f);
        sm.Stop(id);
        EXPECT_FALSE(sm.IsPlaying(id));
    }
    for (const CSound& s : sm.m_Sounds) {
        EXPECT_EQ(s.m_nLastVoice, -1);
        EXPECT_EQ(s.m_fVolume, -1.0f);
    }
    EXPECT_EQ(Peak(Pull(1024)), 0);
}

// ---- volume ----------------------------------------------------------------------------------

TEST_F(SoundManagerTest, VolumeFollowsTheCurveAndReachesThePlayingVoice)
{
    CSoundManager& sm = Start();
    struct Case
    {
        float v;
        LONG hundredths;
    };
    const Case cases[] = {{1.0f, 0}, {0.5f, -1750}, {0.25f, -2625}, {0.75f, -875}, {0.001f, -3496}, {0.0f, -10000}};
    CSound& s = sm.m_Sounds[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        sm.SetVolume(2, c.v);
        EXPECT_EQ(static_cast<LONG>(s.m_fVolume), c.hundredths);
        sm.Play(2, 0);
        EXPECT_EQ(Volume(s.m_pVoices[s.m_nLastVoice]), c.hundredths);
    }

    // A change while voices play reaches the last one at once, the others at their next play.
    sm.Stop(2);
    sm.SetVolume(2, 1.0f);
    sm.Play(2, 0);
    const int last = s.m_nLastVoice;
    const int other = (last + 1) % SOUND_VOICES;
    const LONG otherBefore = Volume(s.m_pVoices[other]);
    sm.SetVolume(2, 0.5f);
    EXPECT_EQ(Volume(s.m_pVoices[last]), -1750);
    EXPECT_EQ(Volume(s.m_pVoices[other]), otherBefore);
    sm.Play(2, 0);
    EXPECT_EQ(Volume(s.m_pVoices[other]), -1750);
}

TEST_F(SoundManagerTest, VolumeZeroIsSilentAndHalfIsQuieter)
{
    CSoundManager& sm = Start();
    const int id = EffectLongerThan(0.2);
    auto peakAt = [&](float v) {
        sm.SetVolume(id, v);
        sm.Play(id, 0);
        const int peak = Peak(Pull(Frames(0.15)));
        sm.Stop(id);
        return peak;
    };
    const int full = peakAt(1.0f);
    const int half = peakAt(0.5f);
    EXPECT_EQ(peakAt(0.0f), 0);
    ASSERT_GT(full, 1000);
    // -17.5 dB is a factor of about 0.133.
    EXPECT_NEAR(double(half) / full, std::pow(10.0, -1750 / 2000.0), 0.02);
    // Setting 0 while it plays silences it at once.
    sm.SetVolume(id, 1.0f);
    sm.Play(id, 0);
    Pull(256);
    sm.SetVolume(id, 0.0f);
    EXPECT_EQ(Peak(Pull(Frames(0.1))), 0);
}

TEST_F(SoundManagerTest, VolumesOutsideZeroToOneAndNaNChangeNothing)
{
    CSoundManager& sm = Start();
    const float bad[] = {1.5f, -0.1f, 1.0001f, -0.0001f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    CSound& s = sm.m_Sounds[3];
    // Before any volume: still "none set", and a play leaves the voice as it was.
    for (float v : bad) {
        sm.SetVolume(3, v);
        s.SetVolume(v);
    }
    EXPECT_EQ(s.m_fVolume, -1.0f);
    sm.Play(3, 0);
    EXPECT_EQ(Volume(s.m_pVoices[0]), 0);

    sm.SetVolume(3, 0.5f);
    for (float v : bad) {
        SCOPED_TRACE(v);
        sm.SetVolume(3, v);
        s.SetVolume(v);
        EXPECT_EQ(s.m_fVolume, -1750.0f);
        EXPECT_EQ(Volume(s.m_pVoices[0]), -1750);
    }
}

TEST_F(SoundManagerTest, ApplyVolumesGivesMusicAndEffectsTheirOwnVolume)
{
    CSoundManager& sm = Start();
    g_fMusicVolume = 0.5f;
    g_fSoundVolume = 0.25f;
    sm.Play(SOUND_LEVEL_MUSIC, DSBPLAY_LOOPING);
    sm.Play(SOUND_CLEAR, 0);
    ApplyVolumes();
    for (int id = 0; id < SOUND_COUNT; ++id) {
        const bool music = id == SOUND_MENU_MUSIC || id == SOUND_LEVEL_MUSIC;
        EXPECT_EQ(sm.m_Sounds[id].m_fVolume, music ? -1750.0f : -2625.0f) << id;
    }
    // The sounds that were playing changed at once.
    EXPECT_EQ(Volume(sm.m_Sounds[SOUND_LEVEL_MUSIC].m_pVoices[0]), -1750);
    EXPECT_EQ(Volume(sm.m_Sounds[SOUND_CLEAR].m_pVoices[0]), -2625);

    // A setting out of range or NaN leaves its sounds as they were, the other side still changes.
    g_fMusicVolume = std::numeric_limits<float>::quiet_NaN();
    g_fSoundVolume = 1.0f;
    ApplyVolumes();
    EXPECT_EQ(sm.m_Sounds[SOUND_MENU_MUSIC].m_fVolume, -1750.0f);
    EXPECT_EQ(sm.m_Sounds[SOUND_LEVEL_MUSIC].m_fVolume, -1750.0f);
    EXPECT_EQ(sm.m_Sounds[SOUND_COMBO_CLEAR].m_fVolume, 0.0f);
    g_fMusicVolume = 0.0f;
    g_fSoundVolume = 7.0f;
    ApplyVolumes();
    EXPECT_EQ(sm.m_Sounds[SOUND_LEVEL_MUSIC].m_fVolume, -10000.0f);
    EXPECT_EQ(sm.m_Sounds[SOUND_CLEAR].m_fVolume, 0.0f);
}

// ---- sound disabled and failed start-ups ------------------------------------------------------

// The game with sound disabled: nothing is heard, nothing reports playing, volumes stay.
void ExpectSilentGame()
{
    ASSERT_NE(g_pSoundManager, nullptr);
    EXPECT_EQ(g_bSoundEnabled, 0);
    g_fSoundVolume = 0.5f;
    g_fMusicVolume = 0.5f;
    ApplyVolumes();
    for (int id = 0; id < SOUND_COUNT; ++id) {
        g_pSoundManager->SetVolume(id, 0.5f);
        g_pSoundManager->Play(id, id % 2 ? DSBPLAY_LOOPING : 0);
        EXPECT_FALSE(g_pSoundManager->IsPlaying(id)) << id;
        g_pSoundManager->Stop(id);
        EXPECT_EQ(g_pSoundManager->m_Sounds[id].m_fVolume, -1.0f) << id;
        EXPECT_EQ(g_pSoundManager->m_Sounds[id].m_nLastVoice, -1) << id;
    }
    EXPECT_EQ(Peak(Pull(2048)), 0);
}

TEST_F(SoundManagerTest, WithSoundDisabledEveryCallIsIgnored)
{
    Start();
    g_bSoundEnabled = 0;
    ExpectSilentGame();
}

TEST_F(SoundManagerTest, AMissingPackLeavesTheGameSilent)
{
    // An older sound in the scratch file must not be taken for the missing one.
    std::filesystem::copy_file(PackPath(), m_dir.Path() / "other.wdx");
    ASSERT_EQ(g_PackFile.ExtractEntry(L"sounds.wdx", 2), S_OK);
    std::filesystem::remove(PackPath());

    InitSound();
    ExpectSilentGame();
    CSoundManager& sm = *g_pSoundManager;
    EXPECT_NE(sm.m_pDS, nullptr);   // the device opened, the first sound failed
    EXPECT_EQ(sm.m_nSounds, 1);     // and the start-up stopped there
    for (IDirectSoundBuffer* v : sm.m_Sounds[0].m_pVoices)
        EXPECT_EQ(v, nullptr);
    EXPECT_EQ(sm.AddSound(0), -1);
    EXPECT_EQ(sm.m_nSounds, 2);  // a failed sound still takes its slot
}

TEST_F(SoundManagerTest, ADamagedPackStopsTheStartUpAtTheBadSound)
{
    struct Case
    {
        const char* what;
        int bad;                 // the damaged entry
        std::string bytes;       // its contents
        const char* logLine;     // expected in the log (as written, CR LF), or null for none
    };
    std::string cut = (*s_entries)[7].substr(0, 40);
    const Case cases[] = {
        {"not Ogg Vorbis", 3, std::string(5000, 'x'), "\tAddSound->Failed creating SoundBuffer!\r\nHR=80070057\r\n"},
        {"Ogg cut inside its headers", 7, cut, "\tAddSound->Failed creating SoundBuffer!\r\nHR=80070057\r\n"},
        {"empty entry", 0, std::string(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> entries = *s_entries;
        entries[c.bad] = c.bytes;
        testing_support::WriteFileBytes(PackPath().string(), MakePack(entries));
        std::filesystem::remove(m_dir.File("error.log"));

        InitSound();
        ExpectSilentGame();
        EXPECT_EQ(g_pSoundManager->m_nSounds, c.bad + 1);
        for (int id = 0; id < c.bad; ++id)
            EXPECT_NE(g_pSoundManager->m_Sounds[id].m_pVoices[3], nullptr) << id;
        for (IDirectSoundBuffer* v : g_pSoundManager->m_Sounds[c.bad].m_pVoices)
            EXPECT_EQ(v, nullptr);
        const std::string log = Log();
        if (c.logLine)
            EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
        delete g_pSoundManager;
        g_pSoundManager = nullptr;
        EXPECT_FALSE(plat::headless::AudioOpen());
    }

    // A pack whose table runs past its end is as good as missing.
    testing_support::WriteFileBytes(PackPath().string(), MakePack(*s_entries).substr(0, 20));
    InitSound();
    ExpectSilentGame();
    EXPECT_EQ(g_pSoundManager->m_nSounds, 1);
}

TEST_F(SoundManagerTest, ADeviceThatDoesNotOpenLeavesTheGameSilent)
{
    // Another device already holds the output.
    IDirectSound8* other = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &other, nullptr), DS_OK);

    CSoundManager sm;
    EXPECT_FALSE(sm.Init(nullptr, 2, 44100, 16));
    EXPECT_EQ(sm.m_pDS, nullptr);
    EXPECT_EQ(sm.AddSound(0), -1);  // no device: no buffer

    InitSound();
    ExpectSilentGame();
    EXPECT_EQ(g_pSoundManager->m_nSounds, 0);  // no sound was tried

    const std::string log = Log();
    EXPECT_NE(log.find("\tSound->Init->DirectSoundCreate8 failed (hr: 88a50020)\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tFailed INITSOUND->g_pSoundManager->Init()\r\nSOUNDS WILL BE DISABLED!!!\r\n"),
              std::string::npos)
        << log;
    other->Release();
}

TEST_F(SoundManagerTest, AnOutputFormatTheDeviceRefusesFailsInit)
{
    CSoundManager sm;
    EXPECT_FALSE(sm.Init(nullptr, 3, 44100, 16));
    EXPECT_NE(Log().find("\tSound->Init->SetFormat failed (hr: 88a50030)\r\n"), std::string::npos) << Log();
    sm.ReleaseAll();
    EXPECT_FALSE(plat::headless::AudioOpen());
    EXPECT_TRUE(sm.Init(nullptr, 2, 22050, 16));
}

// ---- the decoder -------------------------------------------------------------------------------

TEST_F(SoundManagerTest, TheDecoderGivesTheWholeSoundOrNothing)
{
    const std::string& ogg = (*s_entries)[SOUND_LEVEL_MUSIC];  // the level music: long, many pages
    std::string damaged = ogg;
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 64; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    struct Case
    {
        const char* what;
        const char* bytes;  // null: no file at all
        size_t size;
        bool failed;        // a result other than 0
    };
    const Case cases[] = {
        {"no file", nullptr, 0, true},
        {"empty file", "", 0, true},
        {"not Ogg", "RIFF....WAVEfmt ", 16, true},
        {"damaged in the middle", damaged.data(), damaged.size(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_dir.File("case.ogg");
        std::filesystem::remove(path);
        if (c.bytes)
            testing_support::WriteFileBytes(path, std::string(c.bytes, c.size));
        const std::wstring wpath = std::filesystem::path(path).wstring();
        const Pcm pcm = Decode(wpath);  // checks that a failure gives no data
        if (!c.bytes)
            EXPECT_EQ(pcm.result, -1);
        else if (c.size < 100)
            EXPECT_EQ(pcm.result, 1);
        else
            EXPECT_LT(pcm.result, 0);
    }

    // A stream that cannot seek (a pipe) is refused, even though it is good Ogg Vorbis.
    {
        const std::string fifo = m_dir.File("pipe.ogg");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string& small = (*s_entries)[17];
        ASSERT_LT(small.size(), 32768u);  // fits in the pipe: the writer never waits on the reader
        std::thread writer([&] {
            const int fd = open(fifo.c_str(), O_WRONLY);
            if (fd >= 0) {
                EXPECT_EQ(write(fd, small.data(), small.size()), ssize_t(small.size()));
                close(fd);
            }
        });
        const Pcm piped = Decode(std::filesystem::path(fifo).wstring());
        writer.join();
        EXPECT_EQ(piped.result, 1);
    }

    // A good file: every frame of the stream, in the stream's format.
    const std::string path = m_dir.File("good.ogg");
    testing_support::WriteFileBytes(path, ogg);
    const Pcm good = Decode(std::filesystem::path(path).wstring());
    ASSERT_EQ(good.result, 0);
    EXPECT_EQ(good.samples, (*s_decoded)[SOUND_LEVEL_MUSIC].samples);
    EXPECT_GT(good.Seconds(), 1.0);
    EXPECT_EQ(good.format.wBitsPerSample, 16);
}

}  // namespace

// The built "sounds.wdx": every sound comes out of the pack the way the sound manager takes it
// (extracted to the scratch file, decoded whole with vorbisfile) with the length, format and
// level intended, and the looped ones run from their end into their start without a click.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "content/sounds/OggEncoder.h"
#include "content/sounds/Sounds.h"
#include "graphics/PackFile.h"
#include "shell/Folders.h"

namespace {

using content::sounds::kSoundCount;

const std::string kBuiltPack = std::string(QUILLMOOR_BINARY_DIR) + "/generated/sounds.wdx";

struct Decoded
{
    int result = -100;  // LoadOggVorbis's result
    int channels = 0;
    long rate = 0;
    int links = 0;
    std::vector<int16_t> pcm;  // interleaved

    size_t Frames() const { return channels ? pcm.size() / channels : 0; }
    int16_t At(size_t frame, int channel) const { return pcm[frame * channels + channel]; }
};

// The game's decoder: the whole stream to 16-bit little-endian PCM, read 512 bytes at a time.
Decoded LoadOggVorbis(const std::string& path)
{
    Decoded out;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        out.result = -1;
        return out;
    }
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        fclose(file);
        out.result = 1;
        return out;
    }
    if (!ov_seekable(&vf)) {
        ov_clear(&vf);
        out.result = 1;
        return out;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    out.links = static_cast<int>(ov_streams(&vf));
    const size_t bytes = static_cast<size_t>(ov_pcm_total(&vf, 0)) * info->channels * 2;
    std::vector<char> buffer(bytes);
    size_t filled = 0;
    int section = 0;
    while (filled < bytes) {
        const long n = ov_read(&vf, buffer.data() + filled, static_cast<int>(std::min<size_t>(512, bytes - filled)), 0,
                               2, 1, &section);
        if (n < 0) {
            ov_clear(&vf);
            out.result = static_cast<int>(n);
            return out;
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    ov_clear(&vf);
    out.pcm.resize(filled / 2);
    std::memcpy(out.pcm.data(), buffer.data(), out.pcm.size() * 2);
    out.result = 0;
    return out;
}

// The pack installed as the game would find it, every sound extracted to the scratch file and
// decoded from there, once for all tests.
class BuiltSounds : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::filesystem::exists(kBuiltPack)) << "the sound builder's pack is missing: " << kBuiltPack;
        dir = new testing_support::TempDir;
        std::filesystem::create_directory(dir->Path() / "Resources");
        std::filesystem::copy_file(kBuiltPack, dir->Path() / "Resources" / "sounds.wdx");
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls/", dir->Path().wstring().c_str());
        swprintf(g_szTempFile, MAX_PATH, L"%ls/data.tmp", dir->Path().wstring().c_str());
        sounds = new std::vector<Decoded>;
        for (int id = 0; id < kSoundCount; ++id) {
            Decoded decoded;
            if (g_PackFile.ExtractEntry(L"sounds.wdx", id) == 0)
                decoded = LoadOggVorbis(dir->File("data.tmp"));
            sounds->push_back(std::move(decoded));
        }
    }
    static void TearDownTestSuite()
    {
        delete sounds;
        delete dir;
        g_szProgramFolder[0] = 0;
        g_szTempFile[0] = 0;
    }

    static testing_support::TempDir* dir;
    static std::vector<Decoded>* sounds;
};

testing_support::TempDir* BuiltSounds::dir = nullptr;
std::vector<Decoded>* BuiltSounds::sounds = nullptr;

double Db(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-9));
}

// The absolute steps between neighbouring samples of one channel, in order; `wrap` adds the
// step from the last sample to the first.
std::vector<double> Steps(const Decoded& s, int channel)
{
    std::vector<double> steps;
    for (size_t i = 1; i < s.Frames(); ++i)
        steps.push_back(std::abs(s.At(i, channel) - s.At(i - 1, channel)));
    return steps;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

// The highest RMS of any 100-ms window: how loud the sound is where it is loudest.
double LoudestRms(const Decoded& s)
{
    const size_t window = 4410;
    double best = 0.0;
    for (size_t start = 0; start < s.Frames(); start += window / 4) {
        const size_t end = std::min(s.Frames(), start + window);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i)
            for (int c = 0; c < s.channels; ++c)
                sum += static_cast<double>(s.At(i, c)) * s.At(i, c);
        best = std::max(best, std::sqrt(sum / static_cast<double>(window * s.channels)) / 32768.0);
    }
    return best;
}

double AverageRms(const Decoded& s)
{
    double sum = 0.0;
    for (int16_t v : s.pcm)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.pcm.size())) / 32768.0;
}

}  // namespace

// ---- the pack and the format -----------------------------------------------------------------

TEST_F(BuiltSounds, EverySoundDecodesAsTheGameLoadsIt)
{
    EXPECT_EQ(g_PackFile.OpenEntry(L"sounds.wdx", kSoundCount), -1) << "the pack holds more than the 25 sounds";
    g_PackFile.Close();
    for (int id = 0; id < kSoundCount; ++id) {
        SCOPED_TRACE("sound " + std::to_string(id));
        const Decoded& s = (*sounds)[id];
        ASSERT_EQ(s.result, 0);
        EXPECT_TRUE(s.channels == 1 || s.channels == 2);
        EXPECT_EQ(s.rate, 44100);
        EXPECT_EQ(s.links, 1) << "a sound must be a single stream";
        EXPECT_GT(s.Frames(), 0u);
    }
}

// The decoded length is the rendered length to the sample: the loops depend on it.
TEST_F(BuiltSounds, LengthsAndChannelsAreThoseRendered)
{
    // The looped sounds have lengths fixed by their music: whole bars, a whole second, 24 s.
    const std::map<int, std::pair<size_t, int>> loops = {
        {5, {96u * 36750u, 2}},  // 24 bars of 4 at 72 beats a minute
        {9, {96u * 31500u, 2}},  // 24 bars of 4 at 84 beats a minute
        {14, {44100u, 1}},
        {19, {24u * 44100u, 2}},
    };
    for (int id = 0; id < kSoundCount; ++id) {
        SCOPED_TRACE("sound " + std::to_string(id));
        const Decoded& s = (*sounds)[id];
        if (loops.contains(id)) {
            EXPECT_EQ(s.Frames(), loops.at(id).first);
            EXPECT_EQ(s.channels, loops.at(id).second);
            EXPECT_GE(s.Frames(), id == 5 || id == 9 ? 60u * 44100u : 1u) << "the music runs a minute or more";
        } else {
            const content::sounds::Sound rendered = content::sounds::MakeSound(id);
            EXPECT_EQ(s.Frames(), rendered.FrameCount());
            EXPECT_EQ(s.channels, rendered.channels);
            EXPECT_LE(s.Frames(), 3u * 44100u) << "an effect is short";
        }
    }
}

// The pack holds exactly what the code renders and encodes: the build is reproducible.
TEST_F(BuiltSounds, PackEntriesAreTheEncodedRenders)
{
    for (int id : {2, 14}) {
        const content::sounds::Sound sound = content::sounds::MakeSound(id);
        const std::vector<uint8_t> ogg =
            content::sounds::EncodeOggVorbis(sound.samples, sound.channels, sound.loops ? 0.3f : 0.4f, 0x51D0 + id);
        DWORD size = 0;
        BYTE* entry = g_PackFile.ReadEntry(L"sounds.wdx", id, &size);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(entry, entry + size), ogg) << "sound " << id;
        delete[] entry;
    }
}

// ---- levels ----------------------------------------------------------------------------------

TEST_F(BuiltSounds, PeaksStayBelowFullScaleAndNothingIsSilent)
{
    for (int id = 0; id < kSoundCount; ++id) {
        const Decoded& s = (*sounds)[id];
        int peak = 0;
        for (int16_t v : s.pcm)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(Db(peak / 32768.0), -1.0) << "sound " << id << " peaks too near full scale";
        EXPECT_GT(Db(peak / 32768.0), -20.0) << "sound " << id << " is nearly silent";
    }
}

// The effects are heard over the music without burying it: at its loudest, no effect is more
// than 12 dB above the music's average, and the light ones (clicks, blips, the map's calls)
// stay below it.
TEST_F(BuiltSounds, EffectsSitAroundTheMusicsLoudness)
{
    const double music = std::min(AverageRms((*sounds)[5]), AverageRms((*sounds)[9]));
    for (int id = 0; id < kSoundCount; ++id) {
        if (content::sounds::IsMusic(id))
            continue;
        const double loudest = LoudestRms((*sounds)[id]);
        EXPECT_LT(Db(loudest / music), 12.0) << "sound " << id;
        if (id == 2 || id == 21 || id == 14 || id == 19 || id == 20) {
            EXPECT_LT(Db(loudest / music), 0.0) << "sound " << id << " is a light touch and should stay under the music";
        }
    }
    // The ambience plays for as long as the map is open: quieter than the music on average.
    EXPECT_LT(AverageRms((*sounds)[19]), music * 0.7);
}

// ---- loops -------------------------------------------------------------------------------

// Across the seam (last sample to first) the wave moves no more than it normally does from one
// sample to the next, and the stretch around the seam is no rougher than the sound's ordinary
// stretches: its largest step is within what 99 of 100 stretches of the same length reach.
TEST_F(BuiltSounds, LoopSeamsHaveNoClick)
{
    constexpr size_t kStretch = 512;
    for (int id : {5, 9, 14, 19}) {
        const Decoded& s = (*sounds)[id];
        ASSERT_GT(s.Frames(), 4 * kStretch);
        for (int c = 0; c < s.channels; ++c) {
            SCOPED_TRACE("sound " + std::to_string(id) + " channel " + std::to_string(c));
            const std::vector<double> steps = Steps(s, c);
            const double normal = Percentile(steps, 0.99);
            const double seam = std::abs(s.At(0, c) - s.At(s.Frames() - 1, c));
            EXPECT_LE(seam, std::max(normal, 2.0)) << "jump at the seam";

            std::vector<double> stretches;
            for (size_t start = 0; start + kStretch <= steps.size(); start += kStretch)
                stretches.push_back(*std::max_element(steps.begin() + start, steps.begin() + start + kStretch));
            const double ordinary = Percentile(stretches, 0.99);
            double around = seam;
            for (size_t k = 0; k < kStretch / 2; ++k) {
                around = std::max(around, steps[k]);
                around = std::max(around, steps[steps.size() - 1 - k]);
            }
            EXPECT_LE(around, std::max(ordinary, 2.0)) << "roughness around the seam";
            std::printf("sound %2d channel %d: seam step %4.0f (99th percentile of steps %4.0f); largest step near "
                        "the seam %4.0f (99th percentile of stretches %4.0f)\n",
                        id, c, seam, normal, around, ordinary);
        }
    }
}


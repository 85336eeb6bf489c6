// The sound device over the headless backend: the test pulls the mixer, so every sample,
// position and status is deterministic.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/DSound.h"
#include "platform/Headless.h"

namespace {

constexpr int kMixRate = 44100;

// A stereo frame of the mix.
struct Frame
{
    int left;
    int right;
    bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    return os << "(" << f.left << ", " << f.right << ")";
}

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::headless::Enable();
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_ds, nullptr), DS_OK);
        ASSERT_NE(m_ds, nullptr);
        ASSERT_TRUE(plat::headless::AudioOpen());
        ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }

    void TearDown() override
    {
        for (IDirectSoundBuffer* b : m_buffers)
            b->Release();
        m_buffers.clear();
        // Every buffer held the device: this is its last reference, and it closes the output.
        if (m_ds) {
            EXPECT_EQ(m_ds->Release(), 0u);
        }
        EXPECT_FALSE(plat::headless::AudioOpen());
    }

    static WAVEFORMATEX Format(int rate, int channels)
    {
        WORD align = static_cast<WORD>(2 * channels);
        return {WAVE_FORMAT_PCM, static_cast<WORD>(channels), static_cast<DWORD>(rate),
                static_cast<DWORD>(rate) * align, align, 16, 0};
    }

    // A buffer holding `samples` (interleaved when stereo), filled through Lock and Unlock as the
    // game fills its sounds. The fixture releases it.
    IDirectSoundBuffer* Sound(const std::vector<int16_t>& samples, int rate = kMixRate, int channels = 1,
                              DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY)
    {
        WAVEFORMATEX format = Format(rate, channels);
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = flags;
        desc.dwBufferBytes = static_cast<DWORD>(samples.size() * 2);
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (!buffer)
            return nullptr;
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD b1 = 0, b2 = 0;
        EXPECT_EQ(buffer->Lock(0, desc.dwBufferBytes, &p1, &b1, &p2, &b2, 0), DS_OK);
        EXPECT_EQ(b1, desc.dwBufferBytes);
        EXPECT_EQ(p2, nullptr);
        std::memcpy(p1, samples.data(), b1);
        EXPECT_EQ(buffer->Unlock(p1, b1, p2, b2), DS_OK);
        return Keep(buffer);
    }

    IDirectSoundBuffer* Duplicate(IDirectSoundBuffer* original)
    {
        IDirectSoundBuffer* copy = nullptr;
        EXPECT_EQ(m_ds->DuplicateSoundBuffer(original, &copy), DS_OK);
        return Keep(copy);
    }

    IDirectSoundBuffer* Keep(IDirectSoundBuffer* buffer)
    {
        if (buffer)
            m_buffers.push_back(buffer);
        return buffer;
    }

    // Releases a buffer before the end of the test.
    void Drop(IDirectSoundBuffer* buffer)
    {
        std::erase(m_buffers, buffer);
        buffer->Release();
    }

    // Pulls `frames` frames of the mix, in pieces of `piece` frames (the card's callback size).
    static std::vector<Frame> Pull(int frames, int piece = 1024)
    {
        std::vector<int16_t> raw(static_cast<size_t>(frames) * 2);
        for (int done = 0; done < frames; done += piece)
            plat::headless::PullAudio(raw.data() + done * 2, std::min(piece, frames - done));
        std::vector<Frame> out(frames);
        for (int i = 0; i < frames; ++i)
            out[i] = {raw[2 * i], raw[2 * i + 1]};
        return out;
    }

    static DWORD Status(IDirectSoundBuffer* b)
    {
        DWORD status = 0xDEAD;
        EXPECT_EQ(b->GetStatus(&status), DS_OK);
        return status;
    }

    static DWORD Position(IDirectSoundBuffer* b)
    {
        DWORD play = 0xDEAD, write = 0xDEAD;
        EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
        EXPECT_EQ(play, write);
        return play;
    }

    // 1, 2, 3, ... : every frame tells where it came from.
    static std::vector<int16_t> Ramp(int frames, int start = 1)
    {
        std::vector<int16_t> s(frames);
        for (int i = 0; i < frames; ++i)
            s[i] = static_cast<int16_t>(start + i);
        return s;
    }

    IDirectSound8* m_ds = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

// ---- volume -------------------------------------------------------------------------------

TEST_F(SoundTest, VolumeCurveIsTenToTheVolumeOverTwoThousand)
{
    // Left +20000, right -20000, so that rounding toward minus infinity would show on the right.
    std::vector<int16_t> level(2000);
    for (size_t i = 0; i < level.size(); ++i)
        level[i] = i % 2 ? -20000 : 20000;
    IDirectSoundBuffer* b = Sound(level, kMixRate, 2);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    struct Case
    {
        LONG volume;
        int expected;  // of 20000
    };
    const Case cases[] = {
        {0, 20000},      // unity: the sound as recorded
        {-600, 10024},   // 10^-0.3 = 0.5012: half the amplitude
        {-2000, 2000},   // -20 dB: a tenth
        {-1, 19977},
        {-6000, 20},
        {-9999, 0},      // 10^-5 of 20000 rounds to nothing
        {-10000, 0},     // silence
        {-3500, 356},    // the quietest the game asks for short of silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        LONG back = 1;
        EXPECT_EQ(b->GetVolume(&back), DS_OK);
        EXPECT_EQ(back, c.volume);
        // The change applies from the next mix on, to both channels; silence is exact.
        const int tolerance = c.expected == 0 ? 0 : 1;
        for (const Frame& f : Pull(300)) {
            ASSERT_NEAR(f.left, c.expected, tolerance);
            ASSERT_NEAR(f.right, -c.expected, tolerance);
        }
    }
    EXPECT_EQ(b->SetVolume(-600), DS_OK);
    Frame half = Pull(1)[0];
    EXPECT_NEAR(half.left / 20000.0, 0.5, 0.005);
}

TEST_F(SoundTest, VolumeOutsideTheRangeOrWithoutTheControlIsRefused)
{
    IDirectSoundBuffer* b = Sound(Ramp(100));
    EXPECT_EQ(b->SetVolume(-1200), DS_OK);
    EXPECT_EQ(b->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(DSBVOLUME_MAX + 1), DSERR_INVALIDPARAM);
    LONG v = 0;
    EXPECT_EQ(b->GetVolume(&v), DS_OK);
    EXPECT_EQ(v, -1200);

    IDirectSoundBuffer* plain = Sound(Ramp(100), kMixRate, 1, 0);
    EXPECT_EQ(plain->SetVolume(-1200), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->GetVolume(&v), DSERR_CONTROLUNAVAIL);
}

// ---- playing once, looped, restarted --------------------------------------------------------

TEST_F(SoundTest, OneShotEndsReportsStoppedAndPlaysAgainFromTheStart)
{
    const std::vector<int16_t> src = Ramp(1000);
    IDirectSoundBuffer* b = Sound(src);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));

    std::vector<Frame> first = Pull(600, 256);
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(first[i], (Frame{src[i], src[i]})) << i;
    EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));
    EXPECT_EQ(Position(b), 600u * 2);

    std::vector<Frame> rest = Pull(600, 256);
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(rest[i], (i < 400 ? Frame{src[600 + i], src[600 + i]} : Frame{0, 0})) << i;
    EXPECT_EQ(Status(b), 0u);
    // Back at the start, so the next Play of this voice is heard whole.
    EXPECT_EQ(Position(b), 0u);

    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    std::vector<Frame> again = Pull(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(again[i].left, src[i]);
}

TEST_F(SoundTest, OneShotHeardToItsLastFrameIsStoppedAtOnce)
{
    // The last frame falls exactly at the end of a pull: the status must not wait for another.
    IDirectSoundBuffer* b = Sound(Ramp(512));
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    std::vector<Frame> out = Pull(512, 512);
    EXPECT_EQ(out.back().left, 512);
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(Position(b), 0u);
}

TEST_F(SoundTest, LoopWrapsWithoutGapRepeatOrSkip)
{
    // 37 frames against uneven pulls, so that wraps fall inside pulls and on their edges.
    std::vector<int16_t> src;
    for (int i = 0; i < 37; ++i) {
        src.push_back(static_cast<int16_t>(100 * i + 1));
        src.push_back(static_cast<int16_t>(-100 * i - 1));
    }
    IDirectSoundBuffer* b = Sound(src, kMixRate, 2);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

    int heard = 0;
    for (int piece : {1, 36, 37, 100, 255, 256, 257, 3, 74}) {
        std::vector<Frame> out = Pull(piece, piece);
        for (int i = 0; i < piece; ++i, ++heard) {
            int k = heard % 37;
            ASSERT_EQ(out[i], (Frame{src[2 * k], src[2 * k + 1]})) << "frame " << heard;
        }
    }
    EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(Position(b), DWORD(heard % 37) * 4);

    // Play on the playing buffer keeps its place and drops the loop: the lap ends and it stops.
    const int at = heard % 37;
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Position(b), DWORD(at) * 4);
    EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));
    std::vector<Frame> out = Pull(80);
    for (int i = 0; i < 80; ++i) {
        int k = at + i;
        ASSERT_EQ(out[i], (k < 37 ? Frame{src[2 * k], src[2 * k + 1]} : Frame{0, 0})) << i;
    }
    EXPECT_EQ(Status(b), 0u);
}

TEST_F(SoundTest, LoopOfResampledSoundIsContinuousAcrossTheWrap)
{
    // At 22050 Hz each output frame lies halfway between source frames: the one between the
    // last and the first frame must blend the two, as any other pair.
    IDirectSoundBuffer* b = Sound({1000, 2000, 3000, 4000}, 22050);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<Frame> out = Pull(16, 5);
    const int expected[] = {1000, 1500, 2000, 2500, 3000, 3500, 4000, 2500};
    for (int i = 0; i < 16; ++i)
        ASSERT_NEAR(out[i].left, expected[i % 8], 1) << i;
}

TEST_F(SoundTest, PositionRestartsStopsAndResumes)
{
    const std::vector<int16_t> src = Ramp(1000);
    IDirectSoundBuffer* b = Sound(src);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    Pull(300);

    // SetCurrentPosition(0) on a playing buffer restarts it, still playing.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));
    std::vector<Frame> out = Pull(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(out[i].left, src[i]);

    // Stop keeps the position; Play goes on from it.
    ASSERT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(Pull(5), std::vector<Frame>(5, Frame{0, 0}));
    EXPECT_EQ(Position(b), 10u * 2);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Pull(1)[0].left, src[10]);

    // A position in the middle of a frame starts at that frame.
    ASSERT_EQ(b->SetCurrentPosition(501), DS_OK);
    EXPECT_EQ(Position(b), 500u);
    EXPECT_EQ(Pull(1)[0].left, src[250]);

    // The sound manager's Stop: stop, then rewind.
    ASSERT_EQ(b->Stop(), DS_OK);
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(Position(b), 0u);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Pull(1)[0].left, src[0]);

    EXPECT_EQ(b->SetCurrentPosition(2000), DSERR_INVALIDPARAM);
}

// ---- duplicates ------------------------------------------------------------------------------

TEST_F(SoundTest, DuplicatesShareSamplesButNotPositionStateOrVolume)
{
    const std::vector<int16_t> src = Ramp(500, 100);
    IDirectSoundBuffer* original = Sound(src);
    IDirectSoundBuffer* copy = Duplicate(original);
    EXPECT_EQ(Status(copy), 0u);
    EXPECT_EQ(Position(copy), 0u);

    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    Pull(100);
    EXPECT_EQ(Status(copy), 0u);
    ASSERT_EQ(copy->SetVolume(-600), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);

    const double half = std::pow(10.0, -600 / 2000.0);
    std::vector<Frame> both = Pull(200);
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR(both[i].left, src[100 + i] + src[i] * half, 1) << i;
    EXPECT_EQ(Position(original), 300u * 2);
    EXPECT_EQ(Position(copy), 200u * 2);

    // Stopping one leaves the other playing.
    ASSERT_EQ(original->Stop(), DS_OK);
    EXPECT_EQ(Status(copy), DWORD(DSBSTATUS_PLAYING));
    std::vector<Frame> alone = Pull(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_NEAR(alone[i].left, src[200 + i] * half, 1);

    // Writing through the original changes what the duplicate plays: the samples are one.
    void* p1 = nullptr;
    DWORD b1 = 0;
    ASSERT_EQ(original->Lock(210 * 2, 2, &p1, &b1, nullptr, nullptr, 0), DS_OK);
    *static_cast<int16_t*>(p1) = 30000;
    ASSERT_EQ(original->Unlock(p1, b1, nullptr, 0), DS_OK);
    EXPECT_NEAR(Pull(1)[0].left, 30000 * half, 1);

    // The samples outlive the buffer they were made with.
    Drop(original);
    std::vector<Frame> after = Pull(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_NEAR(after[i].left, src[211 + i] * half, 1);
}

TEST_F(SoundTest, FourVoicesOfOneSoundOverlap)
{
    // The sound manager's four voices per sound, started one after another.
    const std::vector<int16_t> src(400, 1000);
    IDirectSoundBuffer* voices[4] = {Sound(src), nullptr, nullptr, nullptr};
    for (int v = 1; v < 4; ++v)
        voices[v] = Duplicate(voices[0]);
    for (int v = 0; v < 4; ++v) {
        ASSERT_EQ(voices[v]->Play(0, 0, 0), DS_OK);
        EXPECT_EQ(Pull(50)[49].left, 1000 * (v + 1));
    }
    std::vector<Frame> tail = Pull(400);
    EXPECT_EQ(tail[199].left, 4000);  // frames 200..399 of the sound's first voice
    EXPECT_EQ(tail[200].left, 3000);  // it has ended, the others go on
    EXPECT_EQ(tail[349].left, 1000);
    EXPECT_EQ(tail[350].left, 0);
    for (IDirectSoundBuffer* v : voices)
        EXPECT_EQ(Status(v), 0u);
}

// ---- resampling ------------------------------------------------------------------------------

TEST_F(SoundTest, EveryRateAndChannelCountIsResampledToTheRightLength)
{
    struct Case
    {
        int rate;
        int channels;
        int frames;
        int expectedFrames;  // ceil(frames * 44100 / rate)
    };
    const Case cases[] = {
        {44100, 1, 1000, 1000}, {44100, 2, 999, 999},   {22050, 1, 1000, 2000}, {22050, 2, 777, 1554},
        {11025, 1, 300, 1200},  {11025, 2, 1000, 4000}, {48000, 2, 4800, 4410}, {48000, 1, 1001, 920},
        {8000, 1, 800, 4410},   {32000, 2, 999, 1377},  {96000, 2, 960, 441},   {16000, 1, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channel(s), " << c.frames << " frames");
        // A source whose value never repeats soon and is never 0, so that a missing, extra or
        // misplaced frame shows.
        std::vector<int16_t> src;
        for (int i = 0; i < c.frames; ++i) {
            int v = 1000 + (i * 131) % 15000;
            src.push_back(static_cast<int16_t>(v));
            if (c.channels == 2)
                src.push_back(static_cast<int16_t>(-v / 2));
        }
        IDirectSoundBuffer* b = Sound(src, c.rate, c.channels);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        std::vector<Frame> out = Pull(c.expectedFrames + 64, 441);
        auto at = [&](int frame, int channel) { return src[static_cast<size_t>(frame) * c.channels + channel]; };
        for (int k = 0; k < static_cast<int>(out.size()); ++k) {
            Frame want{0, 0};
            if (k < c.expectedFrames) {
                // Linear interpolation at source time k * rate / 44100, holding the last frame.
                double t = static_cast<double>(k) * c.rate / kMixRate;
                int i = static_cast<int>(t);
                int j = std::min(i + 1, c.frames - 1);
                double f = t - i;
                int l = static_cast<int>(std::lround(at(i, 0) + (at(j, 0) - at(i, 0)) * f));
                int r = c.channels == 2 ? static_cast<int>(std::lround(at(i, 1) + (at(j, 1) - at(i, 1)) * f)) : l;
                want = {l, r};
            }
            ASSERT_NEAR(out[k].left, want.left, 1) << "frame " << k;
            ASSERT_NEAR(out[k].right, want.right, 1) << "frame " << k;
        }
        EXPECT_EQ(Status(b), 0u);
        Drop(b);
    }
}

// ---- summing ---------------------------------------------------------------------------------

TEST_F(SoundTest, LoudVoicesClampInsteadOfWrapping)
{
    std::vector<int16_t> loud;
    for (int i = 0; i < 100; ++i) {
        loud.push_back(20000);
        loud.push_back(-20000);
    }
    std::vector<int16_t> mild;
    for (int i = 0; i < 100; ++i) {
        mild.push_back(6000);
        mild.push_back(-7000);
    }
    IDirectSoundBuffer* a = Sound(loud, kMixRate, 2);
    IDirectSoundBuffer* b = Duplicate(a);
    IDirectSoundBuffer* c = Sound(mild, kMixRate, 2);

    // In range, voices add exactly.
    ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(c->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Pull(1)[0], (Frame{26000, -27000}));
    // Past the range, the sum stops at the limits.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Pull(1)[0], (Frame{32767, -32768}));
    ASSERT_EQ(c->Stop(), DS_OK);
    EXPECT_EQ(Pull(1)[0], (Frame{32767, -32768}));
}

// ---- Lock and Unlock ---------------------------------------------------------------------------

TEST_F(SoundTest, LockWrapsPastTheEndIntoASecondRegion)
{
    IDirectSoundBuffer* b = Sound(std::vector<int16_t>(20, 0));  // 40 bytes
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD b1 = 0, b2 = 0;
    ASSERT_EQ(b->Lock(32, 16, &p1, &b1, &p2, &b2, 0), DS_OK);
    ASSERT_EQ(b1, 8u);
    ASSERT_EQ(b2, 8u);
    ASSERT_NE(p2, nullptr);
    void* const start = p2;
    const int16_t tail[] = {16, 17, 18, 19};
    const int16_t head[] = {0, 1, 2, 3};
    std::memcpy(p1, tail, sizeof(tail));
    std::memcpy(p2, head, sizeof(head));
    ASSERT_EQ(b->Unlock(p1, b1, p2, b2), DS_OK);

    // Without a second pointer only the first region is locked.
    void* q1 = nullptr;
    DWORD c1 = 0;
    ASSERT_EQ(b->Lock(32, 16, &q1, &c1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(q1, p1);
    EXPECT_EQ(c1, 8u);
    ASSERT_EQ(b->Unlock(q1, c1, nullptr, 0), DS_OK);

    // The whole buffer, whatever the offset and size asked.
    ASSERT_EQ(b->Lock(12, 0, &q1, &c1, &p2, &b2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(q1, start);
    EXPECT_EQ(c1, 40u);
    EXPECT_EQ(b2, 0u);
    for (int i = 4; i < 16; ++i)
        static_cast<int16_t*>(q1)[i] = static_cast<int16_t>(i);
    ASSERT_EQ(b->Unlock(q1, c1, nullptr, 0), DS_OK);

    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    std::vector<Frame> out = Pull(20);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(out[i].left, i);

    struct Bad
    {
        DWORD offset;
        DWORD bytes;
    };
    for (Bad bad : {Bad{40, 4}, Bad{0, 41}, Bad{0, 0}, Bad{100, 1}}) {
        SCOPED_TRACE(testing::Message() << bad.offset << " + " << bad.bytes);
        EXPECT_EQ(b->Lock(bad.offset, bad.bytes, &q1, &c1, &p2, &b2, 0), DSERR_INVALIDPARAM);
    }
    int16_t elsewhere[4];
    EXPECT_EQ(b->Unlock(elsewhere, 8, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(p1, 9, nullptr, 0), DSERR_INVALIDPARAM);  // runs past the end
}

// ---- the device and its buffers ------------------------------------------------------------------

TEST_F(SoundTest, TheSoundManagersStartUpSucceeds)
{
    // Primary buffer with no size and no format, the mix format set on it, then released.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(m_ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX format = Format(44100, 2);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    EXPECT_EQ(primary->Release(), 0u);
}

TEST_F(SoundTest, PrimaryBufferRules)
{
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = Keep([&] {
        IDirectSoundBuffer* p = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &p, nullptr), DS_OK);
        return p;
    }());
    ASSERT_NE(primary, nullptr);

    WAVEFORMATEX format = Format(44100, 2);
    ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX eightBit = {WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    EXPECT_EQ(primary->SetFormat(&eightBit), DS_OK);
    WAVEFORMATEX broken = format;
    broken.nBlockAlign = 3;
    EXPECT_EQ(primary->SetFormat(&broken), DSERR_BADFORMAT);
    EXPECT_EQ(m_ds->SetCooperativeLevel(nullptr, 0), DSERR_INVALIDPARAM);

    DWORD status = 0;
    EXPECT_EQ(primary->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    void* p1 = nullptr;
    DWORD b1 = 0;
    EXPECT_EQ(primary->Lock(0, 4, &p1, &b1, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->SetCurrentPosition(0), DSERR_INVALIDCALL);
    IDirectSoundBuffer* copy = nullptr;
    EXPECT_EQ(m_ds->DuplicateSoundBuffer(primary, &copy), DSERR_INVALIDCALL);
    EXPECT_EQ(copy, nullptr);

    // A secondary buffer's format is its sound's, for good.
    IDirectSoundBuffer* b = Sound(Ramp(10));
    EXPECT_EQ(b->SetFormat(&format), DSERR_INVALIDCALL);
}

TEST_F(SoundTest, BuffersThatCannotHoldA16BitSoundAreRefused)
{
    IDirectSoundBuffer* const sentinel = Sound(Ramp(4));
    const WAVEFORMATEX good = Format(22050, 2);
    auto with = [&](auto change) {
        WAVEFORMATEX f = good;
        change(f);
        return f;
    };
    struct Case
    {
        const char* what;
        DWORD flags;
        DWORD bytes;
        bool format;
        WAVEFORMATEX wave;
        HRESULT expected;
    };
    const Case cases[] = {
        // A sound that did not decode comes with no bytes: the sound manager's buffer creation fails.
        {"no bytes", 0, 0, true, good, DSERR_INVALIDPARAM},
        {"no bytes, no format", 0, 0, false, good, DSERR_INVALIDPARAM},
        {"no format", 0, 400, false, good, DSERR_INVALIDPARAM},
        {"smaller than a frame", 0, 2, true, good, DSERR_INVALIDPARAM},
        {"8 bits", 0, 400, true, with([](WAVEFORMATEX& f) { f.wBitsPerSample = 8; f.nBlockAlign = 2; }), DSERR_BADFORMAT},
        {"3 channels", 0, 400, true, with([](WAVEFORMATEX& f) { f.nChannels = 3; f.nBlockAlign = 6; }), DSERR_BADFORMAT},
        {"no channels", 0, 400, true, with([](WAVEFORMATEX& f) { f.nChannels = 0; }), DSERR_BADFORMAT},
        {"block align", 0, 400, true, with([](WAVEFORMATEX& f) { f.nBlockAlign = 2; }), DSERR_BADFORMAT},
        {"not PCM", 0, 400, true, with([](WAVEFORMATEX& f) { f.wFormatTag = 3; }), DSERR_BADFORMAT},
        {"rate 0", 0, 400, true, with([](WAVEFORMATEX& f) { f.nSamplesPerSec = 0; }), DSERR_BADFORMAT},
        {"primary with bytes", DSBCAPS_PRIMARYBUFFER, 400, false, good, DSERR_INVALIDPARAM},
        {"primary with a format", DSBCAPS_PRIMARYBUFFER, 0, true, good, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WAVEFORMATEX wave = c.wave;
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = c.flags | DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = c.bytes;
        desc.lpwfxFormat = c.format ? &wave : nullptr;
        IDirectSoundBuffer* buffer = sentinel;  // must become null
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected);
        EXPECT_EQ(buffer, nullptr);
    }
}

TEST_F(SoundTest, OneDeviceAtATimeAndBuffersKeepItOpen)
{
    IDirectSound8* second = m_ds;  // must become null
    EXPECT_EQ(DirectSoundCreate8(nullptr, &second, nullptr), DSERR_ALLOCATED);
    EXPECT_EQ(second, nullptr);
    GUID other = DSDEVID_DefaultPlayback;
    other.Data1 ^= 1;
    EXPECT_LT(DirectSoundCreate8(&other, &second, nullptr), 0);

    // The device released before its buffers: the output stays open until the last one goes.
    const std::vector<int16_t> src = Ramp(300);
    IDirectSoundBuffer* b = Sound(src);
    std::erase(m_buffers, b);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_GT(m_ds->Release(), 0u);
    m_ds = nullptr;
    EXPECT_TRUE(plat::headless::AudioOpen());
    EXPECT_EQ(Pull(1)[0].left, src[0]);
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_FALSE(plat::headless::AudioOpen());
    std::vector<Frame> silence = Pull(4);
    EXPECT_EQ(silence, std::vector<Frame>(4, Frame{0, 0}));

    // And a new device can open after it.
    ASSERT_EQ(DirectSoundCreate8(&DSDEVID_DefaultPlayback, &m_ds, nullptr), DS_OK);
    EXPECT_TRUE(plat::headless::AudioOpen());
}

TEST_F(SoundTest, GameCallsRaceTheMixSafely)
{
    // The audio thread mixes while the game's thread starts, stops, restarts, duplicates and
    // releases voices. Sanitizer builds turn any use of a released voice into a failure.
    const std::vector<int16_t> src = Ramp(3000);
    IDirectSoundBuffer* base = Sound(src, 22050, 1);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<int16_t> out(512 * 2);
        while (!done)
            plat::headless::PullAudio(out.data(), 512);
    });
    // No ASSERT here: leaving early would abandon the audio thread.
    for (int round = 0; round < 400; ++round) {
        IDirectSoundBuffer* copy = nullptr;
        EXPECT_EQ(m_ds->DuplicateSoundBuffer(base, &copy), DS_OK);
        if (!copy)
            break;
        EXPECT_EQ(copy->Play(0, 0, round % 2 ? DSBPLAY_LOOPING : 0), DS_OK);
        EXPECT_EQ(base->Play(0, 0, 0), DS_OK);
        EXPECT_EQ(copy->SetVolume(-(round * 25) % 10000), DS_OK);
        if (round % 3 == 0) {
            EXPECT_EQ(base->SetCurrentPosition(0), DS_OK);
        }
        if (round % 5 == 0) {
            EXPECT_EQ(base->Stop(), DS_OK);
        }
        copy->Release();
    }
    done = true;
    audio.join();

    // Whatever the race left, the controls still hold.
    ASSERT_EQ(base->Stop(), DS_OK);
    ASSERT_EQ(base->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(base->Play(0, 0, 0), DS_OK);
    std::vector<Frame> out = Pull(4);
    EXPECT_EQ(out[0].left, src[0]);
    EXPECT_NEAR(out[1].left, (src[0] + src[1]) / 2.0, 1);
}

}  // namespace

#pragma once
// The software mixer behind the sound buffers: every playing voice is resampled to 44100 Hz
// stereo, scaled by its gain, summed in 32 bits and clamped to 16 bits.
//
// Locking: one mutex guards the voice list and every voice's control fields. The game's thread
// holds it only to change or read a few fields. Mix holds it twice per call, briefly: once to
// copy the playing voices, once to store their new positions; the mixing itself runs unlocked,
// so the game's thread never waits for a whole mix. A change the game makes while a mix runs
// (a new position, a restart) wins over what that mix writes back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace plat {

// Gains are 16.16 fixed point: 65536 is unity, and no gain is above it.
inline constexpr int32_t kUnityGain = 1 << 16;

// A whole sound as 16-bit interleaved PCM. Duplicated buffers share one of these.
struct SoundSamples
{
    SoundSamples(int rate, int channels, size_t bytes);

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(data.data()); }
    const int16_t* Frame(uint32_t frame) const { return data.data() + static_cast<size_t>(frame) * channels; }

    const int rate;
    const int channels;        // 1 or 2
    const size_t bytes;        // as created; a trailing partial frame is never heard
    const uint32_t frames;     // whole frames in `bytes`; callers make sounds of at least one
    std::vector<int16_t> data; // (bytes + 1) / 2 samples
};

// Where a voice stands, as the game reads it.
struct VoiceState
{
    bool playing = false;
    bool looping = false;
    uint32_t frame = 0;
};

// One playing head over a sound. Its fields are the mixer's; use the mixer's calls.
struct MixerVoice
{
    explicit MixerVoice(std::shared_ptr<const SoundSamples> sound) : samples(std::move(sound)) {}

    const std::shared_ptr<const SoundSamples> samples;

    // Guarded by Mixer's mutex.
    uint32_t frame = 0;       // source position: frame + fraction / Mixer::kRate
    uint32_t fraction = 0;
    int32_t gain = kUnityGain;
    bool playing = false;
    bool looping = false;
    uint32_t generation = 0;  // changes when the game moves the position or starts the voice
};

class Mixer
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Gain of a volume in hundredths of a decibel: 10^(volume / 2000); -10000 and below is silence.
    static int32_t GainOfVolume(int32_t hundredthsOfDb);

    // A new stopped voice at frame 0, unity gain, that the mixer will play when asked.
    std::shared_ptr<MixerVoice> AddVoice(std::shared_ptr<const SoundSamples> samples);
    // The mixer forgets the voice; a mix already running may still finish its part with it.
    void RemoveVoice(MixerVoice& voice);

    // Starts from the current position, or on a playing voice only changes the loop flag.
    void Play(MixerVoice& voice, bool looping);
    // Stops, keeping the position.
    void Stop(MixerVoice& voice);
    void SetPosition(MixerVoice& voice, uint32_t frame);
    void SetGain(MixerVoice& voice, int32_t gain);
    VoiceState State(const MixerVoice& voice) const;

    // Fills frames * kChannels interleaved samples. Called from the audio thread.
    void Mix(int16_t* out, int frames);

private:
    // What a mix needs of a voice, copied under the lock.
    struct Active
    {
        std::shared_ptr<MixerVoice> voice;
        const SoundSamples* samples = nullptr;
        uint32_t frame = 0;
        uint32_t fraction = 0;
        int32_t gain = 0;
        bool looping = false;
        bool ended = false;
        uint32_t generation = 0;
    };

    static void MixVoice(Active& a, int32_t* sum, int frames);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<MixerVoice>> m_voices;  // guarded by m_mutex
    std::vector<Active> m_active;                       // the audio thread's own
};

}  // namespace plat

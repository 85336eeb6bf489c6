#include "platform/internal/Mixer.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// Mixing works through the callback's buffer in pieces of this many frames, so that the sums
// live on the stack and the audio thread never allocates for them.
constexpr int kChunkFrames = 256;

// Interpolation weight in 1/32768ths of the fraction (which counts 1/44100ths of a source frame):
// (fraction * kWeightScale) >> 32, a multiply instead of a division per sample.
constexpr uint64_t kWeightScale = ((uint64_t(1) << 47) + Mixer::kRate - 1) / Mixer::kRate;

inline int32_t Weight(uint32_t fraction)
{
    return static_cast<int32_t>((uint64_t(fraction) * kWeightScale) >> 32);
}

// a + (b - a) * w / 32768: |b - a| < 2^16 and w < 2^15 keep the product in 32 bits.
inline int32_t Lerp(int32_t a, int32_t b, int32_t w)
{
    return a + (((b - a) * w) >> 15);
}

// Rounds to nearest; with gain <= 65536 and |v| <= 32768 the product fits in 32 bits.
inline int32_t Scale(int32_t v, int32_t gain)
{
    return (v * gain + 0x8000) >> 16;
}

inline int16_t Clamp16(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

SoundSamples::SoundSamples(int sampleRate, int channelCount, size_t byteCount)
    : rate(sampleRate),
      channels(channelCount),
      bytes(byteCount),
      frames(static_cast<uint32_t>(byteCount / (2 * static_cast<size_t>(channelCount)))),
      data((byteCount + 1) / 2, 0)
{
}

int32_t Mixer::GainOfVolume(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb <= -10000)
        return 0;
    if (hundredthsOfDb >= 0)
        return kUnityGain;
    return static_cast<int32_t>(std::lround(std::pow(10.0, hundredthsOfDb / 2000.0) * kUnityGain));
}

std::shared_ptr<MixerVoice> Mixer::AddVoice(std::shared_ptr<const SoundSamples> samples)
{
    auto voice = std::make_shared<MixerVoice>(std::move(samples));
    std::lock_guard lock(m_mutex);
    m_voices.push_back(voice);
    return voice;
}

void Mixer::RemoveVoice(MixerVoice& voice)
{
    std::lock_guard lock(m_mutex);
    voice.playing = false;
    std::erase_if(m_voices, [&](const std::shared_ptr<MixerVoice>& v) { return v.get() == &voice; });
}

void Mixer::Play(MixerVoice& voice, bool looping)
{
    std::lock_guard lock(m_mutex);
    if (!voice.playing) {
        voice.playing = true;
        ++voice.generation;
    }
    voice.looping = looping;
}

void Mixer::Stop(MixerVoice& voice)
{
    std::lock_guard lock(m_mutex);
    voice.playing = false;
}

void Mixer::SetPosition(MixerVoice& voice, uint32_t frame)
{
    std::lock_guard lock(m_mutex);
    voice.frame = std::min(frame, voice.samples->frames - 1);
    voice.fraction = 0;
    ++voice.generation;
}

void Mixer::SetGain(MixerVoice& voice, int32_t gain)
{
    std::lock_guard lock(m_mutex);
    voice.gain = std::clamp(gain, 0, kUnityGain);
}

VoiceState Mixer::State(const MixerVoice& voice) const
{
    std::lock_guard lock(m_mutex);
    return {voice.playing, voice.looping, voice.frame};
}

// The source position advances by rate / 44100 frames per output frame, kept as a whole frame
// and a fraction in 1/44100ths, so that it never drifts: N source frames last exactly
// ceil(N * 44100 / rate) output frames. Between two source frames the value is interpolated
// linearly; past the last frame a looped sound continues with its first, a one-shot holds its last.
template <int Channels>
static void MixRun(const SoundSamples& s, bool looping, int32_t gain, uint32_t& frame, uint32_t& fraction,
                   bool& ended, int32_t* sum, int frames)
{
    const uint32_t total = s.frames;
    const uint32_t rate = static_cast<uint32_t>(s.rate);
    const uint32_t stepWhole = rate / Mixer::kRate;
    const uint32_t stepFraction = rate % Mixer::kRate;
    const uint64_t lastStart = uint64_t(total - 1) * Mixer::kRate;

    auto advance = [&] {
        frame += stepWhole;
        fraction += stepFraction;
        if (fraction >= static_cast<uint32_t>(Mixer::kRate)) {
            fraction -= Mixer::kRate;
            ++frame;
        }
    };
    auto emit = [&](int32_t* out, const int16_t* p, const int16_t* q) {
        int32_t w = Weight(fraction);
        int32_t left = Scale(Lerp(p[0], q[0], w), gain);
        if constexpr (Channels == 1) {
            out[0] += left;
            out[1] += left;
        } else {
            out[0] += left;
            out[1] += Scale(Lerp(p[1], q[1], w), gain);
        }
    };

    int i = 0;
    while (i < frames) {
        if (frame >= total) {
            if (!looping) {
                ended = true;
                return;
            }
            frame %= total;
        }
        uint64_t here = uint64_t(frame) * Mixer::kRate + fraction;
        if (here < lastStart) {
            // Every output of this run has its next source frame inside the sound.
            uint64_t left = (lastStart - here + rate - 1) / rate;
            int run = static_cast<int>(std::min<uint64_t>(left, static_cast<uint64_t>(frames - i)));
            int32_t* out = sum + i * Mixer::kChannels;
            for (int k = 0; k < run; ++k, out += Mixer::kChannels) {
                const int16_t* p = s.Frame(frame);
                emit(out, p, p + Channels);
                advance();
            }
            i += run;
        } else {
            const int16_t* p = s.Frame(frame);
            emit(sum + i * Mixer::kChannels, p, looping ? s.Frame(0) : p);
            advance();
            ++i;
        }
    }
    // A one-shot whose last frame was just heard has ended now, not at the next call.
    if (frame >= total) {
        if (looping)
            frame %= total;
        else
            ended = true;
    }
}

void Mixer::MixVoice(Active& a, int32_t* sum, int frames)
{
    if (a.samples->channels == 1)
        MixRun<1>(*a.samples, a.looping, a.gain, a.frame, a.fraction, a.ended, sum, frames);
    else
        MixRun<2>(*a.samples, a.looping, a.gain, a.frame, a.fraction, a.ended, sum, frames);
}

void Mixer::Mix(int16_t* out, int frames)
{
    {
        std::lock_guard lock(m_mutex);
        m_active.clear();
        // Grows only after voices were added; a running game keeps its count of voices.
        m_active.reserve(m_voices.size());
        for (const auto& v : m_voices) {
            if (v->playing)
                m_active.push_back({v, v->samples.get(), v->frame, v->fraction, v->gain, v->looping, false, v->generation});
        }
    }

    int32_t sum[kChunkFrames * kChannels];
    for (int done = 0; done < frames;) {
        int n = std::min(kChunkFrames, frames - done);
        std::fill(sum, sum + n * kChannels, 0);
        for (Active& a : m_active) {
            if (!a.ended)
                MixVoice(a, sum, n);
        }
        int16_t* dst = out + static_cast<size_t>(done) * kChannels;
        for (int k = 0; k < n * kChannels; ++k)
            dst[k] = Clamp16(sum[k]);
        done += n;
    }

    {
        std::lock_guard lock(m_mutex);
        for (const Active& a : m_active) {
            MixerVoice& v = *a.voice;
            // The game moved or restarted the voice meanwhile: its change stands.
            if (v.generation != a.generation)
                continue;
            v.frame = a.frame;
            v.fraction = a.fraction;
            if (a.ended) {
                // A finished one-shot rewinds, so that its next Play starts it again. If the game
                // asked for a loop while this mix ran it to its end, it goes on from the start.
                v.frame = 0;
                v.fraction = 0;
                if (!v.looping)
                    v.playing = false;
            }
        }
    }
    // Outside the lock: this may drop the last reference of a buffer the game released meanwhile.
    m_active.clear();
}

}  // namespace plat

// The sound mixer's cost per second of audio: one iteration mixes one second (44100 frames, in
// the 1024-frame pieces SDL's callback asks for), so the time column reads as time per second
// of audio. "realtime" is how many seconds of audio one second of a core mixes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/internal/Mixer.h"

namespace {

struct Voice
{
    int rate;
    int channels;
    bool looping;
};

// A game-like mix: music and ambience looped, effects once, at the rates sounds come in.
const Voice kVoices[] = {
    {44100, 2, true},  {44100, 2, true},  {22050, 1, false}, {22050, 2, false},
    {11025, 1, false}, {48000, 2, false}, {32000, 1, true},  {44100, 1, false},
    {22050, 1, true},  {48000, 1, false}, {11025, 2, false}, {44100, 2, false},
    {16000, 1, false}, {22050, 2, true},  {44100, 1, false}, {48000, 2, false},
};

void BM_MixOneSecond(benchmark::State& state)
{
    const int voiceCount = static_cast<int>(state.range(0));
    plat::Mixer mixer;
    std::vector<std::shared_ptr<plat::MixerVoice>> voices;
    for (int v = 0; v < voiceCount; ++v) {
        const Voice& kind = kVoices[v % std::size(kVoices)];
        // Long enough that a one-shot still plays at the end of the second; loops are shorter.
        int frames = kind.looping ? kind.rate / 3 + v : kind.rate * 3 / 2;
        auto samples = std::make_shared<plat::SoundSamples>(kind.rate, kind.channels,
                                                            static_cast<size_t>(frames) * 2 * kind.channels);
        for (size_t i = 0; i < samples->data.size(); ++i)
            samples->data[i] = static_cast<int16_t>((i * 7919 + v * 104729) % 40000 - 20000);
        auto voice = mixer.AddVoice(samples);
        mixer.SetGain(*voice, plat::Mixer::GainOfVolume(-(v % 4) * 600));
        voices.push_back(voice);
    }

    constexpr int kPiece = 1024;
    std::vector<int16_t> out(kPiece * plat::Mixer::kChannels);
    for (auto _ : state) {
        for (int v = 0; v < voiceCount; ++v) {
            mixer.SetPosition(*voices[v], 0);
            mixer.Play(*voices[v], kVoices[v % std::size(kVoices)].looping);
        }
        for (int done = 0; done < plat::Mixer::kRate; done += kPiece) {
            mixer.Mix(out.data(), std::min(kPiece, plat::Mixer::kRate - done));
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (auto& voice : voices)
        mixer.RemoveVoice(*voice);
}

}  // namespace

BENCHMARK(BM_MixOneSecond)->ArgName("voices")->Arg(16)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

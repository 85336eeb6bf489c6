// Fuzz target of the sound pack through the sound manager: the input is a header of choices
// (how many sounds are added and from which entries, how each is played) and then a whole
// "sounds.wdx" pack. Every added sound is decoded, played, looped, turned down and stopped,
// and the mix pulled as the sound card would.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "platform/Headless.h"
#include "sound/SoundManager.h"

namespace {

constexpr int kMaxSounds = 4;
constexpr size_t kHeader = 1 + 4 * kMaxSounds;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteAfterHeader("sounds", "Resources/sounds.wdx", data, size, kHeader))
        return 0;
    plat::headless::Enable();
    fuzz::CInput in(data, kHeader);

    CSoundManager manager;
    if (!manager.Init(nullptr, 2, 44100, 16))
        abort();
    g_bSoundEnabled = 1;
    const int count = in.Range(0, kMaxSounds);
    for (int k = 0; k < count; ++k) {
        const int entry = in.Range(-2, 64);
        const int result = manager.AddSound(entry);
        const CSound& sound = manager.m_Sounds[k];
        // A sound that is added has all its voices.
        for (IDirectSoundBuffer* voice : sound.m_pVoices)
            if (result == 0 && !voice)
                abort();
        const uint8_t how = in.Byte();
        manager.SetVolume(k, static_cast<float>(in.Byte()) / 200.0f);
        manager.Play(k, how & 1 ? DSBPLAY_LOOPING : 0);
        if (how & 2)
            manager.Play(k, 0);
        manager.IsPlaying(k);
        std::vector<int16_t> mix(2 * 512);
        plat::headless::PullAudio(mix.data(), 512);
        if (how & 4)
            manager.Stop(k);
    }
    std::vector<int16_t> mix(2 * 2048);
    plat::headless::PullAudio(mix.data(), 2048);
    manager.ReleaseAll();
    g_bSoundEnabled = 0;
    return 0;
}

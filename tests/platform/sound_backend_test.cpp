// The sound device over the SDL backend: SDL's audio thread pulls the mixer through the
// callback. Without a sound card the dummy driver stands in (ctest sets it; so do these tests,
// so that the program also runs on its own).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DSound.h"
#include "platform/Headless.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The headless backend cannot be left once made current, and other tests of this program make
// it so (or the environment asks for it); under ctest every test has a process of its own and
// this never skips.
bool HeadlessIsCurrent()
{
    const char* asked = std::getenv("QUILLMOOR_HEADLESS");
    return plat::headless::IsEnabled() || (asked && *asked && *asked != '0');
}

#define SKIP_IF_HEADLESS()  \
    if (HeadlessIsCurrent()) \
    GTEST_SKIP() << "the headless backend is current in this process"

struct Releaser
{
    template <typename T>
    void operator()(T* p) const
    {
        p->Release();
    }
};

template <typename Condition>
bool WaitFor(Condition condition)
{
    // Generous: the dummy driver keeps real time, but a loaded machine may be slow to schedule it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SoundBackendTest, WithoutAnAudioOutputTheDeviceFails)
{
    SKIP_IF_HEADLESS();
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    IDirectSound8* ds = reinterpret_cast<IDirectSound8*>(&driver);  // must become null
    HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
    EXPECT_LT(hr, 0);
    EXPECT_EQ(ds, nullptr);
}

TEST(SoundBackendTest, DummyDriverPlaysASoundToItsEndInRealTime)
{
    SKIP_IF_HEADLESS();
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    std::unique_ptr<IDirectSound8, Releaser> device(ds);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX mix = {WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    EXPECT_EQ(primary->SetFormat(&mix), DS_OK);
    primary->Release();

    // A fifth of a second at 22050 Hz, mono.
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 22050, 22050 * 2, 2, 16, 0};
    std::vector<int16_t> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(i % 50 < 25 ? 8000 : -8000);
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = static_cast<DWORD>(tone.size() * 2);
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* sound = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &sound, nullptr), DS_OK);
    std::unique_ptr<IDirectSoundBuffer, Releaser> holder(sound);
    void* p1 = nullptr;
    DWORD b1 = 0;
    ASSERT_EQ(sound->Lock(0, desc.dwBufferBytes, &p1, &b1, nullptr, nullptr, 0), DS_OK);
    std::memcpy(p1, tone.data(), b1);
    ASSERT_EQ(sound->Unlock(p1, b1, nullptr, 0), DS_OK);

    auto status = [&] {
        DWORD s = 0;
        EXPECT_EQ(sound->GetStatus(&s), DS_OK);
        return s;
    };
    auto position = [&] {
        DWORD play = 0;
        EXPECT_EQ(sound->GetCurrentPosition(&play, nullptr), DS_OK);
        return play;
    };

    // Looped first, so that it cannot end before the test sees the audio thread move it on.
    ASSERT_EQ(sound->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_TRUE(WaitFor([&] { return position() != 0; })) << "the audio callback never ran";
    EXPECT_EQ(status(), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    // Then once: it finishes its lap and stops by itself.
    ASSERT_EQ(sound->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(WaitFor([&] { return status() == 0; })) << "the sound never ended";
    EXPECT_EQ(position(), 0u);
}

}  // namespace

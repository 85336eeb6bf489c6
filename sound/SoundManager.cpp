// The sound device and the sound table: start-up, the pack's sounds into buffers, and the
// calls by sound id.

#include <cstring>

#include "sound/SoundManager.h"

#include "graphics/PackFile.h"
#include "shell/Folders.h"
#include "shell/Log.h"

// Sets up a DirectSound device, turns entries of the sound pack into playable voices, and forwards
// calls made by sound id to the table. Init has to succeed before AddSound, which needs the device
// to create buffers. AddSound fills slots in call order, so the order of the calls decides which
// id a sound answers to. The calls by id share one guard, an id range check plus g_bSoundEnabled,
// while loading and release run regardless of that flag.
CSoundManager* g_pSoundManager = nullptr;
unsigned char g_bSoundEnabled = 0;

CSoundManager::CSoundManager() : m_pDS(nullptr), m_nSounds(0) {}

CSoundManager::~CSoundManager()
{
    ReleaseAll();
}

bool CSoundManager::Init(HWND window, int channels, int rate, int bits)
{
    HRESULT hr = DirectSoundCreate8(nullptr, &m_pDS, nullptr);
    if (FAILED(hr)) {
        LogError("Sound->Init->DirectSoundCreate8 failed (hr: %x)\n", static_cast<unsigned>(hr));
        return false;
    }
    if (!m_pDS) {
        LogError("Sound->Init->m_pDS is NULL !!!\n");
        return false;
    }
    // Priority level has to come before SetFormat below, which DirectSound refuses on the primary
    // buffer at the normal level.
    hr = m_pDS->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(hr)) {
        LogError("Sound->Init->SetCooperativeLevel failed (hr: %x)\n", static_cast<unsigned>(hr));
        return false;
    }

    // The primary buffer only carries the output format.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    hr = m_pDS->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr) || !primary) {
        LogError("Sound->Init-> CreateSoundBuffer failed (hr: %x)\n", static_cast<unsigned>(hr));
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = static_cast<WORD>(bits);
    // Bytes per frame over all channels: 16 bits and 2 channels give 16 / 8 * 2 = 4, so at 44100
    // Hz the next line gives 176400 bytes per second.
    format.nBlockAlign = static_cast<WORD>(bits / 8 * channels);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    hr = primary->SetFormat(&format);
    // Released before hr is tested, so success and failure both give the buffer back.
    primary->Release();
    if (FAILED(hr)) {
        LogError("Sound->Init->SetFormat failed (hr: %x)\n", static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

int CSoundManager::AddSound(int entry)
{
    // The slot is taken before anything can fail: a failed sound keeps it, without voices.
    const int slot = m_nSounds;
    // The count keeps rising past the table's end; a 26th call gets slot 25 and returns -1 without
    // touching m_Sounds.
    m_nSounds += 1;
    if (slot < 0 || slot >= SOUND_COUNT)
        return -1;
    CSound& sound = m_Sounds[slot];

    // A failed extraction may leave an older sound in the scratch file: never decode that.
    if (FAILED(g_PackFile.ExtractEntry(L"sounds.wdx", entry)))
        return -1;

    // A failed decode leaves no data, and the buffer creation below refuses it.
    BYTE* pcm = nullptr;
    DWORD bytes = 0;
    WAVEFORMATEX format{};
    LoadOggVorbis(g_szTempFile, &pcm, &bytes, &format);

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    // Without DSBCAPS_CTRLVOLUME the SetVolume calls in CSound would fail on these voices.
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = pcm ? &format : nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    HRESULT hr = m_pDS ? m_pDS->CreateSoundBuffer(&desc, &buffer, nullptr) : DSERR_NODRIVER;
    if (FAILED(hr) || !buffer) {
        LogError("AddSound->Failed creating SoundBuffer!\nHR=%x\n", static_cast<unsigned>(hr));
        delete[] pcm;
        return -1;
    }

    void* part1 = nullptr;
    DWORD bytes1 = 0;
    if (FAILED(buffer->Lock(0, bytes, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER)) || !part1) {
        LogError("AddSound->Failed LOCK on buffer!\n");
        delete[] pcm;
        buffer->Release();
        return -1;
    }
    // The copy takes the smaller of the two sizes, so it neither reads past the decoded samples
    // nor writes past the locked part.
    memcpy(part1, pcm, bytes1 < bytes ? bytes1 : bytes);
    delete[] pcm;
    buffer->Unlock(part1, bytes1, nullptr, 0);

    // From here the slot owns the buffer. If a duplicate fails below, the voices made so far stay
    // in the slot until ReleaseAll.
    sound.m_pVoices[0] = buffer;
    for (int voice = 1; voice < SOUND_VOICES; ++voice) {
        if (FAILED(m_pDS->DuplicateSoundBuffer(buffer, &sound.m_pVoices[voice])) || !sound.m_pVoices[voice]) {
            sound.m_pVoices[voice] = nullptr;
            LogError("addSound->failed duplicateSoundBuffer\n");
            return -1;
        }
    }
    sound.m_WaveFormat = format;
    return 0;
}

void CSoundManager::Play(int id, DWORD flags)
{
    // The unsigned cast catches negative ids too: -1 becomes 4294967295, far above 24.
    if (static_cast<unsigned>(id) >= SOUND_COUNT || !g_bSoundEnabled)
        return;
    m_Sounds[id].Play(flags);
}

void CSoundManager::Stop(int id)
{
    if (static_cast<unsigned>(id) >= SOUND_COUNT || !g_bSoundEnabled)
        return;
    for (IDirectSoundBuffer* voice : m_Sounds[id].m_pVoices) {
        if (voice) {
            voice->Stop();
            // Stopping a voice keeps its position, and CSound::Play rewinds only a voice that is
            // still playing, so without this the next play would resume midway.
            voice->SetCurrentPosition(0);
        }
    }
}

bool CSoundManager::IsPlaying(int id)
{
    if (static_cast<unsigned>(id) >= SOUND_COUNT || !g_bSoundEnabled)
        return false;
    for (IDirectSoundBuffer* voice : m_Sounds[id].m_pVoices) {
        DWORD status = 0;
        // The status is a set of bits: a looping voice reports playing and looping together, 1 + 4
        // = 5, and counts as playing. A status of only lost or only terminated does not.
        if (voice && SUCCEEDED(voice->GetStatus(&status)) && status != 0 && status != DSBSTATUS_BUFFERLOST &&
            status != DSBSTATUS_TERMINATED)
            return true;
    }
    return false;
}

void CSoundManager::SetVolume(int id, float v)
{
    if (static_cast<unsigned>(id) >= SOUND_COUNT || !g_bSoundEnabled)
        return;
    m_Sounds[id].SetVolume(v);
}

void CSoundManager::ReleaseAll()
{
    for (CSound& sound : m_Sounds) {
        // Taken by reference so that the null reaches the table; a second call, such as the
        // destructor's, then finds nothing left to release.
        for (IDirectSoundBuffer*& voice : sound.m_pVoices) {
            if (voice) {
                voice->Stop();
                voice->Release();
                voice = nullptr;
            }
        }
    }
    if (m_pDS) {
        m_pDS->Release();
        m_pDS = nullptr;
    }
}

// The DirectSound device and its buffers, over plat::Mixer and the backend's audio output.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "platform/DSound.h"
#include "platform/internal/Mixer.h"
#include "platform/backend/Backend.h"

// A caller may pass this id instead of null to get the same device; DirectSoundCreate8 compares it
// by value.
const GUID DSDEVID_DefaultPlayback = {0x51a7c0de, 0x9a11, 0x4e2d, {0x8f, 0x3b, 0x51, 0x0a, 0xd0, 0x0b, 0x1e, 0x5d}};

namespace {

// The backend has one audio output, so there is one device at a time. Game thread only.
bool g_deviceOpen = false;

// The backend calls this with the pointer given to OpenAudio, so the mixer has to stay alive until
// CloseAudio returns.
void MixCallback(void* user, int16_t* out, int frames)
{
    static_cast<plat::Mixer*>(user)->Mix(out, frames);
}

// The block size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4 bytes. The
// byte rate is not checked here; SetFormat works it out itself.
bool ValidPcm(const WAVEFORMATEX& f, bool allow8Bits)
{
    bool bitsOk = f.wBitsPerSample == 16 || (allow8Bits && f.wBitsPerSample == 8);
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) && bitsOk &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

}  // namespace

// ---- DirectSoundCreate8 ----------------------------------------------------------------------

HRESULT DirectSoundCreate8(LPCGUID device, IDirectSound8** out, void* outer)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (device && std::memcmp(device, &DSDEVID_DefaultPlayback, sizeof(GUID)) != 0)
        return DSERR_NODRIVER;
    if (g_deviceOpen)
        return DSERR_ALLOCATED;

    IDirectSound8* ds = nullptr;
    try {
        ds = new IDirectSound8();
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    // Set only once the object exists, so a failed allocation leaves the device free. From here on
    // the destructor clears it, also when the output fails to open and the object is released
    // below.
    g_deviceOpen = true;
    std::string error;
    if (!plat::CurrentBackend().OpenAudio(plat::Mixer::kRate, plat::Mixer::kChannels, &MixCallback, ds->m_mixer.get(),
                                          error)) {
        std::fprintf(stderr, "Sound: no audio output (%s)\n", error.c_str());
        ds->Release();
        return DSERR_NODRIVER;
    }
    // Tells the destructor that there is an output to close; a device released after a failed open
    // must not close one.
    ds->m_audioOpen = true;
    *out = ds;
    return DS_OK;
}

// ---- IDirectSound8 ---------------------------------------------------------------------------

IDirectSound8::IDirectSound8() : m_mixer(std::make_unique<plat::Mixer>())
{
    // The fields follow the order of WAVEFORMATEX. With 2 bytes per sample the block is 2 *
    // kChannels bytes, and the byte rate is that times kRate.
    m_primaryFormat = {WAVE_FORMAT_PCM, plat::Mixer::kChannels, plat::Mixer::kRate,
                       plat::Mixer::kRate * 2 * plat::Mixer::kChannels, 2 * plat::Mixer::kChannels, 16, 0};
}

IDirectSound8::~IDirectSound8()
{
    // Closing waits for a running callback, after which the mixer is no longer called.
    if (m_audioOpen)
        plat::CurrentBackend().CloseAudio();
    g_deviceOpen = false;
}

ULONG IDirectSound8::AddRef()
{
    return ++m_refs;
}

// The count is kept in a local because the object may be gone by the time it is returned. Each
// buffer holds a reference too, so the device outlives its buffers even if the game releases it
// first.
ULONG IDirectSound8::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// The range check relies on the levels being consecutive numbers. The stored level is what
// SetFormat later tests on the primary buffer.
HRESULT IDirectSound8::SetCooperativeLevel(HWND, DWORD level)
{
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    m_level = level;
    return DS_OK;
}

HRESULT IDirectSound8::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer)
{
    if (!buffer)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (!desc)
        return DSERR_INVALIDPARAM;

    try {
        // The primary buffer stands for the output itself: it has no samples and no voice, and a
        // size or format in its description is an error.
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            *buffer = new IDirectSoundBuffer(this, desc->dwFlags, m_primaryFormat, nullptr);
            return DS_OK;
        }
        // A sound that failed to decode arrives here with no bytes (and possibly no format).
        if (!desc->lpwfxFormat || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        const WAVEFORMATEX& format = *desc->lpwfxFormat;
        // Sound data must be 16-bit; 8 bits are accepted only for the format of the primary
        // buffer.
        if (!ValidPcm(format, false))
            return DSERR_BADFORMAT;
        auto samples = std::make_shared<plat::SoundSamples>(static_cast<int>(format.nSamplesPerSec), format.nChannels,
                                                            desc->dwBufferBytes);
        *buffer = new IDirectSoundBuffer(this, desc->dwFlags, format, std::move(samples));
        return DS_OK;
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
}

// The copy shares the sample bytes but has a voice of its own, so both can play at once from
// different positions. Bytes written through one buffer's Lock are heard from the other as well.
HRESULT IDirectSound8::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate)
{
    if (!duplicate)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (!original || original->m_device != this)
        return DSERR_INVALIDPARAM;
    if (original->IsPrimary())
        return DSERR_INVALIDCALL;
    try {
        auto* copy = new IDirectSoundBuffer(this, original->m_flags, original->m_format, original->m_samples);
        copy->m_volume = original->m_volume;
        // The constructor does not pass a volume on, so the new voice has to be given its gain
        // here to match the copied value.
        m_mixer->SetGain(*copy->m_voice, plat::Mixer::GainOfVolume(copy->m_volume));
        *duplicate = copy;
        return DS_OK;
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
}

// ---- IDirectSoundBuffer ----------------------------------------------------------------------

IDirectSoundBuffer::IDirectSoundBuffer(IDirectSound8* device, DWORD flags, const WAVEFORMATEX& format,
                                       std::shared_ptr<plat::SoundSamples> samples)
    : m_device(device), m_flags(flags), m_format(format), m_samples(std::move(samples))
{
    // A primary buffer comes without samples and so gets no voice; methods that use m_voice have
    // to test IsPrimary first.
    if (m_samples)
        m_voice = m_device->m_mixer->AddVoice(m_samples);
    // Taken last: if AddVoice throws, the destructor does not run, and a reference taken earlier
    // would never be given back.
    m_device->AddRef();
}

// The voice leaves the mixer before it is destroyed, so that mixing cannot reach it any more. The
// device is released last, because that may delete it together with the mixer used above.
IDirectSoundBuffer::~IDirectSoundBuffer()
{
    if (m_voice)
        m_device->m_mixer->RemoveVoice(*m_voice);
    m_voice.reset();
    m_samples.reset();
    m_device->Release();
}

ULONG IDirectSoundBuffer::AddRef()
{
    return ++m_refs;
}

ULONG IDirectSoundBuffer::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Records the format on the device, where primary buffers created later pick it up. The mixer's
// own rate and channels stay as they are.
HRESULT IDirectSoundBuffer::SetFormat(LPCWAVEFORMATEX format)
{
    if (!IsPrimary())
        return DSERR_INVALIDCALL;
    if (!format)
        return DSERR_INVALIDPARAM;
    if (m_device->m_level < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (!ValidPcm(*format, true))
        return DSERR_BADFORMAT;
    m_device->m_primaryFormat = *format;
    // The byte rate is computed and not copied: 44100 blocks of 4 bytes give 176400. Plain PCM has
    // no extra data, hence the zero size after it.
    m_device->m_primaryFormat.nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    m_device->m_primaryFormat.cbSize = 0;
    return DS_OK;
}

// Uses std::less because plain comparison of pointers into different objects is unspecified. The
// room left is subtracted only once the pointer is known to be inside, so it cannot wrap. In 1000
// bytes, a part at 900 may have 100 bytes but not 101.
bool IDirectSoundBuffer::InBuffer(const void* part, DWORD bytes) const
{
    const uint8_t* begin = m_samples->Bytes();
    const uint8_t* p = static_cast<const uint8_t*>(part);
    return std::less_equal<>()(begin, p) && std::less<>()(p, begin + m_samples->bytes) &&
           bytes <= m_samples->bytes - static_cast<size_t>(p - begin);
}

// Gives out pointers into the shared samples, in two parts when the range runs past the end. For
// 1000 bytes, offset 900 and 300 bytes, part one is the last 100 and part two the first 200. A
// caller that passes no second part gets only the first.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                                 DWORD* bytes2, DWORD flags)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (!part1 || !bytes1 || (part2 && !bytes2))
        return DSERR_INVALIDPARAM;
    const DWORD size = static_cast<DWORD>(m_samples->bytes);
    // The write position replaces the caller's offset. The whole-buffer flag comes after it and
    // wins if both are set.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        GetCurrentPosition(nullptr, &offset);
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;

    DWORD first = std::min(bytes, size - offset);
    *part1 = m_samples->Bytes() + offset;
    *bytes1 = first;
    if (part2) {
        DWORD rest = bytes - first;
        *part2 = rest ? m_samples->Bytes() : nullptr;
        *bytes2 = rest;
    } else if (bytes2) {
        *bytes2 = 0;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    // The bytes were written in place: there is nothing to copy, only pointers to check.
    if (!part1 || !InBuffer(part1, bytes1) || (part2 && !InBuffer(part2, bytes2)))
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0 || priority != 0)
        return DSERR_INVALIDPARAM;
    // On the primary buffer this succeeds without doing anything, in line with GetStatus, which
    // reports it as playing and looping at all times.
    if (!IsPrimary())
        m_device->m_mixer->Play(*m_voice, (flags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop()
{
    if (!IsPrimary())
        m_device->m_mixer->Stop(*m_voice);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD offset)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (offset >= m_samples->bytes)
        return DSERR_INVALIDPARAM;
    // The mixer counts frames, so the byte offset is rounded down to a whole one: with 4-byte
    // blocks, 1002 becomes frame 250 and reads back as 1000.
    m_device->m_mixer->SetPosition(*m_voice, offset / m_format.nBlockAlign);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    // The mixer has a single position per voice, so the play and write cursors are the same.
    // Either pointer may be null, which Lock uses to ask for the write cursor alone.
    DWORD offset = m_device->m_mixer->State(*m_voice).frame * m_format.nBlockAlign;
    if (play)
        *play = offset;
    if (write)
        *write = offset;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    if (IsPrimary()) {
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    // One snapshot is used for both flags. Looping is reported only while the voice plays, so a
    // stopped loop gives 0.
    plat::VoiceState state = m_device->m_mixer->State(*m_voice);
    *status = state.playing ? DSBSTATUS_PLAYING | (state.looping ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    // Volume works only on buffers created with this flag, and a duplicate inherits the flag from
    // its original.
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    // The game's own value is kept beside the mixer's gain, so GetVolume returns exactly what was
    // set and a duplicate can start from it.
    m_volume = volume;
    m_device->m_mixer->SetGain(*m_voice, plat::Mixer::GainOfVolume(volume));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume)
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    *volume = m_volume;
    return DS_OK;
}

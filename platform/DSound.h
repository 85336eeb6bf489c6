#pragma once
// DirectSound 8 as the game uses it, over our own software mixer (platform/Mixer.h).
//
// One device at a time. Its primary buffer only carries the output format; secondary buffers
// each hold a whole 16-bit PCM sound (any rate, mono or stereo) and play it once or looped.
// Every playing buffer is resampled to 44100 Hz stereo, scaled by its volume, summed and
// clamped, and the sum goes to the backend's audio output: the sound card through SDL, or the
// headless backend, where a test pulls it with plat::headless::PullAudio.
//
// Calls come from the game's thread. None of them waits for the audio thread beyond a short
// lock. A buffer keeps its device alive: the audio output closes when the device and every
// buffer made from it are released.

#include <atomic>
#include <memory>

#include "platform/Windows.h"

namespace plat {
class Mixer;
struct MixerVoice;
struct SoundSamples;
}  // namespace plat

// ---- device ids ---------------------------------------------------------------------------

#ifndef GUID_DEFINED
#define GUID_DEFINED
struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
#endif
typedef const GUID* LPCGUID;

// The only output there is: the system's default. A null device id means the same.
extern const GUID DSDEVID_DefaultPlayback;

// ---- results ------------------------------------------------------------------------------

#define DS_OK S_OK
#define DSERR_GENERIC E_FAIL
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_NODRIVER ((HRESULT)0x88A50010)       // no audio output could be opened
#define DSERR_ALLOCATED ((HRESULT)0x88A50020)      // a device is already open in this process
#define DSERR_BADFORMAT ((HRESULT)0x88A50030)      // not 16-bit PCM, 1 or 2 channels
#define DSERR_INVALIDCALL ((HRESULT)0x88A50040)    // not a call for this kind of buffer
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x88A50050) // the buffer was made without that control
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88A50060)
#define DSERR_NOAGGREGATION ((HRESULT)0x88A50070)

// ---- wave format --------------------------------------------------------------------------

#define WAVE_FORMAT_PCM 1

struct WAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;       // bytes of one frame: nChannels * wBitsPerSample / 8
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

// ---- cooperative levels -------------------------------------------------------------------

#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002      // needed to set the primary buffer's format
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// ---- buffers ------------------------------------------------------------------------------

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080  // SetVolume and GetVolume need it
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000

// Sizes of a secondary buffer, in bytes.
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

// Sample rates a secondary buffer may have.
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000

// Volumes in hundredths of a decibel: gain = 10^(volume / 2000).
#define DSBVOLUME_MIN (-10000)  // silence
#define DSBVOLUME_MAX 0         // the sound as recorded

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002  // never reported here: buffers are not lost
#define DSBSTATUS_LOOPING 0x00000004
#define DSBSTATUS_TERMINATED 0x00000020  // never reported here

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

struct DSBUFFERDESC
{
    DWORD dwSize;
    DWORD dwFlags;          // DSBCAPS_
    DWORD dwBufferBytes;    // 0 for the primary buffer
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;  // null for the primary buffer
    GUID guid3DAlgorithm;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

class IDirectSound8;

// A secondary buffer is one voice of the mixer. The primary buffer stands for the output: it
// takes SetFormat, Play and Stop (which change nothing: the output never stops) and GetStatus
// (always playing and looping); its other calls fail with DSERR_INVALIDCALL.
class IDirectSoundBuffer
{
public:
    ULONG AddRef();
    ULONG Release();

    // Primary buffer only, at DSSCL_PRIORITY or above: the output format (PCM, 1 or 2
    // channels, 8 or 16 bits, a rate in the DSBFREQUENCY_ range). It is checked and recorded;
    // the mixer's own format stays 44100 Hz stereo 16-bit, which the backend converts if the
    // card wants another.
    HRESULT SetFormat(LPCWAVEFORMATEX format);

    // Exposes `bytes` of the sound from byte `offset` (the playing position with
    // DSBLOCK_FROMWRITECURSOR, the whole sound with DSBLOCK_ENTIREBUFFER), wrapping: the part
    // past the end comes from the start as the second region (null and 0 when there is none,
    // and left out when part2 is null). Writes go straight into the samples that every
    // duplicate plays; fill a buffer before playing it.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags);
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2);

    // Plays from the current position, once or with DSBPLAY_LOOPING. On a playing buffer only
    // the loop flag changes. A one-shot stops at its end and goes back to position 0.
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    // Stops, keeping the position.
    HRESULT Stop();
    // Byte offsets, rounded down to a whole frame. Both cursors are the playing position.
    HRESULT SetCurrentPosition(DWORD offset);
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
    // DSBSTATUS_PLAYING, with DSBSTATUS_LOOPING when looped; 0 when stopped.
    HRESULT GetStatus(DWORD* status);
    // DSBVOLUME_MIN to DSBVOLUME_MAX; a duplicate starts with its original's volume.
    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);

    IDirectSoundBuffer(const IDirectSoundBuffer&) = delete;
    IDirectSoundBuffer& operator=(const IDirectSoundBuffer&) = delete;

private:
    friend class IDirectSound8;
    IDirectSoundBuffer(IDirectSound8* device, DWORD flags, const WAVEFORMATEX& format,
                       std::shared_ptr<plat::SoundSamples> samples);
    ~IDirectSoundBuffer();

    bool IsPrimary() const { return !m_samples; }
    bool InBuffer(const void* part, DWORD bytes) const;

    std::atomic<ULONG> m_refs{1};
    IDirectSound8* m_device;
    DWORD m_flags;
    WAVEFORMATEX m_format;
    std::shared_ptr<plat::SoundSamples> m_samples;  // shared with duplicates; null for the primary
    std::shared_ptr<plat::MixerVoice> m_voice;
    LONG m_volume = DSBVOLUME_MAX;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

class IDirectSound8
{
public:
    ULONG AddRef();
    ULONG Release();

    // Any window, or none: sound goes on whichever window has the focus.
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    // The primary buffer (DSBCAPS_PRIMARYBUFFER, no size, no format), or a secondary buffer
    // of dwBufferBytes (DSBSIZE_ range) in 16-bit PCM, mono or stereo, silent until locked and
    // written. `outer` must be null.
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer);
    // A new buffer over the same samples, stopped at position 0, with its own state and volume.
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate);

    IDirectSound8(const IDirectSound8&) = delete;
    IDirectSound8& operator=(const IDirectSound8&) = delete;

private:
    friend class IDirectSoundBuffer;
    friend HRESULT DirectSoundCreate8(LPCGUID device, IDirectSound8** out, void* outer);
    IDirectSound8();
    ~IDirectSound8();

    std::atomic<ULONG> m_refs{1};
    DWORD m_level = 0;
    WAVEFORMATEX m_primaryFormat;
    std::unique_ptr<plat::Mixer> m_mixer;
    bool m_audioOpen = false;
};
typedef IDirectSound8* LPDIRECTSOUND8;

// Opens the audio output (null or DSDEVID_DefaultPlayback for `device`; `outer` must be null).
// Fails with a negative result, and a null *out, when no output opens: the game then runs silent.
HRESULT DirectSoundCreate8(LPCGUID device, IDirectSound8** out, void* outer);

// One sound's voices and volume, and the Ogg Vorbis decoder that fills them.

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <new>

#include "shell/Log.h"
#include "sound/SoundManager.h"

CSound::CSound() : m_fVolume(-1.0f), m_nLastVoice(-1), m_pVoices{}, m_WaveFormat{} {}

void CSound::Play(DWORD flags)
{
    // The voices in turn: a fifth overlapping play restarts the oldest.
    m_nLastVoice = (m_nLastVoice + 1) % SOUND_VOICES;
    IDirectSoundBuffer* voice = m_pVoices[m_nLastVoice];
    if (!voice) {
        LogError("pDSB is null!!!\n");
        return;
    }
    DWORD status = 0;
    if (SUCCEEDED(voice->GetStatus(&status)) && (status & DSBSTATUS_PLAYING))
        voice->SetCurrentPosition(0);
    if (m_fVolume != -1.0f)
        voice->SetVolume(static_cast<LONG>(m_fVolume));
    if (FAILED(voice->Play(0, 0, flags)))
        LogError("Could not play sound !!!\n");
}

void CSound::SetVolume(float v)
{
    if (!g_bSoundEnabled)
        return;
    // Written so that NaN fails too.
    if (!(v >= 0.0f && v <= 1.0f))
        return;
    // A linear slider over 35 dB, with its bottom end made silent.
    m_fVolume = v == 0.0f ? static_cast<float>(DSBVOLUME_MIN) : (1.0f - v) * -3500.0f;
    // The voice heard last takes it at once; the others at their next Play.
    if (m_nLastVoice >= 0 && m_pVoices[m_nLastVoice])
        m_pVoices[m_nLastVoice]->SetVolume(static_cast<LONG>(m_fVolume));
}

int LoadOggVorbis(const WCHAR* path, BYTE** pcm, DWORD* bytes, WAVEFORMATEX* format)
{
    *pcm = nullptr;
    *bytes = 0;
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return -1;
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        fclose(file);
        return 1;
    }
    // From here on ov_clear closes the file.
    if (!ov_seekable(&vf)) {
        ov_clear(&vf);
        return 1;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&vf, 0);
    if (!info || info->channels <= 0 || info->channels > 0xFFFF || info->rate <= 0 || frames < 0) {
        ov_clear(&vf);
        return 1;
    }
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = static_cast<WORD>(info->channels);
    format->nSamplesPerSec = static_cast<DWORD>(info->rate);
    format->wBitsPerSample = 16;
    format->nBlockAlign = static_cast<WORD>(2 * info->channels);
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    format->cbSize = 0;

    const uint64_t size = static_cast<uint64_t>(frames) * static_cast<uint64_t>(info->channels) * 2u;
    if (size > 0xFFFFFFFFu) {
        ov_clear(&vf);
        return 2;
    }
    BYTE* buffer = new (std::nothrow) BYTE[size ? size : 1];
    if (!buffer) {
        ov_clear(&vf);
        return 2;
    }
    uint64_t filled = 0;
    int section = 0;
    while (filled < size) {
        const uint64_t room = size - filled;
        const int ask = room < 512 ? static_cast<int>(room) : 512;
        const long n = ov_read(&vf, reinterpret_cast<char*>(buffer + filled), ask, 0, 2, 1, &section);
        if (n < 0) {
            // A damaged stream gives nothing rather than the part before the damage.
            delete[] buffer;
            ov_clear(&vf);
            return static_cast<int>(n);
        }
        if (n == 0)
            break;
        filled += static_cast<uint64_t>(n);
    }
    ov_clear(&vf);
    *pcm = buffer;
    *bytes = static_cast<DWORD>(filled);
    return 0;
}

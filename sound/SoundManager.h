#pragma once
// The sound device and the game's 25 sounds.
//
// Every sound of "sounds.wdx" is decoded once, at start-up, into a buffer of its own with three
// duplicates sharing its samples: four voices, so a sound can overlap itself up to four times.
// Sounds are started, stopped and tested by id (0 to 24, the entry number in the pack); music
// is a looped sound like any other. While g_bSoundEnabled is clear every call is ignored.

#include "platform/DSound.h"
#include "platform/Windows.h"

#define SOUND_COUNT 25
#define SOUND_VOICES 4

// The sounds by id, the entry number in "sounds.wdx". The two music ids take the music volume;
// every other id takes the effects volume.
enum
{
    SOUND_COMBO_CLEAR = 0,  // tiles removed during a combo, the catch bonus's intro texts
    SOUND_FANFARE = 1,  // won, combo of 10, bonus pop-ups, next challenge level, all items found
    SOUND_CLICK = 2,  // press, typed character, level menu, tally tick
    SOUND_NEW_ROW = 3,  // new row, end of the row bonus's scan
    SOUND_BOMB = 4,  // bomb and blast
    SOUND_MENU_MUSIC = 5,  // loops
    SOUND_LIGHTNING = 6,
    SOUND_LOCK_BREAK = 7,
    SOUND_COLLECTED = 8,  // collected tiles removed, loading bar full, hidden item found
    SOUND_LEVEL_MUSIC = 9,  // loops
    SOUND_MESSAGE = 10,  // message opens, collected tile or reward points arrive
    SOUND_BIG_CLEAR = 11,  // ten tiles or more at once
    SOUND_CLEAR = 12,  // tiles removed, catch target caught
    SOUND_SETTLE = 13,  // fall, columns closing
    SOUND_CLOCK_WARNING = 14,  // loops in the last 30 seconds; once by the time shot
    SOUND_POWER_CHARGED = 15,
    SOUND_HINT = 16,  // also the combo's start
    SOUND_MISS = 17,  // missed item or catch target
    SOUND_COMBO_END = 18,
    SOUND_MAP_AMBIENCE = 19,  // loops on the map
    SOUND_OWL = 20,  // the map's one-shot every few seconds
    SOUND_ROW_BONUS_COUNT = 21,
    SOUND_TIME_UP = 22,  // time up, level lost
    SOUND_FIREWORK = 23,
    SOUND_RECOLOUR = 24,  // the recolour power arrives
};

// One sound: its four voices and the volume they play at.
class CSound
{
public:
    CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Starts the next voice in turn (the oldest one), from its start when it was still playing;
    // flags is DSBPLAY_LOOPING or 0.
    void Play(DWORD flags);
    // v from 0 (silent) to 1 (full); anything else, NaN included, is ignored.
    void SetVolume(float v);

    // In hundredths of a decibel (-10000 to 0); -1 until the first SetVolume.
    float m_fVolume;
    // The voice of the last Play, -1 before the first.
    int m_nLastVoice;
    // Voice 0 owns the samples, voices 1 to 3 are duplicates of it; all owned.
    IDirectSoundBuffer* m_pVoices[SOUND_VOICES];
    WAVEFORMATEX m_WaveFormat;
};

class CSoundManager
{
public:
    CSoundManager();
    ~CSoundManager();  // ReleaseAll
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the device for the window and sets the output format; false (logged) on failure.
    bool Init(HWND window, int channels, int rate, int bits);
    // Decodes entry `entry` of "sounds.wdx" into the next slot: 0, or -1 (logged where the
    // buffer side fails). The slot is taken even when the sound fails.
    int AddSound(int entry);

    // Plays sound id; flags DSBPLAY_LOOPING (1) loops it.
    void Play(int id, DWORD flags);
    // Stops every voice of the sound and rewinds it.
    void Stop(int id);
    bool IsPlaying(int id);
    // v from 0 (silent) to 1 (full).
    void SetVolume(int id, float v);
    // Stops and releases every voice, then the device. Runs whether sound is enabled or not.
    void ReleaseAll();

    IDirectSound8* m_pDS;
    // The next slot AddSound fills.
    int m_nSounds;
    CSound m_Sounds[SOUND_COUNT];
};

// Decodes a whole Ogg Vorbis file to 16-bit PCM in a new buffer (the caller frees it with
// delete[]). 0 on success; -1 the file does not open; 1 not an Ogg Vorbis stream or not
// seekable; 2 out of memory; a negative decoder error from a failed read. On any failure
// *pcm is null and *bytes 0.
int LoadOggVorbis(const WCHAR* path, BYTE** pcm, DWORD* bytes, WAVEFORMATEX* format);

extern CSoundManager* g_pSoundManager;
// Set only when the device opened and all 25 sounds were added; sound calls are ignored while
// it is clear.
extern unsigned char g_bSoundEnabled;

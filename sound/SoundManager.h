#pragma once
// The sound device and the game's 25 sounds.

#include "platform/Windows.h"

class CSoundManager
{
public:
    // Plays sound id; flags 1 loops it.
    void Play(int id, DWORD flags)
    {
        (void)id;
        (void)flags;
    }
    void Stop(int id) { (void)id; }
    bool IsPlaying(int id)
    {
        (void)id;
        return false;
    }
};

extern CSoundManager* g_pSoundManager;
// Sound calls are ignored while this is clear.
extern unsigned char g_bSoundEnabled;

#pragma once
// The sound device and the game's 25 sounds.

class CSoundManager
{
};

extern CSoundManager* g_pSoundManager;
// Sound calls are ignored while this is clear.
extern unsigned char g_bSoundEnabled;

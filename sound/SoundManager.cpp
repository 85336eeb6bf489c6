#include "sound/SoundManager.h"

CSoundManager* g_pSoundManager = nullptr;
unsigned char g_bSoundEnabled = 0;

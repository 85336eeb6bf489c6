// The sound start-up and the volumes from the settings.

#include "platform/DXUT.h"
#include "shell/Log.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

void InitSound()
{
    g_bSoundEnabled = 0;
    // A second start-up replaces the first manager (which frees the device for the new one).
    delete g_pSoundManager;
    g_pSoundManager = new CSoundManager;
    if (!g_pSoundManager->Init(DXUTGetHWND(), 2, 44100, 16)) {
        // The manager stays, disabled: the game runs silent.
        LogError("Failed INITSOUND->g_pSoundManager->Init()\nSOUNDS WILL BE DISABLED!!!\n");
        return;
    }
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (g_pSoundManager->AddSound(id) != 0)
            return;  // disabled for the rest of the run
    }
    g_bSoundEnabled = 1;
}

void ApplyVolumes()
{
    if (!g_bSoundEnabled || !g_pSoundManager)
        return;
    for (int id = 0; id < SOUND_COUNT; ++id) {
        const bool music = id == SOUND_MENU_MUSIC || id == SOUND_LEVEL_MUSIC;
        g_pSoundManager->m_Sounds[id].SetVolume(music ? g_fMusicVolume : g_fSoundVolume);
    }
}

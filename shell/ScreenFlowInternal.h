#pragma once
// Helpers shared by the shell's screen files: the sounds the screens start and stop, and the
// opening of a screen's window.

#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "sound/SoundManager.h"

inline void PlayScreenSound(int id, DWORD flags)
{
    if (g_pSoundManager)
        g_pSoundManager->Play(id, flags);
}

inline void StopScreenSound(int id)
{
    if (g_pSoundManager)
        g_pSoundManager->Stop(id);
}

inline bool ScreenSoundPlaying(int id)
{
    return g_pSoundManager && g_pSoundManager->IsPlaying(id);
}

inline void SetScreenSoundVolume(int id, float volume)
{
    if (g_pSoundManager)
        g_pSoundManager->SetVolume(id, volume);
}

// A screen's window: never auto-closing, never sliding.
inline CInterfaceWindow* OpenScreenWindow(const int* definition, int words, bool modal, bool interactive, bool fadeIn,
                                          bool fadeOut)
{
    return g_InterfaceManager.OpenWindow(definition, words, modal, interactive, fadeIn, fadeOut, false, 5.0f, false,
                                         false, 0, -300);
}

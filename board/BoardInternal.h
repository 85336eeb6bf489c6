#pragma once
// Helpers shared by the board's source files: sounds, random values, texts.

#include "board/Board.h"
#include "graphics/SpriteAnim.h"
#include "platform/Windows.h"
#include "shell/SaveGame.h"
#include "sound/SoundManager.h"

inline void ReportBoardEvent(int event, int id)
{
    if (g_pBoardEventHook)
        g_pBoardEventHook(event, id);
}

// Sounds by number, played once; ignored while there is no sound manager.
inline void PlayBoardSound(int id)
{
    ReportBoardEvent(BOARD_EVENT_SOUND, id);
    if (g_pSoundManager)
        g_pSoundManager->Play(id, 0);
}

inline bool BoardSoundPlaying(int id)
{
    return g_pSoundManager && g_pSoundManager->IsPlaying(id);
}

inline void PlayBoardSoundUnlessPlaying(int id)
{
    if (!BoardSoundPlaying(id))
        PlayBoardSound(id);
}

inline void LoopBoardSound(int id)
{
    ReportBoardEvent(BOARD_EVENT_SOUND_LOOP, id);
    if (g_pSoundManager)
        g_pSoundManager->Play(id, 1);
}

inline void StopBoardSound(int id)
{
    ReportBoardEvent(BOARD_EVENT_SOUND_STOP, id);
    if (g_pSoundManager)
        g_pSoundManager->Stop(id);
}

// The clock's warning loops while less than this many seconds are left.
const float kClockWarningTime = 30;

// The upgrade level of a power: 0 locked, 1 to 4 bought.
inline int PowerLevel(int power)
{
    return g_SaveData[SAVE_POWER_LEVEL + power];
}

// A value random from a to b: a + (b - a) * r / 32767 with a fresh rand() value r.
inline float RandomRange(double a, double b)
{
    int r = rand();
    return (float)(a + (b - a) * r / 32767.0);
}

// Shows the frame at a position in the animation's frame list.
inline void SetAnimFrame(CSpriteAnim& anim, int frame)
{
    anim.m_nFrame = frame;
}

// A floating text on layer 1, moving up at 40 px/s from scale 1, without turning or fade-in,
// as every text of the tile update and the click shows it.
void AddBoardText(const WCHAR* text, int font, float x, float y, float life, float scaleSpeed, float fadeOut,
                  DWORD colour);
// The text form of a string of the string table; "" without one.
const WCHAR* BoardStringText(int id);
// Rewrites a string of the string table.
void SetBoardString(int id, const WCHAR* text);
// A string of the string table in font 0, floating still at a screen point from scale 1, on
// layer 1.
void AddBoardStringText(int id, float x, float y, float life, float scaleSpeed, float fadeOut, float fadeIn);
// A message window that opens once per save, modal: the level stands still while it is open.
void ShowBoardMessage(int id);

// Two faint rings turning in opposite directions, as a combo starts and as a level or a long
// combo is celebrated.
void AddCelebrationRings(float x, float y);

// ---- drawing helpers of the level screen --------------------------------------------------

// The alpha byte of an alpha from 0 to 1, truncated; out-of-range alphas are held at the ends.
DWORD AlphaByte(float alpha);
// White at that alpha.
DWORD White(float alpha);
// A frame (a position in the animation's frame list) of an animation at a point, in a colour.
void DrawAnim(CSpriteFile* file, int animation, int frame, int x, int y, DWORD colour);
// The same drawn at (0, 0) under a scaling and a rotation about the origin moved to the point;
// the sprite transform goes back to the identity afterwards.
void DrawTurned(CSpriteFile* file, int animation, int frame, float scale, float rotation, float x, float y,
                DWORD colour);

#pragma once
// The player of one animation of a sprite file at a position, advanced by elapsed time.

#include "graphics/SpriteFile.h"
#include "platform/Windows.h"

class CSpriteAnim
{
public:
    CSpriteAnim() = default;
    CSpriteAnim(int animation, int x, int y) { Init(animation, x, y); }

    void Init(int animation, int x, int y)
    {
        m_nAnimation = animation;
        m_x = x;
        m_y = y;
        m_nFrame = 0;
        m_fTime = 0;
        m_bStopped = false;
        m_Colour = 0xFFFFFFFF;
    }
    void SetAnimation(int animation)
    {
        m_nAnimation = animation;
        m_nFrame = 0;
        m_fTime = 0;
        m_bStopped = false;
    }
    // 0: same frame, 1: next frame, 2: stopped.
    int Update(CSpriteFile* file, float elapsed, bool applyMove)
    {
        (void)file;
        (void)applyMove;
        m_fTime += elapsed;
        return 0;
    }
    void Draw(CSpriteFile* file) { (void)file; }

    int m_nAnimation = 0;
    int m_nFrame = 0;
    float m_fTime = 0;
    bool m_bStopped = false;
    int m_x = 0;
    int m_y = 0;
    DWORD m_Colour = 0xFFFFFFFF;
};

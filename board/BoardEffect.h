#pragma once
// One travelling board effect: a power's shot, a collected tile on its way to the goal counter,
// a catch target, or a bonus pop-up. Owned by CBoard::m_Effects; what the three integer members
// hold depends on the type:
//
//   type                 m_Param                       m_Tile                 m_Count
//   EFFECT_BOMB          target tile index             -                      -
//   EFFECT_BLAST         1 row, 2 row and column       target tile index      -
//   EFFECT_REWARD        0 points shot, 1 time shot    -                      -
//   EFFECT_LIGHTNING     0 striking, 1 fading          struck tile index      forks left
//   EFFECT_RECOLOUR      target tile index             generations left       the new tile kind
//   EFFECT_COLLECT       kind of the collected tile    -                      -
//   EFFECT_TARGET        value 0 to 2, -1 once caught  -                      -
//   EFFECT_*_BONUS       0 growing, 1 showing, 2 shrinking

#include <cstdint>

#include "graphics/SpriteAnim.h"

class CBoardEffect
{
public:
    int32_t m_Type = 0;  // EEffectType
    int32_t m_Param = 0;
    float m_fX = 0;  // screen position
    float m_fY = 0;
    float m_fVX = 0;  // pixels per second (catch targets)
    float m_fVY = 0;
    float m_fStartX = 0;  // where the flight starts and ends, on screen
    float m_fStartY = 0;
    float m_fEndX = 0;
    float m_fEndY = 0;
    float m_fBaseX = 0;  // a catch target's launch point, then the centre it weaves about
    float m_fBaseY = 0;
    float m_fTimer = 0;     // flight timer counting down, or phase timer
    float m_fDuration = 0;  // the whole flight
    float m_fAngle = 0;     // radians
    int32_t m_Tile = 0;
    int32_t m_Count = 0;
    CSpriteAnim m_Anim;
    uint8_t m_Layer = 0;  // 1 a catch target in the air, 2 a caught one
};

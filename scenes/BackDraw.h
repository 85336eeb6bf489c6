#pragma once
// The transform switches that the backgrounds' drawing shares (the blending switch is
// SetBlendAdditive in graphics/Helpers.h).

#include "platform/D3D9.h"

namespace back_draw {

// The batcher's transform: scaling, no rotation centre, rotation in radians, then (x, y).
void Transform(float scaling, float rotation, float x, float y);
void Identity();

}  // namespace back_draw

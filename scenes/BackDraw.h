#pragma once
// The blending and transform switches that the backgrounds' drawing shares.

#include "platform/D3D9.h"

namespace back_draw {

// Flushes the batch, then additive (source alpha onto the target) or normal alpha blending.
void Additive(IDirect3DDevice9* device);
void Normal(IDirect3DDevice9* device);
// The batcher's transform: scaling, no rotation centre, rotation in radians, then (x, y).
void Transform(float scaling, float rotation, float x, float y);
void Identity();

}  // namespace back_draw

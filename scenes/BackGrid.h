#pragma once
// A textured mesh laid over a part of a level background: its inner vertices sway by their
// weights, so that the part of the picture under it bends (a veil in the sky, a bough).

#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"

// A pre-transformed, coloured, textured vertex of a background grid.
struct CGridVertex
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

#define GRID_VERTEX_FVF (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1)

// The background that holds a grid frees its three arrays with it.
class CBackGrid
{
public:
    // Lays cols x rows vertices over the image of part `part` of the sprite of frame `frame` of
    // animation `animation`, vertex (0, 0) at the origin, every weight 0. False, with nothing
    // allocated, when a step of that lookup finds nothing, the texture is under 2 px in either
    // direction, or the grid has fewer than 2 vertices a side (or more than 16-bit indexes hold).
    bool Create(int originX, int originY, int animation, int frame, int part, CSpriteFile* sprites, int cols,
                int rows);
    // Moves every vertex by its weight times the amplitude (ax, ay) from its resting place and
    // draws the mesh as one indexed triangle list straight through the device.
    void Render(IDirect3DDevice9* device, float unused, float ax, float ay);
    // The weight of vertex (i, j).
    void SetWeight(int i, int j, float weight);

    CGridVertex* m_pVertices = nullptr;
    int m_PrimitiveCount = 0;
    WORD* m_pIndices = nullptr;
    float* m_pDisplacement = nullptr;
    int m_OriginX = 0, m_OriginY = 0;
    int m_Width = 0, m_Height = 0;
    int m_nCols = 0, m_nRows = 0;
    // Held by the sprite file's texture list.
    IDirect3DTexture9* m_pTexture = nullptr;
};

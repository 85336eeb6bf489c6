#pragma once
// A sprite file of the media pack: its textures, images, sprites, frames and animations.

#include "platform/D3D9.h"

class CSpriteFile
{
public:
    int OnCreateDevice(IDirect3DDevice9* device)
    {
        m_pDevice = device;
        return 0;
    }
    int OnLostDevice() { return 0; }
    int OnDestroyDevice()
    {
        m_pDevice = nullptr;
        return 0;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
};

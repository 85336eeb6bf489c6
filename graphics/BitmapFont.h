#pragma once
// The game's three bitmap fonts.

#include "platform/D3D9.h"

class CBitmapFont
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
    // Extra pixels between glyphs, set when the device is created.
    int m_Spacing = 0;
};

extern CBitmapFont g_Fonts[3];

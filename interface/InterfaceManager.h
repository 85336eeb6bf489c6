#pragma once
// The game's windows and widgets.

#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"

// One element of an interface window.
class CInterfaceElement
{
public:
    int m_Id = 0;
    int m_Type = 0;
    unsigned char m_bChecked = 0;
};

class CInterfaceManager
{
public:
    int OnCreateDevice(IDirect3DDevice9* device)
    {
        m_pDevice = device;
        return m_Sprites.OnCreateDevice(device);
    }
    int OnLostDevice() { return m_Sprites.OnLostDevice(); }
    void OnDestroyDevice() { m_Sprites.OnDestroyDevice(); }

    void FrameMove(float elapsed, float time)
    {
        (void)elapsed;
        (void)time;
    }
    void Render(float time) { (void)time; }
    void OnKey(UINT key) { (void)key; }
    void OnChar(WCHAR character) { (void)character; }
    // The element of an open window with that control id; none while no window is open.
    CInterfaceElement* FindElement(int controlId)
    {
        (void)controlId;
        return nullptr;
    }
    void HideHelp() {}
    // Requests help text `index`; a negative index only ends the request in force.
    void ShowHelp(int index) { m_HelpKey = index; }
    void DrawOrnament(int x, int y, float elapsed, float time, float alpha)
    {
        (void)x, (void)y, (void)elapsed, (void)time, (void)alpha;
    }
    void DrawFrame(int animation, int x, int y, int width, int height, int titleString, float alpha)
    {
        (void)animation, (void)x, (void)y, (void)width, (void)height, (void)titleString, (void)alpha;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
    // An open window is modal: the board and the bonus scene stand still.
    unsigned char m_bModalOpen = 0;
    // Key of the help request in force, -1 none.
    int m_HelpKey = -1;
};

extern CInterfaceManager g_InterfaceManager;

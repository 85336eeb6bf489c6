#pragma once
// The background of every screen: the publisher splash, the intro, the loading picture, the map
// picture and the four level backgrounds of the campaign's chapters. Entering a state loads its
// pictures, leaving it frees them; the splash moves on to the intro screen by itself.

#include <vector>

#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "scenes/BackGrid.h"

enum EBackState
{
    NONE = 0,
    SPLASH = 1,
    LOADING = 2,
    MAP = 3,
    INTRO = 4,
    BACK1 = 10,
    BACK2 = 11,
    BACK3 = 12,
    BACK4 = 13,
};

// A publisher image name: at most this many characters with its terminator.
#define PUBLISHER_NAME_UNITS 255
// A line of the publisher list is read with at most this many characters.
#define PUBLISHER_LINE_MAX 254
#define HIDDEN_ITEM_COUNT 15
// The hint button's cool-down in seconds.
#define ITEM_HINT_COOL_DOWN 60.0f

// A decoration, mote or light shaft of a level background.
class CBackParticle
{
public:
    int m_Kind = 0;
    float m_fX = 0, m_fY = 0;
    float m_fVX = 0, m_fVY = 0;
    CSpriteAnim m_Anim;
    float m_fAlpha = 0;
    float m_fPhase = 0;
    int m_bFadingOut = 0;
};

class CBack
{
public:
    CBack();
    ~CBack();
    CBack(const CBack&) = delete;
    CBack& operator=(const CBack&) = delete;

    // 0 on success or when the state is already the current one; 1 without a device or without
    // a usable publisher list; else the failed load's negative result (the state is then NONE).
    int SetState(int state);
    void FreeState();
    void FrameMove(float elapsed, float time);
    int Render(float time);

    int OnCreateDevice(IDirect3DDevice9* device);
    int OnLostDevice();
    int OnDestroyDevice();

    // The grids and particles of a level background, built on entering it.
    void CreateContents(int state);
    void UpdateParticles(float elapsed, float unused);
    void RenderParticles(float time);
    // The hidden-items bonus on BACK2 to BACK4.
    void ResetHiddenItems();
    // Items still hidden after a find, or -1 for a miss or the hint button.
    int OnHiddenItemsClick(int x, int y);
    void ShowItemHint();

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DTexture9* m_pTexture2 = nullptr;
    std::vector<CBackParticle*> m_Particles;
    std::vector<CBackGrid*> m_Grids;
    int m_State = NONE;
    // Step of the intro (0 to 4) and of the loading fade (0, 1); the shell reads and resets it.
    int m_Step = 0;
    float m_fLoadAlpha = 0;
    float m_fStepTimer = 0;
    int m_PublisherIndex = 0;
    // 0 fade-in, 1 hold, 2 fade-out.
    int m_SplashPhase = 0;
    // The image's alpha while it fades, the seconds held while it stands.
    float m_fSplashValue = 0;
    int m_PublisherCount = 0;
    // m_PublisherCount owned buffers of PUBLISHER_NAME_UNITS characters.
    WCHAR** m_Publishers = nullptr;
    unsigned char m_bBonusActive = 0;

private:
    HRESULT LoadPackTexture(int entry, IDirect3DTexture9** texture);
    HRESULT LoadPublisherImage(int index);
    // 1 when the list cannot be opened or holds no entry.
    int ReadPublishers();
    // The picture of LOADING, MAP or INTRO.
    int LoadStatePicture(int state);
    int LoadLevelBackground(int state);
    void RenderIntro(float time);
    void RenderBonusLayer(float time, int itemAnimation);
};

extern CSpriteAnim g_BackAnim;
extern CBack g_Back;

// The hidden items of the bonus scenes: found flags, the hint's cool-down, and per background
// the items' centres and tints.
extern unsigned char g_bItemFound[HIDDEN_ITEM_COUNT];
extern float g_fItemHintTimer;
extern POINT g_HiddenItemsBack2[HIDDEN_ITEM_COUNT];
extern POINT g_HiddenItemsBack3[HIDDEN_ITEM_COUNT];
extern POINT g_HiddenItemsBack4[HIDDEN_ITEM_COUNT];
extern const DWORD g_HiddenItemColorsBack2[HIDDEN_ITEM_COUNT];
extern const DWORD g_HiddenItemColorsBack3[HIDDEN_ITEM_COUNT];
extern const DWORD g_HiddenItemColorsBack4[HIDDEN_ITEM_COUNT];
// The position table of BACK2, BACK3 or BACK4; null for any other state.
const POINT* HiddenItemTable(int state);

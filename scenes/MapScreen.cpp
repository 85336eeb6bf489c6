// The level map's update: the pawn's states from its wait through the travel to the open level
// window, the chapter pictures and chapter ends, and the flyers, drifters, sparks and ambience.

#include "scenes/MapScreen.h"

#include <cmath>
#include <cstdlib>

#include "graphics/PackFile.h"
#include "graphics/ParticleSystem.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "sound/SoundManager.h"

// Read together with g_MapLevelY: the same index gives one point, so level 0 stands at (600, 365)
// and level 25 at (587, 190). A change to the order must be made in both tables.
const int g_MapLevelX[MAP_LEVELS] = {
    600, 580, 565, 551, 536, 521, 501, 484, 472, 465,  // 0-9
    464, 472, 483, 498, 509, 521, 535, 546, 561, 575,  // 10-19
    585, 580, 575, 580, 585, 587, 564, 547, 527, 514,  // 20-29
    514, 513, 500, 484, 469, 450, 441, 433, 417, 411,  // 30-39
    393, 370, 351, 349, 336, 339, 327, 312, 301, 279,  // 40-49
    254, 261, 277, 294, 305, 293, 295, 304, 292, 306,  // 50-59
    320, 319, 307, 302, 319, 317, 328, 342, 339, 323,  // 60-69
    303, 289, 272, 254, 232, 209, 204, 196, 195, 211,  // 70-79
    228, 242, 257, 243, 230, 243, 259, 261, 245, 245,  // 80-89
    231, 215, 214, 210, 196, 181, 166, 153, 143, 149,  // 90-99
};

const int g_MapLevelY[MAP_LEVELS] = {
    365, 353, 356, 361, 361, 365, 363, 356, 343, 329,  // 0-9
    316, 304, 295, 292, 287, 279, 271, 264, 259, 260,  // 10-19
    250, 237, 225, 216, 205, 190, 185, 180, 187, 200,  // 20-29
    216, 231, 241, 231, 237, 239, 225, 210, 208, 221,  // 30-39
    221, 219, 208, 194, 181, 165, 154, 160, 148, 150,  // 40-49
    155, 169, 175, 188, 211, 228, 243, 259, 271, 282,  // 50-59
    295, 310, 321, 335, 340, 352, 364, 373, 386, 395,  // 60-69
    399, 385, 391, 389, 386, 386, 366, 354, 341, 336,  // 70-79
    332, 323, 314, 305, 295, 284, 279, 265, 259, 245,  // 80-89
    238, 241, 255, 271, 282, 286, 283, 271, 258, 238,  // 90-99
};

const int g_MapSparkSpots[MAP_SPARK_SPOTS][2] = {{55, 259}, {36, 409}, {74, 529}, {756, 387}, {694, 524}, {730, 213}};

namespace {

const float kTwoPi = 6.283f;
// The ambient one-shot of the map, and its period.
const float kAmbientPeriod = 6;
// The particle animation of the sparks.
const int kSparkAnim = 26;
// The level window: its id, and where it stands relative to the point it opens at.
const int kLevelWindowId = 4;
const int kLevelWindowDX = -17;
const int kLevelWindowDY = -23;

// A value random from a to b.
float Random(double a, double b)
{
    // Dividing by 32767, the RAND_MAX of the Microsoft runtime, makes both ends reachable. b - a
    // is a double, so the product with rand() can't overflow an int.
    return (float)(a + rand() * (b - a) / 32767.0);
}

bool Clicked()
{
    return g_nLeftButton == MOUSE_RELEASED || g_nRightButton == MOUSE_RELEASED;
}

// Disables and greys a mode button whose mode is locked; shows the mode's unlock message
// (once per save) when it is open and the mode has one.
void PrepareModeButton(int controlId, int saveEntry, int message)
{
    // A zero entry means the mode is still locked. The button is looked up by id, so this has to
    // run after its window is open; a button that isn't found is skipped. A negative message
    // stands for a mode that has nothing to announce.
    if (!g_SaveData[saveEntry]) {
        if (CInterfaceElement* button = g_InterfaceManager.FindElement(controlId)) {
            button->m_bDisabled = 1;
            button->m_bGreyed = 1;
        }
    } else if (message >= 0) {
        ShowMessage(message, false, true);
    }
}

// Sends a drifter back to the left edge with a fresh look and speed.
void ResetDrifter(CMapDecoration& drifter)
{
    drifter.m_fY = Random(100, 500);
    drifter.m_Anim.m_nFrame = rand() % 3;
    drifter.m_Anim.m_Colour = 0xAAFFFFFF;
    drifter.m_fFactor = Random(1, 2);
}

}  // namespace

int MapPictureEntry(int level)
{
    // Levels 5, 10, 15, 20, 30 and so on up to 70 have pictures; the chapter starts 0, 25 and 50
    // don't. Level 5 gives 5 / 5 + 20 = 21 and level 70 gives 34. As two entries are read from
    // there, level 5 shows 21 and 22 and level 10 shows 22 and 23, so neighbours within a chapter
    // share a picture. The test for negative levels is needed because -5 % 5 is also 0.
    if (level % 5 != 0 || level % 25 == 0 || level >= 75 || level < 0)
        return -1;
    return level / 5 + 20;
}

CMapScreen::CMapScreen()
{
    m_Pawn.Init(MAP_ANIM_PAWN, 0, 0);
}

CMapScreen::~CMapScreen()
{
    ReleasePictures();
}

int CMapScreen::LoadSprites(int entry)
{
    const int result = m_Sprites.Load(entry);
    if (result < 0)
        return result;
    for (int i = 0; i < MAP_FLYERS; ++i) {
        CMapDecoration& flyer = m_Flyers[i];
        flyer.m_fX = flyer.m_fY = -100;
        flyer.m_Anim.Init(MAP_ANIM_FLYER, 0, 0);
        flyer.m_Anim.m_nFrame = rand() % 12;
        flyer.m_fFactor = 0.2f + 0.05f * i;
        flyer.m_fDX = 1;
        flyer.m_fDY = 0;
        flyer.m_fSpeed1 = Random(0.6, 0.8);
        flyer.m_fSpeed2 = Random(0.6, 0.8);
        // The first two phases start equal and run at the same speeds in all flyers, so the group
        // swings across the map together; the random last two phases spread its members around
        // that common path.
        flyer.m_fPhases[0] = flyer.m_fPhases[1] = 0;
        flyer.m_fPhases[2] = Random(0, M_PI);
        flyer.m_fPhases[3] = Random(0, M_PI);
    }
    m_PawnLevel = m_TargetLevel = 0;
    for (CMapDecoration& drifter : m_Drifters) {
        drifter.m_fX = Random(-200, 800);
        drifter.m_fY = Random(100, 500);
        drifter.m_Anim.Init(MAP_ANIM_DRIFTER, 0, 0);
        drifter.m_Anim.m_nFrame = rand() % 3;
        drifter.m_Anim.m_Colour = 0xAAFFFFFF;
        drifter.m_fFactor = Random(1, 2);
    }
    m_Pawn.Init(MAP_ANIM_PAWN, 0, 0);
    m_fSoundTimer = kAmbientPeriod;
    return result;
}

void CMapScreen::SetLevel(int level, bool advance)
{
    level = level < 0 ? 0 : (level >= MAP_LEVELS ? MAP_LEVELS - 1 : level);
    m_TargetLevel = level;
    if (advance && level != 0)
        m_PawnLevel = level - 1;
    // Without advance the pawn keeps its place if that is the level or the point before it; from
    // anywhere else it is put on the point before, so it travels one step at most. With the pawn
    // at 3 and level 10 it starts at 9.
    if (m_PawnLevel < level - 1 || m_PawnLevel > level)
        m_PawnLevel = level - 1;
    // Reached for level 0 when the pawn stood further on: there is no point before it, so the pawn
    // is placed on level 0 and skips the journey.
    if (m_PawnLevel < 0) {
        m_PawnLevel = 0;
        m_State = MAP_STATE_ARRIVE;
    } else {
        m_State = m_PawnLevel == level ? MAP_STATE_ARRIVE : MAP_STATE_WAIT;
    }
    m_fStateTimer = 0;
    m_Pawn.Init(MAP_ANIM_PAWN, g_MapLevelX[m_PawnLevel], g_MapLevelY[m_PawnLevel]);

    // Must come before LoadPictures, which writes over both pointers without releasing what they
    // hold.
    ReleasePictures();
    if (MapPictureEntry(level) >= 0) {
        LoadPictures(level);
        // Replaces the state chosen above. The zoom out later leads into the wait, so on a picture
        // level the wait and the move run even when the pawn already stands at the target.
        m_State = MAP_STATE_ZOOM_IN;
        m_fStateTimer = 0;
    }
}

void CMapScreen::LoadPictures(int level)
{
    const int first = MapPictureEntry(level);
    IDirect3DTexture9** pictures[2] = {&m_pPicture1, &m_pPicture2};
    for (int k = 0; k < 2; ++k) {
        DWORD size = 0;
        BYTE* bytes = g_PackFile.ReadEntry(L"media.wdx", first + k, &size);
        if (bytes && m_pDevice) {
            // The managed pool lets the textures survive a device reset, so OnLostDevice can leave
            // them alone and OnDestroyDevice releases them.
            if (D3DXCreateTextureFromFileInMemoryEx(m_pDevice, bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                                    0, nullptr, nullptr, pictures[k]) < 0)
                *pictures[k] = nullptr;
        }
        delete[] bytes;
    }
}

void CMapScreen::ReleasePictures()
{
    if (m_pPicture1) {
        m_pPicture1->Release();
        m_pPicture1 = nullptr;
    }
    if (m_pPicture2) {
        m_pPicture2->Release();
        m_pPicture2 = nullptr;
    }
}

void CMapScreen::FrameMove(float elapsed, float)
{
    if (m_fAlpha < 1)
        m_fAlpha = fminf(m_fAlpha + elapsed, 1);
    m_Pawn.Update(&m_Sprites, elapsed, false);
    UpdateFlyers(elapsed);
    UpdateDrifters(elapsed);
    if (g_bTick500ms)
        AddSparks();
    UpdateState(elapsed);
    m_fSoundTimer -= elapsed;
    if (m_fSoundTimer <= 0) {
        m_fSoundTimer = kAmbientPeriod;
        if (g_pSoundManager)
            g_pSoundManager->Play(SOUND_OWL, 0);
    }
}

void CMapScreen::UpdateFlyers(float elapsed)
{
    for (CMapDecoration& flyer : m_Flyers) {
        flyer.m_Anim.Update(&m_Sprites, elapsed, false);
        const float speeds[4] = {0.2f, 0.6f, flyer.m_fSpeed1, flyer.m_fSpeed2};
        for (int k = 0; k < 4; ++k) {
            flyer.m_fPhases[k] += speeds[k] * elapsed;
            if (flyer.m_fPhases[k] > 2 * (float)M_PI)
                flyer.m_fPhases[k] -= 2 * (float)M_PI;
        }
        // A slow wide swing plus a small one of the flyer's own: x stays within 50 to 750 and y
        // within 370 to 570.
        const float x = 400 + 300 * sinf(flyer.m_fPhases[0]) + 50 * cosf(flyer.m_fPhases[2]);
        const float y = 470 + 50 * cosf(flyer.m_fPhases[1]) + 50 * sinf(flyer.m_fPhases[3]);
        // The step has to be taken before the old position is overwritten.
        flyer.m_fDX = x - flyer.m_fX;
        flyer.m_fDY = y - flyer.m_fY;
        flyer.m_fX = x;
        flyer.m_fY = y;
    }
}

void CMapScreen::UpdateDrifters(float elapsed)
{
    for (CMapDecoration& drifter : m_Drifters) {
        // Factor 1 gives 20 pixels a second and factor 2 gives 10, so the 1200 pixels from -200 to
        // 1000 take one to two minutes.
        drifter.m_fX += (3 - drifter.m_fFactor) * 10 * elapsed;
        if (drifter.m_fX > 1000) {
            drifter.m_fX = -200;
            ResetDrifter(drifter);
        }
    }
}

// Two faint sparks near the spots around the map's edge, every half second.
void CMapScreen::AddSparks()
{
    for (int k = 0; k < 2; ++k) {
        const int* spot = g_MapSparkSpots[rand() % MAP_SPARK_SPOTS];
        const float x = spot[0] + Random(0, 40) - 20;
        const float y = spot[1] + Random(0, 40) - 20;
        const int frame = rand() & 1;
        const float life = Random(2, 2.4);
        const D3DXVECTOR2 position(x, y);
        g_ParticleSystem.AddParticle(kSparkAnim, 0, frame, &position, nullptr, nullptr, life, 1, 0, 0, 0, 0.9f, 0.9f,
                                     0x55FFFFFF, 0x20);
    }
}

void CMapScreen::UpdateState(float elapsed)
{
    // In the timed states t is progress from 0 to 1 and the factor on elapsed sets the length: 2
    // gives half a second, 0.5 gives two. Each change of state resets t, as the next state counts
    // from 0.
    float& t = m_fStateTimer;
    switch (m_State) {
    case MAP_STATE_WAIT:
        t += elapsed;
        if (t >= 1) {
            m_State = MAP_STATE_MOVE;
            t = 0;
        }
        break;
    case MAP_STATE_MOVE:
        t += elapsed;
        if (t >= 1)
            Arrive();
        break;
    case MAP_STATE_ARRIVE:
        t += 2 * elapsed;
        if (t >= 1) {
            t = 0;
            m_State = MAP_STATE_IDLE;
            OpenLevelWindow();
        }
        break;
    case MAP_STATE_ZOOM_IN:
        if (t < 1)
            t += 0.5f * elapsed;
        if (t >= 1) {
            m_State = MAP_STATE_PICTURE;
            t = 0;
        }
        break;
    case MAP_STATE_PICTURE:
        // The caption opens when the swapping ends; only a click after that moves on.
        if (t < 1) {
            t += 0.5f * elapsed;
            if (t >= 1) {
                // Held at exactly 1, so the next frame takes the branch for clicks and the caption
                // is opened once.
                t = 1;
                OpenDefinedWindow(g_MapPictureCaption, MAP_PICTURE_CAPTION_WORDS, WINDOW_CAPTION);
            }
        } else if (Clicked()) {
            t = 0;
            m_State = MAP_STATE_ZOOM_OUT;
            // No window is named here, so the caption has to be on top when the click comes.
            g_InterfaceManager.CloseTopWindow();
        }
        break;
    case MAP_STATE_ZOOM_OUT:
        if (t < 1)
            t += 0.5f * elapsed;
        if (t >= 1) {
            ReleasePictures();
            m_State = MAP_STATE_WAIT;
            t = 0;
        }
        break;
    case MAP_STATE_CHAPTER_END:
        if (t < 1)
            t += 2 * elapsed;
        else
            t = 1;
        // A second click while the fade to the bonus runs would start the fade over.
        if (t >= 1 && Clicked() && !g_bTransition)
            StartTransition(SCREEN_BONUS, 0, 0);
        break;
    default:
        // A quarter radian a second, so a full turn takes about 25 seconds; the wrap keeps t small
        // while the window stays open.
        t += 0.25f * elapsed;
        if (t > kTwoPi)
            t -= kTwoPi;
        break;
    }
}

// The pawn reaches the target. A chapter's first point fades in the points of the chapter; the
// end of chapters 1 to 3 leads to the chapter's bonus unless it was played.
void CMapScreen::Arrive()
{
    m_PawnLevel = m_TargetLevel;
    m_fStateTimer = 0;
    const int chapter = m_TargetLevel / 25;
    const bool chapterPoint = m_TargetLevel % 25 == 0;
    if (chapterPoint)
        m_fAlpha = 0;
    // Target 50 gives chapter 2, so this reads SAVE_BONUS_DONE1 + 1 and opens
    // g_MapChapterWindows[1]. SetLevel holds the target to 99, so the chapter is at most 3 and the
    // window index stays within 0 to 2. Other targets, and a chapter whose bonus is done, go on to
    // the level window.
    if (chapter > 0 && chapterPoint && g_SaveData[SAVE_BONUS_DONE1 + chapter - 1] == 0) {
        m_State = MAP_STATE_CHAPTER_END;
        OpenDefinedWindow(g_MapChapterWindows[chapter - 1], MAP_CHAPTER_WINDOW_WORDS, WINDOW_PANEL);
    } else {
        m_State = MAP_STATE_ARRIVE;
    }
}

// The level window at the pawn, with the buttons of the modes not yet open locked; the menu
// button keeps its place at the bottom of the screen.
void CMapScreen::OpenLevelWindow()
{
    // A level window that is already open is left as it is, so its menu button isn't shifted a
    // second time.
    if (!g_InterfaceManager.FindWindowById(kLevelWindowId)) {
        CInterfaceWindow* window = OpenDefinedWindow(g_MapLevelWindow, MAP_LEVEL_WINDOW_WORDS, WINDOW_FADE_IN);
        if (window) {
            window->Move(g_MapLevelX[m_TargetLevel] + kLevelWindowDX, g_MapLevelY[m_TargetLevel] + kLevelWindowDY);
            if (CInterfaceElement* menu = g_InterfaceManager.FindElement(IDC_MAP_MENU)) {
                // Takes the window's offset back out of the button's position, so it has to follow
                // Move.
                menu->m_X -= window->m_X;
                menu->m_Y -= window->m_Y;
            }
        }
        PrepareModeButton(IDC_MODE_PUSH, SAVE_UNLOCK_MODE0 + 0, -1);
        PrepareModeButton(IDC_MODE_REFILL, SAVE_UNLOCK_MODE0 + 1, MSG_REFILL_UNLOCKED);
        PrepareModeButton(IDC_MODE_PUZZLE, SAVE_UNLOCK_MODE0 + 3, MSG_PUZZLE_UNLOCKED);
        PrepareModeButton(IDC_MODE_DROP, SAVE_UNLOCK_MODE0 + 2, MSG_DROP_UNLOCKED);
    }
    if (g_SaveData[SAVE_LEVEL] == 0)
        ShowMessage(MSG_MAP_LEVEL0, false, true);
    else if (g_SaveData[SAVE_LEVEL] == 1)
        ShowMessage(MSG_MAP_LEVEL1, false, true);
}

int CMapScreen::OnCreateDevice(IDirect3DDevice9* device)
{
    // Kept for LoadPictures, which runs later from SetLevel. The device layer calls this hook
    // after a reset as well.
    m_pDevice = device;
    m_Sprites.OnCreateDevice(device);
    return 0;
}

int CMapScreen::OnLostDevice()
{
    m_Sprites.OnLostDevice();
    return 0;
}

int CMapScreen::OnDestroyDevice()
{
    ReleasePictures();
    return m_Sprites.OnDestroyDevice();
}

#pragma once
// The level map: the campaign's hundred level points, the pawn that travels between them, the
// chapter pictures and chapter ends, the level window with the mode buttons, and the flyers,
// drifters and sparks that keep the map alive. The map's background picture is the
// background's own; this object draws everything on top of it.

#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"

#define MAP_LEVELS 100
#define MAP_FLYERS 5
#define MAP_DRIFTERS 5
#define MAP_SPARK_SPOTS 6

enum EMapState
{
    MAP_STATE_WAIT = 0,         // 1 s before the pawn moves; it fades in while shrinking
    MAP_STATE_MOVE = 1,         // the pawn travels in 1 s to the target point
    MAP_STATE_ARRIVE = 2,       // 0.5 s at the target, then the level window opens
    MAP_STATE_IDLE = 3,         // the level window is open; the pawn's glows turn
    MAP_STATE_ZOOM_IN = 6,      // the first chapter picture grows out of the pawn's point, 2 s
    MAP_STATE_PICTURE = 7,      // the pictures swap for 2 s, then the second stays until a click
    MAP_STATE_ZOOM_OUT = 8,     // the second picture shrinks back into the pawn's point, 2 s
    MAP_STATE_CHAPTER_END = 10, // the chapter window; a click starts the hidden-items bonus
};

// Animations of the map sprite file.
enum
{
    MAP_ANIM_FLYER = 0,
    MAP_ANIM_PAWN = 1,
    MAP_ANIM_POINT = 2,  // frame: 2 x (winning mode + 1), plus 1 at a chapter point
    MAP_ANIM_DRIFTER = 3,
    MAP_ANIM_GLOW_WIDE = 5,
    MAP_ANIM_GLOW_SMALL = 6,
};

// One flyer or drifter.
class CMapDecoration
{
public:
    float m_fX = 0;
    float m_fY = 0;
    // The flyer's movement in its last update, which turns its drawing.
    float m_fDX = 0;
    float m_fDY = 0;
    CSpriteAnim m_Anim;
    // Radians per second of the flyer's third and fourth path phase.
    float m_fSpeed1 = 0;
    float m_fSpeed2 = 0;
    // The flyer's drawing scale; the drifter's slowness: it moves (3 - factor) x 10 px/s.
    float m_fFactor = 0;
    float m_fPhases[4] = {};
};

class CMapScreen
{
public:
    CMapScreen();
    ~CMapScreen();
    CMapScreen(const CMapScreen&) = delete;
    CMapScreen& operator=(const CMapScreen&) = delete;

    // Loads the map sprite file and places the decorations; a failed load (negative) leaves the
    // decorations as they were.
    int LoadSprites(int entry);
    // Enters the map with `level` as the current level (held to 0..99). With `advance` the pawn
    // sets out from the point before it; a level that opens pictures loads and shows them first.
    void SetLevel(int level, bool advance);
    void FrameMove(float elapsed, float time);
    void Render(float elapsed, float time);

    int OnCreateDevice(IDirect3DDevice9* device);
    int OnLostDevice();
    // Releases both pictures and the sprite file's textures.
    int OnDestroyDevice();

    IDirect3DDevice9* m_pDevice = nullptr;
    // The two chapter pictures of a picture level; null otherwise.
    IDirect3DTexture9* m_pPicture1 = nullptr;
    IDirect3DTexture9* m_pPicture2 = nullptr;
    CSpriteFile m_Sprites;
    CMapDecoration m_Flyers[MAP_FLYERS];
    CMapDecoration m_Drifters[MAP_DRIFTERS];
    int m_State = MAP_STATE_WAIT;
    // Seconds into the current state; in MAP_STATE_IDLE the glows' phase in radians.
    float m_fStateTimer = 0;
    int m_PawnLevel = 0;
    int m_TargetLevel = 0;
    // Its integer position is where the pawn is drawn.
    CSpriteAnim m_Pawn;
    // Alpha of the points beyond the pawn that are not won: they fade in after a chapter opens.
    float m_fAlpha = 1;
    // Seconds until the ambient sound plays again.
    float m_fSoundTimer = 0;

private:
    void UpdateFlyers(float elapsed);
    void UpdateDrifters(float elapsed);
    void AddSparks();
    void UpdateState(float elapsed);
    void Arrive();
    void OpenLevelWindow();
    void LoadPictures(int level);
    void ReleasePictures();

    void RenderPoints();
    void RenderFlyers();
    void RenderPawn();
    void RenderDrifters();
    void RenderPictures();
};

// The centre of each campaign level's point on the map, level 0 first.
extern const int g_MapLevelX[MAP_LEVELS];
extern const int g_MapLevelY[MAP_LEVELS];
// The spots around which the map's sparks are born, as x, y.
extern const int g_MapSparkSpots[MAP_SPARK_SPOTS][2];

// The first of the two chapter pictures that `level` shows, or -1 for a level without any;
// the second is the entry after it.
int MapPictureEntry(int level);
// The frame of the level point `level` in the point animation, from the winning mode.
int MapPointFrame(int level);

extern CMapScreen g_MapScreen;

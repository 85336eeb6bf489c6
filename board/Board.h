#pragma once
// The board: the level screen. The grid of cells and its tiles, groups, removal, gravity,
// the row queue, the power wheel, the combo meter, the clock and the per-frame state machine.

#include <cstdint>
#include <vector>

#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "platform/Windows.h"

// ---- tile kinds ---------------------------------------------------------------------------
// Kind k charges power k, is drawn with animation k + 8 of the board sprite file and tints its
// particles with g_TileColors[k].
enum ETileKind
{
    TILE_RED = 0,
    TILE_GREEN = 1,
    TILE_YELLOW = 2,
    TILE_BLUE = 3,
    TILE_PINK = 4,
    TILE_STONE = 5,
};

// ---- tile states --------------------------------------------------------------------------
enum ETileState
{
    TILE_IDLE = 0,       // at rest or moving; the only state that joins a group
    TILE_POWER_HIT = 1,  // hit by a bomb or a blast: shatters when its delay runs out
    TILE_GROUP = 2,      // member of a clicked group: shatters (or unlocks) after 0.15 s
    TILE_REMOVE = 3,     // deleted by the next tile update
    TILE_LOCKING = 4,    // becomes locked when its delay runs out
    TILE_STRUCK = 5,     // struck by lightning: shatters once the power is over
};

// ---- mark bits of CTile::m_Marks ----------------------------------------------------------
enum
{
    TILE_MARK_CLICK = 1,  // the group under a click, only during the click's own search
    TILE_MARK_HOVER = 2,  // the highlighted group under the mouse
    TILE_MARK_POWER = 4,  // hit by a power: scores as a power hit, charges nothing
};

enum EGameMode
{
    GAME_MODE_PUSH = 0,
    GAME_MODE_REFILL = 1,
    GAME_MODE_DROP = 2,
    GAME_MODE_PUZZLE = 3,
    GAME_MODE_CATCH = 4,
};

enum EChallenge
{
    CHALLENGE_NONE = 0,  // the campaign
    CHALLENGE_TIMED = 1,
    CHALLENGE_ENDLESS = 2,
};

// States of the per-frame state machine; 3 and 4 are not used.
enum EBoardState
{
    BOARD_INTRO = 0,
    BOARD_WON = 1,
    BOARD_LOST = 2,
    BOARD_PLAY_PUSH = 5,
    BOARD_PLAY_DROP = 6,
    BOARD_PLAY_PUZZLE = 7,
    BOARD_PLAY_REFILL = 8,
    BOARD_PLAY_CATCH = 9,
    BOARD_CATCH_OVER = 10,
    BOARD_CHALLENGE_OVER = 11,
    BOARD_CHALLENGE_FAILED = 12,
    BOARD_CHALLENGE_RESTART = 13,
};

enum EResult
{
    RESULT_NONE = 0,  // the level runs
    RESULT_WON = 1,
    RESULT_LOST = 2,
};

// Steps of the end sequence; in the catch mode the member counts the bonus's own steps.
enum EEndStep
{
    END_ROW_BONUS = 0,
    END_WAVE = 1,
    END_DISPATCH = 2,
    END_CLEAR = 3,
    END_TALLY = 4,
    END_FIREWORKS = 5,
    END_RETRY = 6,
    END_LOSS_WINDOW = 7,
    END_RESTART = 10,
};

// Power k is charged by tile kind k; its shots are effects of type k + 1.
enum EPower
{
    POWER_BOMB = 0,
    POWER_BLAST = 1,
    POWER_REWARD = 2,
    POWER_LIGHTNING = 3,
    POWER_RECOLOUR = 4,
};

enum EPowerState
{
    POWER_STATE_IDLE = 0,     // nothing requested
    POWER_STATE_CHARGED = 1,  // full charge, waiting for the board to rest
    POWER_STATE_FIRING = 2,   // launches on the next update
    POWER_STATE_RUNNING = 3,  // its effects are under way
};

enum EEffectType
{
    EFFECT_BOMB = 1,
    EFFECT_BLAST = 2,
    EFFECT_REWARD = 3,
    EFFECT_LIGHTNING = 4,
    EFFECT_RECOLOUR = 5,
    EFFECT_COLLECT = 6,
    EFFECT_TARGET = 7,
    EFFECT_STAR_BONUS = 10,
    EFFECT_CLEAR_BONUS = 11,
};

enum EBonusKind
{
    BONUS_STAR = 0,
    BONUS_CLEAR = 1,  // 1000 points for an emptied board
};

// ARGB colour of each tile kind, stone last.
extern const uint32_t g_TileColors[6];

// ---- tiles and cells ----------------------------------------------------------------------

// One tile, owned by CBoard::m_Tiles. Positions are board pixels from the board's top-left
// corner; the target is the pixel position of the tile's cell.
class CTile
{
public:
    int32_t m_Kind = 0;
    int32_t m_bCollectible = 0;
    int32_t m_bLocked = 0;  // a group clearing unlocks the tile instead of removing it
    int32_t m_State = TILE_IDLE;
    uint8_t m_Marks = 0;
    CSpriteAnim m_Anim;  // animation kind + 8; frame 0, + 2 collectible, + 4 locked
    float m_fX = 0;
    float m_fY = 0;
    float m_fTargetX = 0;
    float m_fTargetY = 0;
    float m_fVX = 0;  // pixels per second
    float m_fVY = 0;
    int8_t m_MoveX = 0;  // nonzero while sliding, its sign the direction
    int8_t m_MoveY = 0;  // 1 falling, -1 rising, 0 none
    float m_fDelay = 0;  // seconds left in a timed state
};

class CBoardCell
{
public:
    CTile* m_pTile = nullptr;  // not owned
    float m_fWave = 0;         // seconds until the light wave reaches the cell
};

// A travelling board effect: power shots, collected tiles, catch targets, bonus pop-ups.
class CBoardEffect;

// ---- level parameters ---------------------------------------------------------------------

// The difficulty of a level of the running mode, from its level number.
class CLevelParameters
{
public:
    int32_t m_nGoal = 0;      // collectible tiles to collect
    int32_t m_nGoalRows = 0;  // queued rows among which collectibles, stones and locks are spread
    int32_t m_nColours = 0;   // 3 to 5
    int32_t m_nStones = 0;
    int32_t m_nLocked = 0;
    float m_fRowPeriod = 0;   // seconds between new rows
};

// ---- the board ----------------------------------------------------------------------------

class CBoard
{
public:
    CBoard();
    ~CBoard();
    CBoard(const CBoard&) = delete;
    CBoard& operator=(const CBoard&) = delete;

    // Device hooks and the sprite file (media pack entry 18).
    int LoadSprites(int entry);
    int OnCreateDevice(IDirect3DDevice9* device);
    int OnLostDevice();
    int OnDestroyDevice();

    // Grid and tiles.
    void Init(int cols, int rows, int x, int y);
    void ClearGrid();
    void ClearBoard();
    // A tile in an empty cell, starting dy pixels below (dy > 0, rising) or above (dy < 0,
    // falling) its cell; null when the cell is outside the grid or occupied.
    CTile* AddTile(int kind, int collectible, int locked, int col, int row, int dy);
    void SetTileKind(int col, int row, int kind);
    void SetChallenge(int challenge) { m_Challenge = challenge; }
    void StartLevel(int mode);

    // Level set-ups per mode. Each builds the grid, places the first tiles and leaves the board
    // in its intro.
    void SetupPush(float timeLimit);
    void SetupRefill(float timeLimit);
    void SetupDrop(float timeLimit);
    void SetupPuzzle(float timeLimit);
    void SetupCatch(int goal, int difficulty);
    // The parameters of a level of m_GameMode: in a challenge run the run's level, in the
    // campaign the number of levels won in the mode.
    CLevelParameters GetLevelParameters(int level) const;
    // A new queue of 5 x goalRows + 1 rows, read from its start; the collectibles, stones and
    // locks all lie in its first goalRows rows.
    void GenerateQueue(int goal, int goalRows, int colours, int stones, int locked);
    // Places layout `layout` of "puzzle.wdx", rising in from below the board, and counts its
    // collectibles into m_nGoal. A missing or malformed layout places nothing.
    void LoadPuzzle(int layout);
    // The first tile, row by row from the top, that has two orthogonal neighbours of its own
    // kind: its column and row into cell, and true. None: (-1, -1) and false. Kinds alone
    // count; in the catch mode there is always a move.
    bool FindMove(int32_t* cell) const;

    // New rows from the queue. Push: every tile up a cell and a row in at the bottom. Drop: a
    // row in at the top. Both refuse (false, nothing changed) when a column is full. Refill:
    // every empty cell from high above; false when every column is full.
    bool PushRowFromBottom();
    bool DropRowAtTop();
    bool Refill();

    // Groups: a group is the set of idle, unmoving, unmarked tiles of one colour reached
    // through orthogonal neighbours; stones never belong to one.
    void FloodFill(int kind, int col, int row, int32_t& count, int32_t& locked, uint8_t bits);
    // The size of the group at a cell, as the hover highlight (hover) or as a click, which
    // marks a group of three or more for removal. Outside the grid: 0, *lockedOut untouched.
    int32_t TestGroup(int col, int row, int32_t* lockedOut, bool hover);
    void ClearMarks(uint8_t bits);
    void MarkGroupForRemoval(uint8_t bits);
    int32_t CountNonStoneTiles() const;
    // The hover step: follows the mouse into g_HoverCell and rebuilds the highlight when the
    // cell changes.
    void HoverStep();
    // The click step: a pressed left button on a group of three or more while the board is at
    // rest marks the group and scores its unlocked tiles.
    void ClickStep();

    // One frame of tile states and motion; the number of tiles deleted. Writes m_bTilesIdle,
    // m_bNoFall and m_bNoSlide.
    int32_t UpdateTiles(float elapsed);
    void StartCellWave();

    // Gravity: each sets the cells at once and gives the moved tiles their targets; true when
    // any tile was set moving.
    bool CollapseToCentre();
    bool CollapseRight();
    bool CollapsePuzzle();
    // Tiles standing on the bottom of the column up to the first empty cell or locked stone.
    int32_t ColumnHeight(int col) const;

    // Score, combo meter, power wheel and effects.
    void SetScore(float score);
    // The multiplier of a clearing of that many unlocked tiles: during a combo the next step of
    // the combo, otherwise 1 while the tiles fill the meter (which starts a combo when full).
    float AddToCombo(int tiles);
    void StartCombo();
    void ChargePower(int kind, int amount);
    void ResetPowerWheel();
    void AddEffect(int type, float fromX, float fromY, float toX, float toY, int a, int b, int c);
    void ClearEffects();
    void SpawnBonus(int kind);

    void UpdateEffects(float elapsed, float time);
    // The first effect of that type in list order, or null.
    CBoardEffect* FindEffect(int type) const;
    // The timed flight that several effect types share: runs the timer down, stores the
    // straight-line position between start and end in m_fX, m_fY and gives the progress p
    // (1 at the start, 0 or a little less on arrival). A flight without a finite positive
    // duration arrives at its end point at once. The effect has arrived when m_fTimer <= 0.
    float StepFlight(CBoardEffect* effect, float elapsed);
    // One frame of an effect of each power's type; true when it has finished and is to be
    // removed from the list.
    bool UpdateBombEffect(CBoardEffect* effect, float elapsed);
    bool UpdateBlastEffect(CBoardEffect* effect, float elapsed);
    bool UpdateRewardEffect(CBoardEffect* effect, float elapsed);
    bool UpdateLightningEffect(CBoardEffect* effect, float elapsed);
    bool UpdateRecolourEffect(CBoardEffect* effect, float elapsed);
    void UpdateCombo(float elapsed);
    void UpdatePowerWheel(float elapsed);
    // Drops a requested or running power.
    void CancelPower();
    // Random idle tiles for the powers' targets, with their index in m_Tiles; null and -1 when
    // no tile qualifies. Away from a tile: outside its row and column (any idle tile for a
    // negative reference). Of a kind: stones too once the lightning is at its top level. Not of
    // a kind: stones included.
    CTile* PickTileAwayFrom(int32_t* index, int32_t reference);
    CTile* PickTileOfKind(int32_t* index, int32_t kind);
    CTile* PickTileNotOfKind(int32_t* index, int32_t kind);
    // The power wheel in the lower left, inside the sprite batch; with no powers it stands
    // still and shows an empty centre.
    void RenderPowerWheel(float time, float alpha, bool noPowers);

    // The level screen's frame: clock, shake, effects, the state's work, the particle force
    // and the help hot spots. elapsed is at most 0.04 s.
    void FrameMove(float elapsed, float time);
    // Draws the level screen by the board's state and end step, inside the frame's sprite
    // batch. Lets the cells' light wave run down by the elapsed time and stores every drawn
    // tile's screen position in its animation.
    void Render(float elapsed, float time, IDirect3DDevice9* device);
    // The strip announcing the next row, lit from the left as the row timer runs.
    void RenderRowPreview(float alpha, float dx, float dy);
    // The frame around the grid, shaking with the board.
    void RenderFrame(float alpha);
    void RenderHud(float elapsed, float time, float alpha);
    void RenderResultPanel(float time, float alpha);
    // The result panel of the ended level (by run and mode) with its values written into
    // string slots; the count-up starts from 0.
    void SetResults(int challenge, int mode);
    // One frame of the count-up; true once it is done and the result window has opened.
    bool TallyResults(float elapsed, float time);
    // Every effect for layers 0, else those whose draw layer shares a bit with the mask.
    void RenderEffects(float time, uint8_t layers);
    // Opens the level menu when no window is open.
    void OpenLevelMenu();

    // The grid's and tiles' rules: every tile stands in exactly one cell, every occupied cell
    // points at a tile of m_Tiles whose target is that cell, and a tile without a move stands
    // on its target. Gives the first broken rule, or null when all hold.
    const char* FindInvariantFault() const;
    // Asserts the rules in debug builds.
    void AssertInvariants() const;

    CBoardCell* Cell(int col, int row) const
    {
        return InGrid(col, row) ? &m_Columns[col][row] : nullptr;
    }
    CTile* TileAt(int col, int row) const
    {
        return InGrid(col, row) ? m_Columns[col][row].m_pTile : nullptr;
    }
    bool InGrid(int col, int row) const
    {
        return m_Columns && col >= 0 && col < m_nCols && row >= 0 && row < m_nRows;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    CSpriteFile m_Sprites;
    int32_t m_State = 0;
    int32_t m_EndStep = 0;
    float m_fStateTimer = 0;
    int32_t m_GameMode = 0;
    int32_t m_Challenge = 0;
    float m_fClock = 0;
    std::vector<CTile*> m_Tiles;      // owned, in order of creation
    CBoardCell** m_Columns = nullptr;  // m_nCols owned columns of m_nRows cells
    std::vector<CBoardEffect*> m_Effects;
    uint8_t m_bNoSlide = 0;
    uint8_t m_bNoFall = 0;
    uint8_t m_bAtRest = 0;
    uint8_t m_bTilesIdle = 0;
    float m_fOriginX = 0;
    float m_fOriginY = 0;
    float m_fDrawX = 0;  // the origin plus the shake offset
    float m_fDrawY = 0;
    int32_t m_nCols = 0;
    int32_t m_nRows = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    float m_fScore = 0;
    float m_fGameScore = 0;
    int32_t m_UpgradePoints = 0;
    int32_t m_LevelUpgradePoints = 0;
    int32_t m_Level = 0;
    float m_fTimeLimit = 0;
    float m_fTimeUsed = 0;
    float m_fTimeLeft = 0;
    uint8_t m_bClockWarning = 0;  // the clock's warning loop is on
    int32_t m_nGoal = 0;
    int32_t m_nCollected = 0;
    int32_t m_Result = RESULT_NONE;
    int32_t m_ResultPanel = 0;
    int32_t m_TallyStep = 0;
    float m_fTallyTimer = 0;
    std::vector<CSpriteAnim*> m_FramePieces;
    float m_fKeptScore = 0;
    int32_t m_nColours = 0;
    float m_fRowTimer = 0;
    float m_fRowPeriod = 0;
    uint8_t* m_pQueueKind = nullptr;
    uint8_t* m_pQueueCollectible = nullptr;
    uint8_t* m_pQueueLocked = nullptr;
    int32_t m_nQueueRow = 0;  // read position as a cell index
    int32_t m_nQueueRows = 0;
    uint8_t m_bPowerActive = 0;
    float m_fPreviewX = 0;
    float m_fPreviewY = 0;
    uint8_t m_Charge = 0;
    int8_t m_ChosenPower = 0;
    int8_t m_PrevPower = 0;
    float m_fWheelFlash = 0;
    float m_fChargeShown = 0;
    int32_t m_PowerToFire = 0;
    int32_t m_PowerState = POWER_STATE_IDLE;
    float m_fLaunchX = 0;
    float m_fLaunchY = 0;
    float m_fComboMeter = 0;
    uint8_t m_bComboRunning = 0;
    uint16_t m_GaugePixels = 0;
    uint16_t m_ComboLength = 0;
    uint8_t m_ComboStars = 0;
    uint32_t m_BestCombo = 0;
    uint32_t m_BestComboGame = 0;
    int32_t m_TilesRemoved = 0;
    int32_t m_PowersFired = 0;
    int32_t m_TilesRemovedGame = 0;
    int32_t m_PowersFiredGame = 0;
    float m_fMoveCheckTimer = 0;
    int32_t m_MoveCell[2] = {0, 0};
    uint8_t m_bMoveFound = 0;
    float m_fSpawnTimer = 0;
    float m_fSpawnPeriod = 0;
    int32_t m_nCaught = 0;
    int32_t m_nCatchDifficulty = 0;
    float m_fWaveTimer = 0;
    float m_fShakeX = 0;
    float m_fShakeY = 0;
    float m_fShake = 0;
    float m_fShakeTick = 0;

private:
    // Looks of the grid's cells.
    enum
    {
        CELLS_INTRO = 0,  // fading in as the intro's diagonal wave
        CELLS_PLAY = 1,   // with the light wave and the hovered group
        CELLS_SCAN = 2,   // the rows passed by the row bonus scan marked, at the alpha given
        CELLS_FADE = 3,   // vanishing in the end's slow wave
    };
    void RenderCells(int look, float elapsed, float alpha);
    // Draws every tile dropY pixels below its place.
    void RenderTiles(float dropY);
    void RenderHighlight(IDirect3DDevice9* device);
    void RenderGlows(IDirect3DDevice9* device);
    void RenderIdleHint();

    // UpdateTiles's three steps: the tiles' state changes (the deleted count), then the falls and
    // rises, then the slides, which wait until no tile falls.
    int32_t UpdateTileStates(float elapsed);
    void UpdateFalls(float elapsed);
    void UpdateSlides(float elapsed);

    void FreeColumns();
    bool FallPass(bool keepLockedStones);
    void SlideTile(int fromCol, int toCol, int row);
    void MoveColumn(int fromCol, int toCol);
    bool PuzzleColumnTakes(int col, int height) const;
    void ShatterTile(const CTile* tile);
    void BreakLock(const CTile* tile);
    void EmitSparkle(const CTile* tile);

    // Set-up.
    int LevelFromSave(int saveEntry) const;
    void SetupRowMode(int mode, int originY, int saveEntry, float timeLimit);
    void SetupCommon(float timeLimit);
    void SetCellWaves();
    void SetGoalText(int collected, int goal);

    // The queue and the new rows.
    CTile* DeliverQueuedCell(int col, int row, int dy);
    void ChallengeLevelStep();

    // The power wheel's launch of the chosen power, and the hits of its shots.
    void FirePower();
    void EndPower();
    void HitCell(int col, int row, int state);
    CTile* PickTile(int32_t* index, int32_t reference, int32_t kind, int rule);

    // The blocks of the play states.
    void UpdateShake(float elapsed);
    void UpdateIntro(float elapsed);
    void UpdatePlayRows(float elapsed);
    void UpdatePlayRefill(float elapsed);
    void UpdatePlayPuzzle(float elapsed);
    void MoveCheck(float elapsed);
    void GoalCheck(bool cancelFirst);
    bool ClockRanOut(float elapsed);
    void UpdateClockWarning();
    // The looping warning silenced, and known to be.
    void StopClockWarning();
    void EndOnTimeOut(float elapsed);
    void AnnounceEnd(int result, int stringId, bool cancelPower);
    void WinCelebration();
    bool ResultWaitOver(float elapsed);
    int32_t TilesStep(float elapsed, bool compareIdle, bool restFirst);
    void BigClear(int32_t removed, bool shake);
    void FirstTimeMessages();
    void HelpHotSpots(float elapsed);

    // The end sequences after a result, and the catch bonus's play.
    void UpdateEnd(float elapsed, float time);
    void EndRowBonus(float elapsed);
    void EndWave(float elapsed);
    void EndDispatch(float elapsed);
    void StartNextPuzzle();
    void UpdateCatch(float elapsed);
    void CatchEndTest();
    void LaunchTarget(float elapsed);
    void CatchClick();

    // One frame of a collected tile's orb, a catch target and a bonus pop-up; true when the
    // effect has finished.
    bool UpdateCollectEffect(CBoardEffect* effect, float elapsed);
    bool UpdateTargetEffect(CBoardEffect* effect, float elapsed);
    bool UpdateBonusEffect(CBoardEffect* effect, float elapsed);
};

// A weighted random colour among the first n kinds (weights 1000, 1000, 1000, 800, 600).
int RandomTileKind(int n);

// Draws the animation's current frame repeated along the segment from (x0, y0) to (x1, y1),
// one copy across; the sprite transform is left set for the caller to reset.
void RenderBeam(CSpriteAnim* anim, CSpriteFile* file, float x0, float y0, float x1, float y1);

extern CBoard g_Board;
// Cell of the first locked and of the first stone tile placed while its first-time message is
// unseen; (-1, -1) when unset.
extern int32_t g_FirstLockedCell[2];
extern int32_t g_FirstStoneCell[2];
// Column and row under the mouse as last tested; (-1, -1) off the board.
extern int32_t g_HoverCell[2];
// Row reached by the row bonus scan of the end sequence.
extern int32_t g_EndScanRow;
// How long the mouse has rested on a help hot spot of the level screen.
extern float g_fHelpHoverTimer;

// ---- watching a level ---------------------------------------------------------------------
// What a level tells the player besides its pictures: the sounds it starts, loops and stops,
// the strings it announces over the board and the message windows it asks for. A headless run
// sets the hook to follow a level; the game leaves it unset.
enum EBoardEvent
{
    BOARD_EVENT_SOUND = 0,
    BOARD_EVENT_SOUND_LOOP = 1,
    BOARD_EVENT_SOUND_STOP = 2,
    BOARD_EVENT_TEXT = 3,     // a string of the string table, by id
    BOARD_EVENT_MESSAGE = 4,  // a message window, by id
};
extern void (*g_pBoardEventHook)(int event, int id);

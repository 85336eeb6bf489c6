// Reads a picture of the game's window as a player reads the screen, and tells what to do next.
// It knows the game's art (the sprite files of the built media pack) and the places of the
// windows' buttons and of the board, but nothing of a running game: it decides from the
// pixels alone.
//   screen_reader GAME-FOLDER --serve
//       reads the path of a picture a line and answers each with a line "SCREEN ACTION":
//       SCREEN one of loading, first-user, menu, game-type, message, map, board, result, lost,
//       unknown; ACTION "click X Y", "type" (a name is wanted) or "wait". The board is clicked
//       only when the picture before showed the same tiles in the same cells: no tile moves.
//   screen_reader GAME-FOLDER --look SHOT.png     the buttons found ("button X Y W H"), then
//       the board's cells as read, a row a line: a letter a tile kind (capital: a goal tile)
//   screen_reader --save FILE.sav                 "levels L push-wins P first-level-mode MODE":
//       the campaign's levels won, those won in push, and the mode that won the first level

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "graphics/PackFile.h"
#include "graphics/SpriteFile.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "platform/internal/RasterImage.h"
#include "scenes/MapScreen.h"
#include "shell/Folders.h"
#include "shell/SaveGame.h"

namespace img = plat::image;

namespace {

// Media pack entries of the board's sprite file and of the loading screen's picture.
const int kLoadingPicture = 8;
const int kBoardSprites = 18;
// The largest cost (see TileCost) at which a cell is taken to show a tile.
const double kMostTileCost = 28;
// The least likeness (see Likeness) of a cell's picture to a tile's art.
const double kLeastTileLikeness = 0.8;

// ---- pictures ---------------------------------------------------------------------------------

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Decode(const uint8_t* data, size_t size, img::Picture& out)
{
    switch (img::Sniff(data, size)) {
    case img::Format::Png:
        return img::DecodePng(data, size, out);
    case img::Format::Jpeg:
        return img::DecodeJpeg(data, size, out);
    default:
        return false;
    }
}

uint32_t At(const img::Picture& p, int x, int y)
{
    return x >= 0 && y >= 0 && x < p.width && y < p.height ? p.pixels[static_cast<size_t>(y) * p.width + x] : 0;
}

// The largest difference of one colour channel.
int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// One frame of an animation as the game draws it untinted: its parts laid over one another,
// the drawing position at (-m_OriginX, -m_OriginY) of the picture.
struct Art
{
    img::Picture m_Picture;
    int m_OriginX = 0;
    int m_OriginY = 0;
    // The opaque pixels, the only ones whose colour on the screen is the art's own.
    std::vector<std::pair<int, int>> m_Solid;
};

class ArtBook
{
public:
    bool Load(int entry)
    {
        if (FAILED(m_File.Load(entry)))
            return false;
        for (const CTextureEntry* t : m_File.m_TextureList.m_Entries) {
            DWORD size = 0;
            BYTE* bytes = g_PackFile.ReadEntry(L"media.wdx", t->m_nPackEntry, &size);
            img::Picture picture;
            if (bytes)
                Decode(bytes, size, picture);
            delete[] bytes;
            m_Textures.push_back(std::move(picture));
        }
        return true;
    }

    std::optional<Art> Frame(int animation, int frame) const
    {
        const CSpriteAnimDef* anim = m_File.Anim(animation);
        if (!anim || frame < 0 || frame >= anim->m_nFrames)
            return std::nullopt;
        const CSpriteFrame* f = m_File.Frame(anim->m_FrameIndexes[frame]);
        const CSprite* sprite = f ? m_File.Sprite(f->m_nSprite) : nullptr;
        if (!sprite)
            return std::nullopt;
        struct Piece
        {
            const img::Picture* texture;
            RECT source;
            int x, y;
        };
        std::vector<Piece> pieces;
        int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
        for (int k = 0; k < sprite->m_nParts; ++k) {
            const CSpritePart* part = m_File.Part(sprite->m_PartIndexes[k]);
            const CSpriteImage* image = part ? m_File.Image(part->m_nImage) : nullptr;
            if (!image || image->m_Texture >= m_Textures.size() || m_Textures[image->m_Texture].pixels.empty())
                continue;
            const RECT& s = image->m_Source;
            pieces.push_back({&m_Textures[image->m_Texture], s, part->m_dx, part->m_dy});
            left = std::min(left, part->m_dx);
            top = std::min(top, part->m_dy);
            right = std::max(right, part->m_dx + static_cast<int>(s.right - s.left));
            bottom = std::max(bottom, part->m_dy + static_cast<int>(s.bottom - s.top));
        }
        if (pieces.empty() || right <= left || bottom <= top)
            return std::nullopt;
        Art art;
        art.m_OriginX = -left;
        art.m_OriginY = -top;
        art.m_Picture.width = right - left;
        art.m_Picture.height = bottom - top;
        art.m_Picture.pixels.assign(static_cast<size_t>(art.m_Picture.width) * art.m_Picture.height, 0);
        for (const Piece& p : pieces)
            for (int y = p.source.top; y < p.source.bottom; ++y)
                for (int x = p.source.left; x < p.source.right; ++x) {
                    const uint32_t src = At(*p.texture, x, y);
                    const int dx = p.x + (x - p.source.left) - left, dy = p.y + (y - p.source.top) - top;
                    uint32_t& dst = art.m_Picture.pixels[static_cast<size_t>(dy) * art.m_Picture.width + dx];
                    // Later parts cover earlier ones where they are opaque; the rest is left to
                    // the background, which the art does not know.
                    if ((src >> 24) == 0xFF || (dst >> 24) == 0)
                        dst = src;
                }
        for (int y = 0; y < art.m_Picture.height; ++y)
            for (int x = 0; x < art.m_Picture.width; ++x)
                if ((At(art.m_Picture, x, y) >> 24) == 0xFF)
                    art.m_Solid.emplace_back(x, y);
        return art;
    }

private:
    CSpriteFile m_File;
    std::vector<img::Picture> m_Textures;
};

// The share of the art's opaque pixels that the screen shows within `tolerance` of the art's
// colour, the art drawn at (x, y). Stops early (at a low share) when the first pixels miss.
double Match(const img::Picture& screen, const Art& art, int x, int y, int tolerance = 12)
{
    if (art.m_Solid.empty())
        return 0;
    const int x0 = x - art.m_OriginX, y0 = y - art.m_OriginY;
    size_t hits = 0, tried = 0;
    const size_t step = std::max<size_t>(1, art.m_Solid.size() / 16);
    // A quick look at a few pixels spread over the art first.
    for (size_t i = 0; i < art.m_Solid.size(); i += step, ++tried) {
        const auto [ax, ay] = art.m_Solid[i];
        hits += Distance(At(screen, x0 + ax, y0 + ay), At(art.m_Picture, ax, ay)) <= tolerance;
    }
    if (hits * 2 < tried)
        return static_cast<double>(hits) / static_cast<double>(tried) / 2;
    hits = 0;
    for (const auto& [ax, ay] : art.m_Solid)
        hits += Distance(At(screen, x0 + ax, y0 + ay), At(art.m_Picture, ax, ay)) <= tolerance;
    return static_cast<double>(hits) / static_cast<double>(art.m_Solid.size());
}

// A first look, before Match: two of the art's opaque pixels, its first and its middle one,
// are on the screen as they are in the art.
bool MayMatch(const img::Picture& screen, const Art& art, int x, int y, int tolerance = 12)
{
    if (art.m_Solid.empty())
        return false;
    for (size_t i : {size_t{0}, art.m_Solid.size() / 2}) {
        const auto [ax, ay] = art.m_Solid[i];
        if (Distance(At(screen, x - art.m_OriginX + ax, y - art.m_OriginY + ay), At(art.m_Picture, ax, ay)) > tolerance)
            return false;
    }
    return true;
}

// How far the screen is from a tile's art drawn at (x, y), on average over the art's opaque
// pixels: a channel darker than the art counts whole, one lighter a quarter, since the light
// of a goal tile's glow, of sparks and of points flying by only adds to what lies below it.
// A tile's own look is then the nearest even under its glow or a neighbour's, and an empty
// cell or a tile that has not arrived is far from every tile.
double TileCost(const img::Picture& screen, const Art& art, int x, int y)
{
    if (art.m_Solid.empty())
        return 1e9;
    const int x0 = x - art.m_OriginX, y0 = y - art.m_OriginY;
    double sum = 0;
    for (const auto& [ax, ay] : art.m_Solid) {
        const uint32_t s = At(screen, x0 + ax, y0 + ay), a = At(art.m_Picture, ax, ay);
        int cost = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = static_cast<int>((s >> shift) & 0xFF) - static_cast<int>((a >> shift) & 0xFF);
            cost = std::max(cost, d < 0 ? -d : d / 4);
        }
        sum += cost;
    }
    return sum / static_cast<double>(art.m_Solid.size());
}

// How much the screen follows the art's light and dark within its opaque pixels (the
// correlation of their colours, from -1 to 1): a tile's inner mark shows as it is under any
// glow, while a plain stretch of background, bright or dark, follows nothing.
double Likeness(const img::Picture& screen, const Art& art, int x, int y)
{
    const int x0 = x - art.m_OriginX, y0 = y - art.m_OriginY;
    double sa = 0, ss = 0, saa = 0, sss = 0, sas = 0;
    double n = 0;
    for (const auto& [ax, ay] : art.m_Solid) {
        const uint32_t s = At(screen, x0 + ax, y0 + ay), a = At(art.m_Picture, ax, ay);
        for (int shift = 0; shift <= 16; shift += 8) {
            const double va = (a >> shift) & 0xFF, vs = (s >> shift) & 0xFF;
            sa += va, ss += vs, saa += va * va, sss += vs * vs, sas += va * vs, n += 1;
        }
    }
    if (n == 0)
        return 0;
    const double cov = sas - sa * ss / n, va = saa - sa * sa / n, vs = sss - ss * ss / n;
    return va > 0 && vs > 0 ? cov / std::sqrt(va * vs) : 0;
}

// The art scaled about its drawing position (the ring buttons are drawn so, smoothly): the
// share of its solid inner pixels that the screen shows near the art's colour.
double MatchScaled(const img::Picture& screen, const Art& art, int cx, int cy, float scale, int tolerance)
{
    size_t hits = 0, tried = 0;
    const int reach = static_cast<int>(std::ceil(std::max(art.m_Picture.width, art.m_Picture.height) * scale));
    for (int v = -reach; v <= reach; v += 2)
        for (int u = -reach; u <= reach; u += 2) {
            const int ax = static_cast<int>(std::lround(u / scale)) + art.m_OriginX;
            const int ay = static_cast<int>(std::lround(v / scale)) + art.m_OriginY;
            // Only where the art is solid all around, so that the smoothing keeps its colour.
            bool solid = true;
            for (int k = 0; k < 9 && solid; ++k)
                solid = (At(art.m_Picture, ax + k % 3 - 1, ay + k / 3 - 1) >> 24) == 0xFF;
            if (!solid)
                continue;
            ++tried;
            hits += Distance(At(screen, cx + u, cy + v), At(art.m_Picture, ax, ay)) <= tolerance;
        }
    return tried ? static_cast<double>(hits) / static_cast<double>(tried) : 0;
}

// ---- what the screen shows --------------------------------------------------------------------

struct Button
{
    int x, y, width, height;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

// A window definition and its word count, where its element records end.
struct Definition
{
    const int* words;
    int count;
};

// The element record of that type and control id, or null.
const int* ElementOf(const Definition& d, int type, int controlId)
{
    for (int i = 3; i < d.count && d.words[i] != -1; i += 7 + DefinitionExtraWords(d.words[i]))
        if (d.words[i] == type && d.words[i + 1] == controlId)
            return d.words + i;
    return nullptr;
}

// The buttons of a window definition at their places: the window's place plus the element's,
// with their control ids.
std::vector<std::pair<int, Button>> DefinedButtons(const Definition& d, int height)
{
    std::vector<std::pair<int, Button>> buttons;
    const int* w = d.words;
    for (int i = 3; i < d.count && w[i] != -1; i += 7 + DefinitionExtraWords(w[i]))
        if (w[i] == ELEM_BUTTON)
            buttons.push_back({w[i + 1], Button{w[1] + w[i + 2], w[2] + w[i + 3], w[i + 4], height}});
    return buttons;
}

class Reader
{
public:
    bool Load()
    {
        if (!m_Interface.Load(INTERFACE_SPRITE_ENTRY) || !m_Board.Load(kBoardSprites))
            return false;
        m_LeftCap = m_Interface.Frame(IANIM_BUTTON, 0);
        m_RightCap = m_Interface.Frame(IANIM_BUTTON, 2);
        m_Ring = m_Interface.Frame(IANIM_RING, 0);
        m_NameBox = m_Interface.Frame(IANIM_NAMEBOX, 0);
        if (!m_LeftCap || !m_RightCap || !m_Ring || !m_NameBox)
            return false;
        // The board of the first level, as the game sets it up: its place, its cells, the
        // kinds of tile it deals and the animation that draws each kind.
        m_Level.SetupPush(0);
        m_Cell = m_Level.m_nWidth / std::max(1, m_Level.m_nCols);
        if (m_Level.m_Tiles.empty())
            return false;
        const CTile* dealt = m_Level.m_Tiles.front();
        const int kindZeroAnimation = dealt->m_Anim.m_nAnimation - dealt->m_Kind;
        for (int kind = 0; kind <= TILE_STONE; ++kind) {
            if (kind >= m_Level.m_nColours && kind != TILE_STONE)
                continue;
            for (int frame = 0;; ++frame) {
                std::optional<Art> art = m_Board.Frame(kindZeroAnimation + kind, frame);
                if (!art)
                    break;
                m_Tiles.push_back({kind, frame, std::move(*art)});
            }
        }
        DWORD size = 0;
        BYTE* bytes = g_PackFile.ReadEntry(L"media.wdx", kLoadingPicture, &size);
        if (bytes)
            Decode(bytes, size, m_Loading);
        delete[] bytes;
        return !m_Tiles.empty() && !m_Loading.pixels.empty();
    }

    // The buttons drawn at rest on the screen, found by their caps.
    std::vector<Button> Buttons(const img::Picture& s) const
    {
        std::vector<Button> found;
        const int height = m_LeftCap->m_Picture.height;
        for (int y = 0; y + height <= s.height; ++y)
            for (int x = 0; x + m_LeftCap->m_Picture.width <= s.width; ++x) {
                if (!MayMatch(s, *m_LeftCap, x, y) || Match(s, *m_LeftCap, x, y) < 0.9)
                    continue;
                for (int right = x + m_LeftCap->m_Picture.width; right + m_RightCap->m_Picture.width <= s.width; ++right)
                    if (MayMatch(s, *m_RightCap, right, y) && Match(s, *m_RightCap, right, y) >= 0.9) {
                        found.push_back({x, y, right + m_RightCap->m_Picture.width - x, height});
                        break;
                    }
            }
        return found;
    }

    // A cell's tile: its kind and frame, or kind -1 for an empty cell or one whose tile is not
    // at rest in it.
    struct Cell
    {
        int kind = -1;
        int frame = 0;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> Grid(const img::Picture& s) const
    {
        std::vector<Cell> grid(static_cast<size_t>(m_Level.m_nCols * m_Level.m_nRows));
        for (int c = 0; c < m_Level.m_nCols; ++c)
            for (int r = 0; r < m_Level.m_nRows; ++r) {
                const int x = static_cast<int>(m_Level.m_fOriginX) + m_Cell * c;
                const int y = static_cast<int>(m_Level.m_fOriginY) + m_Cell * r;
                double best = kMostTileCost;
                for (const TileArt& t : m_Tiles) {
                    const double cost = TileCost(s, t.art, x, y);
                    const double like = cost < best ? Likeness(s, t.art, x, y) : 0;
                    if (cost < best && like >= kLeastTileLikeness) {
                        best = cost;
                        grid[c * m_Level.m_nRows + r] = {t.kind, t.frame};
                    }
                }
            }
        return grid;
    }

    // The cell to click: the group of three or more tiles of one colour with the most goal
    // tiles, then the most tiles.
    std::optional<std::pair<int, int>> BestGroup(const std::vector<Cell>& grid) const
    {
        const int cols = m_Level.m_nCols, rows = m_Level.m_nRows;
        std::vector<bool> seen(grid.size());
        int bestScore = -1;
        std::optional<std::pair<int, int>> best;
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                const int kind = grid[c * rows + r].kind;
                if (seen[c * rows + r] || kind < 0 || kind == TILE_STONE)
                    continue;
                int count = 0, goals = 0;
                std::vector<std::pair<int, int>> open{{c, r}};
                seen[c * rows + r] = true;
                while (!open.empty()) {
                    const auto [x, y] = open.back();
                    open.pop_back();
                    ++count;
                    goals += IsGoalFrame(grid[x * rows + y].frame);
                    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                    for (const auto& n : next)
                        if (n[0] >= 0 && n[0] < cols && n[1] >= 0 && n[1] < rows && !seen[n[0] * rows + n[1]] &&
                            grid[n[0] * rows + n[1]].kind == kind) {
                            seen[n[0] * rows + n[1]] = true;
                            open.push_back({n[0], n[1]});
                        }
                }
                if (count >= 3 && goals * 1000 + count > bestScore) {
                    bestScore = goals * 1000 + count;
                    best = {{static_cast<int>(m_Level.m_fOriginX) + m_Cell * c + m_Cell / 2,
                             static_cast<int>(m_Level.m_fOriginY) + m_Cell * r + m_Cell / 2}};
                }
            }
        return best;
    }

    // Tiles that stand still: the picture before shows the same kind in every cell that both
    // show a tile in. A glow at its brightest, a spark or the bobbing hint may hide a tile in
    // one of them now and then; tiles on their way (and groups that burst) leave many cells.
    static bool Still(const std::vector<Cell>& before, const std::vector<Cell>& now)
    {
        if (before.size() != now.size())
            return false;
        int hidden = 0;
        for (size_t i = 0; i < now.size(); ++i) {
            if (before[i].kind >= 0 && now[i].kind >= 0 && before[i].kind != now[i].kind)
                return false;
            hidden += (before[i].kind >= 0) != (now[i].kind >= 0);
        }
        return hidden <= 2;
    }

    static int TileCount(const std::vector<Cell>& grid)
    {
        return static_cast<int>(std::count_if(grid.begin(), grid.end(), [](const Cell& c) { return c.kind >= 0; }));
    }

    // The loading screen with its bar full: the picture's own pixels over most of the screen,
    // and nowhere in its lower part the black that covers the bar while it fills.
    bool LoadingDone(const img::Picture& s) const
    {
        if (s.width != m_Loading.width || s.height != m_Loading.height)
            return false;
        size_t same = 0, all = 0;
        for (int y = 0; y < s.height; y += 7)
            for (int x = 0; x < s.width; x += 7, ++all)
                same += Distance(At(s, x, y), At(m_Loading, x, y)) <= 12;
        if (same * 10 < all * 6)
            return false;
        for (int y = s.height * 3 / 4; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (Distance(At(s, x, y), 0xFF000000) <= 8 && Distance(At(m_Loading, x, y), 0xFF000000) > 60)
                    return false;
        return true;
    }

    // The first-user window's name box shows the letters typed, light on dark (more of them
    // than its blinking cursor).
    bool NameTyped(const img::Picture& s) const
    {
        const int* box = ElementOf({g_FirstUserWindow, FIRST_USER_WINDOW_WORDS}, ELEM_NAMEBOX, IDC_NAMEBOX);
        if (box) {
            const int x = g_FirstUserWindow[1] + box[2], y = g_FirstUserWindow[2] + box[3], width = box[4];
            int light = 0;
            for (int v = y; v < y + m_NameBox->m_Picture.height; ++v)
                for (int u = x + m_NameBox->m_Picture.width; u < x + width - m_NameBox->m_Picture.width; ++u)
                    light += Distance(At(s, u, v), 0xFFFFFFFF) < 60;
            return light >= 40;
        }
        return false;
    }

    // The push ring of the first level's window on the map, near the level's point.
    std::optional<std::pair<int, int>> PushRing(const img::Picture& s) const
    {
        const int* ring = ElementOf({g_MapLevelWindow, MAP_LEVEL_WINDOW_WORDS}, ELEM_RING_BUTTON, IDC_MODE_PUSH);
        if (!ring)
            return std::nullopt;
        const int ex = g_MapLevelX[0] + ring[2], ey = g_MapLevelY[0] + ring[3];
        // The ring rests at 0.7 of its size and grows under the mouse.
        double best = 0.8;
        std::optional<std::pair<int, int>> at;
        for (int y = ey - 40; y <= ey + 40; ++y)
            for (int x = ex - 40; x <= ex + 40; ++x) {
                const double m = MatchScaled(s, *m_Ring, x, y, 0.7f, 40);
                if (m > best) {
                    best = m;
                    at = {{x, y}};
                }
            }
        return at;
    }

    int m_Cell = 0;
    CBoard m_Level;

private:
    // The frames of a goal tile: its own look (2) and its lit look, also when locked (4 more).
    static bool IsGoalFrame(int frame) { return (frame & 2) != 0; }

    struct TileArt
    {
        int kind;
        int frame;
        Art art;
    };
    ArtBook m_Interface;
    ArtBook m_Board;
    std::optional<Art> m_LeftCap, m_RightCap, m_Ring, m_NameBox;
    std::vector<TileArt> m_Tiles;
    img::Picture m_Loading;
};

bool ReadPicture(const std::string& path, img::Picture& out)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return !bytes.empty() && Decode(bytes.data(), bytes.size(), out);
}

void Say(const char* screen, std::optional<std::pair<int, int>> click)
{
    if (click)
        std::printf("%s click %d %d\n", screen, click->first, click->second);
    else
        std::printf("%s wait\n", screen);
}

std::pair<int, int> Centre(const Button& b)
{
    return {b.CentreX(), b.CentreY()};
}

// The screen and what to do there; `grid` is left with the board's cells as read, empty when
// the picture showed no board. `earlier` holds those of the picture before.
void Decide(const Reader& reader, const img::Picture& shot, const std::vector<Reader::Cell>& earlier,
            std::vector<Reader::Cell>& grid)
{
    grid.clear();
    if (reader.LoadingDone(shot)) {
        Say("loading", {{shot.width / 2, shot.height / 2}});
        return;
    }
    const std::vector<Button> buttons = reader.Buttons(shot);
    const int height = buttons.empty() ? 0 : buttons.front().height;
    // The windows known by their buttons, each with the one a player presses there.
    struct Known
    {
        const char* screen;
        Definition definition;
        int controlId;
    };
    const Known known[] = {
        {"first-user", {g_FirstUserWindow, FIRST_USER_WINDOW_WORDS}, IDC_NAME_OK},
        {"menu", {g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS}, IDC_PLAY},
        {"game-type", {g_GameTypeWindow, GAME_TYPE_WINDOW_WORDS}, IDC_CAMPAIGN},
        {"result", {g_LevelResultWindow, LEVEL_RESULT_WINDOW_WORDS}, IDC_NEXT},
        {"lost", {g_LevelLostWindow, LEVEL_LOST_WINDOW_WORDS}, IDC_RETRY},
        {"map", {g_MapLevelWindow, MAP_LEVEL_WINDOW_WORDS}, IDC_MAP_MENU},
    };
    auto shown = [&buttons](const Button& place) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [&place](const Button& b) { return b.x == place.x && b.y == place.y; });
    };
    // A message window stands in front of whatever it explains: a button at no place of the
    // known windows is its OK.
    std::vector<Button> others;
    for (const Button& b : buttons) {
        bool theirs = false;
        for (const Known& k : known)
            for (const auto& [id, place] : DefinedButtons(k.definition, height))
                theirs = theirs || (place.x == b.x && place.y == b.y);
        if (!theirs)
            others.push_back(b);
    }
    if (others.size() == 1) {
        Say("message", Centre(others.front()));
        return;
    }
    for (const Known& k : known)
        for (const auto& [id, place] : DefinedButtons(k.definition, height)) {
            if (id != k.controlId || !shown(place))
                continue;
            if (k.definition.words == g_FirstUserWindow && !reader.NameTyped(shot)) {
                std::printf("first-user type\n");
                return;
            }
            Say(k.screen, k.definition.words == g_MapLevelWindow ? reader.PushRing(shot) : Centre(place));
            return;
        }
    grid = reader.Grid(shot);
    if (Reader::TileCount(grid) >= 3) {
        Say("board", Reader::Still(earlier, grid) ? reader.BestGroup(grid) : std::nullopt);
        return;
    }
    grid.clear();
    Say("unknown", std::nullopt);
}

int PrintSave(const char* path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() != SAVE_ENTRIES * sizeof(int32_t)) {
        std::printf("no save record\n");
        return 1;
    }
    int32_t save[SAVE_ENTRIES];
    std::memcpy(save, bytes.data(), sizeof save);
    const int mode = save[SAVE_LEVEL_MODE] - 1;
    const char* modes[GAME_MODE_CATCH] = {};
    modes[GAME_MODE_PUSH] = "push";
    modes[GAME_MODE_REFILL] = "refill";
    modes[GAME_MODE_DROP] = "drop";
    modes[GAME_MODE_PUZZLE] = "puzzle";
    std::printf("levels %d push-wins %d first-level-mode %s\n", save[SAVE_LEVEL], save[SAVE_PUSH_WINS],
                mode >= 0 && mode < GAME_MODE_CATCH ? modes[mode] : "none");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0)
        return PrintSave(argv[2]);
    if (argc < 3)
        return 2;
    swprintf(g_szProgramFolder, MAX_PATH, L"%s/", argv[1]);
    Reader reader;
    if (!reader.Load()) {
        std::fprintf(stderr, "the game's art could not be read from %s\n", argv[1]);
        return 1;
    }
    img::Picture shot;
    if (std::strcmp(argv[2], "--look") == 0) {
        if (argc < 4 || !ReadPicture(argv[3], shot)) {
            std::fprintf(stderr, "no picture\n");
            return 1;
        }
        for (const Button& b : reader.Buttons(shot))
            std::printf("button %d %d %d %d\n", b.x, b.y, b.width, b.height);
        const std::vector<Reader::Cell> grid = reader.Grid(shot);
        for (int r = 0; r < reader.m_Level.m_nRows; ++r) {
            for (int c = 0; c < reader.m_Level.m_nCols; ++c) {
                const Reader::Cell& cell = grid[c * reader.m_Level.m_nRows + r];
                std::printf("%c", cell.kind < 0 ? '.' : static_cast<char>((cell.frame & 2 ? 'A' : 'a') + cell.kind));
            }
            std::printf("\n");
        }
        return 0;
    }
    if (std::strcmp(argv[2], "--serve") != 0)
        return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<Reader::Cell> earlier, grid;
    char path[4096];
    while (std::fgets(path, sizeof path, stdin)) {
        path[std::strcspn(path, "\r\n")] = 0;
        if (!ReadPicture(path, shot)) {
            std::printf("unreadable wait\n");
            earlier.clear();
            continue;
        }
        Decide(reader, shot, earlier, grid);
        earlier.swap(grid);
    }
    return 0;
}

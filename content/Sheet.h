#pragma once
// Builds one sprite file with its textures: art is drawn into canvases, packed into atlases
// (power-of-two textures), and turned into images, parts, sprites, frames and animations. Every
// sprite's stored rectangle is its bounds, as the interface and the board read sizes from it.

#include <string>
#include <utility>
#include <vector>

#include "content/Canvas.h"
#include "content/Writers.h"

namespace content {

// One image placed at an offset from the drawing point.
struct Piece
{
    int image = 0;
    int dx = 0, dy = 0;
};

// A texture file for the media pack.
struct TextureFile
{
    std::string name;
    Bytes data;
};

class SpriteSheet
{
public:
    // An atlas texture that receives packed images; its size is the smallest power-of-two
    // rectangle (at least minW x minH) that holds them with `padding` clear pixels around each.
    int Atlas(const std::string& name, int padding = 2, int minW = 0, int minH = 0);
    // A texture that is one picture, stored as PNG (with alpha) or JPEG (opaque).
    int Picture(const std::string& name, Canvas picture, bool jpeg = false);

    // An image: art packed into an atlas, or a rectangle of a picture texture (all of it when
    // w or h is 0).
    int Image(int atlas, Canvas art);
    int PictureImage(int texture, int x = 0, int y = 0, int w = 0, int h = 0);
    int ImageWidth(int image) const { return m_images[image].w; }
    int ImageHeight(int image) const { return m_images[image].h; }

    // A sprite of pieces, drawn in order; its rectangle is their bounds.
    int MakeSprite(const std::vector<Piece>& pieces);
    int MakeFrame(int sprite, int duration = 10);
    // Art as a one-piece frame, the drawing point at (originX, originY) of the art.
    int Frame(int atlas, Canvas art, int originX, int originY, int duration = 10);
    int FrameOfImage(int image, int originX, int originY, int duration = 10);
    // Art whose drawing point is its centre.
    int Centred(int atlas, Canvas art, int duration = 10);

    void Animation(int index, const std::vector<int>& frames, bool loop = true);
    // Every animation index below `count` that has no frames gets a small placeholder frame.
    void FillAnimations(int count, int atlas);

    struct Output
    {
        SpriteFileData file;
        std::vector<TextureFile> textures;
    };
    // Packs the atlases and encodes every texture.
    Output Finish();

private:
    struct TextureDef
    {
        std::string name;
        bool atlas = false;
        int padding = 0, minW = 0, minH = 0;
        bool jpeg = false;
        int width = 0, height = 0;
        std::vector<Canvas> pictures;  // a picture texture holds one
    };
    struct ImageDef
    {
        int texture = 0;
        int x = 0, y = 0, w = 0, h = 0;
        int art = -1;  // index of the art in its atlas
    };

    std::vector<TextureDef> m_textures;
    std::vector<ImageDef> m_images;
    SpriteFileData m_file;
    std::vector<std::vector<int>> m_animFrames;
    std::vector<int> m_animFlags;
};

}  // namespace content

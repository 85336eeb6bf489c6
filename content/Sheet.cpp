/*
 * Collects art and the records that refer to it, then packs and encodes everything in Finish.
 * Records are appended and named by their index, and each step takes the index the one before
 * returned: a texture, an image on it, a sprite of images, a frame, an animation. Image positions
 * on an atlas are unknown until Finish, but sizes are known at once, so sprites can be measured
 * early. FillAnimations belongs after the Animation calls, because its placeholders count as made
 * animations, and Finish comes last, as it empties the sheet.
 */
#include "content/Sheet.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace content {

// Only the wishes are stored here; the atlas gets its width and height in Finish, once its art is
// complete. minW and minH are lower bounds for that size.
int SpriteSheet::Atlas(const std::string& name, int padding, int minW, int minH)
{
    TextureDef def;
    def.name = name;
    def.atlas = true;
    def.padding = padding;
    def.minW = minW;
    def.minH = minH;
    m_textures.push_back(std::move(def));
    return static_cast<int>(m_textures.size()) - 1;
}

int SpriteSheet::Picture(const std::string& name, Canvas picture, bool jpeg)
{
    TextureDef def;
    def.name = name;
    def.jpeg = jpeg;
    // The size must be read before the canvas is moved into the list. PictureImage relies on it.
    def.width = picture.Width();
    def.height = picture.Height();
    def.pictures.push_back(std::move(picture));
    m_textures.push_back(std::move(def));
    return static_cast<int>(m_textures.size()) - 1;
}

int SpriteSheet::Image(int atlas, Canvas art)
{
    TextureDef& tex = m_textures.at(atlas);
    if (!tex.atlas)
        throw std::invalid_argument("not an atlas: " + tex.name);
    ImageDef image;
    image.texture = atlas;
    image.w = art.Width();
    image.h = art.Height();
    // The position the art is about to take in the atlas's list. Finish looks up the packed place
    // by this number, so the list must keep its order.
    image.art = static_cast<int>(tex.pictures.size());
    tex.pictures.push_back(std::move(art));
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

int SpriteSheet::PictureImage(int texture, int x, int y, int w, int h)
{
    const TextureDef& tex = m_textures.at(texture);
    ImageDef image;
    image.texture = texture;
    image.x = x;
    image.y = y;
    // A width or height of zero or less means the rest of the picture: x = 200 on a picture 800
    // wide gives 600. This needs a texture from Picture, whose size is already set.
    image.w = w > 0 ? w : tex.width - x;
    image.h = h > 0 ? h : tex.height - y;
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

int SpriteSheet::MakeSprite(const std::vector<Piece>& pieces)
{
    if (pieces.empty())
        throw std::invalid_argument("a sprite without pieces");
    Sprite sprite;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const ImageDef& image = m_images.at(p.image);
        SpritePart part;
        part.image = p.image;
        part.dx = p.dx;
        part.dy = p.dy;
        m_file.parts.push_back(part);
        sprite.parts.push_back(static_cast<int>(m_file.parts.size()) - 1);
        // The first piece starts the box, because starting from zero would force the origin into
        // it. A 10 x 10 piece at (-5, -5) and a 20 x 4 piece at (3, 0) give x -5, y -5, w 28 and h
        // 10.
        if (i == 0) {
            left = p.dx;
            top = p.dy;
            right = p.dx + image.w;
            bottom = p.dy + image.h;
        } else {
            left = std::min(left, p.dx);
            top = std::min(top, p.dy);
            right = std::max(right, p.dx + image.w);
            bottom = std::max(bottom, p.dy + image.h);
        }
    }
    sprite.x = left;
    sprite.y = top;
    sprite.w = right - left;
    sprite.h = bottom - top;
    m_file.sprites.push_back(std::move(sprite));
    return static_cast<int>(m_file.sprites.size()) - 1;
}

int SpriteSheet::MakeFrame(int sprite, int duration)
{
    SpriteFrame frame;
    frame.sprite = sprite;
    frame.duration = duration;
    m_file.frames.push_back(frame);
    return static_cast<int>(m_file.frames.size()) - 1;
}

int SpriteSheet::FrameOfImage(int image, int originX, int originY, int duration)
{
    // The offset is negated so that the art's pixel (originX, originY) lands on the sprite's zero
    // point: origin 16 on art 32 wide spans -16 to 16.
    return MakeFrame(MakeSprite({{image, -originX, -originY}}), duration);
}

// Stores the art anew on each call. To show one image in several frames, call Image once and
// FrameOfImage for each.
int SpriteSheet::Frame(int atlas, Canvas art, int originX, int originY, int duration)
{
    return FrameOfImage(Image(atlas, std::move(art)), originX, originY, duration);
}

int SpriteSheet::Centred(int atlas, Canvas art, int duration)
{
    // Halved before the move on the next line, while the canvas still has its size. Odd sizes
    // round down: width 5 gives origin 2.
    const int ox = art.Width() / 2, oy = art.Height() / 2;
    return Frame(atlas, std::move(art), ox, oy, duration);
}

void SpriteSheet::Animation(int index, const std::vector<int>& frames, bool loop)
{
    if (index < 0)
        throw std::invalid_argument("negative animation index");
    // Indices may come in any order. Skipped ones stay empty and must be filled before Finish,
    // which throws on them; both lists grow together because they share the index.
    if (static_cast<size_t>(index) >= m_animFrames.size()) {
        m_animFrames.resize(index + 1);
        m_animFlags.resize(index + 1, ANIM_LOOP);
    }
    if (!m_animFrames[index].empty())
        throw std::invalid_argument("animation " + std::to_string(index) + " made twice");
    m_animFrames[index] = frames;
    m_animFlags[index] = loop ? ANIM_LOOP : 0;
}

void SpriteSheet::FillAnimations(int count, int atlas)
{
    if (static_cast<int>(m_animFrames.size()) < count) {
        m_animFrames.resize(count);
        m_animFlags.resize(count, ANIM_LOOP);
    }
    int placeholder = -1;
    // Walks the whole list, so gaps beyond count are filled too. The speck is made at the first
    // gap and shared by the rest, so a sheet without gaps gains no art.
    for (auto& frames : m_animFrames)
        if (frames.empty()) {
            if (placeholder < 0) {
                // A faint speck: these numbers are never drawn, but each needs a real frame.
                Canvas speck(4, 4);
                SoftDot(speck.cr(), 2, 2, 2, Colour::Hex(0xFFFFFF, 0.5));
                placeholder = Centred(atlas, std::move(speck));
            }
            frames = {placeholder};
        }
}

namespace {

// Shelf packing, tallest first; false when the items do not fit the size.
bool Pack(const std::vector<std::pair<int, int>>& sizes, int padding, int width, int height,
          std::vector<std::pair<int, int>>& places)
{
    // Sorting indices rather than sizes lets places keep the order of the input, which the
    // callers' art numbers depend on.
    std::vector<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // With the tallest first, no later item on a shelf outgrows the one that opened it. Equal
    // sizes keep their input order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (sizes[a].second != sizes[b].second)
            return sizes[a].second > sizes[b].second;
        return sizes[a].first > sizes[b].first;
    });
    places.assign(sizes.size(), {0, 0});
    int x = padding, y = padding, shelf = 0;
    for (int i : order) {
        const int w = sizes[i].first, h = sizes[i].second;
        // With padding 2 and width 64, a 30 x 20 item goes to (2, 2) and leaves x at 34; a 30 x 10
        // item would need 66, so it opens a shelf at y = 24.
        if (x + w + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        // The width is tested again because an item wider than the atlas does not fit on a fresh
        // shelf either.
        if (x + w + padding > width || y + h + padding > height)
            return false;
        places[i] = {x, y};
        x += w + padding;
        shelf = std::max(shelf, h);
    }
    return true;
}

}  // namespace

SpriteSheet::Output SpriteSheet::Finish()
{
    Output out;
    // Lay out the atlases.
    std::vector<std::vector<std::pair<int, int>>> places(m_textures.size());
    for (size_t t = 0; t < m_textures.size(); ++t) {
        TextureDef& tex = m_textures[t];
        if (!tex.atlas)
            continue;
        std::vector<std::pair<int, int>> sizes;
        for (const Canvas& art : tex.pictures)
            sizes.emplace_back(art.Width(), art.Height());
        bool placed = false;
        for (int step = 0; step < 16 && !placed; ++step) {
            // Doubles width and height in turn: 64 x 64, 128 x 64, 128 x 128, up to 16384 x 8192,
            // each raised to the minimums. The first size that fits wins.
            int w = 64 << ((step + 1) / 2), h = 64 << (step / 2);
            w = std::max(w, tex.minW);
            h = std::max(h, tex.minH);
            if (Pack(sizes, tex.padding, w, h, places[t])) {
                tex.width = w;
                tex.height = h;
                placed = true;
            }
        }
        if (!placed)
            throw std::runtime_error("atlas too large: " + tex.name);
    }
    for (ImageDef& image : m_images) {
        // A negative art number marks a cut from a picture, whose x and y were given by the
        // caller.
        if (image.art < 0)
            continue;
        image.x = places[image.texture][image.art].first;
        image.y = places[image.texture][image.art].second;
    }

    // The textures.
    for (size_t t = 0; t < m_textures.size(); ++t) {
        TextureDef& tex = m_textures[t];
        TextureFile file;
        file.name = tex.name;
        if (tex.atlas) {
            Canvas atlas(tex.width, tex.height);
            for (size_t i = 0; i < tex.pictures.size(); ++i)
                atlas.Paint(tex.pictures[i], places[t][i].first, places[t][i].second);
            file.data = EncodePng(atlas, true);
        } else
            file.data = tex.jpeg ? EncodeJpeg(tex.pictures[0]) : EncodePng(tex.pictures[0], true);
        // The pixels are encoded by now, so the canvases can go before the next texture is built.
        tex.pictures.clear();
        out.textures.push_back(std::move(file));
        // Names are added in the order of m_textures, so the texture numbers held by the images
        // stay right.
        m_file.textures.push_back(tex.name);
    }
    for (const ImageDef& image : m_images)
        m_file.images.push_back({image.texture, image.x, image.y, image.w, image.h});
    for (size_t i = 0; i < m_animFrames.size(); ++i) {
        if (m_animFrames[i].empty())
            throw std::runtime_error("animation " + std::to_string(i) + " has no frames");
        m_file.animations.push_back({m_animFlags[i], m_animFrames[i]});
    }
    out.file = std::move(m_file);
    return out;
}

}  // namespace content

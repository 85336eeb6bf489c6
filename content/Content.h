#pragma once
// What the builder makes: the sprite files with their textures, the pictures the game loads by
// number, the publisher splash, the title logo and the "about" page.

#include <string>
#include <vector>

#include "content/Canvas.h"
#include "content/Sheet.h"
#include "content/Writers.h"

namespace content {

struct SheetResult
{
    Bytes spriteFile;
    std::vector<TextureFile> textures;
};

SheetResult Finish(SpriteSheet& sheet);

// Sprite files (media entries 4, 7, 18, 20 and the level backgrounds 48, 37, 45, 42).
SheetResult BuildInterfaceSheet();
SheetResult BuildParticleSheet();
SheetResult BuildBoardSheet();
SheetResult BuildMapSheet();
SheetResult BuildBack1Sheet();
SheetResult BuildBack2Sheet();
SheetResult BuildBack3Sheet();
SheetResult BuildBack4Sheet();

// Pictures loaded by number.
Canvas IntroAtlas();               // entry 0
Canvas MapPicture();               // entry 5
Canvas LoadingPicture();           // entry 8
Canvas ChapterPicture(int index);  // entries 21 to 35: index 0 to 14
Canvas Back1Picture();             // entry 46
Canvas Back2Picture();             // entry 36
Canvas Back3Picture();             // entry 43
Canvas Back4Scene();               // entry 39
Canvas Back4Frame();               // entry 41

// Outside the packs.
Canvas LogoPicture();
Canvas SplashPicture();
std::string AboutPage();

// Stand-ins for the sound and puzzle packs until their own content exists: silent sounds and
// simple layouts that the game accepts.

}  // namespace content

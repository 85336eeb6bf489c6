/*
 * Packs a sheet, then returns its sprite file as bytes together with the textures.
 */
#include "content/Content.h"

namespace content {

SheetResult Finish(SpriteSheet& sheet)
{
    SpriteSheet::Output out = sheet.Finish();
    SheetResult result;
    result.spriteFile = WriteSpriteFile(out.file);
    result.textures = std::move(out.textures);
    return result;
}

}  // namespace content

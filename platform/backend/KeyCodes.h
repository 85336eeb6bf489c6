#pragma once
// SDL's key codes as the Windows virtual-key codes the game acts on.

#include <cstdint>

namespace plat {

// keycode and scancode are SDL_Keycode and SDL_Scancode values; 0 when the key has no code.
int VirtualKeyFromSdl(int32_t keycode, int scancode);

}  // namespace plat

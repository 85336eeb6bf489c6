// Saving the headless backend's last frame as a PNG picture.

#include <fstream>

#include "platform/Headless.h"
#include "platform/internal/RasterImage.h"

namespace plat::headless {

bool SaveLastFramePng(const std::string& path)
{
    const std::vector<uint32_t>& frame = LastFrame();
    int width = LastFrameWidth(), height = LastFrameHeight();
    if (frame.empty() || width <= 0 || height <= 0 || frame.size() < static_cast<size_t>(width) * height)
        return false;
    // The back buffer is X8R8G8B8: its alpha byte means nothing on screen, so the picture is RGB.
    std::vector<uint8_t> bytes;
    if (!plat::image::EncodePng(frame.data(), width, height, false, bytes))
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace plat::headless

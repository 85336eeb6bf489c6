// Takes a picture of an X window's client area as the display shows it.
// Usage: screenshot_x11 WINDOW-ID OUT.png   writes the picture
//        screenshot_x11 WINDOW-ID --lit     prints how many of its pixels are not black

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/internal/RasterImage.h"

// Copies the window's pixels from the X server into an opaque ARGB buffer, counting the non-black
// ones on the way. Only after the display is closed does the second argument decide whether the
// count is printed or the buffer is encoded as a PNG. Too few arguments exit with 2, and failures
// past that point with 1.
int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    // Base 0 accepts the id in decimal or, with a 0x prefix, in hex.
    Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "no window %s\n", argv[1]);
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "could not read the window\n");
        return 1;
    }
    const int width = attributes.width, height = attributes.height;
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    long lit = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            // Masking and shifting follow the image's own channel layout: with a red mask of
            // 0xFF0000 the shift is 16, so pixel 0x336699 gives r = 0x33.
            uint32_t r = (p & image->red_mask) >> __builtin_ctzl(image->red_mask);
            uint32_t g = (p & image->green_mask) >> __builtin_ctzl(image->green_mask);
            uint32_t b = (p & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
            argb[static_cast<size_t>(y) * width + x] = 0xFF000000 | r << 16 | g << 8 | b;
            lit += (r | g | b) != 0;
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (std::strcmp(argv[2], "--lit") == 0) {
        std::printf("%ld\n", lit);
        return 0;
    }
    std::vector<uint8_t> png;
    if (!plat::image::EncodePng(argb.data(), width, height, false, png))
        return 1;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open also leaves the stream false, so this one test covers both opening and
    // writing.
    return out ? 0 : 1;
}

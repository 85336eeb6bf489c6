// The window tests' X helper. "window_x11 find TITLE" prints the id of every viewable top-level
// window titled TITLE, one a line, as the window's UTF-8 title (_NET_WM_NAME) or, without one,
// its WM_NAME: message boxes name themselves in UTF-8 only, where xdotool's name search does not
// look. "window_x11 close WINDOW-ID" asks a window to close as a window manager's close button
// does: a WM_DELETE_WINDOW message.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool TextProperty(Display* display, Window window, Atom property, Atom type, std::string& out)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &items, &left,
                           &data) != Success || !data)
        return false;
    bool found = format == 8 && actualType != None;
    if (found)
        out.assign(reinterpret_cast<const char*>(data), items);
    XFree(data);
    return found;
}

void Find(Display* display, const char* wanted)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        std::string title;
        if (!TextProperty(display, children[i], netName, utf8, title) &&
            !TextProperty(display, children[i], XA_WM_NAME, AnyPropertyType, title))
            continue;
        if (title == wanted)
            std::printf("%lu\n", static_cast<unsigned long>(children[i]));
    }
    if (children)
        XFree(children);
}

void Close(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "find") != 0 && std::strcmp(argv[1], "close") != 0))
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (std::strcmp(argv[1], "find") == 0)
        Find(display, argv[2]);
    else
        Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    XCloseDisplay(display);
    return 0;
}

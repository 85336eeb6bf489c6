// The backend's events as the window messages they stand for: keys, characters, the mouse,
// focus, moves, sizes and the close request, each sent through the framework's message path.

#include "platform/internal/Framework.h"
#include "platform/backend/Backend.h"

namespace plat {
namespace {

// Packs key details the way Windows does: a repeat count of 1 in the low bits, then flags. A
// release also sets the repeat bit, since the key was down before it, and bit 31 marks the release
// itself.
LPARAM KeyLParam(bool alt, bool repeat, bool up)
{
    LPARAM lp = 1;
    if (alt)
        lp |= 1L << KF_ALTDOWN_BIT;
    if (repeat || up)
        lp |= 1L << KF_REPEAT_BIT;
    if (up)
        lp |= 1L << 31;
    return lp;
}

WPARAM MouseWParam(const Event& e)
{
    // Masked to 16 bits to leave the high word free for the wheel delta or the X button number.
    return static_cast<WPARAM>(e.buttons & 0xFFFF);
}

void SendMouse(UINT message, const Event& e, WPARAM wParam)
{
    // As on Windows, the game gets a chance to set the cursor before each mouse message; the wheel
    // is left out.
    if (message != WM_MOUSEWHEEL)
        SendFrameworkMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(FrameworkWindow()), MAKELPARAM(HTCLIENT, message));
    SendFrameworkMessage(message, wParam, MAKELPARAM(e.x, e.y));
}

}  // namespace

void DispatchEvent(const Event& e)
{
    switch (e.type) {
    case EventType::KeyDown: {
        // F10 counts as a system key even without Alt, as on Windows.
        bool system = e.alt || e.key == VK_F10;
        LPARAM lp = KeyLParam(e.alt, e.repeat, false);
        SendFrameworkMessage(system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(e.key), lp);
        // Keys that produce control characters also send them as characters.
        if (e.key == VK_BACK || e.key == VK_TAB || e.key == VK_RETURN || e.key == VK_ESCAPE)
            SendFrameworkMessage(system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(e.key), lp);
        break;
    }
    case EventType::KeyUp: {
        bool system = e.alt || e.key == VK_F10;
        SendFrameworkMessage(system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(e.key), KeyLParam(e.alt, false, true));
        break;
    }
    case EventType::Text:
        // Control characters are dropped here because the KeyDown case already sends the ones it
        // supports; passing them would deliver Enter twice.
        if (e.codePoint >= 0x20)
            SendFrameworkMessage(WM_CHAR, static_cast<WPARAM>(e.codePoint), 1);
        break;
    case EventType::MouseMove:
        SendMouse(WM_MOUSEMOVE, e, MouseWParam(e));
        break;
    case EventType::MouseDown:
    case EventType::MouseUp: {
        bool down = e.type == EventType::MouseDown;
        // The double-click message replaces the second press, and further quick clicks with a
        // count above 2 are sent as double clicks too.
        bool twice = down && e.clicks >= 2;
        UINT message = 0;
        WPARAM wParam = MouseWParam(e);
        switch (e.button) {
        case BUTTON_LEFT: message = down ? (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP; break;
        case BUTTON_RIGHT: message = down ? (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP; break;
        case BUTTON_MIDDLE: message = down ? (twice ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP; break;
        case BUTTON_X1:
        case BUTTON_X2:
            message = down ? (twice ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
            // The high word tells the two buttons apart, as they share one message.
            wParam |= static_cast<WPARAM>(e.button == BUTTON_X1 ? 1 : 2) << 16;
            break;
        // Unknown buttons leave before SendMouse, which would otherwise send message 0.
        default: return;
        }
        SendMouse(message, e, wParam);
        break;
    }
    case EventType::MouseWheel:
        // The cast to WORD keeps a negative delta within 16 bits: -120 becomes 0xFF88 in the high
        // word and is read back as -120.
        SendMouse(WM_MOUSEWHEEL, e, MouseWParam(e) | (static_cast<WPARAM>(static_cast<WORD>(e.wheel)) << 16));
        break;
    case EventType::MouseEnter:
        break;
    case EventType::MouseLeave:
        if (TakeLeaveNotice())
            SendFrameworkMessage(WM_MOUSELEAVE, 0, 0);
        break;
    case EventType::FocusGained:
        // Set before the message goes out, so DXUTIsActive already gives the new state inside the
        // callbacks.
        SetWindowActive(true);
        SendFrameworkMessage(WM_SETFOCUS, 0, 0);
        break;
    case EventType::FocusLost:
        SetWindowActive(false);
        SendFrameworkMessage(WM_KILLFOCUS, 0, 0);
        break;
    case EventType::Moved:
        SendFrameworkMessage(WM_MOVE, 0, MAKELPARAM(e.x, e.y));
        break;
    case EventType::Minimized:
        SendFrameworkMessage(WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case EventType::Restored: {
        int w = 800, h = 600;
        CurrentBackend().GetClientSize(w, h);
        SendFrameworkMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
        break;
    }
    case EventType::CloseRequested:
        // With a window the game may refuse the close; without one there is nothing to ask, so the
        // loop is told to quit directly.
        if (FrameworkWindow())
            SendFrameworkMessage(WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0);
        break;
    }
}

}  // namespace plat

#pragma once
// The game's own window and widget system. Windows are built from constant definition tables
// (interface/WindowDefinitions.h) and kept on a stack, the last opened on top: the topmost
// interactive window alone takes input, and every window is drawn bottom to top. The interface
// never acts on the game: what the user does reaches the shell as GUI events.
//
// Window definition: signed 32-bit words, read up to a word count that the caller gives.
//   0: window id; 1, 2: home x and y on the 800 x 600 screen; then element records:
//   0 ElementType, 1 control id, 2, 3 x and y relative to the window, 4, 5 width and height
//   (-1 the type's default; -2 as a text box's height asks for an OK button), 6 string id
//   (-1 none), then the type's extra words:
//     ELEM_BUTTON, ELEM_TEXT_BUTTON, ELEM_DISABLED_BUTTON, ELEM_CHECKBOX, ELEM_UPGRADE: help index
//     ELEM_SCROLLBAR: linked control id      ELEM_LABEL: font, draw flags
//     ELEM_TEXTBOX, ELEM_MESSAGE_TEXT: font  ELEM_IMAGE_BUTTON: animation, help index
//     ELEM_ARROW: frame                      ELEM_RING_BUTTON: help index, label string id
//   The records end at the word count, or at a -1 where a record would begin.

#include <vector>

#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "interface/InterfaceElement.h"
#include "interface/InterfaceWindow.h"
#include "platform/D3D9.h"

// The first argument of the shell's OnGUIEvent(kind, control id, window id, value).
enum GUIEventKind
{
    GUI_CLICK = 0,    // button, image button or ring button pressed; Enter in a name box
    GUI_TIMEOUT = 1,  // a window's auto-close time ran out (control id -1)
    GUI_SCROLL = 2,   // a scroll bar without a linked element stepped by an arrow
    GUI_SLIDER = 3,   // a slider's value changed
    GUI_CHECK = 4,    // a check box was toggled
    GUI_LEAVE = 6,    // the mouse left a hovered element
    GUI_SELECT = 7,   // a list click chose another line (value: the line)
    GUI_UPGRADE = 8,  // released over an upgrade button (value: its level); -1 refuses
};

// The interface sprite file's media-pack entry, and the animations of its art.
constexpr int INTERFACE_SPRITE_ENTRY = 4;
enum
{
    IANIM_BUTTON = 0,
    IANIM_SCROLLBAR = 1,
    IANIM_SLIDER = 2,
    IANIM_CHECKBOX = 3,
    IANIM_FRAME = 4,
    IANIM_NAMEBOX = 5,
    IANIM_ARROW = 6,
    IANIM_CURSOR = 7,
    IANIM_PANEL = 8,
    IANIM_SELECTION = 9,
    IANIM_ANIM_A = 10,
    IANIM_ANIM_B = 11,
    IANIM_ANIM_C = 12,
    IANIM_ORNAMENT_CENTRE = 13,
    IANIM_ORNAMENT_FIRST = 14,  // 14, 15, 16
    IANIM_LOCK = 17,
    IANIM_POINTS_BOX = 18,
    IANIM_UPGRADE = 19,
    IANIM_RING = 20,
    IANIM_BOX_FRAME = 21,
    IANIM_UPGRADE_ICONS = 22,
};

// The help table: string id, x (-1 centred on the screen), y, width, height (-1 the text's
// wrapped height + 10).
constexpr int HELP_ENTRIES = 37;
extern const int g_HelpTable[HELP_ENTRIES][5];

class CInterfaceManager
{
public:
    // Touches no file and no device.
    CInterfaceManager();
    ~CInterfaceManager();
    CInterfaceManager(const CInterfaceManager&) = delete;
    CInterfaceManager& operator=(const CInterfaceManager&) = delete;

    // ---- windows and elements --------------------------------------------------------------

    // Loads the interface sprite file from that media-pack entry (the loading screen passes 4)
    // and sets up the ornament; a negative result is logged and returned.
    int LoadSprites(int entry);
    // Builds a window from wordCount words of a definition and pushes it on the stack. Fades
    // and slides take 0.5 s; a window that slides in is built at home + (slideX, slideY).
    CInterfaceWindow* OpenWindow(const int* definition, int wordCount, bool modal, bool interactive, bool fadeIn,
                                 bool fadeOut, bool autoClose, float autoCloseTime, bool slideIn, bool slideOut,
                                 float slideX, float slideY);
    // From the top down, the first interactive window, closing or not; null if none.
    CInterfaceWindow* FindTopWindow();
    // Windows from the top down, elements in order: the first with that control id, in closing
    // windows too; null if none.
    CInterfaceElement* FindElement(int controlId);
    // From the bottom up, the first window with that id, closing or not; null if none.
    CInterfaceWindow* FindWindowById(int windowId);
    // Flags the topmost window that is not closing yet.
    void CloseTopWindow();
    // Flags every window, without slide-out, fading out or not as asked.
    void CloseAll(bool fadeOut);
    // Flags the topmost window with that id, closing or not.
    void CloseWindowById(int windowId);

    // ---- device hooks ----------------------------------------------------------------------

    // Called on creation and again after every reset.
    int OnCreateDevice(IDirect3DDevice9* device);
    int OnLostDevice();
    // Releases the sprite file's textures and unloads it.
    void OnDestroyDevice();

    // ---- update and input ------------------------------------------------------------------

    // The life cycle of every window, then the mouse for the top window, then the help box.
    void FrameMove(float elapsed, float time);
    // Character and key input for the name boxes.
    void OnChar(WCHAR character);
    void OnKey(int key);

    // ---- drawing ---------------------------------------------------------------------------

    // Every window bottom to top, then the help box.
    void Render(float time);
    // Nine-slice frame of an interface animation, with an optional title (string id, -1 none).
    void DrawFrame(int animation, int x, int y, int width, int height, int stringId, float alpha);
    // The heavier panel frame of the result panels and windows, with an optional title.
    void DrawPanel(int animation, int x, int y, int width, int height, int stringId, float alpha);
    // The animated title ornament centred on (x, y).
    void DrawOrnament(float x, float y, float elapsed, float time, float alpha);

    // ---- help texts ------------------------------------------------------------------------

    // Shows a text in the help box under a key; a request with the key already in force
    // changes nothing. Returns the text's wrapped height, or 0 when nothing changed.
    int ShowHelpText(int key, int stringId, int x, int y, int width, int height);
    // ShowHelpText with key = index and help-table entry index; a negative index only ends the
    // request in force.
    void ShowHelp(int index);
    // The box vanishes at once.
    void HideHelp();
    // The box's fade, wobble and scroll for one frame; the end of FrameMove.
    void MoveHelp(float elapsed);

    std::vector<CInterfaceWindow*> m_Windows;  // index 0 = bottom; owned
    IDirect3DDevice9* m_pDevice = nullptr;     // not owned
    CInterfaceWindow* m_pTopWindow = nullptr;  // topmost interactive window, or null

    // The help box.
    float m_fHelpAlpha = 0;
    int m_HelpKey = -1;       // key of the request in force, -1 none (the box fades out)
    int m_HelpShownKey = -1;  // key of the text being drawn, kept while the box fades out
    float m_fHelpScroll = 0;  // px the text is scrolled up
    float m_fHelpScrollRange = 0;
    float m_fHelpPause = 0;  // s before and after scrolling
    float m_fHelpWobble = 0;  // px
    float m_fHelpPhase = 0;   // rad
    int m_HelpStringId = 0;
    BYTE m_bHelpScrolls = 0;
    RECT m_HelpRect = {0, 0, 0, 0};  // the frame is drawn 4 px outside it

    // Some window of the stack, closing ones included, is modal; recomputed by every
    // FrameMove. The shell and the board stand still while it is set.
    BYTE m_bModalOpen = 0;
    CSpriteFile m_Sprites;      // the interface sprite file
    CSpriteAnim m_Ornament[3];  // DrawOrnament's pieces, animations 14, 15, 16
};

extern CInterfaceManager g_InterfaceManager;

// Where the interface sends its events: the shell's OnGUIEvent, unless a test that follows the
// interface puts its own handler here.
extern int (*g_pfnGUIEventHandler)(GUIEventKind kind, int controlId, int windowId, int value);

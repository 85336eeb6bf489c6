/*
 * Starts the game, runs the DXUT main loop and cleans up after it. Start-up goes from checks to
 * folders, callbacks, window and device, then to the saved data, sound and the splash screen.
 * Later steps rely on earlier ones: the callbacks must be registered before the window and device
 * exist, and the settings loaded before the window mode and volumes are chosen. When the loop
 * ends, the globals are released and a web shortcut is opened.
 */
#include "shell/WinMain.h"

#include <cstdio>

#include "board/Board.h"
#include "graphics/StringTable.h"
#include "platform/DXUT.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "shell/FrameDriver.h"
#include "shell/Log.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

static const WCHAR kWindowClass[] = L"QuillmoorWindowClass";

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Opened only to see that it exists, as a sign that the game's files are in place. The path is
    // relative, so this depends on the working directory.
    FILE* url = fopen("play.url", "rb");
    if (!url) {
        ShowCorruptFilesBox();
        return 0;
    }
    fclose(url);

    // Seeds rand(), so that random effects such as the fireworks differ between runs.
    srand(GetTickCount());
    g_bCustomCursor = 0;
    g_bMouseOutside = 0;
    g_bSoundEnabled = 0;
    if (!CheckSingleInstance(kWindowClass))
        return 0;

    GetProgramFolder(g_szProgramFolder, MAX_PATH);
    FindUserFolder();
    // The result is ignored, since on later starts the folder already exists.
    CreateDirectoryW(g_szUserFolder, nullptr);
    // The name is joined on without a separator, so g_szUserFolder must end in one. On failure the
    // path is left empty rather than cut short.
    if (swprintf(g_szTempFile, MAX_PATH, L"%lsdata.tmp", g_szUserFolder) < 0)
        g_szTempFile[0] = 0;

    DXUTSetCallbackD3D9DeviceCreated(OnCreateDevice);
    DXUTSetCallbackD3D9DeviceReset(OnResetDevice);
    DXUTSetCallbackD3D9DeviceLost(OnLostDevice);
    DXUTSetCallbackD3D9DeviceDestroyed(OnDestroyDevice);
    DXUTSetCallbackMsgProc(OnWindowMessage);
    DXUTSetCallbackKeyboard(OnKeyboard);
    DXUTSetCallbackD3D9FrameRender(OnFrameRender);
    DXUTSetCallbackFrameMove(OnFrameMove);
    DXUTSetCallbackMouse(OnMouse, true);
    DXUTSetCallbackFullScreenToggled(OnFullScreenToggled);

    DXUTSetCursorSettings(true, true);
    // Done before the window is created, because its messages and the first frames can already use
    // these globals.
    InitGlobals();
    DXUTInit(true, true, true);
    DXUTSetShortcutKeySettings(true, true);
    DXUTCreateWindow(L"Quillmoor", instance, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, kWindowClass);
    DXUTCreateDevice(0, true, 800, 600, IsDeviceAcceptable, ModifyDeviceSettings);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));

    // The users come first because save files are named after the current user.
    LoadUsers();
    LoadGame();
    LoadSettings();

    // A window mode given on the command line decides this start; the setting keeps the
    // player's choice for the next one.
    bool fullScreen = DXUTIsWindowModeForced() ? !DXUTIsWindowed() : g_bFullScreen != 0;
    if (fullScreen) {
        // The device was created windowed, so full screen is reached by a toggle, and only when it
        // is still windowed.
        if (DXUTIsWindowed())
            DXUTToggleFullScreen();
    } else if (g_nDesktopWidth <= 800 && g_nDesktopHeight <= 600) {
        // Changes the stored setting, which takes effect when MakeCursorSettingLive copies it.
        // Both dimensions must be small: a 1024 by 600 desktop does not force it.
        g_bCustomCursorSetting = 1;
        LogError("Minimum Desktop Resolution found (800x600) ! Forcing custom mouse cursor !\n");
    }

    // Must come before ApplyVolumes, which does nothing until InitSound has enabled the sound.
    InitSound();
    ApplyVolumes();
    SetGameScreen(SCREEN_SPLASH, 0, 0);
    DXUTMainLoop();

    Shutdown();
    g_LogoImage.Release();
    OpenUrlFile("play.url");
    return DXUTGetExitCode();
}

void ShowCorruptFilesBox()
{
    MessageBoxW(nullptr, L"Some files are corrupt. The game may not run. Please reinstall the game", L"Quillmoor",
                MB_ICONERROR | MB_OK);
}

// The name serves both as the mutex name and as the window class to search for, so it must match
// the class given to DXUTCreateWindow. False means that another copy's window was found and
// brought forward. If the mutex call reports an error but no such window exists, the start goes
// on.
bool CheckSingleInstance(const WCHAR* name)
{
    // The handle stays open until the process ends: it is what marks this copy as running.
    CreateMutexW(nullptr, TRUE, name);
    if (GetLastError() != 0) {
        HWND other = FindWindowW(name, nullptr);
        if (other) {
            ShowWindow(other, SW_SHOWNORMAL);
            SetFocus(other);
            SetForegroundWindow(other);
            SetActiveWindow(other);
            return false;
        }
    }
    return true;
}

void InitGlobals()
{
    g_bTransition = 0;
    g_fTransitionAlpha = 0;
    g_nLeftButton = MOUSE_UP;
    g_nRightButton = MOUSE_UP;
    g_bTick25ms = g_bTick50ms = g_bTick500ms = g_bTick1s = 0;
    g_fTick25msAccum = g_fTick50msAccum = g_fTick500msAccum = g_fTick1sAccum = 0;
    g_fHelpHoverTimer = 0;
    DXUTSetCursorSettings(true, true);
    D3DXMatrixIdentity(&g_matIdentity);
    g_Material = D3DMATERIAL9{};
    g_Material.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    g_Material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
    // Each row is x, y, u, v, in the order top left, top right, bottom left, bottom right, which
    // suits a triangle strip. The second row gives the corner (800, 0) with texture coordinates
    // (1, 0). The colour starts at 0, fully transparent.
    static const float corners[4][4] = {{0, 0, 0, 0}, {800, 0, 1, 0}, {0, 600, 0, 1}, {800, 600, 1, 1}};
    for (int i = 0; i < 4; ++i)
        g_FadeQuad[i] = FadeVertex{corners[i][0], corners[i][1], 0.0f, 1.0f, 0, corners[i][2], corners[i][3]};
}

void Shutdown()
{
    if (g_pSoundManager) {
        delete g_pSoundManager;
        // Cleared because the screen sound helpers test this pointer and turn into no-ops when it
        // is null.
        g_pSoundManager = nullptr;
        // Late window messages must not reach the sound manager that is gone.
        g_bSoundEnabled = 0;
    }
    if (g_pStringTable) {
        delete g_pStringTable;
        g_pStringTable = nullptr;
    }
    FreeUsers();
}

void OpenUrlFile(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return;
    fclose(file);
    WCHAR widePath[MAX_PATH];
    if (swprintf(widePath, MAX_PATH, L"%s", path) < 0)
        return;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The first flag suppresses error boxes. The second makes the call finish its work before
    // returning, which matters because the process ends right after it.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = widePath;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
}

// The game's objects with static storage, defined in one place so that they are built in this
// order (and destroyed in the reverse order at exit). None of them touches a file or the
// device when it is built.

#include "board/Board.h"
#include "graphics/BitmapFont.h"
#include "graphics/PackFile.h"
#include "graphics/ParticleSystem.h"
#include "graphics/SpriteAnim.h"
#include "interface/InterfaceManager.h"
#include "scenes/Back.h"
#include "scenes/MapScreen.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"

CSpriteAnim g_BackAnim;
CInterfaceManager g_InterfaceManager;
CPackFile g_PackFile;
CBack g_Back;
CParticleSystem g_ParticleSystem;
CBoard g_Board;
CMapScreen g_MapScreen;
CBitmapFont g_Fonts[3];
CLogoImage g_LogoImage;
CSpriteAnim g_CursorAnim;
CSpriteAnim g_ScreenAnim;
std::vector<WCHAR*> g_Users;

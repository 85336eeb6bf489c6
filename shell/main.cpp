// The program's entry: the command line goes to the game's WinMain.

#include "platform/DXUT.h"
#include "shell/WinMain.h"

int main(int argc, char** argv)
{
    DXUTSetProcessArguments(argc, argv);
    return WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}

#pragma once
// The program: start-up, the main loop, shutdown.

#include "platform/Windows.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show);

// The box that tells the player the game's files are missing or broken.
void ShowCorruptFilesBox();
// False when another copy runs (its window has then been brought to the front).
bool CheckSingleInstance(const WCHAR* name);
// Resets the shell's globals before the framework starts.
void InitGlobals();
// Releases what WinMain and the loading screen made.
void Shutdown();
// Opens the file with the desktop's opener when it exists.
void OpenUrlFile(const char* path);

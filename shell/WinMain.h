#pragma once

#include "platform/Windows.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show);

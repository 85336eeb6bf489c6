#include "graphics/StringTable.h"

CStringTable* g_pStringTable = nullptr;

#pragma once
// Every on-screen text by string id.

class CStringTable
{
};

extern CStringTable* g_pStringTable;

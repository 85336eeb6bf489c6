#pragma once
// The reader of the ".wdx" resource packs.

class CPackFile
{
};

extern CPackFile g_PackFile;

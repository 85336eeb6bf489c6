// The interface's update, drawing and help box until they are built: each does nothing and
// gives the result under which its caller goes on.

#include "interface/InterfaceManager.h"

// Holds the help entries and records which one is current; the update, key and drawing methods
// change no state. An element's help index picks a row, and column 0 of that row is the string id.
// ShowHelp and ShowHelpText put the index in m_HelpKey, and HideHelp resets it. The key has to be
// the row and not the string id, since ids repeat: 118 stands in rows 14 and 33.
const int g_HelpTable[HELP_ENTRIES][5] = {
    {105, -1, 210, 460, 80}, {106, -1, 210, 460, 80}, {107, -1, 210, 460, 80}, {108, -1, 210, 460, 80},
    {109, -1, 210, 460, 80}, {110, -1, 210, 460, 80}, {103, 150, 5, 200, -1},  {102, 150, 45, 200, -1},
    {99, 150, 195, 200, -1}, {98, 150, 195, 200, -1}, {104, 65, 250, 300, -1}, {101, 150, 450, 200, -1},
    {97, 380, 460, 350, -1}, {100, 480, 50, 200, -1}, {118, 150, 10, 500, -1}, {119, 150, 10, 500, -1},
    {120, 150, 10, 500, -1}, {121, 150, 10, 500, -1}, {122, -1, 460, 480, 60}, {123, -1, 460, 480, 60},
    {124, -1, 460, 480, 60}, {125, -1, 460, 480, 60}, {126, -1, 460, 480, 60}, {127, -1, 460, 480, 60},
    {128, -1, 460, 480, 60}, {129, -1, 460, 480, 60}, {130, -1, 460, 480, 60}, {114, -1, 120, 400, 80},
    {115, -1, 120, 400, 80}, {116, -1, 120, 400, 80}, {111, 50, 320, 420, -1}, {112, 50, 320, 420, -1},
    {113, 50, 320, 420, -1}, {118, 50, 320, 420, -1}, {119, 50, 320, 420, -1}, {120, 50, 320, 420, -1},
    {121, 50, 320, 420, -1},
};

bool CInterfaceElement::StepSlider(int delta)
{
    (void)delta;
    // False means the value did not move, so a caller dragging the thumb neither scrolls a linked
    // box nor sends a slider event.
    return false;
}

void CInterfaceManager::FrameMove(float elapsed, float time)
{
    (void)elapsed;
    (void)time;
}

void CInterfaceManager::OnChar(WCHAR character)
{
    (void)character;
}

void CInterfaceManager::OnKey(int key)
{
    (void)key;
}

void CInterfaceManager::Render(float time)
{
    (void)time;
}

void CInterfaceManager::DrawFrame(int animation, int x, int y, int width, int height, int stringId, float alpha)
{
    (void)animation, (void)x, (void)y, (void)width, (void)height, (void)stringId, (void)alpha;
}

void CInterfaceManager::DrawPanel(int animation, int x, int y, int width, int height, int stringId, float alpha)
{
    (void)animation, (void)x, (void)y, (void)width, (void)height, (void)stringId, (void)alpha;
}

void CInterfaceManager::DrawOrnament(float x, float y, float elapsed, float time, float alpha)
{
    (void)x, (void)y, (void)elapsed, (void)time, (void)alpha;
}

int CInterfaceManager::ShowHelpText(int key, int stringId, int x, int y, int width, int height)
{
    (void)stringId, (void)x, (void)y, (void)width, (void)height;
    // Only the key is kept; text, position and size are dropped, and m_fHelpAlpha stays as it was.
    m_HelpKey = key;
    return 0;
}

void CInterfaceManager::ShowHelp(int index)
{
    // Stored without a range check, so test it against 0 and HELP_ENTRIES before indexing
    // g_HelpTable with it.
    m_HelpKey = index;
}

void CInterfaceManager::HideHelp()
{
    // -1 marks no entry, because 0 is a valid row.
    m_HelpKey = -1;
    m_fHelpAlpha = 0;
}

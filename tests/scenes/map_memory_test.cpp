// The map entered and left many times holds its memory: the chapter pictures, the level
// window and the scratch animations of the drawing are all given back.

#include <fstream>
#include <unistd.h>

#include "MapFixture.h"

namespace map_test {
namespace {

// Resident size of this process in bytes.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

class MapMemoryTest : public MapTest
{
protected:
    // One visit of the map as the player makes it: entered after a won level, through the
    // chapter pictures (clicked away, or left while they show) or the chapter end, up to the
    // open level window, drawn as it goes; then left, its windows closed and removed.
    void Visit(int level, bool leaveAtPictures)
    {
        g_SaveData[SAVE_LEVEL] = level;
        m_Map.SetLevel(level, true);
        for (int frame = 0; frame < 160 && m_Map.m_State != MAP_STATE_IDLE; ++frame) {
            g_bTick500ms = frame % 8 == 0;
            g_InterfaceManager.FrameMove(kFrame, 0);
            if (leaveAtPictures && m_Map.m_State == MAP_STATE_PICTURE)
                break;
            Step(kFrame, m_Map.m_State == MAP_STATE_PICTURE || m_Map.m_State == MAP_STATE_CHAPTER_END);
            if (m_Map.m_State == MAP_STATE_CHAPTER_END && m_Map.m_fStateTimer >= 1)
                break;
            if (frame % 8 == 0)
                Frame();
        }
        g_bTick500ms = 0;
        g_InterfaceManager.CloseAll(false);
        g_InterfaceManager.FrameMove(kFrame, 0);
    }
};

TEST_F(MapMemoryTest, EnteredAndLeftTwoHundredTimesHoldsItsMemory)
{
    // Picture levels, chapter ends, and plain levels in turn; every third visit leaves while
    // the pictures show. The 10th and the 200th visits are alike (level 5, clicked through).
    const int levels[] = {5, 10, 25, 31, 45, 50, 70, 75, 88, 99};
    long tenth = 0;
    for (int visit = 1; visit <= 200; ++visit) {
        Visit(levels[visit % 10], visit % 3 == 0);
        if (visit == 10)
            tenth = ResidentBytes();
    }
    const long last = ResidentBytes();
    EXPECT_TRUE(g_InterfaceManager.m_Windows.empty());
    EXPECT_LT(last - tenth, 1L << 20) << "resident size after the 10th visit " << tenth << " bytes, after the 200th "
                                      << last;
    printf("resident size after the 10th visit: %ld KiB, after the 200th: %ld KiB\n", tenth / 1024, last / 1024);
}

}  // namespace
}  // namespace map_test

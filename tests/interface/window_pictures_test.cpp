// Every window and message drawn headless by the interface's own drawing over a plain
// background, each saved under <build>/interface-windows/ for looking at. Each frame must show
// every button and panel of the window.

#include <filesystem>
#include <fstream>
#include <vector>

#include "InterfaceFixture.h"
#include "WindowList.h"
#include "platform/internal/RasterImage.h"
#include "shell/Users.h"

namespace interface_test {
namespace {

// Drawn counts a pixel as painted when it differs from this colour, so art that came out in
// exactly this opaque shade would go uncounted.
constexpr uint32_t kBackground = 0xFF203040;

std::filesystem::path OutputDir()
{
    std::filesystem::path dir = std::filesystem::path(QUILLMOOR_BINARY_DIR) / "interface-windows";
    std::filesystem::create_directories(dir);
    return dir;
}

class WindowPicturesTest : public InterfaceTest
{
protected:
    // The whole buffer is refilled first, because pixels left from the previous window would
    // otherwise count as drawn. The result is a copy, so a later Draw leaves it as it is.
    std::vector<uint32_t> Draw()
    {
        std::fill_n(s_pDevice->BackBuffer(), 800 * 600, kBackground);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        g_InterfaceManager.Render(0.3f);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return std::vector<uint32_t>(s_pDevice->BackBuffer(), s_pDevice->BackBuffer() + 800 * 600);
    }

    static void Save(const std::string& name, const std::vector<uint32_t>& pixels)
    {
        std::vector<uint8_t> png;
        ASSERT_TRUE(plat::image::EncodePng(pixels.data(), 800, 600, false, png));
        std::ofstream out(OutputDir() / (name + ".png"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Pixels inside the element's rectangle that the drawing changed.
    static int Drawn(const std::vector<uint32_t>& pixels, const CInterfaceElement* e)
    {
        int n = 0;
        // Elements may hang off the screen, and pixels holds just 800 x 600 entries; the clamping
        // keeps the index inside them. An element wholly outside gives 0.
        for (int y = std::max(0, e->m_Y); y < std::min(600, e->m_Y + e->m_Height); ++y)
            for (int x = std::max(0, e->m_X); x < std::min(800, e->m_X + e->m_Width); ++x)
                n += pixels[static_cast<size_t>(y) * 800 + x] != kBackground;
        return n;
    }

    // Draws the window as it stands once its fade-in is over.
    void DrawAndCheck(CInterfaceWindow* window, const std::string& name)
    {
        window->m_fFade = window->m_fAlpha = 1;
        window->m_fFading = 0;
        const std::vector<uint32_t> pixels = Draw();
        Save(name, pixels);
        for (size_t k = 0; k < window->m_Elements.size(); ++k) {
            const CInterfaceElement* e = window->m_Elements[k];
            // Other element types pass unchecked here; the scroll bar has its own check in
            // TenUsersShowTheListsScrollBar.
            if (e->m_Type == ELEM_BUTTON || e->m_Type == ELEM_PANEL || e->m_Type == ELEM_CHECKBOX ||
                e->m_Type == ELEM_SLIDER || e->m_Type == ELEM_UPGRADE || e->m_Type == ELEM_NAMEBOX) {
                // The threshold is a quarter of the element's full area, parts off the screen
                // included: a 100 x 40 button needs at least 1001 changed pixels.
                EXPECT_GT(Drawn(pixels, e), e->m_Width * e->m_Height / 4)
                    << name << " element " << k << " is hardly drawn; see " << (OutputDir() / (name + ".png"));
            }
        }
    }
};

TEST_F(WindowPicturesTest, EveryWindowShowsItsElements)
{
    for (const DefinedWindow& w : AllWindows()) {
        SCOPED_TRACE(w.name);
        DrawAndCheck(OpenAtHome(w), w.name);
        ClearWindows();
    }
}

TEST_F(WindowPicturesTest, EveryMessageShowsItsElements)
{
    for (int id = MESSAGE_FIRST; id <= MESSAGE_LAST; ++id) {
        SCOPED_TRACE(id);
        DrawAndCheck(OpenMessageWindow(id, true), "Message" + std::to_string(id));
        ClearWindows();
    }
}

TEST_F(WindowPicturesTest, TenUsersShowTheListsScrollBar)
{
    const std::vector<WCHAR*> saved = g_Users;
    std::vector<std::wstring> names;
    // The names are complete before a pointer to one is taken. A later push_back could move the
    // strings, and short ones usually keep their characters inside the string object, so earlier
    // pointers would dangle.
    for (int n = 0; n < 10; ++n)
        names.push_back(L"Player" + std::to_wstring(n));
    g_Users.clear();
    for (std::wstring& name : names)
        g_Users.push_back(name.data());
    SetUserTexts();
    CInterfaceWindow* window = OpenDefinedWindow(g_UsersWindow, USERS_WINDOW_WORDS, WINDOW_STANDARD);
    DrawAndCheck(window, "UsersTen");
    const CInterfaceElement* bar = window->m_Elements[1];
    ASSERT_EQ(bar->m_Type, ELEM_SCROLLBAR);
    EXPECT_GT(Drawn(Draw(), bar), bar->m_Width * bar->m_Height / 2);
    // g_Users points into names, which dies at the end of the test, so the old pointers go back
    // before that. SetUserTexts runs after each change to g_Users.
    g_Users = saved;
    SetUserTexts();
}

}  // namespace
}  // namespace interface_test

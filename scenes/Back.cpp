/*
 * Loads, advances and frees the backdrop that is current. SetState first drops what the old state
 * owned through FreeState, then loads the new pictures and records the state last, so a failed
 * picture load leaves NONE behind. FrameMove then spends the elapsed seconds on the timers of the
 * splash, the loading fade or the intro, or on the animation and particles of a level.
 * OnCreateDevice has to supply the device before a picture can load. When the splash has no more
 * images, or cannot load one, it hands over through SetGameScreen.
 */
#include "scenes/Back.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "graphics/PackFile.h"
#include "platform/D3DX9.h"
#include "platform/Runtime.h"
#include "shell/Folders.h"
#include "shell/Log.h"
#include "shell/ScreenFlow.h"

namespace {

struct StatePicture
{
    int state;
    // Entry number in media.wdx, as LoadPackTexture takes it.
    int texture;
    const char* noDevice;
    const char* failed;
};

// Searched by state value, so the order of the rows is free, but every state passed to
// LoadStatePicture must have one.
const StatePicture kStatePictures[] = {
    {LOADING, 8, "CBack::Could not load loading texture!(Device is NULL)  Could not change state to LOADING\n",
     "CBack::Could not load LOADING texture! Could not change state to LOADING\n"},
    {MAP, 5, "CBack::Could not load background texture!(Device is NULL)  Could not change state to MAP\n",
     "CBack::Could not load background texture! Could not change state to MAP\n"},
    {INTRO, 0, "CBack::Could not load loading texture!(Device is NULL)  Could not change state to INTRO\n",
     "CBack::Could not load INTRO texture! Could not change state to INTRO\n"},
};

struct LevelBackground
{
    int state;
    int texture;
    int texture2;  // -1: none
    int sprites;
    const char* noDevice;
    const char* textureFailed;
    const char* texture2Failed;
    const char* spritesFailed;
};

// Indexed by state - BACK1, so the rows must follow the enum values 10 to 13: BACK3 (12) picks row
// 2, with texture 43 and sprite file 45.
const LevelBackground kLevelBackgrounds[] = {
    {BACK1, 46, -1, 48,
     "CBack::Could not load background texture!(Device is NULL)  Could not change state to BACK1\n",
     "CBack::Could not load background texture! Could not change state to BACK1\n", nullptr,
     "CBack::Could not load BACK1 sprite file\n"},
    {BACK2, 36, -1, 37,
     "CBack::Could not load background texture!(Device is NULL)  Could not change state to BACK2\n",
     "CBack::Could not load background texture! Could not change state to BACK2\n", nullptr,
     "CBack::Could not load BACK2 sprite file\n"},
    {BACK3, 43, -1, 45,
     "CBack::Could not load background texture!(Device is NULL)  Could not change state to BACK3\n",
     "CBack::Could not load background texture! Could not change state to BACK3\n", nullptr,
     "CBack::Could not load BACK3 sprite file\n"},
    {BACK4, 39, 41, 42,
     "CBack::Could not load background texture!(Device is NULL)  Could not change state to BACK4\n",
     "CBack::Could not load background texture! Could not change state to BACK4 tex1\n",
     "CBack::Could not load background texture! Could not change state to BACK4 tex2\n",
     "CBack::Could not load BACK4 sprite file\n"},
};

// Takes the pointer by reference and clears it, so releasing the same member twice, as FrameMove
// and then FreeState may do, is harmless.
void ReleaseTexture(IDirect3DTexture9*& texture)
{
    if (texture)
        texture->Release();
    texture = nullptr;
}

// One line of the publisher list as the game reads it: at most PUBLISHER_LINE_MAX characters,
// a CR LF line end taken as one line feed, as text mode reads it. False at the end of the file.
bool ReadPublisherLine(FILE* file, char* line)
{
    // The size given to fgets includes the terminator. A longer line arrives in pieces that each
    // count as a line, and both passes of ReadPublishers split it alike.
    if (!fgets(line, PUBLISHER_LINE_MAX + 1, file))
        return false;
    size_t n = strlen(line);
    // Without this fold "ab\r\n" would have four characters and pass IsPublisherEntry; folded, it
    // has three and is skipped.
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
        line[n - 2] = '\n';
        line[n - 1] = 0;
    }
    return true;
}

// A line of 4 or more characters, its line end included, names an image; shorter ones never do.
bool IsPublisherEntry(const char* line)
{
    return strlen(line) >= 4;
}

}  // namespace

CBack::CBack() = default;

// Only the vectors' storage goes here. The grids, particles, textures and publisher names they and
// the members point to are released by FreeState, which must have run before.
CBack::~CBack()
{
    m_Particles.clear();
    m_Particles.shrink_to_fit();
    m_Grids.clear();
    m_Grids.shrink_to_fit();
}

int CBack::OnCreateDevice(IDirect3DDevice9* device)
{
    // The pointer is kept without adding a reference, so the device must outlive its use here.
    m_pDevice = device;
    m_Sprites.OnCreateDevice(device);
    return 0;
}

int CBack::OnLostDevice()
{
    m_Sprites.OnLostDevice();
    return 0;
}

int CBack::OnDestroyDevice()
{
    // Besides freeing the pictures this sets the state to NONE, so a later SetState with the same
    // state loads again instead of returning early.
    FreeState();
    return m_Sprites.OnDestroyDevice();
}

HRESULT CBack::LoadPackTexture(int entry, IDirect3DTexture9** texture)
{
    DWORD size = 0;
    BYTE* bytes = g_PackFile.ReadEntry(L"media.wdx", entry, &size);
    if (!bytes)
        return E_FAIL;
    // The decoder makes its own copy of the pixels, so the file bytes can be deleted right after,
    // on success and on failure. Managed textures survive a device reset, which is why
    // OnLostDevice leaves them alone.
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(m_pDevice, bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                     D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                     D3DX_FILTER_NONE, 0, nullptr, nullptr, texture);
    delete[] bytes;
    return hr;
}

HRESULT CBack::LoadPublisherImage(int index)
{
    WCHAR path[MAX_PATH];
    // A negative result means the path did not fit; the picture on show is then still untouched.
    if (swprintf(path, MAX_PATH, L"%lsPublishers\\%ls", g_szProgramFolder, m_Publishers[index]) < 0)
        return E_FAIL;
    // The load below writes its result over m_pTexture, so the old image has to be released first
    // or it would leak.
    ReleaseTexture(m_pTexture);
    if (!m_pDevice)
        return E_FAIL;
    return D3DXCreateTextureFromFileExW(m_pDevice, path, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                        &m_pTexture);
}

// Reads the list twice: one pass counts the entries to size the array, the other stores their
// names.
int CBack::ReadPublishers()
{
    WCHAR path[MAX_PATH];
    FILE* file = nullptr;
    if (swprintf(path, MAX_PATH, L"%lsPublishers\\publishers.dat", g_szProgramFolder) >= 0)
        file = _wfopen(path, L"rt");
    if (!file)
        return 1;
    char line[PUBLISHER_LINE_MAX + 1];
    int count = 0;
    while (ReadPublisherLine(file, line))
        if (IsPublisherEntry(line))
            ++count;
    if (count == 0) {
        fclose(file);
        return 1;
    }
    // The second pass uses the same reading and the same entry test, so it finds exactly count
    // entries.
    rewind(file);
    // SetState has called FreeState by now, so no earlier list is overwritten. Array and count are
    // set together because FreeState uses the count to delete the names.
    m_Publishers = new WCHAR*[count];
    m_PublisherCount = count;
    for (int i = 0; i < count; ++i) {
        // The buffer starts zeroed: the copy below fills at most 254 of its 255 units, so the last
        // one stays as the terminator.
        m_Publishers[i] = new WCHAR[PUBLISHER_NAME_UNITS]();
        // The empty body skips short lines; the loop ends with the next entry in line.
        while (ReadPublisherLine(file, line) && !IsPublisherEntry(line)) {
        }
        size_t n = strlen(line);
        // Removing one character is enough, since ReadPublisherLine has already turned CR LF into
        // a single line feed.
        if (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[n - 1] = 0;
        // UTF-8 gives at most one wide unit per byte, so the whole line always fits here.
        WCHAR name[PUBLISHER_LINE_MAX + 1] = {};
        MultiByteToWideChar(CP_UTF8, 0, line, -1, name, PUBLISHER_LINE_MAX + 1);
        wcsncpy(m_Publishers[i], name, PUBLISHER_NAME_UNITS - 1);
    }
    fclose(file);
    return 0;
}

int CBack::LoadStatePicture(int state)
{
    const StatePicture* picture = nullptr;
    for (const StatePicture& p : kStatePictures)
        if (p.state == state)
            picture = &p;
    // The result 1 is positive and would pass a FAILED test, so callers must compare with 0.
    if (!m_pDevice) {
        LogError("%s", picture->noDevice);
        return 1;
    }
    HRESULT hr = LoadPackTexture(picture->texture, &m_pTexture);
    if (FAILED(hr)) {
        LogError("%s", picture->failed);
        return hr;
    }
    return 0;
}

// Loads the textures, then the sprite file, then builds the contents, stopping at the first
// failure. What had loaded by then stays in the members until the next change of state runs
// FreeState.
int CBack::LoadLevelBackground(int state)
{
    const LevelBackground& back = kLevelBackgrounds[state - BACK1];
    if (!m_pDevice) {
        LogError("%s", back.noDevice);
        return 1;
    }
    HRESULT hr = LoadPackTexture(back.texture, &m_pTexture);
    if (FAILED(hr)) {
        LogError("%s", back.textureFailed);
        return hr;
    }
    if (back.texture2 >= 0) {
        hr = LoadPackTexture(back.texture2, &m_pTexture2);
        if (FAILED(hr)) {
            LogError("%s", back.texture2Failed);
            return hr;
        }
    }
    hr = m_Sprites.Load(back.sprites);
    if (FAILED(hr)) {
        LogError("%s", back.spritesFailed);
        return hr;
    }
    // These are the two states in which FrameMove updates g_BackAnim; BACK2 and BACK3 leave it as
    // it was.
    if (state == BACK1)
        g_BackAnim.Init(4, 346, 141);
    else if (state == BACK4)
        g_BackAnim.Init(0, 0, 0);
    CreateContents(state);
    return 0;
}

int CBack::SetState(int state)
{
    // Cleared before the early return, so asking for the current state again still ends the bonus.
    m_bBonusActive = 0;
    if (state == m_State)
        return 0;
    FreeState();
    switch (state) {
    case SPLASH: {
        if (ReadPublishers() != 0) {
            // The intro screen takes over at once; this object now holds the intro.
            SetGameScreen(SCREEN_INTRO, 0, 0);
            // Falling through to the end would record SPLASH over the state that the screen change
            // has just set.
            return 1;
        }
        HRESULT hr = LoadPublisherImage(0);
        if (FAILED(hr)) {
            LogError("failed loading first splash texture\n");
            SetGameScreen(SCREEN_INTRO, 0, 0);
            return hr;
        }
        // The first image is already loaded and starts its fade-in from fully clear; FrameMove
        // loads the later ones.
        m_PublisherIndex = 0;
        m_fSplashValue = 0;
        m_SplashPhase = 0;
        break;
    }
    case LOADING:
    case MAP:
    case INTRO: {
        int result = LoadStatePicture(state);
        if (result != 0)
            return result;
        // The loading fade and the intro start from their first step; the map has none.
        if (state != MAP) {
            m_fLoadAlpha = 0;
            m_Step = 0;
        }
        // FrameMove advances the intro only while this timer is above 0, so it must start
        // positive.
        if (state == INTRO)
            m_fStepTimer = 1;
        break;
    }
    case BACK1:
    case BACK2:
    case BACK3:
    case BACK4: {
        int result = LoadLevelBackground(state);
        if (result != 0)
            return result;
        break;
    }
    default:
        break;
    }
    // Values without a case, NONE among them, load nothing and are simply recorded after the old
    // state was freed.
    m_State = state;
    return 0;
}

// Can be called in any state and repeatedly, since each pointer is cleared or each list emptied
// once its contents are freed.
void CBack::FreeState()
{
    m_State = NONE;
    ReleaseTexture(m_pTexture);
    ReleaseTexture(m_pTexture2);
    m_Sprites.Unload();
    // The null pointer marks the list as gone; m_PublisherCount keeps its old value.
    if (m_Publishers) {
        for (int i = 0; i < m_PublisherCount; ++i)
            delete[] m_Publishers[i];
        delete[] m_Publishers;
        m_Publishers = nullptr;
    }
    // The arrays that CBackGrid::Create allocated go before the grid, which holds the only
    // pointers to them.
    for (CBackGrid* grid : m_Grids) {
        delete[] grid->m_pVertices;
        delete[] grid->m_pIndices;
        delete[] grid->m_pDisplacement;
        delete grid;
    }
    m_Grids.clear();
    m_Grids.shrink_to_fit();
    for (CBackParticle* particle : m_Particles)
        delete particle;
    m_Particles.clear();
    m_Particles.shrink_to_fit();
}

void CBack::FrameMove(float elapsed, float time)
{
    // The cool-down runs only during the bonus and stops at exactly 0.
    if (m_bBonusActive && g_fItemHintTimer > 0) {
        g_fItemHintTimer -= elapsed;
        if (g_fItemHintTimer <= 0)
            g_fItemHintTimer = 0;
    }
    switch (m_State) {
    case SPLASH:
        // An image takes about three seconds: half a second up to alpha 1, two seconds of hold,
        // half a second down. m_fSplashValue is reset at each change because its meaning changes
        // with the phase.
        if (m_SplashPhase == 0) {
            m_fSplashValue += 2 * elapsed;
            if (m_fSplashValue >= 1) {
                m_fSplashValue = 0;
                m_SplashPhase = 1;
            }
        } else if (m_SplashPhase == 1) {
            m_fSplashValue += elapsed;
            if (m_fSplashValue >= 2) {
                m_SplashPhase = 2;
                m_fSplashValue = 1;
            }
        } else {
            m_fSplashValue -= 2 * elapsed;
            if (m_fSplashValue <= 0) {
                ++m_PublisherIndex;
                m_fSplashValue = 0;
                m_SplashPhase = 0;
                // Tested before the load, because LoadPublisherImage uses the index unchecked.
                if (m_PublisherIndex >= m_PublisherCount) {
                    SetGameScreen(SCREEN_INTRO, 0, 0);
                    // The screen change may have replaced this object's state, so the frame ends
                    // here.
                    return;
                }
                if (FAILED(LoadPublisherImage(m_PublisherIndex))) {
                    LogError("failed loading splash texture\n");
                    SetGameScreen(SCREEN_INTRO, 0, 0);
                    return;
                }
            }
        }
        break;
    case LOADING:
        // The fade takes one second; step 1 marks it complete and holds the alpha at 1.
        if (m_Step == 0) {
            m_fLoadAlpha += elapsed;
            if (m_fLoadAlpha >= 1) {
                m_fLoadAlpha = 1;
                m_Step = 1;
            }
        } else if (m_Step == 1) {
            m_fLoadAlpha = 1;
        }
        break;
    case INTRO:
        if (m_fStepTimer > 0) {
            // The timer runs at double speed, so 1 lasts half a second and the 2 given to step 2 a
            // whole one.
            m_fStepTimer -= 2 * elapsed;
            if (m_fStepTimer <= 0) {
                ++m_Step;
                m_fStepTimer = m_Step == 2 ? 2.0f : 1.0f;
                // Step 4 begins after about 0.5 + 0.5 + 1 + 0.5 = 2.5 seconds, and the picture is
                // dropped at that moment.
                if (m_Step == 4)
                    ReleaseTexture(m_pTexture);
            }
        }
        break;
    case BACK1:
    case BACK4:
        g_BackAnim.Update(&m_Sprites, elapsed, false);
        UpdateParticles(elapsed, time);
        break;
    case BACK2:
    case BACK3:
        UpdateParticles(elapsed, time);
        break;
    default:
        break;
    }
}

// The combo meter and the score. While no combo runs, every clearing fills the meter a little
// and the meter slowly drains; a full meter starts a combo, during which every clearing scores
// times a growing multiplier until the meter has drained from full to empty. A combo of ten or
// more clearings is celebrated when it ends, and the sixth combo started since the last star
// bonus gives the star bonus when it ends.

#include <cwchar>
#include <vector>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "shell/SaveGame.h"

namespace {

const float kMeterGainPerTile = 0.025f;  // 40 tiles fill the meter
const float kFillingDrain = 0.06f;       // per second while no combo runs
const float kComboDrain = 0.12f;         // per second during a combo, less with the upgrade
const float kComboDrainPerUpgrade = 0.005f;
const float kMultiplierStep = 0.25f;
const int kCelebratedLength = 10;
const int kStarsForBonus = 6;
// A level with a result drains the meter from here, so that a running combo soon ends.
const float kEndedMeterFloor = 0.00001f;

const DWORD kWhite = 0xFFFFFFFF;

// A glyph string floating from (x, y) on layer 1 in font 0, fading in and out.
void AddComboText(const WORD* glyphs, int length, float x, float y, float vy, float life, float scale,
                  float scaleSpeed, DWORD colour)
{
    const D3DXVECTOR2 position(x, y);
    const D3DXVECTOR2 velocity(0, vy);
    g_ParticleSystem.AddText(glyphs, length, 0, &position, nullptr, &velocity, life, scale, scaleSpeed, 0, 0, 0.3f,
                             0.1f, colour, 1);
}

void AddComboString(int id, float x, float y, float vy, float life, float scale, float scaleSpeed, DWORD colour)
{
    ReportBoardEvent(BOARD_EVENT_TEXT, id);
    if (g_pStringTable)
        AddComboText(g_pStringTable->GetGlyphs(id), g_pStringTable->GetLength(id), x, y, vy, life, scale,
                     scaleSpeed, colour);
}

}  // namespace

void AddCelebrationRings(float x, float y)
{
    const D3DXVECTOR2 centre(x, y);
    g_ParticleSystem.AddParticle(4, 0, 0, &centre, nullptr, nullptr, 2, 2, 1, 0, 0.5f, 0.3f, 0.1f, 0x33FFFFFF, 32);
    g_ParticleSystem.AddParticle(4, 0, 0, &centre, nullptr, nullptr, 2, 2, 0.5f, 0, -0.5f, 0.3f, 0.1f, 0x33FFFFFF,
                                 32);
}

void CBoard::SetScore(float score)
{
    m_fScore = score;
    WCHAR text[32];
    swprintf(text, 32, L"%d", (int)(score + m_fGameScore));
    SetBoardString(STR_SCORE, text);
}

float CBoard::AddToCombo(int tiles)
{
    if (m_bComboRunning == 1) {
        ++m_ComboLength;
        return 1 + kMultiplierStep * m_ComboLength;
    }
    m_fComboMeter += kMeterGainPerTile * tiles;
    if (m_fComboMeter >= 1) {
        ShowBoardMessage(MSG_COMBO_METER);
        m_fComboMeter = 1;
        StartCombo();
    }
    // The clearing that fills the meter is not multiplied.
    return 1;
}

void CBoard::StartCombo()
{
    m_fComboMeter = 1;
    m_bComboRunning = 1;
    m_ComboLength = 0;

    AddCelebrationRings(400, 350);
    AddBoardStringText(STR_COMBO, 400, 350, 2, 0.1f, 0.3f, 0.1f);
    g_ParticleSystem.RingBurst(400, 350, 0xFF0000FF, 50, 30);
    const D3DXVECTOR2 gauge(40, 340);
    g_ParticleSystem.AddParticle(17, 0, 0, &gauge, nullptr, nullptr, 0.6f, 1, 6, 0, 0, 0.3f, 0.1f, 0xFFFDB727, 32);

    ++m_ComboStars;
    WCHAR stars[16];
    swprintf(stars, 16, L"%d*", (int)m_ComboStars);
    SetBoardString(STR_STARS, stars);
    AddComboString(STR_STARS, 30, 340, 0, 2, 0.6f, 0.4f, kWhite);
    PlayBoardSound(SOUND_HINT);
}

void CBoard::UpdateCombo(float elapsed)
{
    if (m_Result != RESULT_NONE) {
        m_fComboMeter -= elapsed;
        if (m_fComboMeter < kEndedMeterFloor)
            m_fComboMeter = kEndedMeterFloor;
    }
    if (m_fComboMeter <= 0)
        return;
    // The meter stands still while a power is requested or under way.
    const bool drains = m_PowerState == POWER_STATE_IDLE;
    if (!m_bComboRunning) {
        if (drains) {
            m_fComboMeter -= kFillingDrain * elapsed;
            if (m_fComboMeter < 0)
                m_fComboMeter = 0;
        }
        return;
    }
    if (drains)
        m_fComboMeter -= (kComboDrain - kComboDrainPerUpgrade * g_SaveData[SAVE_COMBO_UPGRADE]) * elapsed;
    if (m_fComboMeter >= 0)
        return;

    m_fComboMeter = 0;
    m_bComboRunning = 0;
    if (m_ComboLength >= kCelebratedLength && m_Result == RESULT_NONE) {
        AddCelebrationRings(400, 315);
        AddComboString(STR_EXCELLENT, 400, 300, -10, 2, 1, -0.1f, 0xFFFF5555);
        if (g_pStringTable) {
            WCHAR text[64];
            swprintf(text, 64, L"%d %ls", (int)m_ComboLength, BoardStringText(STR_IN_A_ROW));
            const std::vector<WORD> glyphs = g_pStringTable->Encode(text);
            AddComboText(glyphs.data(), (int)glyphs.size(), 400, 330, 0, 1.6f, 1, 0.1f, kWhite);
        }
        g_ParticleSystem.RingBurst(400, 300, 0xFF0000FF, 50, 30);
        PlayBoardSoundUnlessPlaying(SOUND_FANFARE);
    }
    if (m_ComboLength > m_BestCombo)
        m_BestCombo = m_ComboLength;
    m_ComboLength = 0;

    // Sparks rising from the combo gauge.
    for (int i = 0; i < 10; ++i) {
        const float x = RandomRange(10, 60);
        const float y = RandomRange(420, 450);
        const float vy = RandomRange(-10, -30);
        const float ay = RandomRange(-30, -40);
        const float life = RandomRange(0.8, 1.2);
        const float scale = RandomRange(1.6, 2.2);
        const D3DXVECTOR2 position(x, y);
        const D3DXVECTOR2 velocity(0, vy);
        const D3DXVECTOR2 rise(0, ay);
        g_ParticleSystem.AddParticle(2, 0, 0, &position, &rise, &velocity, life, scale, -0.1f, 0, 0, 0.3f, 0,
                                     0xFFFFE850, 32);
    }

    // A lost level keeps its stars for later.
    if (m_ComboStars >= kStarsForBonus && m_Result != RESULT_LOST) {
        m_ComboStars = 0;
        SpawnBonus(BONUS_STAR);
    }
    PlayBoardSound(SOUND_COMBO_END);
}

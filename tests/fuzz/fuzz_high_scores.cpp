// Fuzz target of the high-score tables ("hs.dat"): the input is the whole file. Every table is
// made into its texts, scores chosen by the input's first bytes are entered into the tables
// they choose, and the tables written back and read again must come back the same.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "shell/HighScores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = fuzz::Folders("highscores") / "user" / "hs.dat";
    fuzz::WriteFile(file, data, size);
    g_pStringTable = &fuzz::ScratchStrings();
    if (!LoadHighScores())
        abort();  // the file is there
    for (const HighScoreEntry& row : g_HighScores)
        if (row.name[HIGH_SCORE_NAME_MAX] != 0)
            abort();
    for (int table = -1; table <= HIGH_SCORE_TABLES; ++table)
        SetHighScoreTextByIndex(table);
    fuzz::CInput in(data, size);
    for (int k = 0; k < 3; ++k) {
        const int challenge = in.Range(-1, 3), mode = in.Range(-1, 5);
        float score = 0;
        uint8_t bytes[4] = {in.Byte(), in.Byte(), in.Byte(), in.Byte()};
        std::memcpy(&score, bytes, 4);
        const int row = InsertHighScore(score, challenge, mode);
        if (row < 0 || row > HIGH_SCORE_ROWS)
            abort();
        SetHighScoreText(challenge, mode);
    }
    static HighScoreEntry kept[HIGH_SCORE_TABLES * HIGH_SCORE_ROWS];
    std::memcpy(kept, g_HighScores, sizeof kept);
    SaveHighScores();
    if (!LoadHighScores() || std::memcmp(kept, g_HighScores, sizeof kept) != 0)
        abort();
    g_pStringTable = nullptr;
    return 0;
}

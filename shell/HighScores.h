#pragma once
// The eight high-score tables and their file.

void SaveHighScores();

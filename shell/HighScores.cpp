#include "shell/HighScores.h"

void SaveHighScores() {}

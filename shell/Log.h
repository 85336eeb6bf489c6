#pragma once
// The error log: "error.log" in the user folder, one record per call: the time of day, a tab,
// the message (callers end it with "\n"), written in text mode.

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

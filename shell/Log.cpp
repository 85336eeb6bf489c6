/*
 * Appends one time-stamped record to the log, opening and closing the file on each call; when the
 * file cannot be opened the message is dropped.
 */
#include "shell/Log.h"

#include <cstdarg>
#include <cstdio>

#include "shell/Folders.h"

void LogError(const char* format, ...)
{
    WCHAR path[MAX_PATH];
    if (swprintf(path, MAX_PATH, L"%lserror.log", g_szUserFolder) < 0)
        return;
    FILE* file = _wfopen(path, L"at");
    if (!file)
        return;
    char timeText[16];
    _strtime(timeText);
    fprintf(file, "%s\t", timeText);
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    fclose(file);
}

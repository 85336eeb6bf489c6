// The Windows system services the game calls: message boxes, time, folders and files, the
// monitor's work area, the cursor, and opening a shortcut with the desktop's opener.

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/internal/Framework.h"
#include "platform/internal/Text.h"
#include "platform/Windows.h"
#include "platform/backend/Backend.h"

// Handed to posix_spawnp so that the opener inherits the game's environment, such as its display
// settings.
extern char** environ;

namespace {

// One value for the whole process. In this code CreateDirectoryW sets it when mkdir fails, and
// SetLastErrorValue sets it for other callers; a success does not clear it.
DWORD g_lastError = 0;
int g_cursorCount = 0;  // Windows' display counter: the cursor shows while it is 0 or more
bool g_cursorSet = true;  // the arrow (true) or no cursor (false)

// The one cursor handle: the standard arrow.
struct CursorTag
{
};
// Only the address of this object matters: it serves as the handle value, and nothing is stored in
// it.
CursorTag g_arrow;

// The one monitor handle.
struct MonitorTag
{
};
MonitorTag g_monitor;

// Both conditions must hold for the cursor to show, so SetCursor and ShowCursor each call this
// after changing their half of the state.
void UpdateCursor()
{
    plat::CurrentBackend().ShowCursor(g_cursorSet && g_cursorCount >= 0);
}

// The running program's own path, "" when the system does not tell.
std::string ProgramPath()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    // readlink does not terminate its result, which is why the call above leaves one byte of the
    // buffer free.
    path[n] = 0;
    return path;
}

// The shortcut is read in binary, so a line ending in CR LF still carries its CR here. A line of
// nothing but blanks becomes empty.
std::string TrimLine(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : line.substr(start);
}

}  // namespace

// ---- message boxes ----------------------------------------------------------------------------

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // The backend takes the caption before the text, the reverse of the Windows order. The mask
    // isolates the icon bits of the type, and the answer is IDOK whatever buttons were asked for.
    plat::CurrentBackend().MessageBox(plat::Utf8FromWide(caption ? caption : L""), plat::Utf8FromWide(text ? text : L""),
                                      (type & 0xF0) == MB_ICONERROR);
    return IDOK;
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR wide, int size)
{
    if (codePage != CP_UTF8 || !text || !wide || size <= 0)
        return 0;
    // A negative length means a zero-terminated string, and the terminator is converted with it:
    // "ab" gives 3 input bytes. With an explicit length no terminator is added.
    const size_t bytes = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const std::wstring converted = plat::WideFromUtf8(std::string_view(text, bytes));
    // A result that does not fit is refused whole, so the caller never gets part of the text.
    if (converted.size() > static_cast<size_t>(size))
        return 0;
    std::copy(converted.begin(), converted.end(), wide);
    return static_cast<int>(converted.size());
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    plat::CurrentBackend().MessageBox(caption ? caption : "", text ? text : "", (type & 0xF0) == MB_ICONERROR);
    return IDOK;
}

// ---- time ---------------------------------------------------------------------------------------

DWORD GetTickCount()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. The 32-bit count wraps after
    // about 49.7 days, but unsigned differences survive that: from 0xFFFFFFF0 to 0x10 is 32 ms.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetLastError()
{
    return g_lastError;
}

namespace plat {
void SetLastErrorValue(DWORD value)
{
    g_lastError = value;
}
}  // namespace plat

// ---- program and folders --------------------------------------------------------------------------

DWORD GetModuleFileNameW(HINSTANCE, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string path = ProgramPath();
    if (path.empty())
        return 0;
    std::wstring wide = plat::WideFromUtf8(path);
    // Room for the terminator is kept, so a longer path is cut. With a size of 5, "/a/bcd" becomes
    // "/a/b" and the result is 4, the terminator not counted.
    size_t copy = std::min<size_t>(wide.size(), size - 1);
    wide.copy(buffer, copy);
    buffer[copy] = 0;
    return static_cast<DWORD>(copy);
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    if (!info)
        return FALSE;
    // The answer is fixed and does not depend on the system the game runs on.
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = 2;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

namespace {

// Creates each prefix of the path in turn: for "/a/b" the prefix before the first slash is empty
// and skipped, then "/a" and "/a/b" are made. Folders that already exist are no failure, so the
// call can be repeated.
bool MakeFolders(const std::string& path)
{
    std::string partial;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        pos = next + 1;
    }
    // EEXIST is also reported when a plain file has that name, so the last step checks that the
    // path really is a folder.
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Every folder number gets the same answer, the user's data folder. XDG_DATA_HOME is taken first
// and then HOME, each only if it is absolute. The caller's buffer must hold MAX_PATH characters,
// as no size is passed in.
BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int, BOOL create)
{
    if (!path)
        return FALSE;
    std::string folder;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && dataHome[0] == '/')
        folder = dataHome;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/share";
    else
        return FALSE;
    // Callers can append "\\name" without doubling the separator; a lone "/" stays as the root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (create && !MakeFolders(folder))
        return FALSE;
    std::wstring wide = plat::WideFromUtf8(folder);
    if (wide.size() >= MAX_PATH)
        return FALSE;
    wide.copy(path, wide.size());
    path[wide.size()] = 0;
    return TRUE;
}

// Makes one level only, so the parent must exist already.
BOOL CreateDirectoryW(LPCWSTR path, void*)
{
    if (!path)
        return FALSE;
    std::string native = plat::NativePath(std::wstring_view(path));
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    if (mkdir(native.c_str(), 0755) == 0)
        return TRUE;
    // An existing name gets its Windows code, so that a caller can tell it from a real failure
    // through GetLastError.
    g_lastError = errno == EEXIST ? ERROR_ALREADY_EXISTS : static_cast<DWORD>(errno);
    return FALSE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (!path)
        return FALSE;
    return unlink(plat::NativePath(std::wstring_view(path)).c_str()) == 0;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (!from || !to)
        return FALSE;
    std::string a = plat::NativePath(std::wstring_view(from));
    std::string b = plat::NativePath(std::wstring_view(to));
    // rename replaces an existing target without asking, so the check has to come first when the
    // caller did not allow replacement.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && access(b.c_str(), F_OK) == 0)
        return FALSE;
    return std::rename(a.c_str(), b.c_str()) == 0;
}

// ---- windows --------------------------------------------------------------------------------------

BOOL GetClientRect(HWND window, RECT* rect)
{
    // Only the framework's own window has a size to report. The rectangle starts at 0, 0, so its
    // right and bottom are the width and height.
    if (!rect || !window || window != plat::FrameworkWindow())
        return FALSE;
    int w = 0, h = 0;
    plat::CurrentBackend().GetClientSize(w, h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

// ---- monitors ---------------------------------------------------------------------------------------

HMONITOR MonitorFromWindow(HWND, DWORD)
{
    return reinterpret_cast<HMONITOR>(&g_monitor);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    if (!info || monitor != reinterpret_cast<HMONITOR>(&g_monitor))
        return FALSE;
    plat::DisplayRect work, whole;
    if (!plat::CurrentBackend().GetWorkArea(work, whole))
        return FALSE;
    // The backend gives a position and a size, Windows wants edges: x 100 with width 800 becomes
    // left 100 and right 900.
    info->rcMonitor = RECT{whole.x, whole.y, whole.x + whole.width, whole.y + whole.height};
    info->rcWork = RECT{work.x, work.y, work.x + work.width, work.y + work.height};
    info->dwFlags = 1;
    return TRUE;
}

// ---- cursor ------------------------------------------------------------------------------------------

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name)
{
    // The name is compared as a pointer value, because IDC_ARROW is a resource number in pointer
    // form and not text to read. Other names give null, which SetCursor takes as no cursor.
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&g_arrow) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_cursorSet ? reinterpret_cast<HCURSOR>(&g_arrow) : nullptr;
    g_cursorSet = cursor != nullptr;
    UpdateCursor();
    return previous;
}

// Calls have to balance: two hides take the counter from 0 to -2, and one show brings it only to
// -1, still hidden. A null cursor set through SetCursor keeps it hidden at any count.
int ShowCursor(BOOL show)
{
    g_cursorCount += show ? 1 : -1;
    UpdateCursor();
    return g_cursorCount;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request)
{
    if (!request || !(request->dwFlags & TME_LEAVE))
        return FALSE;
    plat::RequestLeaveNotice();
    return TRUE;
}

// ---- shell -------------------------------------------------------------------------------------------

namespace {

// A URL starts with its scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
bool HasScheme(const std::string& url)
{
    // In "docs/a:b" the slash before the colon rules a scheme out, so it counts as a file
    // reference.
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// A path as the path of a file URL: every byte but the unreserved ones and "/" percent-encoded.
std::string UrlPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            // The byte is unsigned, so both halves index the 16 digits; a space, 0x20, becomes
            // "%20".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A shortcut's target as the opener gets it: a URL as it stands; a reference without a scheme
// names a file relative to the program's folder (or, from "/", an absolute path), so that the
// game's folder can be moved or installed anywhere.
std::string ResolveTarget(const std::string& target)
{
    if (HasScheme(target))
        return target;
    if (target[0] == '/')
        return "file://" + target;
    std::string program = ProgramPath();
    size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return "file://" + UrlPath(program.substr(0, slash + 1)) + target;
}

}  // namespace

// Takes a shortcut file, uses the first line with a non-empty "URL=" entry and starts the opener
// on it. A null verb counts as "open". TRUE means that the opener was started, not that it
// succeeded.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info)
{
    if (!info || !info->lpFile)
        return FALSE;
    if (info->lpVerb && _wcsicmp(info->lpVerb, L"open") != 0)
        return FALSE;
    std::ifstream file(plat::NativePath(std::wstring_view(info->lpFile)), std::ios::binary);
    if (!file)
        return FALSE;
    std::string url;
    std::string line;
    while (std::getline(file, line)) {
        line = TrimLine(line);
        if (line.size() > 4 && strncasecmp(line.c_str(), "URL=", 4) == 0) {
            url = line.substr(4);
            break;
        }
    }
    // Only a plain address: never something the opener would take as one of its options.
    if (url.empty() || url[0] == '-')
        return FALSE;
    url = ResolveTarget(url);
    if (url.empty())
        return FALSE;
    // The environment variable replaces the usual opener; an empty value counts as unset.
    const char* opener = std::getenv("QUILLMOOR_OPENER");
    std::string program = opener && *opener ? opener : "xdg-open";
    // The address is passed as one argument without a shell, so it needs no quoting. Both strings
    // must stay alive and unchanged until the spawn returns.
    char* argv[] = {program.data(), url.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as its input the opener cannot take what is typed into the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return FALSE;
    // The request is handed over once the opener has run; it starts the browser and returns.
    int status = 0;
    // Polls up to 100 times with 50 ms between, so the calling thread waits about 5 seconds at
    // most. A result other than 0 means that the opener has ended and been reaped, or that there
    // is nothing to wait for.
    for (int i = 0; i < 100; ++i) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return TRUE;
}

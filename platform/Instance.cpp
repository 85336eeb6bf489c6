// One running copy: a named mutex is an exclusive lock on a file named after it, and the first
// copy's window listens on a local socket named after its class, where a later copy asks it to
// come to the front.

#include <cerrno>
#include <list>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/internal/Framework.h"
#include "platform/internal/Text.h"
#include "platform/Windows.h"
#include "platform/backend/Backend.h"

namespace plat {
// Lets a second running copy notice the first and bring its window forward. CreateMutexW reports
// ERROR_ALREADY_EXISTS when the lock file is held. FindWindowW then connects to the first copy's
// socket and returns a handle, and the show, focus and activate calls send a byte through it. The
// first copy must have called StartRaiseListener and sees the byte at its next PollRaiseRequests.
// The handle list, remote connection and listener are globals without a lock, so calls from
// different threads must not overlap.
void SetLastErrorValue(DWORD value);
}

namespace {

// A file name from an object name: letters, digits, '-' and '_' only.
std::string SafeName(const std::wstring& name)
{
    std::string out;
    for (wchar_t c : name) {
        bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
        out += ok ? static_cast<char>(c) : '_';
    }
    return out.empty() ? std::string("unnamed") : out.substr(0, 80);
}

// lstat does not follow a symbolic link, so a link fails the folder test even when its target
// would pass. Mode 0755 is accepted, while 0775 fails on the group's write bit.
bool PrivateFolder(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0022) == 0;
}

sockaddr_un SocketAddress(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the array, so the zeroed last byte ends the string. A
    // longer path is cut silently, which is why callers compare its length before using the
    // address.
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    return addr;
}

struct MutexHandle
{
    int fd = -1;
};

// Handles live until they are closed or the process ends.
std::list<MutexHandle>& MutexHandles()
{
    // A handle is the address of its list element, and a list never moves its elements when others
    // are added or erased.
    static std::list<MutexHandle> handles;
    return handles;
}

HANDLE NewMutexHandle(int fd)
{
    MutexHandles().push_back(MutexHandle{fd});
    return &MutexHandles().back();
}

// The window of another running copy, found by FindWindowW.
struct RemoteWindow
{
    int fd = -1;
};
RemoteWindow g_remote;

bool SendRaise(HWND window)
{
    if (window != reinterpret_cast<HWND>(&g_remote) || g_remote.fd < 0)
        return false;
    char request = 'R';
    return send(g_remote.fd, &request, 1, MSG_NOSIGNAL) == 1;
}

int g_listener = -1;
std::string g_listenerPath;
std::vector<int> g_clients;

}  // namespace

namespace plat {

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && PrivateFolder(runtime))
        return runtime;
    std::string folder = "/tmp/quillmoor-" + std::to_string(getuid());
    // The result is ignored because the folder usually exists already; the check below decides
    // whether it can be used.
    mkdir(folder.c_str(), 0700);
    return PrivateFolder(folder) ? folder : std::string();
}

void StartRaiseListener(const std::wstring& className)
{
    StopRaiseListener();
    std::string folder = RuntimeFolder();
    if (folder.empty())
        return;
    std::string path = folder + "/" + SafeName(className) + ".sock";
    sockaddr_un addr = SocketAddress(path);
    if (path.size() >= sizeof addr.sun_path)
        return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // A socket left by a copy that ended without closing it: nobody answers there.
        int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool alive = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0)
            close(probe);
        // The order matters: a live listener's socket is left alone, and only an unanswered one is
        // unlinked so that the second bind can succeed.
        if (alive || unlink(path.c_str()) != 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            return;
        }
    }
    if (listen(fd, 4) != 0) {
        close(fd);
        // The earlier bind created the socket file, so it has to be removed here too.
        unlink(path.c_str());
        return;
    }
    g_listener = fd;
    g_listenerPath = path;
}

void StopRaiseListener()
{
    for (int c : g_clients)
        close(c);
    g_clients.clear();
    if (g_listener >= 0) {
        close(g_listener);
        unlink(g_listenerPath.c_str());
    }
    g_listener = -1;
    g_listenerPath.clear();
}

bool PollRaiseRequests()
{
    if (g_listener < 0)
        return false;
    for (;;) {
        int c = accept4(g_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0)
            break;
        g_clients.push_back(c);
    }
    bool raise = false;
    for (size_t i = 0; i < g_clients.size();) {
        char buffer[64];
        ssize_t n = recv(g_clients[i], buffer, sizeof buffer, 0);
        if (n > 0) {
            for (ssize_t k = 0; k < n; ++k)
                raise = raise || buffer[k] == 'R';
            // Reads the same client again until it is drained. Several requests in one poll still
            // give a single true.
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            close(g_clients[i]);
            g_clients.erase(g_clients.begin() + static_cast<long>(i));
            // The next client has moved into index i, so i must not advance.
            continue;
        }
        ++i;
    }
    return raise;
}

}  // namespace plat

HANDLE CreateMutexW(void*, BOOL, LPCWSTR name)
{
    plat::SetLastErrorValue(0);
    std::string folder = plat::RuntimeFolder();
    if (!name || folder.empty())
        return NewMutexHandle(-1);
    std::string path = folder + "/" + SafeName(name) + ".lock";
    // Close-on-exec matters for the lock: a program started from here would otherwise inherit the
    // descriptor and keep the lock held after this copy ends.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return NewMutexHandle(-1);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        plat::SetLastErrorValue(ERROR_ALREADY_EXISTS);
        close(fd);
        return NewMutexHandle(-1);
    }
    // The lock lasts as long as this descriptor is open. The file itself stays behind, and an
    // unlocked leftover does not stop the next copy.
    return NewMutexHandle(fd);
}

BOOL CloseHandle(HANDLE handle)
{
    auto* mutex = static_cast<MutexHandle*>(handle);
    if (!mutex)
        return FALSE;
    auto& handles = MutexHandles();
    for (auto it = handles.begin(); it != handles.end(); ++it) {
        // Addresses are compared before anything is read through the handle, so an unknown or
        // already closed one just gives FALSE.
        if (&*it != mutex)
            continue;
        if (it->fd >= 0)
            close(it->fd);
        handles.erase(it);
        return TRUE;
    }
    return FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR)
{
    if (!className)
        return nullptr;
    // There is one remote connection at a time. Dropping the old one first means that after a
    // failed search SendRaise refuses the earlier handle.
    if (g_remote.fd >= 0) {
        close(g_remote.fd);
        g_remote.fd = -1;
    }
    std::string folder = plat::RuntimeFolder();
    if (folder.empty())
        return nullptr;
    std::string path = folder + "/" + SafeName(className) + ".sock";
    sockaddr_un addr = SocketAddress(path);
    if (path.size() >= sizeof addr.sun_path)
        return nullptr;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return nullptr;
    }
    g_remote.fd = fd;
    return reinterpret_cast<HWND>(&g_remote);
}

BOOL ShowWindow(HWND window, int)
{
    if (SendRaise(window))
        return TRUE;
    return window != nullptr && window == plat::FrameworkWindow();
}

HWND SetFocus(HWND window)
{
    SendRaise(window);
    return window;
}

BOOL SetForegroundWindow(HWND window)
{
    if (SendRaise(window))
        return TRUE;
    if (window != nullptr && window == plat::FrameworkWindow()) {
        plat::CurrentBackend().RaiseWindow();
        return TRUE;
    }
    return FALSE;
}

HWND SetActiveWindow(HWND window)
{
    SendRaise(window);
    return window;
}

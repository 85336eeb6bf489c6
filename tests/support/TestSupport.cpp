/*
 * Gives tests scratch folders, whole-file reads and writes, and child processes whose output is
 * captured through one pipe. A child's constructor forks and execs; after that ReadUntil and Wait
 * append what they read to the same m_output, so text consumed by one still appears in the final
 * result. Running and Wait share the job of reaping, with m_exited and m_status carrying an exit
 * status from the first to the second. Once Wait has collected the child, the object holds no
 * process.
 */
#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/internal/Framework.h"
#include "platform/Headless.h"

namespace testing_support {

TempDir::TempDir()
{
    std::random_device rd;
    for (;;) {
        m_path = std::filesystem::temp_directory_path() / ("quillmoor-test-" + std::to_string(rd()));
        // create_directory returns false for a name that already exists, so a collision draws
        // another number instead of sharing a folder.
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::string& workingDir)
{
    int pipeFds[2];
    // Close-on-exec drops both pipe ends at execv; the dup2 copies on 1 and 2 don't inherit the
    // flag and survive it.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        for (const auto& [key, value] : env) {
            if (value.empty())
                unsetenv(key.c_str());
            else
                setenv(key.c_str(), value.c_str(), 1);
        }
        // The folder changes before execv, so a relative program path is resolved from workingDir.
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent's write end must go, or read would never report end of output.
    close(pipeFds[1]);
    m_outputFd = pipeFds[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_outputFd >= 0)
        close(m_outputFd);
}

bool ChildProcess::Running()
{
    if (m_pid <= 0)
        return false;
    if (m_exited)
        return false;
    // This reaps the child, so the status is kept for Wait, and m_exited stops later signals to a
    // pid the system may reuse.
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_exited = true;
    return !m_exited;
}

// The sanitizers slow a whole game run several times over: its time limits grow alike.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 5;
#else
constexpr int kSlowdown = 1;
#endif

ProcessResult ChildProcess::Wait(int timeoutSeconds)
{
    ProcessResult result;
    if (m_pid <= 0)
        return result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds * kSlowdown);
    int status = m_status;
    bool done = m_exited;
    // Output is drained while waiting, because a child that fills the pipe would block and never
    // exit. The 20 ms poll, or the sleep once the pipe is closed, paces the exit checks.
    while (!done) {
        pollfd p{m_outputFd, POLLIN, 0};
        if (m_outputFd >= 0 && poll(&p, 1, 20) > 0) {
            char buffer[4096];
            ssize_t n = read(m_outputFd, buffer, sizeof buffer);
            if (n > 0)
                m_output.append(buffer, static_cast<size_t>(n));
            else {
                close(m_outputFd);
                m_outputFd = -1;
            }
        } else if (m_outputFd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            done = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            done = true;
        }
    }
    // Collects what was still in the pipe at exit. A surviving grandchild can hold the write end
    // open, so one second of silence also ends the reading.
    while (m_outputFd >= 0) {
        char buffer[4096];
        pollfd p{m_outputFd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) {
            close(m_outputFd);
            m_outputFd = -1;
            break;
        }
        ssize_t n = read(m_outputFd, buffer, sizeof buffer);
        if (n <= 0) {
            close(m_outputFd);
            m_outputFd = -1;
        } else {
            m_output.append(buffer, static_cast<size_t>(n));
        }
    }
    m_pid = -1;
    // A normal exit with 3 gives 3; death by SIGKILL, signal 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = m_output;
    return result;
}

bool ChildProcess::ReadUntil(const std::string& text, size_t from, int timeoutMillis)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    // The search covers all the text gathered so far, so a match split across two reads is found,
    // and one already read returns at once.
    while (m_output.find(text, from) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_outputFd, POLLIN, 0};
        if (m_outputFd < 0 || left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        ssize_t n = read(m_outputFd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

ProcessResult ChildProcess::Kill()
{
    // A child that had already ended by itself keeps its own exit status.
    if (m_pid > 0 && !m_exited)
        kill(m_pid, SIGKILL);
    return Wait(10);
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& workingDir,
                         int timeoutSeconds)
{
    ChildProcess child(program, args, env, workingDir);
    return child.Wait(timeoutSeconds);
}

void ResetHeadlessFramework()
{
    plat::headless::Enable();
    plat::ResetFramework();
    plat::headless::Reset();
}

}  // namespace testing_support

#pragma once
// Helpers shared by the tests: temporary folders, child processes and the headless framework.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

struct ProcessResult
{
    int exitCode = -1;  // the exit status, or 128 + signal number
    std::string output;  // standard output and standard error together
};

// Runs a program to its end with extra environment variables (an empty value removes one),
// in the folder `workingDir` when it is not empty.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, const std::string& workingDir = "",
                         int timeoutSeconds = 60);

// A child started in the background; Wait collects it.
class ChildProcess
{
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {}, const std::string& workingDir = "");
    ~ChildProcess();
    bool Running();
    ProcessResult Wait(int timeoutSeconds = 60);
    // Reads its output until it holds `text` after position `from` (true), or until the time is
    // up or the output ends (false).
    bool ReadUntil(const std::string& text, size_t from, int timeoutMillis);
    // Kills it with SIGKILL at once and collects it and the rest of its output.
    ProcessResult Kill();
    const std::string& Output() const { return m_output; }

private:
    int m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
    int m_outputFd = -1;
    std::string m_output;
};

// Makes the headless backend current and forgets the framework's and the backend's state.
void ResetHeadlessFramework();

}  // namespace testing_support

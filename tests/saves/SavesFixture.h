#pragma once
// A user folder of its own for each test, and the shell's saved-file state reset around it.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "shell/Folders.h"
#include "shell/HighScores.h"
#include "shell/SaveGame.h"
#include "shell/Users.h"

// The ways a save can fail half-way.
enum class Failure
{
    DiskFull,
    NoTemporaryFile,
};
const auto kFailures = ::testing::Values(Failure::DiskFull, Failure::NoTemporaryFile);
inline std::string FailureName(const ::testing::TestParamInfo<Failure>& info)
{
    return info.param == Failure::DiskFull ? "DiskFull" : "NoTemporaryFile";
}

class SavesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = dir.Path().string() + "/";
        std::wstring wide(folder.begin(), folder.end());
        swprintf(g_szUserFolder, MAX_PATH, L"%ls", wide.c_str());
        FreeUsers();
        g_nCurrentUser = -1;
        memset(g_SaveData, 0, sizeof g_SaveData);
        g_bCustomCursorLive = 0;
    }
    void TearDown() override
    {
        FreeUsers();
        g_nCurrentUser = -1;
    }

    std::string File(const std::string& name) const { return dir.File(name); }
    std::string Read(const std::string& name) const { return testing_support::ReadFileBytes(File(name)); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        testing_support::WriteFileBytes(File(name), bytes);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
    // Only the saved files themselves: no temporary file is left behind.
    bool NoTemporaryFiles() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().extension() == ".tmp")
                return false;
        return true;
    }
    void AddUser(const wchar_t* name)
    {
        WCHAR* buffer = new WCHAR[USER_NAME_UNITS];
        swprintf(buffer, USER_NAME_UNITS, L"%ls", name);
        g_Users.push_back(buffer);
    }
    // Sets up one of the ways a save can fail half-way for the saved file `name`.
    void MakeWritesFail(const std::string& name, Failure failure)
    {
        std::filesystem::path temp = File(name + ".tmp");
        if (failure == Failure::DiskFull) {
            // Every write reaches a full disk: the data is lost when the file is closed.
            std::filesystem::create_symlink("/dev/full", temp);
        } else {
            // A folder in the temporary file's place: it cannot be created.
            std::filesystem::create_directories(temp / "in-the-way");
        }
    }

    testing_support::TempDir dir;
};

// Little-endian bytes of values.
inline std::string LE32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string FloatBytes(float f)
{
    uint32_t v;
    memcpy(&v, &f, 4);
    return LE32(v);
}
// UTF-16LE bytes of an ASCII text.
inline std::string Utf16(const std::string& text)
{
    std::string s;
    for (char c : text) {
        s += c;
        s += '\0';
    }
    return s;
}

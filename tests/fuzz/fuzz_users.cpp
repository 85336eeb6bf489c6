// Fuzz target of the user list ("users.dat"): the input is the whole file. The names kept must
// be valid ones and the current user one of them; written back and read again, the list must
// come back the same.

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "shell/Users.h"

namespace {

std::vector<std::wstring> Names()
{
    std::vector<std::wstring> names;
    for (const WCHAR* name : g_Users)
        names.emplace_back(name);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = fuzz::Folders("users") / "user" / "users.dat";
    fuzz::WriteFile(file, data, size);
    g_pStringTable = &fuzz::ScratchStrings();
    g_nCurrentUser = -1;
    LoadUsers();
    if (g_nCurrentUser < -1 || g_nCurrentUser >= static_cast<int>(g_Users.size()))
        abort();
    for (const WCHAR* name : g_Users)
        if (!IsValidUserName(name))
            abort();
    SetUserTexts();
    const std::vector<std::wstring> names = Names();
    const int current = g_nCurrentUser;
    SaveUsers();
    FreeUsers();
    g_nCurrentUser = -1;
    LoadUsers();
    if (Names() != names || g_nCurrentUser != current)
        abort();
    FreeUsers();
    g_nCurrentUser = -1;
    g_pStringTable = nullptr;
    return 0;
}

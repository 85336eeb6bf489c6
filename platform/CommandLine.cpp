// The framework's command-line flags: "-flag" or "/flag", some with ":value"; names in any case.

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal/Framework.h"
#include "platform/internal/Text.h"

namespace plat {
namespace {

// Compares the whole name, so a longer or shortened spelling does not match.
bool IsFlag(const std::wstring& name, const wchar_t* flag)
{
    return _wcsicmp(name.c_str(), flag) == 0;
}

// A decimal value of a flag: digits only (a leading minus for the positions).
bool ParseInt(const std::wstring& text, bool allowNegative, int& out)
{
    // Nine characters at most keep the result within 999999999, which fits a 32-bit long and int.
    // A minus sign uses up one of them.
    if (text.empty() || text.size() > 9)
        return false;
    size_t i = 0;
    bool negative = false;
    if (allowNegative && text[0] == L'-') {
        negative = true;
        i = 1;
    }
    // Rejects a lone minus, which would otherwise pass as 0.
    if (i == text.size())
        return false;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        value = value * 10 + (text[i] - L'0');
    }
    out = static_cast<int>(negative ? -value : value);
    return true;
}

bool ParseSeconds(const std::wstring& text, float& out)
{
    if (text.empty())
        return false;
    std::string narrow = Utf8FromWide(text);
    char* end = nullptr;
    double value = std::strtod(narrow.c_str(), &end);
    // The whole text must be consumed, so "0.02s" fails. Writing the test as !(value >= 0) also
    // rejects NaN, and the upper limit of 10 rejects infinity.
    if (!end || *end != 0 || !(value >= 0) || value > 10)
        return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace

// Unknown or malformed flags are skipped silently, and a later flag overrides an earlier one that
// sets the same field.
CommandLine ParseCommandLine(const std::vector<std::wstring>& args)
{
    CommandLine cl;
    for (const std::wstring& arg : args) {
        if (arg.size() < 2 || (arg[0] != L'-' && arg[0] != L'/'))
            continue;
        std::wstring body = arg.substr(1);
        // Splits at the first colon: "-width:1024" gives "width" and "1024". Without a colon,
        // substr up to npos takes the whole body.
        size_t colon = body.find(L':');
        std::wstring name = body.substr(0, colon);
        bool hasValue = colon != std::wstring::npos;
        std::wstring value = hasValue ? body.substr(colon + 1) : std::wstring();
        int n = 0;
        // A switch given a value, such as "-windowed:1", is ignored. Opposite switches clear each
        // other, so the last one wins.
        if (IsFlag(name, L"windowed") && !hasValue) {
            cl.windowed = true;
            cl.fullScreen = false;
        } else if (IsFlag(name, L"fullscreen") && !hasValue) {
            cl.fullScreen = true;
            cl.windowed = false;
        } else if (IsFlag(name, L"forcehal") && !hasValue) {
            cl.forceHal = true;
            cl.forceRef = false;
        } else if (IsFlag(name, L"forceref") && !hasValue) {
            cl.forceRef = true;
            cl.forceHal = false;
        } else if (IsFlag(name, L"forcepurehwvp") && !hasValue) {
            // The three vertex processing switches do not clear one another; several can be set at
            // once.
            cl.forcePureHwvp = true;
        } else if (IsFlag(name, L"forcehwvp") && !hasValue) {
            cl.forceHwvp = true;
        } else if (IsFlag(name, L"forceswvp") && !hasValue) {
            cl.forceSwvp = true;
        } else if (IsFlag(name, L"noerrormsgboxes") && !hasValue) {
            cl.noErrorMsgBoxes = true;
        } else if (IsFlag(name, L"adapter") && hasValue && ParseInt(value, false, n)) {
            // Adapter 0 is accepted, while width and height must be above zero.
            cl.adapter = n;
        } else if (IsFlag(name, L"width") && hasValue && ParseInt(value, false, n) && n > 0) {
            cl.width = n;
        } else if (IsFlag(name, L"height") && hasValue && ParseInt(value, false, n) && n > 0) {
            cl.height = n;
        } else if (IsFlag(name, L"startx") && hasValue && ParseInt(value, true, n)) {
            cl.startX = n;
        } else if (IsFlag(name, L"starty") && hasValue && ParseInt(value, true, n)) {
            cl.startY = n;
        } else if (IsFlag(name, L"quitafterframe") && hasValue && ParseInt(value, false, n)) {
            cl.quitAfterFrame = n;
        } else if (IsFlag(name, L"constantframetime")) {
            // Used when no value is given, about 30 frames per second. A bad value leaves both
            // fields unchanged.
            float seconds = 0.0333f;
            if (!hasValue || ParseSeconds(value, seconds)) {
                cl.constantFrameTime = true;
                cl.frameTime = seconds;
            }
        }
    }
    return cl;
}

}  // namespace plat

#include "platform/Runtime.h"

#include <cerrno>
#include <clocale>
#include <ctime>
#include <cwctype>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "platform/Text.h"

// The game's own names are macros over ours; the bodies below call the system's.
#undef fopen

// ---- random numbers ----------------------------------------------------------------------

namespace {
unsigned int g_randState = 1;
}

int PlatformRand()
{
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFF);
}

void PlatformSrand(unsigned int seed)
{
    g_randState = seed;
}

// ---- time text ---------------------------------------------------------------------------

char* _strtime(char* buffer)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int parts[3] = {local.tm_hour, local.tm_min, local.tm_sec};
    for (int i = 0; i < 3; ++i) {
        buffer[i * 3] = static_cast<char>('0' + parts[i] / 10 % 10);
        buffer[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
        buffer[i * 3 + 2] = i < 2 ? ':' : '\0';
    }
    return buffer;
}

// ---- files -------------------------------------------------------------------------------

namespace {

struct ParsedMode
{
    char access = 0;      // 'r', 'w' or 'a'
    bool update = false;  // '+'
    bool binary = false;
    bool utf16 = false;
    bool valid = false;
};

ParsedMode ParseMode(std::string_view mode)
{
    ParsedMode m;
    size_t comma = mode.find(',');
    std::string_view flags = mode.substr(0, comma);
    if (comma != std::string_view::npos) {
        std::string rest;
        for (char c : mode.substr(comma + 1))
            if (c != ' ')
                rest += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (rest == "ccs=utf-16le" || rest == "ccs=unicode")
            m.utf16 = true;
        else if (rest != "ccs=utf-8")
            return m;
    }
    for (char c : flags) {
        switch (c) {
        case 'r':
        case 'w':
        case 'a':
            if (m.access)
                return m;
            m.access = c;
            break;
        case '+': m.update = true; break;
        case 'b': m.binary = true; break;
        case 't': m.binary = false; break;
        default: return m;
        }
    }
    m.valid = m.access != 0 && !(m.utf16 && m.binary);
    return m;
}

// A text-mode file: the stream that the game reads or writes holds "\n" line ends and, for
// UTF-16 files, UTF-8 (what the wide functions produce under a UTF-8 locale); the file on disk
// holds CR LF and, for UTF-16 files, UTF-16LE.
struct TextFile
{
    FILE* raw = nullptr;
    bool utf16 = false;
    std::string content;  // read side: the whole converted file
    size_t position = 0;
    std::string pending;  // write side: an incomplete UTF-8 sequence
};

std::string ToDisk(TextFile& f, const char* data, size_t size)
{
    std::string text = f.pending;
    text.append(data, size);
    f.pending.clear();
    std::string out;
    if (!f.utf16) {
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }
    // Keep an incomplete UTF-8 sequence at the end for the next write.
    size_t end = text.size();
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        unsigned char b = static_cast<unsigned char>(text[text.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        int need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        if (need > static_cast<int>(back))
            end = text.size() - back;
        break;
    }
    f.pending = text.substr(end);
    std::wstring wide = plat::WideFromUtf8(std::string_view(text).substr(0, end));
    std::wstring withCr;
    withCr.reserve(wide.size());
    for (wchar_t c : wide) {
        if (c == L'\n')
            withCr += L'\r';
        withCr += c;
    }
    return plat::Utf16LeFromWide(withCr);
}

ssize_t TextWrite(void* cookie, const char* data, size_t size)
{
    auto* f = static_cast<TextFile*>(cookie);
    std::string out = ToDisk(*f, data, size);
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), f->raw) != out.size())
        return -1;
    return static_cast<ssize_t>(size);
}

ssize_t TextRead(void* cookie, char* data, size_t size)
{
    auto* f = static_cast<TextFile*>(cookie);
    size_t n = std::min(size, f->content.size() - f->position);
    f->content.copy(data, n, f->position);
    f->position += n;
    return static_cast<ssize_t>(n);
}

int TextClose(void* cookie)
{
    std::unique_ptr<TextFile> f(static_cast<TextFile*>(cookie));
    int result = 0;
    if (!f->pending.empty()) {
        std::string rest = f->pending;
        f->pending.clear();
        std::string out = plat::Utf16LeFromWide(plat::WideFromUtf8(rest));
        if (std::fwrite(out.data(), 1, out.size(), f->raw) != out.size())
            result = EOF;
    }
    if (f->raw && std::fclose(f->raw) != 0)
        result = EOF;
    return result;
}

std::string ReadAll(FILE* raw)
{
    std::string data;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, raw)) > 0)
        data.append(buffer, n);
    return data;
}

std::string FromDisk(const std::string& bytes, bool utf16)
{
    std::string text;
    if (utf16) {
        std::string_view body(bytes);
        if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0xFF && static_cast<unsigned char>(body[1]) == 0xFE)
            body.remove_prefix(2);
        text = plat::Utf8FromWide(plat::WideFromUtf16Le(body));
    } else {
        text = bytes;
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

void EnsureUtf8Locale()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
}

FILE* OpenFile(const std::string& path, const ParsedMode& m)
{
    if (!m.valid) {
        errno = EINVAL;
        return nullptr;
    }
    if (m.binary || m.update) {
        // Binary files, and files opened for update, go to the system as they are.
        std::string mode(1, m.access);
        if (m.update)
            mode += '+';
        mode += 'b';
        return std::fopen(path.c_str(), mode.c_str());
    }
    auto file = std::make_unique<TextFile>();
    file->utf16 = m.utf16;
    if (m.utf16)
        EnsureUtf8Locale();
    cookie_io_functions_t io{};
    if (m.access == 'r') {
        FILE* raw = std::fopen(path.c_str(), "rb");
        if (!raw)
            return nullptr;
        file->content = FromDisk(ReadAll(raw), m.utf16);
        std::fclose(raw);
        io.read = TextRead;
    } else {
        file->raw = std::fopen(path.c_str(), m.access == 'w' ? "wb" : "ab");
        if (!file->raw)
            return nullptr;
        if (m.utf16) {
            struct stat st{};
            bool empty = fstat(fileno(file->raw), &st) == 0 && st.st_size == 0;
            if (empty && std::fwrite("\xFF\xFE", 1, 2, file->raw) != 2) {
                std::fclose(file->raw);
                return nullptr;
            }
        }
        io.write = TextWrite;
    }
    io.close = TextClose;
    FILE* stream = fopencookie(file.get(), m.access == 'r' ? "r" : "w", io);
    if (!stream) {
        if (file->raw)
            std::fclose(file->raw);
        return nullptr;
    }
    file.release();
    return stream;
}

}  // namespace

FILE* _wfopen(const wchar_t* path, const wchar_t* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return OpenFile(plat::NativePath(std::wstring_view(path)), ParseMode(plat::Utf8FromWide(mode)));
}

FILE* PlatformFopen(const char* path, const char* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return OpenFile(plat::NativePath(std::string_view(path)), ParseMode(mode));
}

int _wremove(const wchar_t* path)
{
    return std::remove(plat::NativePath(std::wstring_view(path)).c_str());
}

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
    return _wcsnicmp(a, b, static_cast<size_t>(-1));
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        wint_t ca = std::towlower(static_cast<wint_t>(a[i]));
        wint_t cb = std::towlower(static_cast<wint_t>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

int _stricmp(const char* a, const char* b)
{
    return strcasecmp(a, b);
}

int _strnicmp(const char* a, const char* b, size_t count)
{
    return strncasecmp(a, b, count);
}

/*
 * Gives the game the Windows runtime's behaviour on top of the system's C library: a fixed random
 * sequence, time text, text-mode files and comparisons that ignore case. A text-mode open hands
 * the game a temporary stream and notes it in the TextFiles table; PlatformFclose looks the stream
 * up there and, for a file being written, converts its content onto the disk. Binary and update
 * streams bypass the table. Text output closed in another way never reaches the disk file. The
 * random state and the table are shared by all callers without a lock.
 */
#include "platform/Runtime.h"

#include <cerrno>
#include <clocale>
#include <ctime>
#include <cwctype>
#include <map>
#include <memory>
#include <unistd.h>
#include <string>
#include <strings.h>

#include "platform/internal/Text.h"

// The game's own names are macros over ours; the bodies below call the system's.
#undef fopen
#undef fclose

// ---- random numbers ----------------------------------------------------------------------

namespace {
unsigned int g_randState = 1;
}

// Steps the state modulo 2^32 and returns its bits 16 to 30. From seed 1 the state becomes
// 2745024, and 2745024 / 65536 gives 41. Changing a constant or the shift alters every seeded
// sequence.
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
    // Each round writes two digits and a separator, so 9:05:07 fills indexes 0 to 8 with
    // "09:05:07" and the last separator is the terminating zero.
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

// The valid flag stays false until the last step, so every early return is a rejection: a second
// access letter as in "rw", an unknown flag or an unknown encoding. Spaces and letter case are
// ignored only after the comma.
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
    // UTF-16 needs the text conversion, which binary mode bypasses, so the two together are
    // refused. Of "b" and "t" the later one counts.
    m.valid = m.access != 0 && !(m.utf16 && m.binary);
    return m;
}

// A text-mode file is a temporary file that the game reads or writes: it holds "\n" line ends
// and, for UTF-16 files, UTF-8 (what the wide functions produce under a UTF-8 locale). The file
// on disk holds CR LF and, for UTF-16 files, UTF-16LE; reading converts it into the temporary
// file when it opens, writing converts the temporary file into it when it closes.
struct TextFile
{
    FILE* disk = nullptr;  // write side: the file on disk, open since the game opened it
    bool utf16 = false;
};

std::map<FILE*, TextFile>& TextFiles()
{
    static std::map<FILE*, TextFile> files;
    return files;
}

// Puts a CR before every "\n" whatever precedes it, so "a\r\n" becomes "a\r\r\n", which FromDisk
// turns back into "a\r\n". The byte-order mark is not added here, because OpenFile has already
// written it.
std::string ToDisk(const std::string& text, bool utf16)
{
    std::string out;
    if (!utf16) {
        out.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }
    // The CR goes in while the text is still wide characters, so that it is encoded as a full
    // UTF-16 unit like the rest.
    std::wstring wide = plat::WideFromUtf8(text);
    std::wstring withCr;
    withCr.reserve(wide.size() + wide.size() / 16);
    for (wchar_t c : wide) {
        if (c == L'\n')
            withCr += L'\r';
        withCr += c;
    }
    return plat::Utf16LeFromWide(withCr);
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

std::string ReadAll(FILE* raw)
{
    std::string data;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, raw)) > 0)
        data.append(buffer, n);
    return data;
}

bool WriteAllFd(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads from offset 0 with pread, so the whole file comes back although the game's writes left the
// descriptor at the end.
std::string ReadAllFd(int fd)
{
    std::string data;
    char buffer[4096];
    off_t offset = 0;
    ssize_t n;
    while ((n = pread(fd, buffer, sizeof buffer, offset)) > 0) {
        data.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
    return data;
}

// The wide stream functions convert through the process locale, so a UTF-16 file needs a UTF-8 one
// before its first use. Only LC_CTYPE changes, which leaves number formatting alone. Two spellings
// are tried because systems name this locale differently.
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
    if (m.utf16)
        EnsureUtf8Locale();
    TextFile text;
    text.utf16 = m.utf16;
    std::string content;
    if (m.access == 'r') {
        FILE* disk = std::fopen(path.c_str(), "rb");
        if (!disk)
            return nullptr;
        content = FromDisk(ReadAll(disk), m.utf16);
        std::fclose(disk);
    } else {
        text.disk = std::fopen(path.c_str(), m.access == 'w' ? "wb" : "ab");
        if (!text.disk)
            return nullptr;
        // A new (or empty) UTF-16 file starts with the byte-order mark.
        bool empty = std::fseek(text.disk, 0, SEEK_END) == 0 && std::ftell(text.disk) == 0;
        // Only an append to a file with content goes without a new mark; "w" has just emptied the
        // file.
        if (m.utf16 && empty && std::fwrite("\xFF\xFE", 1, 2, text.disk) != 2) {
            std::fclose(text.disk);
            return nullptr;
        }
    }
    FILE* stream = std::tmpfile();
    if (!stream) {
        if (text.disk)
            std::fclose(text.disk);
        return nullptr;
    }
    // Written through the descriptor, so that the stream's orientation is still open for
    // the game's first read (wide for UTF-16 files).
    if (!content.empty() && (!WriteAllFd(fileno(stream), content) || lseek(fileno(stream), 0, SEEK_SET) != 0)) {
        std::fclose(stream);
        return nullptr;
    }
    TextFiles()[stream] = text;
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

int PlatformFclose(FILE* stream)
{
    auto& files = TextFiles();
    auto it = files.find(stream);
    if (it == files.end())
        return std::fclose(stream);
    // The entry is copied and erased before the stream closes, because a later open can get the
    // same FILE address.
    TextFile text = it->second;
    files.erase(it);
    // The flush comes first, since ReadAllFd reads the descriptor and would miss bytes still in
    // the stream's buffer. A failed step only sets the result; both files are closed in any case.
    int result = std::fflush(stream) == 0 ? 0 : EOF;
    if (text.disk) {
        std::string out = ToDisk(ReadAllFd(fileno(stream)), text.utf16);
        if (!out.empty() && std::fwrite(out.data(), 1, out.size(), text.disk) != out.size())
            result = EOF;
        if (std::fclose(text.disk) != 0)
            result = EOF;
    }
    std::fclose(stream);
    return result;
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

// Folds each pair with towlower, which follows the current LC_CTYPE, and stops at the first
// difference, at a shared terminator or after count characters. "abc" and "ABD" are equal for a
// count of 2 and give -1 for 3. A shorter string sorts first, as its zero is below any letter.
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

// The content builder: draws every picture, sprite file and font of the game, writes the texts,
// and packs them into the data files of the game folder given on the command line.

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content/Content.h"
#include "content/Fonts.h"
#include "content/Texts.h"
#include "content/Writers.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

// Runs the jobs on every core; the first failure is rethrown once all have ended.
void RunAll(std::vector<std::function<void()>>& jobs)
{
    // Every worker draws its job index from this one counter. The atomic increment hands out each
    // index once, so no two threads run the same job and the job list itself needs no lock.
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    // hardware_concurrency may return 0 when the count is unknown; without the lower bound of 1 no
    // worker would start and the jobs would be skipped silently.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    // There are never more threads than jobs, and an empty list starts none.
    for (unsigned i = 0; i < std::min<size_t>(cores, jobs.size()); ++i)
        workers.emplace_back([&] {
            // Each worker's last draw lands at or past the end and stops it, so the counter
            // finishes above jobs.size().
            for (size_t j = next++; j < jobs.size(); j = next++) {
                // An exception that left a thread's function would end the whole program through
                // std::terminate. Caught here, it costs only its own job, and the worker goes on
                // to the next one.
                try {
                    jobs[j]();
                } catch (...) {
                    std::lock_guard<std::mutex> lock(failureMutex);
                    if (!failure)
                        failure = std::current_exception();
                }
            }
        });
    // Joining comes before the unlocked read of failure, and before a rethrow could destroy the
    // caller's variables that the jobs write to by reference.
    for (std::thread& t : workers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// The media pack: entries the game loads by number in their places, the textures that the
// sprite files name in the free places, and the rest after them.
struct MediaPack
{
    // Index in this vector is the entry's number in the pack, 0 to 48. An empty name marks a place
    // not yet filled.
    std::vector<PackEntry> numbered = std::vector<PackEntry>(49);
    std::vector<PackEntry> extras;

    // A number outside 0 to 48 throws std::out_of_range. A number used twice keeps only the later
    // entry, so fixed entries and texture places must not overlap.
    void Put(int entry, const std::string& name, Bytes data) { numbered.at(entry) = {name, std::move(data)}; }
    // Textures of one sprite file, in its free places first.
    void PutTextures(std::vector<TextureFile>& textures, const std::vector<int>& slots)
    {
        // Counts the textures placed so far, across both loops. With slots {1, 2, 3}, two textures
        // fill 1 and 2 and leave 3 empty for Entries; a fourth texture would go to extras.
        size_t i = 0;
        for (int slot : slots)
            if (i < textures.size()) {
                Put(slot, textures[i].name, std::move(textures[i].data));
                ++i;
            }
        for (; i < textures.size(); ++i)
            extras.push_back({textures[i].name, std::move(textures[i].data)});
    }
    // Moves the contents out, so it is called once, after the last Put and PutTextures.
    std::vector<PackEntry> Entries()
    {
        std::vector<PackEntry> all;
        for (size_t i = 0; i < numbered.size(); ++i) {
            if (numbered[i].name.empty()) {
                // A place no sprite file needed: a real, tiny picture under a name of its own.
                Canvas spare(1, 1);
                // The number keeps these names distinct, and the dot after it keeps "spare-1.png"
                // from beginning "spare-15.png", which WritePack forbids.
                numbered[i] = {"spare-" + std::to_string(i) + ".png", EncodePng(spare)};
            }
            all.push_back(std::move(numbered[i]));
        }
        // Extras come last, from position 49 on, so they never shift a numbered entry.
        for (PackEntry& e : extras)
            all.push_back(std::move(e));
        return all;
    }
};

}  // namespace

// Works in three stages: build everything in memory, arrange the pack, then write. A failure while
// drawing or packing therefore leaves the game folder untouched. Returns 0 on success, 1 when the
// build fails and 2 for wrong arguments.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <game folder>\n", argv[0]);
        return 2;
    }
    const fs::path game = fs::absolute(argv[1]);
    try {
        // Built once and only read by the jobs. The fonts and the string table must share it,
        // because glyph i stands for alphabet character i.
        const std::u32string alphabet = Alphabet();
        BuiltFont fonts[3];
        SheetResult interfaceSheet, particleSheet, boardSheet, mapSheet, back1, back2, back3, back4;
        Bytes intro, map, loading, back1Picture, back2Picture, back3Picture, back4Scene, back4Frame, logo, splash;
        // Sized before the threads start, so each chapter job assigns its own element and the
        // vector never reallocates under another.
        std::vector<Bytes> chapters(15);
        Bytes strings;

        // Each job assigns only its own result variable, which is why they need no locking and may
        // run in any order.
        std::vector<std::function<void()>> jobs = {
            [&] { fonts[0] = BuildFont(0, alphabet); },
            [&] { fonts[1] = BuildFont(1, alphabet); },
            [&] { fonts[2] = BuildFont(2, alphabet); },
            [&] { interfaceSheet = BuildInterfaceSheet(); },
            [&] { particleSheet = BuildParticleSheet(); },
            [&] { boardSheet = BuildBoardSheet(); },
            [&] { mapSheet = BuildMapSheet(); },
            [&] { back1 = BuildBack1Sheet(); },
            [&] { back2 = BuildBack2Sheet(); },
            [&] { back3 = BuildBack3Sheet(); },
            [&] { back4 = BuildBack4Sheet(); },
            [&] { intro = EncodePng(IntroAtlas()); },
            [&] { map = EncodeJpeg(MapPicture()); },
            [&] { loading = EncodeJpeg(LoadingPicture()); },
            [&] { back1Picture = EncodeJpeg(Back1Picture()); },
            [&] { back2Picture = EncodeJpeg(Back2Picture()); },
            [&] { back3Picture = EncodeJpeg(Back3Picture()); },
            [&] { back4Scene = EncodeJpeg(Back4Scene()); },
            [&] { back4Frame = EncodePng(Back4Frame()); },
            [&] { logo = EncodePng(LogoPicture()); },
            [&] { splash = EncodeJpeg(SplashPicture()); },
            [&] {
                std::vector<std::u32string> texts;
                // A text's id is its position here, so the order of GameTexts must be kept.
                for (const std::string& text : GameTexts())
                    texts.push_back(FromUtf8(text));
                strings = WriteStringTable(alphabet, texts);
            },
        };
        for (int i = 0; i < 15; ++i)
            jobs.push_back([&, i] { chapters[i] = EncodeJpeg(ChapterPicture(i)); });
        RunAll(jobs);

        MediaPack media;
        media.Put(0, "intro.png", std::move(intro));
        media.Put(4, "interface.spr", std::move(interfaceSheet.spriteFile));
        media.Put(5, "map.jpg", std::move(map));
        media.Put(7, "particles.spr", std::move(particleSheet.spriteFile));
        media.Put(8, "loading.jpg", std::move(loading));
        media.Put(9, "font0.png", std::move(fonts[0].texture));
        media.Put(10, "font0.fnt", std::move(fonts[0].glyphFile));
        media.Put(11, "font1.fnt", std::move(fonts[1].glyphFile));
        media.Put(12, "font1.png", std::move(fonts[1].texture));
        media.Put(13, "font2.fnt", std::move(fonts[2].glyphFile));
        media.Put(14, "font2.png", std::move(fonts[2].texture));
        media.Put(18, "board.spr", std::move(boardSheet.spriteFile));
        media.Put(20, "map.spr", std::move(mapSheet.spriteFile));
        for (int i = 0; i < 15; ++i) {
            char name[32];
            // Gives chapter01.jpg to chapter15.jpg, in places 21 to 35.
            std::snprintf(name, sizeof name, "chapter%02d.jpg", i + 1);
            media.Put(21 + i, name, std::move(chapters[i]));
        }
        media.Put(36, "back2.jpg", std::move(back2Picture));
        media.Put(37, "back2.spr", std::move(back2.spriteFile));
        media.Put(39, "back4-scene.jpg", std::move(back4Scene));
        media.Put(41, "back4-frame.png", std::move(back4Frame));
        media.Put(42, "back4.spr", std::move(back4.spriteFile));
        media.Put(43, "back3.jpg", std::move(back3Picture));
        media.Put(45, "back3.spr", std::move(back3.spriteFile));
        media.Put(46, "back1.jpg", std::move(back1Picture));
        media.Put(48, "back1.spr", std::move(back1.spriteFile));
        // The places listed in these calls are exactly those the Put calls above leave free.
        media.PutTextures(interfaceSheet.textures, {1, 2, 3});
        media.PutTextures(particleSheet.textures, {6});
        media.PutTextures(boardSheet.textures, {15, 16, 17});
        media.PutTextures(mapSheet.textures, {19});
        media.PutTextures(back2.textures, {38});
        media.PutTextures(back4.textures, {40});
        media.PutTextures(back3.textures, {44});
        media.PutTextures(back1.textures, {47});

        const fs::path resources = game / "Resources";
        // WritePack runs before the file is touched, so a rejected pack writes nothing. The files
        // are written one by one, so a later failure leaves the earlier ones in place.
        WriteFile(resources / "media.wdx", WritePack(media.Entries()));
        WriteFile(resources / "strings.ykt", strings);
        WriteFile(game / "Publishers" / "splash.jpg", splash);
        // Names the picture written just above; the two must change together.
        WriteFile(game / "Publishers" / "publishers.dat", std::string("splash.jpg\n"));
        WriteFile(game / "logodata" / "logo.png", logo);
        WriteFile(game / "about.html", AboutPage());
        // The page is named relative to the game's folder, so that the folder can be moved or installed.
        WriteFile(game / "play.url", "[InternetShortcut]\r\nURL=about.html\r\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content: %s\n", e.what());
        // RunAll has joined its workers before any exception reaches this point, so no font job is
        // still running.
        ReleaseFonts();
        return 1;
    }
    ReleaseFonts();
    return 0;
}

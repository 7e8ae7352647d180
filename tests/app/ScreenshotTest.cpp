// The look of the cabinet at fixed moments of a seeded session, drawn by the software
// renderer and compared with pictures we have looked at and kept. A few stray pixels may move
// with a library update; a changed layout, a missing picture or a wrong layer does not pass.
// CORAL_UPDATE_GOLDEN=1 writes the pictures anew (look at them before committing them).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/sdl/SdlBackend.h"
#include "rules/Texts.h"
#include "shell/GameScene.h"

namespace coral {
namespace {

namespace fs = std::filesystem;

struct Look {
    const char* name;
    double seconds;      // a fixed shot, or
    const char* moment;  // the first time this happens
    double delay;
};

// One seeded session photographs them all: the machine idle with credit in, then a tap on
// start, the reels rolling, the first win shown and counted, and the first creature crossing
// the money strip, which stays readable over it.
constexpr Look LOOKS[] = {
    {"idle", 1.0, nullptr, 0.0},
    {"rolling", 4.2, nullptr, 0.0},
    {"reward", 0.0, "reward", 0.4},
    {"count", 0.0, "count", 0.3},
    {"creature", 0.0, "creature", 6.5},
};

struct Diff {
    double mean = 0.0;      // mean absolute difference per channel, 0 .. 255
    double changed = 0.0;   // share of pixels with a channel off by more than 48
    bool sameSize = false;
};

Diff Compare(const fs::path& a, const fs::path& b) {
    Diff d;
    SDL_Surface* sa = IMG_Load(a.string().c_str());
    SDL_Surface* sb = IMG_Load(b.string().c_str());
    if (sa != nullptr && sb != nullptr) {
        SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
        if (ca != nullptr && cb != nullptr && ca->w == cb->w && ca->h == cb->h) {
            d.sameSize = true;
            double sum = 0.0;
            std::size_t changed = 0;
            for (int y = 0; y < ca->h; ++y) {
                const auto* pa = static_cast<const Uint8*>(ca->pixels) + y * ca->pitch;
                const auto* pb = static_cast<const Uint8*>(cb->pixels) + y * cb->pitch;
                for (int x = 0; x < ca->w; ++x) {
                    int worst = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int delta = std::abs(int{pa[4 * x + c]} - int{pb[4 * x + c]});
                        sum += delta;
                        worst = std::max(worst, delta);
                    }
                    if (worst > 48) ++changed;
                }
            }
            const double pixels = static_cast<double>(ca->w) * ca->h;
            d.mean = sum / (pixels * 3.0);
            d.changed = static_cast<double>(changed) / pixels;
        }
        SDL_FreeSurface(ca);
        SDL_FreeSurface(cb);
    }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    return d;
}

struct Session {
    const char* input;            // the taps of the session
    int insert = 3;               // credit insertions at the start
    const char* settings = nullptr;  // settings.json, when not our defaults
    const char* menu = nullptr;      // menu.json, likewise
};

// One session for all the pictures of a set: the suite's tests each run in a process of their
// own. CORAL_KEEP_LOOKS=1 leaves the pictures in the temporary folder to be looked at.
template <std::size_t N>
void LooksAsKept(const char* set, const Session& setup, const Look (&looks)[N]) {
    const fs::path dir = fs::temp_directory_path() / ("coral_look_" + std::string(set) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    AssetFolder::SetGlobalRoot(TEST_ASSET_DIR);
    DataFolder::SetGlobalRoot(dir / "data");
    if (setup.settings != nullptr) std::ofstream(dir / "data" / "settings.json") << setup.settings;
    if (setup.menu != nullptr) std::ofstream(dir / "data" / "menu.json") << setup.menu;
    std::ofstream(dir / "input.json") << setup.input;
    // The recent games show the time of day: the pictures stand at one.
    FixedClock clock(WallTime{10, 30, 0, 0}, 1);
    ScopedClock atTenThirty(clock);
    {
        SdlOptions options;
        options.bOffscreen = true;
        options.bAudio = false;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        ASSERT_NE(backend, nullptr) << error;
        RandomSource::Global().Reseed(5);
        Engine engine(*backend);
        RegisterGameScenes(engine);
        SessionOptions session;
        session.nTable = 4;
        session.nInsert = setup.insert;
        session.strInput = (dir / "input.json").string();
        GameSession run(engine, session);
        ASSERT_TRUE(run.Load("Main"));
        std::vector<Shot> shots;
        std::vector<Moment> moments;
        for (const Look& look : looks) {
            const std::string file = (dir / (std::string(look.name) + ".png")).string();
            if (look.moment == nullptr) {
                shots.push_back({look.seconds, file});
            } else {
                moments.push_back({look.moment, file, look.delay});
            }
        }
        ASSERT_TRUE(run.RunShots(*backend, shots, moments, 1800.0, 1.0F / 60.0F, &error)) << error;
    }
    // The language is the process's: the next set starts from the game's default again.
    Texts::SetLanguage(Lang::KO);
    const char* update = std::getenv("CORAL_UPDATE_GOLDEN");
    const bool rewrite = update != nullptr && std::string(update) == "1";
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const fs::path shot = dir / (std::string(look.name) + ".png");
        const fs::path golden = fs::path(GOLDEN_DIR) / (std::string(look.name) + ".png");
        ASSERT_TRUE(fs::exists(shot)) << "the moment did not come";
        if (rewrite || !fs::exists(golden)) {
            fs::create_directories(golden.parent_path());
            fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
            std::printf("wrote %s; look at it before keeping it\n", golden.string().c_str());
            continue;
        }
        const Diff d = Compare(shot, golden);
        ASSERT_TRUE(d.sameSize) << shot << " against " << golden;
        EXPECT_LT(d.mean, 3.0);
        EXPECT_LT(d.changed, 0.01);
    }
    const char* keep = std::getenv("CORAL_KEEP_LOOKS");
    if (keep == nullptr || std::string(keep) != "1") fs::remove_all(dir);
}

TEST(Screenshot, TheCabinetLooksAsWeKeptIt) {
    // The start button, tapped in layout pixels from the screen's top left.
    LooksAsKept("cabinet", {R"([{"t": 2.0, "tap": [289, 1200]}])"}, LOOKS);
}

// Taps in layout pixels: the help button, its sheet button and the page; start, insert, the
// gear; the menu's bet 100, pay out, history; the confirmation's and the history's left button;
// the recent games and their close button; the gear and the sound panel.
constexpr const char* OPERATOR_TAPS = R"([
    {"t": 1.2, "tap": [706, 52]}, {"t": 1.8, "tap": [384, 1167]}, {"t": 2.4, "tap": [384, 300]},
    {"t": 2.8, "tap": [289, 1200]}, {"t": 3.4, "tap": [99, 1200]}, {"t": 3.8, "tap": [674, 1200]},
    {"t": 14.0, "tap": [509, 525]}, {"t": 14.6, "tap": [509, 430]}, {"t": 15.4, "tap": [259, 832]},
    {"t": 16.0, "tap": [259, 430]}, {"t": 16.4, "tap": [259, 832]}, {"t": 17.0, "tap": [579, 338]},
    {"t": 17.8, "tap": [514, 1145]}, {"t": 18.2, "tap": [674, 1200]}, {"t": 18.6, "tap": [259, 715]}
])";

constexpr Look OPERATOR_LOOKS[] = {
    {"help", 1.6, nullptr, 0.0},        {"help_how", 2.2, nullptr, 0.0},   {"hint_insert", 3.0, nullptr, 0.0},
    {"hint_menu_wait", 4.0, nullptr, 0.0}, {"hint_bet", 14.2, nullptr, 0.0}, {"payout", 15.0, nullptr, 0.0},
    {"paid", 15.6, nullptr, 0.0},       {"hint_clear", 16.6, nullptr, 0.0},   {"recent", 17.4, nullptr, 0.0},
    {"sound", 19.0, nullptr, 0.0},
};

TEST(Screenshot, ThePlayerAndTheOperatorAreToldWhatIsGoingOn) {
    Session setup{OPERATOR_TAPS};
    setup.insert = 0;
    LooksAsKept("operator", setup, OPERATOR_LOOKS);
}

constexpr Look ENGLISH_LOOKS[] = {
    {"english", 1.0, nullptr, 0.0},
    {"english_menu", 1.6, nullptr, 0.0},
    {"english_help", 2.8, nullptr, 0.0},
};

TEST(Screenshot, TheEnglishCabinetReadsInEnglish) {
    Session setup{R"([{"t": 1.3, "tap": [674, 1200]}, {"t": 2.0, "tap": [384, 832]}, {"t": 2.4, "tap": [706, 52]}])"};
    setup.settings = R"({"language": "en"})";
    LooksAsKept("english", setup, ENGLISH_LOOKS);
}

constexpr Look LANDSCAPE_LOOKS[] = {{"help_landscape", 1.5, nullptr, 0.0}};

TEST(Screenshot, TheHelpPageFitsALandscapeScreen) {
    Session setup{R"([{"t": 1.0, "tap": [706, 52]}])"};
    setup.menu = R"({"m_nVolume":100,"m_nRotate":1,"m_nInfo1":0,"m_nInfo2":0,"m_nInfo3":0,"m_nInfo4":0})";
    LooksAsKept("landscape", setup, LANDSCAPE_LOOKS);
}

}  // namespace
}  // namespace coral

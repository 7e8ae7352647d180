// coral: the game. It opens in its loading scene in a window, plays headless at a fixed frame
// rate for tests and long sessions (with a JSON summary of what happened), or draws one frame
// off-screen into a PNG screenshot at a chosen moment of game time.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/Host.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "reels/Ledger.h"
#include "shell/GameScene.h"

namespace {

// Defaults here are what a plain start uses; main lets CLI11 overwrite them and then hands the
// whole struct to RunGame, which only reads it.
struct Options {
    std::string strDataDir;
    std::string strAssets;
    std::optional<std::uint64_t> nSeed;
    bool bHeadless = false;
    std::string strScreenshot;
    std::vector<std::string> listShots;    // "SECONDS=FILE.png"
    std::vector<std::string> listMoments;  // "MOMENT[+DELAY]=FILE.png"
    // -1 means "not given". The option's own range starts at 0, so a negative value cannot come
    // from the command line, and tests such as dSeconds >= 0 can rely on that.
    double dSeconds = -1.0;
    // Headless and off-screen runs use this rate even when it is the default. A window uses it
    // only with bFixedFps.
    double dFps = 60.0;
    bool bFixedFps = false;  // --fps given: a window too steps at it
    std::string strScene = "Loading";
    bool bFullScreen = false;
    bool bSilent = false;
    coral::SessionOptions session;
    std::string strSummary;
};

// Must run before GameSession::Load, which looks up the starting scene by name and refuses one the
// game does not have.
void RegisterScenes(coral::Engine& engine) {
    coral::RegisterGameScenes(engine);
    coral::RegisterDemoScene(engine);
}

// Returns false only for a file that fails. The complaint goes to stderr, so standard output
// carries nothing but the JSON.
bool WriteSummary(const nlohmann::json& summary, const std::string& where) {
    const std::string text = summary.dump(2) + "\n";
    if (where.empty() || where == "-") {
        std::cout << text;
        return true;
    }
    // Binary mode keeps each "\n" as one byte on Windows too, so the same summary gives the same
    // file on every system.
    std::ofstream out(where, std::ios::binary);
    out << text;
    // A file that could not be opened also ends up here: writing to a stream that failed to open
    // leaves it in the failed state.
    if (!out) {
        std::fprintf(stderr, "coral: cannot write the summary to %s\n", where.c_str());
        return false;
    }
    return true;
}

// "12.5=shots/reward.png" -> (12.5, "shots/reward.png")
std::vector<coral::Shot> ParseShots(const Options& opt) {
    std::vector<coral::Shot> shots;
    // --screenshot is simply a shot at --seconds. main has already insisted on --seconds in that
    // case, so the -1 default does not become a shot time.
    if (!opt.strScreenshot.empty()) shots.push_back({opt.dSeconds, opt.strScreenshot});
    for (const std::string& s : opt.listShots) {
        // The first "=" splits the text, so a file name may contain further ones. An empty time
        // ("=a.png") or an empty file name ("5=") is refused.
        const auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == s.size())
            throw CLI::ValidationError("--shot", "'" + s + "' is not SECONDS=FILE.png");
        std::size_t used = 0;
        double t = 0.0;
        try {
            t = std::stod(s.substr(0, eq), &used);
        } catch (const std::exception&) {
            // stod throws on text with no number or one out of range. Zero can never equal eq,
            // which is at least 1 here, so the test below turns both into the same message.
            used = 0;
        }
        // The number must fill everything before the "=". For "12.5s=a.png" stod stops after 4
        // characters while eq is 5, so the shot is refused rather than taken at 12.5.
        if (used != eq || t < 0.0) throw CLI::ValidationError("--shot", "'" + s.substr(0, eq) + "' is not a time in seconds");
        shots.push_back({t, s.substr(eq + 1)});
    }
    return shots;
}

// "celebration+6=shots/joker.png" -> the first celebration, 6 s in
std::vector<coral::Moment> ParseMoments(const Options& opt) {
    std::vector<coral::Moment> moments;
    for (const std::string& s : opt.listMoments) {
        const auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == s.size())
            throw CLI::ValidationError("--shot-on", "'" + s + "' is not MOMENT[+SECONDS]=FILE.png");
        std::string name = s.substr(0, eq);
        double delay = 0.0;
        // The delay is optional and stays 0 without a "+". For "celebration+6" plus is 11, stod
        // reads the 1 character left over, and the name is then cut back to "celebration".
        if (const auto plus = name.find('+'); plus != std::string::npos) {
            std::size_t used = 0;
            try {
                delay = std::stod(name.substr(plus + 1), &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The test for 0 is needed beside the length test: in "reward+=a.png" the delay is
            // empty, so stod throws, used is 0 and the expected length is 0 as well. The lengths
            // alone would agree.
            if (used == 0 || used != name.size() - plus - 1 || delay < 0.0)
                throw CLI::ValidationError("--shot-on", "'" + name.substr(plus + 1) + "' is not a delay in seconds");
            name.resize(plus);
        }
        // Checked after the delay has been cut off, since KnownMoment is given the bare name. A
        // misspelt moment stops the program here instead of running to the end without its
        // picture.
        if (!coral::GameSession::KnownMoment(name))
            throw CLI::ValidationError("--shot-on", "'" + name +
                                                  "' is none of reward, count, thunder, submarine, celebration, night, creature "
                                                  "(celebration:joker|bar|seven|star|target, "
                                                  "creature:jellyfish|turtle|shark|whale|gold_whale|gaori for one kind)");
        moments.push_back({name, s.substr(eq + 1), delay});
    }
    return moments;
}

// One game per data folder: a second one says so and leaves the folder as it is.
std::unique_ptr<coral::FolderLock> LockDataFolder() {
    // The caller must keep the returned pointer for as long as it uses the folder. Null means the
    // lock was not obtained and the reason has already been printed.
    std::string error;
    auto lock = coral::FolderLock::Take(coral::DataFolder::Global().Root(), &error);
    if (!lock) std::fprintf(stderr, "coral: %s\n", error.c_str());
    return lock;
}

// A quit ends the process at once (the ledger is on disk by then): the summary asked for is
// written on the way out.
void SayTheSummaryOnQuit(const coral::GameSession& session, const Options& opt) {
    // The callback holds references to session and opt, not copies. RunGame therefore replaces it
    // with an empty one when the run returns, before the session is destroyed.
    if (opt.strSummary.empty()) return;
    coral::Host::SetLastWords([&session, &opt] {
        nlohmann::json summary = session.Summary();
        summary["seed"] = opt.nSeed ? nlohmann::json(*opt.nSeed) : nlohmann::json();
        // Set on this path alone, so a reader of the summary can tell a quit from a run that
        // reached its end.
        summary["quit"] = true;
        WriteSummary(summary, opt.strSummary);
    });
}

// Gives the process its exit code: 0 for success, 1 when the back end, a shot or the summary
// fails, 2 when the scene or input script does not load, 3 when the data folder cannot be locked.
// Malformed shots and moments leave as exceptions, which main turns into 2.
int RunGame(const Options& opt) {
    if (!opt.strAssets.empty()) coral::AssetFolder::SetGlobalRoot(opt.strAssets);
    if (opt.nSeed) coral::RandomSource::Global().Reseed(*opt.nSeed);
    if (!opt.strDataDir.empty()) coral::DataFolder::SetGlobalRoot(opt.strDataDir);
    // Parsed before any folder is locked or window opened, so a mistyped shot ends the program
    // before the game starts.
    const std::vector<coral::Shot> shots = ParseShots(opt);
    const std::vector<coral::Moment> moments = ParseMoments(opt);
    const bool offscreen = !shots.empty() || !moments.empty();
    // The ledger is written on a thread of its own: the frame that starts a spin never waits
    // on the disk. WebAssembly without shared memory has no threads (a "thread" there runs to
    // its end when started, and the writer's loop never would): each step is written in the
    // call that makes it.
#ifndef __EMSCRIPTEN__
    coral::Ledger::SetDefaultWriterThread(true);
#endif

    if (opt.bHeadless) {
        const auto lock = LockDataFolder();
        if (!lock) return 3;
        // --fps is limited to 1 to 100000, so the division is always by a positive number; the
        // default of 60 gives steps of about 0.0167 s.
        coral::HeadlessBackend backend(static_cast<float>(1.0 / opt.dFps));
        coral::Engine engine(backend);
        RegisterScenes(engine);
        coral::GameSession session(engine, opt.session);
        if (!session.Load(opt.strScene)) return 2;
        SayTheSummaryOnQuit(session, opt);
        session.RunHeadless(opt.dSeconds);
        coral::Host::SetLastWords({});
        nlohmann::json summary = session.Summary();
        summary["seed"] = opt.nSeed ? nlohmann::json(*opt.nSeed) : nlohmann::json();
        // With no --summary the path is empty, which WriteSummary takes as standard output: a
        // headless run that reaches its end always reports.
        return WriteSummary(summary, opt.strSummary) ? 0 : 1;
    }

    coral::SdlOptions sdl;
    sdl.bOffscreen = offscreen;
    sdl.bAllowFullScreen = opt.bFullScreen;
    sdl.bAudio = !opt.bSilent;
    // Left alone unless --fps was typed, so the default of 60 does not force a fixed step on an
    // ordinary window.
    if (opt.bFixedFps) sdl.fFixedFrame = static_cast<float>(1.0 / opt.dFps);
    std::string error;
    auto backend = coral::SdlBackend::Create(sdl, &error);
    if (!backend) {
        std::fprintf(stderr, "coral: %s\n", error.c_str());
        return 1;
    }
    // An explicit --data-dir wins. This has to come before LockDataFolder, which locks whatever
    // root is set at that moment.
    if (opt.strDataDir.empty())
        if (auto pref = coral::SdlBackend::PrefPath()) coral::DataFolder::SetGlobalRoot(*pref);
    const auto lock = LockDataFolder();
    if (!lock) return 3;
    // The result is kept in a variable instead of returned at once, so a failed shot still lets
    // the summary be written below.
    int code = 0;
    {
        coral::Engine engine(*backend);  // goes before the back end: its textures are the renderer's
        RegisterScenes(engine);
        coral::GameSession session(engine, opt.session);
        if (!session.Load(opt.strScene)) return 2;
        SayTheSummaryOnQuit(session, opt);
        if (offscreen) {
            // Off-screen: a fixed frame time, so a moment of game time is the same frame every run.
            // --seconds, when given, is the run's length; else it ends with the last shot.
            const double until = opt.dSeconds;
            if (!session.RunShots(*backend, shots, moments, until, static_cast<float>(1.0 / opt.dFps), &error)) {
                std::fprintf(stderr, "coral: %s\n", error.c_str());
                code = 1;
            }
        } else {
            session.RunWindow(opt.dSeconds);
        }
        coral::Host::SetLastWords({});
        // A window run limited by --seconds reports even without --summary, to standard output. An
        // off-screen run reports only when asked, so "--shot 5=a.png" alone prints no JSON.
        if (!opt.strSummary.empty() || (!offscreen && opt.dSeconds >= 0.0)) {
            nlohmann::json summary = session.Summary();
            summary["seed"] = opt.nSeed ? nlohmann::json(*opt.nSeed) : nlohmann::json();
            if (!WriteSummary(summary, opt.strSummary)) code = 1;
        }
    }
    return code;
}

// A range check lets "nan" through (no comparison with it is true), and an unsigned option
// takes "-1" or a number past 2^64 - 1 as the largest seed; both are refused here.
const CLI::Validator FINITE(
    [](std::string& text) -> std::string {
        // An empty string returned means the value is accepted; other text is the error shown.
        // "60fps" fails because stod reads 2 of 5 characters, and "inf" parses completely but is
        // not finite.
        std::size_t used = 0;
        double value = 0.0;
        try {
            value = std::stod(text, &used);
        } catch (const std::exception&) {
            return "'" + text + "' is not a number";
        }
        if (used != text.size() || !std::isfinite(value)) return "'" + text + "' is not a finite number";
        return {};
    },
    "FINITE");

const CLI::Validator SEED(
    [](std::string& text) -> std::string {
        const std::string why = "'" + text + "' is not a seed: a whole number from 0 to 18446744073709551615";
        // The largest seed has 20 digits, so longer text is refused, leading zeros included.
        // Allowing digits only also rules out signs, spaces and hexadecimal.
        if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return why;
        std::uint64_t value = 0;
        for (char c : text) {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            // Tests before multiplying, as unsigned arithmetic would wrap silently. With
            // 1844674407370955161 read so far, a final 5 gives the limit 1844674407370955161 and
            // passes; a final 6 gives 1844674407370955160 and is refused.
            if (value > (UINT64_MAX - digit) / 10) return why;
            value = value * 10 + digit;
        }
        return {};
    },
    "SEED");

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Coral Reels"};
    Options opt;
    app.add_option("--data-dir", opt.strDataDir, "writable folder for the saved game (default: the system's per-user folder)");
    app.add_option("--assets", opt.strAssets, "folder of the game's assets")->check(CLI::ExistingDirectory);
    app.add_option("--seed", opt.nSeed, "seed every random draw, for a reproducible run")->check(SEED);
    // The option pointers are kept for the exclusions and the count() tests further down.
    auto* headless = app.add_flag("--headless", opt.bHeadless, "run without a window, sound or drawing");
    auto* shot = app.add_option("--screenshot", opt.strScreenshot, "draw off-screen and write the frame at --seconds as PNG");
    auto* shotAt = app.add_option("--shot", opt.listShots, "SECONDS=FILE.png: also write the frame at that game time (repeatable)");
    auto* shotOn = app.add_option("--shot-on", opt.listMoments,
                                  "MOMENT[+SECONDS]=FILE.png: write a frame the first time a moment comes (reward, count, "
                                  "thunder, submarine, celebration, night, creature), SECONDS after it began (repeatable)");
    auto* seconds = app.add_option("--seconds", opt.dSeconds, "seconds of game time to run, then stop")
                        ->check(FINITE)->check(CLI::Range(0.0, 1.0e7));
    auto* fps = app.add_option("--fps", opt.dFps,
                               "frames per second of a headless run or of screenshots; in a window, a fixed step of "
                               "game time per frame, so a seed plays as it does headless")
        ->check(FINITE)
        ->check(CLI::Range(1.0, 100000.0));
    app.add_option("--scene", opt.strScene, "scene to start (Loading, Main, Demo)");
    app.add_option("--insert", opt.session.nInsert, "insert credit this many times once the cabinet runs")->check(CLI::Range(0, 100000));
    app.add_flag("--auto", opt.session.bAuto, "switch automatic play on once the cabinet runs");
    app.add_option("--bet", opt.session.nBet, "bet before the first insertion: 50, 100, 200 or 300")
        ->check(CLI::IsMember({50, 100, 200, 300}));
    app.add_option("--table", opt.session.nTable, "make table N (counted from 1) current before the first spin")
        ->check(CLI::Range(1, 100000));
    app.add_option("--input", opt.session.strInput, "replay timed taps and keys from a JSON file")->check(CLI::ExistingFile);
    app.add_option("--summary", opt.strSummary, "write the JSON summary to FILE, or - for standard output");
    app.add_flag("--fullscreen", opt.bFullScreen, "let the game switch a desktop window to full screen");
    app.add_flag("--silent", opt.bSilent, "do not open the audio device");
    // A headless run draws nothing, and RunGame's headless branch never looks at the shots, so
    // asking for both is an error rather than a request quietly dropped.
    headless->excludes(shot);
    headless->excludes(shotAt);
    headless->excludes(shotOn);
    try {
        app.parse(argc, argv);
        // count() shows whether the option was typed; the value cannot, since "--fps 60" equals
        // the default.
        opt.bFixedFps = fps->count() > 0;
        // --shot is not in this list because each one carries its own time. A moment has no time
        // known beforehand, so --shot-on needs a length for the run.
        if ((opt.bHeadless || !opt.strScreenshot.empty() || !opt.listMoments.empty()) && seconds->count() == 0)
            throw CLI::RequiredError("--seconds (with --headless, --screenshot or --shot-on)");
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help through the same exception with code 0, so that stays a success,
        // while its various error codes all become 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // A second try, because ParseShots and ParseMoments throw their CLI11 errors from inside
    // RunGame, after parsing is over; they end with the same message style and code 2.
    try {
        return RunGame(opt);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "coral: %s\n", e.what());
        return 1;
    }
}

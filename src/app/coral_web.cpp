// coral on a web page: the game from its loading scene, one frame of the game session per
// frame of the browser, so the page reports the same summary as the desktop program. The
// page's script (page.js) shows what goes wrong in words; the game's state can be read from
// the page as JSON (coral_state), which the browser test does.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebDraw.h"
#include "shell/GameScene.h"

extern "C" int coral_audio_state();          // 0 none, 1 held back until a tap, 2 running
extern "C" int coral_audio_voices(int waiting);  // voices sounding, or waiting for the first tap

namespace {

coral::WebBackend* g_pBackend = nullptr;
coral::Engine* g_pEngine = nullptr;
coral::GameSession* g_pSession = nullptr;

// What the last frames cost: the game's step (its frame and the drawing calls) and the time
// from one browser frame to the next, over the last second or so.
struct FrameCost {
    double dStep = 0.0;
    double dInterval = 0.0;
    double dLast = 0.0;
} g_Cost;

void Frame() {
    const double start = emscripten_get_now();
    const bool running = g_pSession->WindowFrame();
    const double end = emscripten_get_now();
    constexpr double KEEP = 1.0 / 60.0;  // an exponential mean of about a second of frames
    g_Cost.dStep += (end - start - g_Cost.dStep) * KEEP;
    if (g_Cost.dLast > 0.0) g_Cost.dInterval += (start - g_Cost.dLast - g_Cost.dInterval) * KEEP;
    g_Cost.dLast = start;
    // The page's own loading picture stays until the game has drawn its own.
    static bool drawn = false;
    if (!drawn && g_pBackend->FramesDrawn() > 0) {
        drawn = true;
        EM_ASM(if (window.coralPage) window.coralPage.drawn(););
    }
    if (running) return;
    // The game asked to end: a page cannot close itself, so it says so and stops.
    emscripten_cancel_main_loop();
    EM_ASM(if (window.coralPage) window.coralPage.ended(););
}

// The page passes "--seed N" from its address (?seed=N): the spins are drawn from that seed.
// It does not replay a session: the browser's own frame times drive the game, so two visits
// with one seed agree for the first few spins and then part. The program for node
// (coral-node.js) plays at a fixed frame time, and that one gives the desktop's games seed
// for seed.
std::optional<std::uint64_t> SeedArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) != "--seed") continue;
        const std::string_view text(argv[i + 1]);
        std::uint64_t seed = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (ec == std::errc() && end == text.data() + text.size()) return seed;
        std::fprintf(stderr, "coral: '%s' is not a seed; the game seeds from the clock\n", argv[i + 1]);
    }
    return std::nullopt;
}

}  // namespace

// What the page and its test read: the session's summary, and how the page itself is doing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* coral_state() {
    static std::string text;
    if (g_pSession == nullptr) return "{}";
    nlohmann::json state = g_pSession->Summary();
    state["cabinet"] = g_pSession->Running();  // the saved progress is back and the machine runs
    state["frames_drawn"] = g_pBackend->FramesDrawn();
    state["frames_held"] = g_pBackend->FramesHeld();
    state["context_lost"] = g_pBackend->ContextIsLost();
    state["frame_ms"] = {{"step", g_Cost.dStep}, {"interval", g_Cost.dInterval}};
    const int audio = coral_audio_state();
    state["audio"] = audio == 2 ? "running" : audio == 1 ? "suspended" : "none";
    state["voices"] = {{"sounding", coral_audio_voices(0)}, {"waiting", coral_audio_voices(1)}};
    const coral::WebDraw::TextureMemory images = coral::WebDraw::ImageMemory();
    state["textures"] = {{"images", images.nTextures},
                         {"bytes", images.nBytes},
                         {"drawn_bytes", images.nDrawnBytes},
                         {"undrawn_bytes", images.nUndrawnBytes}};
    text = state.dump();
    return text.c_str();
}

// Another copy of the game takes over (library_coral.js): no frame runs here after this.
extern "C" EMSCRIPTEN_KEEPALIVE void coral_stop() { emscripten_cancel_main_loop(); }

// The page is shown again after being hidden: that time was a pause, not a long frame.
extern "C" EMSCRIPTEN_KEEPALIVE void coral_page_shown() {
    if (g_pBackend != nullptr) g_pBackend->PageShown();
}

int main(int argc, char** argv) {
    if (const auto seed = SeedArgument(argc, argv)) coral::RandomSource::Global().Reseed(*seed);
    coral::AssetFolder::SetGlobalRoot("/assets");
    coral::DataFolder::SetGlobalRoot("/save");  // read back from IndexedDB before main (pre.js)
    static coral::WebSaveOps saves;
    coral::DataFolder::Global().SetOps(saves);

    static coral::WebBackend backend;
    if (!backend.Open()) {
        EM_ASM(if (window.coralPage) window.coralPage.fail('webgl'););
        return 1;
    }
    static coral::Engine engine(backend);
    coral::RegisterGameScenes(engine);
    static coral::GameSession session(engine, {});
    if (!session.Load("Loading")) return 2;
    g_pBackend = &backend;
    g_pEngine = &engine;
    g_pSession = &session;
    EM_ASM(if (window.coralPage) window.coralPage.started(););
    // The browser's own frame rate; nothing after this line runs until the page closes.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

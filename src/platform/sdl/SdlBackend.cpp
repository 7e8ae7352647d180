/*
 * Runs the game on SDL in one of two modes: a window with input, sound and a paced clock, or an
 * off-screen surface that SaveScreenshot writes out. Create builds an Impl, which owns the SDL
 * objects, and settles who draws: SDL's renderer, or the canvas in SdlDraw where rendering would
 * be done in software. Draw then follows that choice. Pointer events become logical pixels through
 * the same letterbox that Viewport reports, and ApplyScreen changes the logical size it is
 * computed from.
 */
#include "platform/sdl/SdlBackend.h"

#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "platform/Engine.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDraw.h"

namespace coral {

// After a successful Create exactly one of pWindow and pTarget is set, and the methods test them
// to tell a window from off-screen. pRenderer is set in both modes, even when the canvas draws,
// because the output size is asked of it.
struct SdlBackend::Impl {
    SdlOptions options;
    SDL_Window* pWindow = nullptr;
    SDL_Renderer* pRenderer = nullptr;
    SDL_Surface* pTarget = nullptr;  // off-screen
    SDL_Surface* pFrame = nullptr;   // a window's canvas frame where its surface has another format
    std::unique_ptr<SdlDraw> pDraw;
    std::unique_ptr<SdlAudio> pAudio;
    Uint64 nLast = 0;
    bool bTtf = false;
    int nLogicalW = Screen::PORTRAIT_W;
    int nLogicalH = Screen::PORTRAIT_H;

    // Also cleans up after a Create that failed halfway, so each handle is tested first. The order
    // matters: the drawing helper goes before the renderer, the renderer before the surface or
    // window it draws on, the audio before SDL_Quit, which ends the system it runs on.
    ~Impl() {
        pDraw.reset();  // fonts before TTF_Quit
        pAudio.reset();
        if (pRenderer != nullptr) DestroyRenderer(pRenderer);
        if (pTarget != nullptr) SDL_FreeSurface(pTarget);
        if (pFrame != nullptr) SDL_FreeSurface(pFrame);
        if (pWindow != nullptr) SDL_DestroyWindow(pWindow);
        if (bTtf) TTF_Quit();
        SDL_Quit();
    }

    // Computed afresh at each call from the renderer's size in pixels, so a resized window or a
    // new logical size counts at once and no stored rectangle can go stale.
    Letterbox Box() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(pRenderer, &w, &h);
        return ComputeViewport(w, h, nLogicalW, nLogicalH);
    }

    // A window pixel of an event (window points) to a logical pixel. Off-screen, events
    // that a script pushes are in pixels of the picture.
    Vec2 FromWindowPoint(float x, float y) const {
        // On a high-density display a window 400 points wide may have 800 pixels: sx is then 2,
        // and an event at x = 100 lies at pixel 200. Without a window both sizes are the same and
        // the factors are 1.
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetRendererOutputSize(pRenderer, &ow, &oh);
        if (pWindow != nullptr)
            SDL_GetWindowSize(pWindow, &ww, &wh);
        else
            std::tie(ww, wh) = std::tie(ow, oh);
        const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0F;
        const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0F;
        return WindowToLogical(Box(), {x * sx, y * sy});
    }

    // A window of the logical aspect that fits the desktop with a margin.
    static std::pair<int, int> FittedSize(int logicalW, int logicalH) {
        SDL_Rect usable{0, 0, 1280, 1024};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 1024};
        // The tighter side decides, and 1.0 keeps the window from growing past the logical size.
        // For 768 x 1280 on a usable 1920 x 1040 the factors are 2.3 and 0.7475, so the window is
        // 574 x 956.
        const float scale = std::min({1.0F, 0.92F * static_cast<float>(usable.w) / static_cast<float>(logicalW),
                                      0.92F * static_cast<float>(usable.h) / static_cast<float>(logicalH)});
        return {std::max(1, static_cast<int>(static_cast<float>(logicalW) * scale)),
                std::max(1, static_cast<int>(static_cast<float>(logicalH) * scale))};
    }

    // The window's picture drawn by the canvas: straight into the window's surface when it
    // holds the canvas's pixels, else through a frame of them.
    void DrawWindowCanvas(const DrawFrame& frame) {
        // Fetched again for each frame, because SDL invalidates a window's surface when the window
        // is resized.
        SDL_Surface* surface = SDL_GetWindowSurface(pWindow);
        if (surface == nullptr) return;
        const Uint32 format = surface->format->format;
        // Both formats are 32 bits with red, green and blue in the same places; they differ only
        // in whether the top byte means alpha.
        if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
            pDraw->Draw(surface, frame);
        } else {
            // The frame is kept from one draw to the next and remade only when the window's size
            // has changed. If that fails pFrame is null, and the next draw tries again.
            if (pFrame == nullptr || pFrame->w != surface->w || pFrame->h != surface->h) {
                if (pFrame != nullptr) SDL_FreeSurface(pFrame);
                pFrame = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (pFrame == nullptr) return;
                // Without this the blit would blend by the frame's alpha with what the window's
                // surface already holds, instead of replacing it.
                SDL_SetSurfaceBlendMode(pFrame, SDL_BLENDMODE_NONE);
            }
            pDraw->Draw(pFrame, frame);
            SDL_BlitSurface(pFrame, nullptr, surface, nullptr);
        }
        SDL_UpdateWindowSurface(pWindow);
    }

    void FitWindow(int logicalW, int logicalH) {
        const auto [w, h] = FittedSize(logicalW, logicalH);
        // Size before position, since centring is worked out from the window's current size.
        SDL_SetWindowSize(pWindow, w, h);
        SDL_SetWindowPosition(pWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
};

namespace {
// Drivers that show nothing. SDL falls back to them when no display answers, and a window
// there is one nobody sees while the game runs on at full speed for no one; they are taken
// for a window only when asked for by name.
bool ShowsNothing(const char* driver) {
    return driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER named `driver`: SDL takes the first driver the name begins, in any
// case, and later versions take a comma-separated list of such names.
bool AskedFor(const char* driver) {
    // The hint also reads the environment variable of that name, so a value set outside the
    // program counts.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr || driver == nullptr) return false;
    const std::string list(asked);
    std::size_t from = 0;
    while (from < list.size()) {
        // With "x11,dummy" the comma is at 3, giving "x11", and the next round starts at 4 and
        // gives "dummy". After the last name find returns npos, which min brings down to the
        // list's end, so the loop stops.
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string name = list.substr(from, comma - from);
        // An empty name, as between two commas, is skipped: comparing zero characters would match
        // every driver.
        if (!name.empty() && SDL_strncasecmp(driver, name.c_str(), name.size()) == 0) return true;
        from = comma + 1;
    }
    return false;
}

// The name OpenGL gives the renderer SDL has just made current, or "" for a renderer that is
// not OpenGL. Mesa's llvmpipe, softpipe and swrast, and their kin, draw on the processor:
// there SDL's renderer costs far more memory and time than our own canvas for the same frame.
std::string SoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Six characters are compared, so SDL's "opengles" and "opengles2" renderers are looked into
    // as well.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr || SDL_strncasecmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time through SDL, so this code needs no OpenGL header or library of its
    // own.
    auto* getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(GL_RENDERER_NAME));
    if (name == nullptr) return {};
    // Only the copy is put in lower case for the search; the caller gets the name as OpenGL spells
    // it. A name with none of the words below gives "", so a result that is not empty is itself
    // the sign to change renderers.
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "lavapipe", "swiftshader"})
        if (lower.find(soft) != std::string::npos) return name;
    return {};
}

// SDL's own software renderer on the window, which the canvas draws beside.
SDL_Renderer* WindowSoftwareRenderer(SDL_Window* window) {
    // SDL_CreateRenderer takes a driver by its index, so the name is searched for first. nullptr
    // means that SDL has no such driver or could not make the renderer; Create then takes
    // whichever renderer it can get.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr && SDL_strcasecmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, 0);
    }
    return nullptr;
}
}  // namespace

void SdlBackend::PreferDummyDrivers() {
    // The final 0 leaves a variable that is already set as it is. SDL reads these when it starts,
    // so this has to run before Create; AskedFor then finds "dummy" named and Create accepts that
    // driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool SdlBackend::DrawsOnCanvas() const { return m_pImpl->pDraw->Canvas(); }

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : m_pImpl(std::move(impl)) {}
// Defaulted here and not in the header, because unique_ptr can delete an Impl only where the type
// is complete.
SdlBackend::~SdlBackend() = default;

// Each early return through `fail` destroys `impl`, whose destructor releases what was made so
// far. A missing sound device is no failure: it is reported on stderr and pAudio stays null.
std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlBackend> {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    // Off-screen leaves the video system out, so it needs no display at all.
    const Uint32 systems = options.bOffscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) return fail(std::string("cannot start SDL: ") + SDL_GetError());
    if (!options.bOffscreen) {
        // SDL chooses its driver inside SDL_Init, so this can be checked no earlier, and it comes
        // before a window is opened.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (ShowsNothing(driver) && !AskedFor(driver))
            return fail(std::string("no display: SDL found none and fell back to its \"") + driver +
                        "\" video driver, where a window shows nothing (set SDL_VIDEODRIVER=dummy to run without "
                        "one, drawn by the game's own canvas)");
    }
    if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    impl->bTtf = true;

    if (options.bOffscreen) {
        impl->pTarget = SDL_CreateRGBSurfaceWithFormat(0, impl->nLogicalW, impl->nLogicalH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (impl->pTarget == nullptr) return fail(std::string("cannot make an off-screen surface: ") + SDL_GetError());
        // The software renderer writes into pTarget itself, so the finished picture can be saved
        // from that surface without reading it back.
        impl->pRenderer = SDL_CreateSoftwareRenderer(impl->pTarget);
        if (impl->pRenderer == nullptr) return fail(std::string("cannot make a software renderer: ") + SDL_GetError());
    } else {
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
        // Created at its final size: without a window manager a later resize or move may
        // never be honoured.
        int w = options.nWindowW, h = options.nWindowH;
        if (w <= 0 || h <= 0) std::tie(w, h) = Impl::FittedSize(impl->nLogicalW, impl->nLogicalH);
        impl->pWindow = SDL_CreateWindow("Coral Reels", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (impl->pWindow == nullptr) return fail(std::string("cannot open a window: ") + SDL_GetError());
        // A renderer on the graphics chip with vsync is tried first, then any that SDL can make,
        // so a machine without acceleration still gets a window.
        impl->pRenderer = SDL_CreateRenderer(impl->pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (impl->pRenderer == nullptr) impl->pRenderer = SDL_CreateRenderer(impl->pWindow, -1, 0);
        if (impl->pRenderer == nullptr) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
        if (options.bCanvas) {
            // The name can only be asked of a live OpenGL context, so a renderer has to be made
            // first even if it is then thrown away. The result is a string of our own and outlives
            // that renderer, which the message below relies on.
            const std::string gl = SoftwareGl(impl->pRenderer);
            if (!gl.empty()) {
                // A window can have only one renderer at a time, so the old one goes before the
                // next is made.
                DestroyRenderer(impl->pRenderer);
                // Else SDL would show the window's pixels through an OpenGL texture, on
                // that same software OpenGL.
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                impl->pRenderer = WindowSoftwareRenderer(impl->pWindow);
                if (impl->pRenderer == nullptr) impl->pRenderer = SDL_CreateRenderer(impl->pWindow, -1, 0);
                if (impl->pRenderer == nullptr) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
                std::fprintf(stderr, "OpenGL here draws in software (%s): the game draws with its own canvas\n", gl.c_str());
            }
        }
        // On desktops SDL starts with text input on; it stays off here until SetTextInput asks for
        // it.
        SDL_StopTextInput();
        if (options.bAudio) {
            std::string why;
            impl->pAudio = SdlAudio::Open(&why);
            if (!impl->pAudio) std::fprintf(stderr, "no audio device (%s): the game runs silent\n", why.c_str());
        }
    }
    SDL_SetRenderDrawBlendMode(impl->pRenderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // Asks the renderer that was finally made, so the canvas is also chosen when SDL itself
    // settled for its software renderer, not only after the OpenGL test above.
    const bool software = options.bOffscreen || (SDL_GetRendererInfo(impl->pRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
    impl->pDraw = std::make_unique<SdlDraw>(impl->pRenderer, options.strFont.empty() ? DefaultFontPath() : options.strFont,
                                            software && options.bCanvas);
    impl->pDraw->SetSteady(!options.bOffscreen);
    // Taken last, so that the time spent on starting up is not counted into the first frame.
    impl->nLast = SDL_GetPerformanceCounter();
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

const char* SdlBackend::Name() const { return m_pImpl->options.bOffscreen ? "sdl-offscreen" : "sdl"; }

namespace {
// Letters, digits and function keys are mapped by their distance from the first of their run:
// SDLK_c is 2 past SDLK_a and becomes Key::A + 2. The enumerators of Key must therefore stay in
// the same unbroken order. Keypad Enter counts as Return, and the Back button of a phone as
// Escape.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        default: return Key::Unknown;
    }
}
}  // namespace

void SdlBackend::PollEvents(Engine& engine) {
    Input& input = engine.GetInput();
    SDL_Event e;
    // Empties the queue, so whatever arrived since the last frame reaches Input before the game's
    // next step.
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: engine.RequestQuit(); break;
            case SDL_KEYDOWN:
                // Ctrl+A selects and is not passed on as a press of A. Its repeats are dropped,
                // since a held key would only select the same text again.
                if ((e.key.keysym.mod & KMOD_CTRL) != 0 && e.key.keysym.sym == SDLK_a) {
                    if (e.key.repeat == 0) input.SelectAll();
                } else if (e.key.repeat == 0) {
                    input.PressKey(MapKey(e.key.keysym.sym));
                } else {
                    // A held key's repeats go in by their own call, so that Input can tell them
                    // from a new press.
                    input.RepeatKey(MapKey(e.key.keysym.sym));
                }
                break;
            case SDL_KEYUP: input.ReleaseKey(MapKey(e.key.keysym.sym)); break;
            // Typed characters come as UTF-8 text, apart from the key events, so that layouts and
            // composed letters are respected.
            case SDL_TEXTINPUT: input.AddText(e.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Touches arrive as finger events below; their mouse echo would press twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const Vec2 p = m_pImpl->FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.PointerDown(p);
                else
                    input.PointerUp(p);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.PointerMove(m_pImpl->FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (m_pImpl->pRenderer == nullptr) break;
                int ow = 0, oh = 0;
                SDL_GetRendererOutputSize(m_pImpl->pRenderer, &ow, &oh);
                // SDL gives finger positions as fractions of the window, so they are scaled by the
                // output's pixels directly and skip FromWindowPoint: 0.5 across an output of 1080
                // is pixel 540.
                const Vec2 p = WindowToLogical(m_pImpl->Box(), {e.tfinger.x * static_cast<float>(ow), e.tfinger.y * static_cast<float>(oh)});
                if (e.type == SDL_FINGERDOWN)
                    input.PointerDown(p);
                else if (e.type == SDL_FINGERUP)
                    input.PointerUp(p);
                else
                    input.PointerMove(p);
                break;
            }
            default: break;
        }
    }
}

float SdlBackend::FrameTime() {
    // A constant step off-screen makes the frame times independent of how fast the machine is.
    if (m_pImpl->options.bOffscreen) return 1.0F / 60.0F;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - m_pImpl->nLast) / freq;
    // Without a working vsync (a virtual display) the loop would spin; hold it near 60 Hz.
    constexpr double MIN_FRAME = 1.0 / 62.0;
    // With a fixed frame the wait is for that length and the same length is returned, even when
    // the frame really took longer; the game then runs slower than the clock instead of taking
    // larger steps.
    const double fixed = static_cast<double>(m_pImpl->options.fFixedFrame);
    const double least = fixed > 0.0 ? fixed : MIN_FRAME;
    if (dt < least) {
        // After 5 ms of work the wait to 1/62 s is 11.1 ms, cut to 11 whole milliseconds. The
        // clock is read again afterwards, because a delay may last longer than asked.
        SDL_Delay(static_cast<Uint32>((least - dt) * 1000.0));
        now = SDL_GetPerformanceCounter();
        dt = static_cast<double>(now - m_pImpl->nLast) / freq;
    }
    // Stored after the wait, so the time slept belongs to this frame and is not measured again in
    // the next.
    m_pImpl->nLast = now;
    if (fixed > 0.0) return m_pImpl->options.fFixedFrame;
    // After a long stall, such as a dragged window, the game is told at most fMaxFrame, so it does
    // not leap ahead.
    return static_cast<float>(std::min(dt, static_cast<double>(m_pImpl->options.fMaxFrame)));
}

std::optional<Letterbox> SdlBackend::Viewport() {
    if (m_pImpl->pWindow == nullptr) return std::nullopt;  // off-screen frames are drawn only when saved
    return m_pImpl->Box();
}

void SdlBackend::Draw(const DrawFrame& frame) {
    Impl& impl = *m_pImpl;
    // SDL's renderer serves both modes here: presenting shows the window's picture, or completes
    // the one in pTarget when off-screen.
    if (!impl.pDraw->Canvas()) {
        impl.pDraw->Draw(frame);
        SDL_RenderPresent(impl.pRenderer);
    } else if (impl.pWindow != nullptr) {
        impl.DrawWindowCanvas(frame);
    } else {
        // The canvas draws straight into the surface that SaveScreenshot writes, so nothing has to
        // be presented.
        impl.pDraw->Draw(impl.pTarget, frame);
    }
}

void SdlBackend::Prepare(std::span<const SpriteUse> uses) { m_pImpl->pDraw->Prepare(uses, m_pImpl->Box()); }

bool SdlBackend::PreparingImages() const {
    // Off-screen there is no window to keep moving: the images are waited for at once.
    if (m_pImpl->options.bOffscreen) {
        (void)m_pImpl->pDraw->ImagesMade();
        return false;
    }
    return m_pImpl->pDraw->Preparing();
}

std::size_t SdlBackend::ImagesRasterised() const { return m_pImpl->pDraw->ImagesMade(); }

// Null when off-screen, when the options turn sound off, or when no device could be opened. The
// back end keeps ownership, so the pointer must not be used after it is gone.
AudioOutput* SdlBackend::Audio() { return m_pImpl->pAudio.get(); }

void SdlBackend::ApplyScreen(const Screen& screen) {
    // Compared before the new size is stored, or it would never differ.
    const bool resized = screen.Width() != m_pImpl->nLogicalW || screen.Height() != m_pImpl->nLogicalH;
    m_pImpl->nLogicalW = screen.Width();
    m_pImpl->nLogicalH = screen.Height();
    const char* orientation = "Portrait";
    switch (screen.GetOrientation()) {
        case Orientation::Portrait: orientation = "Portrait"; break;
        case Orientation::PortraitUpsideDown: orientation = "PortraitUpsideDown"; break;
        case Orientation::LandscapeLeft: orientation = "LandscapeLeft"; break;
        case Orientation::LandscapeRight: orientation = "LandscapeRight"; break;
    }
    // With auto-rotation SDL may turn to any of the four listed orientations; otherwise the hint
    // names just the one that the screen asks for.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, screen.AutoRotation() ? "Portrait PortraitUpsideDown LandscapeLeft LandscapeRight" : orientation);
    if (screen.NeverSleep())
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    if (m_pImpl->pWindow == nullptr) {
        if (resized) {
            // The off-screen target follows the resolution, so a screenshot is the screen.
            SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, m_pImpl->nLogicalW, m_pImpl->nLogicalH, 32, SDL_PIXELFORMAT_ARGB8888);
            // The new surface and renderer are both made before the old ones are let go, so if
            // either fails the old pair stays in use.
            SDL_Renderer* renderer = target != nullptr ? SDL_CreateSoftwareRenderer(target) : nullptr;
            if (renderer == nullptr) {
                if (target != nullptr) SDL_FreeSurface(target);
                return;
            }
            // Textures made for the old renderer are remade on the new one when drawn.
            DestroyRenderer(m_pImpl->pRenderer);
            // The surface is freed only after the renderer that draws into it.
            SDL_FreeSurface(m_pImpl->pTarget);
            m_pImpl->pRenderer = renderer;
            m_pImpl->pTarget = target;
            m_pImpl->pDraw->SetRenderer(renderer);
        }
        return;
    }
    const bool full = screen.FullScreen() && m_pImpl->options.bAllowFullScreen;
    SDL_SetWindowFullscreen(m_pImpl->pWindow, full ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0U);
    // The window is refitted only when the logical size changed, so applying other settings leaves
    // a size the player chose alone. A full-screen window already covers the desktop.
    if (!full && resized) m_pImpl->FitWindow(m_pImpl->nLogicalW, m_pImpl->nLogicalH);
}

void SdlBackend::SetTextInput(bool on) {
    // Text input belongs to a window, so off-screen there is nothing to switch.
    if (m_pImpl->pWindow == nullptr) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlBackend::MoveToBackground() {
    if (m_pImpl->pWindow != nullptr) SDL_MinimizeWindow(m_pImpl->pWindow);
}

bool SdlBackend::SaveScreenshot(Engine& engine, const std::string& file, std::string* error) {
    if (m_pImpl->pTarget == nullptr) {
        if (error != nullptr) *error = "screenshots are taken by the off-screen back end";
        return false;
    }
    // Off-screen, Viewport gives nothing to draw for, so the frame is made here on demand and
    // shows the engine as it stands at this call.
    Draw(engine.MakeDrawFrame(m_pImpl->Box()));
    if (IMG_SavePNG(m_pImpl->pTarget, file.c_str()) != 0) {
        if (error != nullptr) *error = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> SdlBackend::PrefPath() {
    char* path = SDL_GetPrefPath("Coral", "CoralReels");
    if (path == nullptr) return std::nullopt;
    // The path copies the characters, so SDL's own string can be freed before returning.
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

}  // namespace coral

#pragma once
// The SDL2 back end: a resizable window with vsync, or an off-screen software renderer for
// screenshots; keyboard, mouse and touch; SDL2_mixer sound when there is a device. This
// header keeps SDL to itself so the game's programs can hold one without including SDL.
//
// Destroy the Engine before this back end: the textures of its images belong to the
// renderer this back end owns.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"

namespace coral {

struct SdlOptions {
    bool bOffscreen = false;     // draw into memory at the logical size; no window, no sound
    int nWindowW = 0;            // 0: fit the desktop
    int nWindowH = 0;
    bool bAllowFullScreen = false;  // honour the game's full-screen request on a desktop
    bool bAudio = true;
    float fMaxFrame = 0.1F;      // a stall never advances the game by more than this
    // > 0: a window's every frame is this many seconds of game time, whatever the clock says
    // (paced to it), so a seed plays the same session as headless at that frame rate.
    float fFixedFrame = 0.0F;
    std::string strFont;         // empty: DefaultFontPath()
    // Where SDL would draw in software (off-screen, or a window without a GPU), draw with
    // our own canvas instead; off: SDL's renderer, to compare the two.
    bool bCanvas = true;
};

class SdlBackend : public Backend {
public:
    // nullptr and *error when SDL cannot start (no display for a window, for instance).
    static std::unique_ptr<SdlBackend> Create(const SdlOptions& options, std::string* error);
    // For measuring programs: unless SDL_VIDEODRIVER / SDL_AUDIODRIVER say otherwise, SDL's
    // dummy drivers, so that a window needs no display and is drawn by our own canvas, the
    // same on every machine. Call it before Create.
    static void PreferDummyDrivers();
    // Frames are drawn by our software canvas (not by SDL's renderer).
    bool DrawsOnCanvas() const;
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* Name() const override;
    void PollEvents(Engine& engine) override;
    float FrameTime() override;
    std::optional<Letterbox> Viewport() override;
    void Draw(const DrawFrame& frame) override;
    void Prepare(std::span<const SpriteUse> uses) override;
    bool PreparesImages() const override { return true; }
    // True while worker threads still rasterise images that Prepare handed out.
    bool PreparingImages() const override;
    // Images rasterised so far, once those under way are done: after a scene has loaded,
    // drawing it should add none.
    std::size_t ImagesRasterised() const;
    AudioOutput* Audio() override;
    void ApplyScreen(const Screen& screen) override;
    void SetTextInput(bool on) override;
    void MoveToBackground() override;

    // Draws the current frame off-screen and writes it as PNG.
    bool SaveScreenshot(Engine& engine, const std::string& file, std::string* error);

    // The system's per-user writable folder for the game (SDL_GetPrefPath).
    static std::optional<std::filesystem::path> PrefPath();

private:
    struct Impl;
    explicit SdlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace coral

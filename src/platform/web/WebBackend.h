#pragma once
// The browser back end: WebGL 2 on the page's canvas, touch and mouse through the letterbox,
// Web Audio, and the save folder on IndexedDB. The page (index.html and its script) and the
// JavaScript half (library_coral.js) come with it; nothing here includes SDL.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Math.h"
#include "platform/Screen.h"

namespace coral {

class WebDraw;

// Web Audio: one buffer per clip, made the first time it plays, and a gain per voice. Until
// the player's first tap the browser keeps the sound off; what is asked for before it is
// dropped.
class WebAudio : public AudioOutput {
public:
    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
};

// The save folder lives in memory and is copied to IndexedDB after every save, in one
// transaction, so a reload or a closed tab finds the old save or the new one whole.
class WebSaveOps : public FileOps {
public:
    bool Rename(const std::string& from, const std::string& to) override;
    bool SyncDir(const std::string& dir) override;
};

struct WebOptions {
    std::string strCanvas = "#game";  // CSS selector of the canvas
    float fMaxFrame = 0.1F;           // a stall never advances the game by more than this
};

class WebBackend : public Backend {
public:
    explicit WebBackend(WebOptions options = {});
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // False when the page has no WebGL 2; the page then says so.
    bool Open();

    const char* Name() const override { return "web"; }
    void PollEvents(Engine& engine) override;
    float FrameTime() override;
    std::optional<Letterbox> Viewport() override;
    void Draw(const DrawFrame& frame) override;
    void Prepare(std::span<const SpriteUse> uses) override;
    bool PreparesImages() const override { return true; }
    bool PreparingImages() const override;
    AudioOutput* Audio() override { return &m_Audio; }
    void ApplyScreen(const Screen& screen) override;
    void SetTextInput(bool on) override;
    // A page cannot send itself behind other windows: it leaves full screen, if it is there.
    void MoveToBackground() override;

    // Fed by the page's event handlers (device pixels of the canvas).
    enum class PointerKind { Down, Move, Up };
    void QueuePointer(PointerKind kind, Vec2 canvasPixels);
    // state: 0 released, 1 pressed, 2 the system's repeat of a held key; the name
    // "SelectAll" is Ctrl+A.
    void QueueKey(const std::string& name, int state);
    void QueueText(const std::string& utf8);
    void ContextLost();
    void ContextRestored();
    // The page was hidden (no frames ran) and is shown again: the next frame is timed from now.
    void PageShown();

    bool ContextIsLost() const;
    std::uint64_t FramesDrawn() const;
    std::uint64_t FramesHeld() const { return m_nHeld; }  // frames not shown: images on their way

    // The one back end of the page, for the event handlers.
    static WebBackend* Current() { return s_pCurrent; }

private:
    struct Event {
        enum class Type { Pointer, Key, Text };
        Type eType = Type::Pointer;
        PointerKind ePointer = PointerKind::Move;
        Vec2 point;
        std::string strText;
        bool bDown = false;
        bool bRepeat = false;
    };
    Letterbox Box() const;

    WebOptions m_Options;
    std::unique_ptr<WebDraw> m_upDraw;
    WebAudio m_Audio;
    std::vector<Event> m_listEvents;
    int m_nOutputW = 1;
    int m_nOutputH = 1;
    int m_nLogicalW = Screen::PORTRAIT_W;
    int m_nLogicalH = Screen::PORTRAIT_H;
    double m_dLast = 0.0;
    std::uint64_t m_nHeld = 0;
    bool m_bPointerDown = false;

    static WebBackend* s_pCurrent;
};

}  // namespace coral

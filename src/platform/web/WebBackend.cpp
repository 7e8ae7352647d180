/*
 * Joins the game engine to a browser page. The exported C functions at the end queue what the page
 * reports, and PollEvents() later hands the queue to the engine's Input in order, with pointers
 * mapped through the letterbox. Frames go out through WebDraw, sound and saves through the
 * imported coral_ functions. The page's handlers find the back end through one static pointer, so
 * they do nothing before it is built or after it is gone. Viewport() stores the canvas size that
 * Box(), Draw() and Prepare() then work with, so it has to run before these can give true sizes.
 */
#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/web/WebDraw.h"

extern "C" {
void coral_canvas_size(void* size);  // int width, int height, float ratio
int coral_audio_open();
int coral_audio_clip(const std::int16_t* samples, int count, int rate, int channels);
void coral_audio_clip_free(int id);
int coral_audio_play(int clip, int loop, float volume);
void coral_audio_stop(int voice);
void coral_audio_volume(int voice, float volume);
void coral_save_flush();
void coral_save_stamp(const char* path);
void coral_page_open();
void coral_leave_full_screen();
void coral_text_input(int on);
void coral_never_sleep(int on);
void coral_screen_orientation(int orientation);  // 0 portrait, 1 landscape left, 2 upside down, 3 landscape right
}

namespace coral {

WebBackend* WebBackend::s_pCurrent = nullptr;

namespace {

// A clip's buffer in the page, freed with the clip.
class WebClip : public BackendResource {
public:
    explicit WebClip(int id) : nId(id) {}
    // An id of 0 or less marks a clip the page could not make, so there is no buffer to free.
    ~WebClip() override {
        if (nId > 0) coral_audio_clip_free(nId);
    }
    int nId;
};

// Works by offset, so the letters, digits and F keys must each be consecutive in Key: "c" is
// Key::A + 2, whichever its case. Names without a match give Key::Unknown, which PollEvents()
// drops.
Key MapKey(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
        if (c == ' ') return Key::Space;
    }
    // "F" alone was taken as a letter above. "F5" reads 5 and gives Key::F1 + 4; a name such as
    // "Find" reads 0 and falls through.
    if (name.size() >= 2 && name[0] == 'F') {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
    }
    if (name == "Enter") return Key::Return;
    if (name == "Backspace") return Key::Backspace;
    if (name == "Escape" || name == "GoBack" || name == "BrowserBack") return Key::Escape;
    if (name == "Tab") return Key::Tab;
    return Key::Unknown;
}

EM_BOOL OnContextLost(int /*type*/, const void* /*reserved*/, void* /*user*/) {
    if (WebBackend* b = WebBackend::Current()) b->ContextLost();
    return EM_TRUE;  // prevents the default, so the browser may give the context back
}

EM_BOOL OnContextRestored(int /*type*/, const void* /*reserved*/, void* /*user*/) {
    if (WebBackend* b = WebBackend::Current()) b->ContextRestored();
    return EM_TRUE;
}

}  // namespace

// The clip's cache is empty on the first play, or may hold another kind of resource; in both cases
// the cast gives null and the samples are handed to the page. A failed id is cached too, so such a
// clip returns 0 each time without being sent again.
int WebAudio::Play(const AudioClip& clip, bool loop, float volume) {
    auto* cached = dynamic_cast<WebClip*>(clip.Cache());
    if (cached == nullptr) {
        const auto& pcm = clip.Samples();
        const int id = coral_audio_clip(pcm.data(), static_cast<int>(pcm.size()), clip.Rate(), clip.Channels());
        auto made = std::make_unique<WebClip>(id);
        // The address is taken before the move empties `made`; it holds as long as the clip keeps
        // its cache.
        cached = made.get();
        clip.SetCache(std::move(made));
    }
    if (cached->nId <= 0) return 0;
    return coral_audio_play(cached->nId, loop ? 1 : 0, std::clamp(volume, 0.0F, 1.0F));
}

void WebAudio::Stop(int voice) {
    // Play() returns 0 when there is no clip to play, so a caller may pass its result here
    // unchecked.
    if (voice > 0) coral_audio_stop(voice);
}

void WebAudio::SetVolume(int voice, float volume) {
    if (voice > 0) coral_audio_volume(voice, std::clamp(volume, 0.0F, 1.0F));
}

bool WebSaveOps::Rename(const std::string& from, const std::string& to) {
    if (!FileOps::Rename(from, to)) return false;
    // Stamped only once the rename has succeeded, under the name the file now has.
    coral_save_stamp(to.c_str());
    return true;
}

bool WebSaveOps::SyncDir(const std::string& dir) {
    FileOps::SyncDir(dir);  // nothing to flush in memory; kept for what may lie beneath
    // The flush reports nothing back, so the true below means it was asked for, not that the copy
    // is finished.
    coral_save_flush();
    return true;
}

WebBackend::WebBackend(WebOptions options) : m_Options(std::move(options)), m_upDraw(std::make_unique<WebDraw>()) {
    s_pCurrent = this;
}

// Defined here because unique_ptr needs WebDraw complete to delete it. The pointer is cleared only
// if it is still this object's, so a back end built later stays current.
WebBackend::~WebBackend() {
    if (s_pCurrent == this) s_pCurrent = nullptr;
}

bool WebBackend::Open() {
    if (!m_upDraw->Open(m_Options.strCanvas.c_str())) return false;
    emscripten_set_webglcontextlost_callback(m_Options.strCanvas.c_str(), nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(m_Options.strCanvas.c_str(), nullptr, EM_FALSE, OnContextRestored);
    if (coral_audio_open() == 0) std::fprintf(stderr, "web: this browser has no Web Audio; the game runs silent\n");
    coral_page_open();
    // Set last, so the first FrameTime() counts neither the time spent opening nor the time since
    // the page loaded.
    m_dLast = emscripten_get_now();
    return true;
}

Letterbox WebBackend::Box() const { return ComputeViewport(m_nOutputW, m_nOutputH, m_nLogicalW, m_nLogicalH); }

void WebBackend::QueuePointer(PointerKind kind, Vec2 canvasPixels) {
    Event e;
    e.eType = Event::Type::Pointer;
    e.ePointer = kind;
    // Kept in canvas pixels; PollEvents() maps it with the letterbox that holds when it is read.
    e.point = canvasPixels;
    m_listEvents.push_back(std::move(e));
}

void WebBackend::QueueKey(const std::string& name, int state) {
    Event e;
    e.eType = Event::Type::Key;
    e.strText = name;
    e.bDown = state != 0;
    e.bRepeat = state == 2;
    m_listEvents.push_back(std::move(e));
}

void WebBackend::QueueText(const std::string& utf8) {
    Event e;
    e.eType = Event::Type::Text;
    e.strText = utf8;
    m_listEvents.push_back(std::move(e));
}

void WebBackend::PollEvents(Engine& engine) {
    Input& input = engine.GetInput();
    const Letterbox box = Box();
    // Nothing called in this loop may queue an event, since growing the vector would invalidate
    // the iteration.
    for (const Event& e : m_listEvents) {
        switch (e.eType) {
            case Event::Type::Pointer: {
                const Vec2 p = WindowToLogical(box, e.point);
                // One press per touch: a second finger, or a press the page saw twice, does
                // not press again before the first is lifted.
                if (e.ePointer == PointerKind::Down) {
                    if (m_bPointerDown) break;
                    m_bPointerDown = true;
                    input.PointerDown(p);
                } else if (e.ePointer == PointerKind::Up) {
                    // The release of a press that was ignored, or never seen, must not reach the
                    // game.
                    if (!m_bPointerDown) break;
                    m_bPointerDown = false;
                    input.PointerUp(p);
                } else {
                    input.PointerMove(p);
                }
                break;
            }
            case Event::Type::Key: {
                // Tested before MapKey(), which does not know this name and would have it dropped.
                if (e.strText == "SelectAll") {
                    if (e.bDown && !e.bRepeat) input.SelectAll();
                    break;
                }
                const Key k = MapKey(e.strText);
                if (k == Key::Unknown) break;
                // A repeat has bDown set as well, so it must be tested first or it would count as
                // a new press.
                if (e.bRepeat)
                    input.RepeatKey(k);
                else if (e.bDown)
                    input.PressKey(k);
                else
                    input.ReleaseKey(k);
                break;
            }
            case Event::Type::Text: input.AddText(e.strText); break;
        }
    }
    m_listEvents.clear();
}

// Milliseconds in, seconds out: 16 ms gives 0.016, while a stall of 3 s gives 0.1 with the default
// options. The excess is dropped, not caught up later, because m_dLast moves to now either way.
float WebBackend::FrameTime() {
    const double now = emscripten_get_now();
    const double dt = (now - m_dLast) / 1000.0;
    m_dLast = now;
    return static_cast<float>(std::clamp(dt, 0.0, static_cast<double>(m_Options.fMaxFrame)));
}

std::optional<Letterbox> WebBackend::Viewport() {
    // The page writes through a bare pointer, so the fields must keep the order and types given at
    // the declaration of coral_canvas_size.
    struct {
        int w, h;
        float ratio;
    } size{1, 1, 1.0F};
    coral_canvas_size(&size);
    m_nOutputW = std::max(size.w, 1);
    m_nOutputH = std::max(size.h, 1);
    // Tested after the size is stored, so pointers still map correctly while the context is gone.
    if (m_upDraw->Lost()) return std::nullopt;
    return Box();
}

void WebBackend::Draw(const DrawFrame& frame) {
    // WebDraw refuses a frame while an image has no texture yet, and also while the context is
    // lost; both count as held.
    if (!m_upDraw->Draw(frame, m_nOutputW, m_nOutputH)) ++m_nHeld;
}

void WebBackend::Prepare(std::span<const SpriteUse> uses) {
    // Called for the size it stores; the letterbox it returns is not needed.
    if (m_nOutputW <= 1) Viewport();  // before the first frame the canvas size is not known yet
    m_upDraw->Prepare(uses, Box());
}

bool WebBackend::PreparingImages() const { return m_upDraw->Pending() > 0; }

// The new logical size takes effect at the next Box(). The orientation goes to the page as its
// plain enum value, so the enum must keep the numbering given at coral_screen_orientation.
void WebBackend::ApplyScreen(const Screen& screen) {
    m_nLogicalW = screen.Width();
    m_nLogicalH = screen.Height();
    // The page locks the screen to it where the browser lets it, and turns the canvas itself
    // where it does not; the canvas's size is then read through that turn by Viewport().
    coral_screen_orientation(static_cast<int>(screen.GetOrientation()));
    coral_never_sleep(screen.NeverSleep() ? 1 : 0);
}

void WebBackend::SetTextInput(bool on) { coral_text_input(on ? 1 : 0); }

void WebBackend::MoveToBackground() { coral_leave_full_screen(); }

void WebBackend::ContextLost() {
    std::fprintf(stderr, "web: the drawing context is lost; waiting for the browser to give it back\n");
    m_upDraw->ContextLost();
}

// If the shaders or program cannot be made again, the context still counts as lost and Viewport()
// keeps returning nothing.
void WebBackend::ContextRestored() { m_upDraw->ContextRestored(); }

// Without this the hidden time would count as one long frame, cut to fMaxFrame.
void WebBackend::PageShown() { m_dLast = emscripten_get_now(); }

bool WebBackend::ContextIsLost() const { return m_upDraw->Lost(); }

std::uint64_t WebBackend::FramesDrawn() const { return m_upDraw->FramesDrawn(); }

}  // namespace coral

// The page's event handlers call these (library_coral.js and the page's script).
extern "C" {

// Kind 0 is down and 2 is up; any other value counts as a move.
EMSCRIPTEN_KEEPALIVE void coral_pointer(int kind, float x, float y) {
    using coral::WebBackend;
    if (WebBackend* b = WebBackend::Current())
        b->QueuePointer(kind == 0 ? WebBackend::PointerKind::Down : kind == 2 ? WebBackend::PointerKind::Up : WebBackend::PointerKind::Move,
                        {x, y});
}

// `down` carries the three states of QueueKey(), so a repeat arrives as 2.
EMSCRIPTEN_KEEPALIVE void coral_key(const char* name, int down) {
    if (coral::WebBackend* b = coral::WebBackend::Current(); b != nullptr && name != nullptr) b->QueueKey(name, down);
}

// The text is copied into the queue, so the page may free its buffer after the call.
EMSCRIPTEN_KEEPALIVE void coral_text(const char* utf8) {
    if (coral::WebBackend* b = coral::WebBackend::Current(); b != nullptr && utf8 != nullptr) b->QueueText(utf8);
}

}  // extern "C"

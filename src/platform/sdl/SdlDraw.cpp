#include "platform/sdl/SdlDraw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <variant>

#include "platform/Sprite.h"
#include "platform/sdl/SoftCanvas.h"

namespace coral {

namespace {

std::uint64_t g_nRendererEpoch = 1;

// What is kept beside the sprite or label it shows: a texture for the renderer, or an
// image for the canvas.
class TextureCache : public BackendResource {
public:
    ~TextureCache() override {
        if (pTexture != nullptr && nEpoch == g_nRendererEpoch) SDL_DestroyTexture(pTexture);
    }
    bool Has() const { return pTexture != nullptr || pSoft != nullptr; }

    std::uint64_t nEpoch = 0;
    SDL_Texture* pTexture = nullptr;
    std::unique_ptr<SoftImage> pSoft;
    // pSoft filtered to the one size it has been drawn at for a while, so that an image held
    // at a size other than its raster's is copied, not filtered, every frame.
    std::unique_ptr<SoftImage> pSettled;
    int nLastW = 0;
    int nLastH = 0;
    int nSameFrames = 0;
    int nWidth = 0;  // the size it was asked to be rasterised at
    int nHeight = 0;
    bool bPending = false;  // a worker is making it
    // Lives as long as this cache: a job finished after it is gone is dropped.
    std::shared_ptr<char> spTicket = std::make_shared<char>('\0');
    std::string strKey;     // what a label's raster shows
    bool bFailed = false;
};

// The raster kept beside an image or a text, made anew for a new renderer.
TextureCache& Fresh(auto& slot) {
    auto fresh = std::make_unique<TextureCache>();
    fresh->nEpoch = g_nRendererEpoch;
    TextureCache& cache = *fresh;
    slot(std::move(fresh));
    return cache;
}

TextureCache& CacheOf(const Sprite& sprite) {
    auto* cache = dynamic_cast<TextureCache*>(sprite.Cache());
    if (cache != nullptr && cache->nEpoch == g_nRendererEpoch) return *cache;
    auto set = [&](std::unique_ptr<BackendResource> c) { sprite.SetCache(std::move(c)); };
    return Fresh(set);
}

TextureCache& CacheOf(const RasterSlot& slot) {
    auto* cache = dynamic_cast<TextureCache*>(slot.Get());
    if (cache != nullptr && cache->nEpoch == g_nRendererEpoch) return *cache;
    auto set = [&](std::unique_ptr<BackendResource> c) { slot.Set(std::move(c)); };
    return Fresh(set);
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); }

SDL_BlendMode ToSdl(BlendMode mode) { return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// The command's corners, textured from its source rectangle.
void Geometry(SDL_Renderer* r, SDL_Texture* tex, const QuadCommand& quad) {
    // One texture may be drawn by several commands, each with its own mode.
    if (tex != nullptr) SDL_SetTextureBlendMode(tex, ToSdl(quad.eBlend));
    const SDL_Color col{Channel(quad.color.r), Channel(quad.color.g), Channel(quad.color.b), Channel(quad.color.a)};
    Vec2 corners[4];
    Vec2 uv[4];
    QuadCorners(quad, corners, uv);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {corners[i].x, corners[i].y};
        v[i].color = col;
        v[i].tex_coord = {uv[i].x, uv[i].y};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, tex, v, 4, indices, 6);
}

// Sizes a little beyond what is asked, in quarter octaves: a growing sprite is then drawn
// from a raster at most 19 % larger than needed instead of being rasterised every frame.
int Bucket(float pixels) {
    if (!(pixels > 1.0F)) return 1;
    pixels = std::min(pixels, 4096.0F);
    const float step = std::ceil(std::log2(pixels) * 4.0F) / 4.0F;
    return std::clamp(static_cast<int>(std::ceil(std::exp2(step))), 1, 4096);
}

// An upright quad is drawn its size cut to whole pixels (as SDL places rectangles).
int Exact(float pixels) { return static_cast<int>(std::clamp(pixels + 0.01F, 1.0F, 4096.0F)); }

// Frames an upright image is drawn at one size before it is filtered to it once.
constexpr int SETTLE_FRAMES = 3;

// What to rasterise for `want` pixels: the SVG at a bucket size, and for the canvas the
// size of the image kept of it.
struct RasterSize {
    int nW = 0;
    int nH = 0;
    int nImageW = 0;  // 0: the raster as it comes
    int nImageH = 0;
};

// False when what is kept will do. The canvas keeps the first raster filtered down to the
// size asked, as SDL's renderer showed it every frame: drawn there it is a plain copy, and
// the picture stays the one we know. One that grows beyond it is kept at its bucket size.
bool SizeFor(const TextureCache& cache, Vec2 want, bool canvas, RasterSize& out) {
    const int ew = Exact(want.x), eh = Exact(want.y);
    if (cache.Has() && ew <= cache.nWidth && eh <= cache.nHeight) return false;
    if (!cache.Has()) {
        out = {Bucket(want.x), Bucket(want.y), canvas ? ew : 0, canvas ? eh : 0};
    } else {
        out = {std::max(Bucket(want.x), cache.nWidth), std::max(Bucket(want.y), cache.nHeight), 0, 0};
    }
    return true;
}

SoftImage::Layout LayoutOf(const SDL_PixelFormat& f) {
    return {static_cast<int>(f.Rshift), static_cast<int>(f.Gshift), static_cast<int>(f.Bshift),
            static_cast<int>(f.Ashift)};
}

// A surface of 32-bit pixels with alpha as a canvas image.
std::unique_ptr<SoftImage> ToSoft(const SDL_Surface& s) {
    return std::make_unique<SoftImage>(s.pixels, s.w, s.h, s.pitch, LayoutOf(*s.format));
}

SDL_Rect ToSdl(const PixelRect& rect) { return {rect.nX, rect.nY, rect.nW, rect.nH}; }

}  // namespace

// One image to rasterise. A scene's images are held while they are made; one made larger
// while it is shown works on a copy of its data, and is dropped if the image goes first.
namespace {
// What stands where an image cannot be drawn: a plain, quiet patch, so that a damaged digit
// or symbol is seen to be missing rather than read as something else.
Color Placeholder(Color tint) { return {0.55F, 0.6F, 0.66F, 0.5F * tint.a}; }

// No pixel of the raster shows anything.
bool Empty(const SDL_Surface& surface) {
    const Uint32 alpha = surface.format->Amask;
    if (alpha == 0) return false;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x)
            if ((row[x] & alpha) != 0) return false;
    }
    return true;
}
}  // namespace

struct SdlDraw::Job {
    const Sprite* pSprite = nullptr;
    std::shared_ptr<const Sprite> spKeep;
    std::vector<std::uint8_t> listCopy;
    std::weak_ptr<char> wpTicket;
    RasterSize size;
    bool bCanvas = false;
    SDL_Surface* pSurface = nullptr;  // for a texture
    std::unique_ptr<SoftImage> pSoft;  // for the canvas
    std::string strError;

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() {
        if (pSurface != nullptr) SDL_FreeSurface(pSurface);
    }

    // Pure work on the job's own data: SDL_image parses and rasterises the SVG with nanosvg
    // into a surface of its own (SDL guards its shared pixel formats), so any thread may.
    void Run() {
        const std::vector<std::uint8_t>& data = spKeep ? spKeep->Data() : listCopy;
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        SDL_Surface* surface = rw != nullptr ? IMG_LoadSizedSVG_RW(rw, size.nW, size.nH) : nullptr;
        if (rw != nullptr) SDL_RWclose(rw);
        if (surface == nullptr || surface->format->BytesPerPixel != 4) {
            strError = surface == nullptr ? IMG_GetError() : "not 32-bit pixels";
            if (surface != nullptr) SDL_FreeSurface(surface);
            return;
        }
        if (Empty(*surface)) {
            // A file cut short or emptied keeps its size header and parses: it would draw as
            // nothing where something belongs, and nobody would know.
            strError = "it draws nothing (the file is empty or cut short)";
            SDL_FreeSurface(surface);
            return;
        }
        if (bCanvas) {
            pSoft = ToSoft(*surface);
            SDL_FreeSurface(surface);
            if (size.nImageW > 0 && size.nImageH > 0 && (size.nImageW != pSoft->Width() || size.nImageH != pSoft->Height()))
                pSoft = std::make_unique<SoftImage>(pSoft->Resampled(size.nImageW, size.nImageH));
        } else {
            pSurface = surface;
        }
    }
};

// Worker threads that rasterise jobs in the order given; finished jobs wait to be taken.
class SdlDraw::Pool {
public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStop = true;
        }
        m_cvWork.notify_all();
        for (std::thread& t : m_listThreads) t.join();
    }

    void Add(std::unique_ptr<Job> job) {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_listQueue.push_back(std::move(job));
            ++m_nPending;
            if (m_listThreads.size() < Workers() && m_listThreads.size() < m_nPending)
                m_listThreads.emplace_back([this] { Work(); });
        }
        m_cvWork.notify_one();
    }

    // The jobs finished so far; with `wait`, at least one when any is under way.
    std::vector<std::unique_ptr<Job>> Take(bool wait) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (wait) m_cvDone.wait(lock, [&] { return !m_listDone.empty() || m_nPending == 0; });
        std::vector<std::unique_ptr<Job>> out = std::move(m_listDone);
        m_listDone.clear();
        m_nPending -= out.size();
        return out;
    }

    bool Busy() const {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_nPending > 0;
    }

private:
    // Leaves a core to the thread that draws; a phone has a few, a desktop more than the
    // scene has large images.
    static std::size_t Workers() {
        const unsigned cores = std::thread::hardware_concurrency();
        return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 8);
    }

    void Work() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            m_cvWork.wait(lock, [&] { return m_bStop || !m_listQueue.empty(); });
            if (m_bStop) return;
            std::unique_ptr<Job> job = std::move(m_listQueue.front());
            m_listQueue.pop_front();
            lock.unlock();
            job->Run();
            lock.lock();
            m_listDone.push_back(std::move(job));
            m_cvDone.notify_all();
        }
    }

    mutable std::mutex m_Mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvDone;
    std::deque<std::unique_ptr<Job>> m_listQueue;
    std::vector<std::unique_ptr<Job>> m_listDone;
    std::size_t m_nPending = 0;  // added and not yet taken
    bool m_bStop = false;
    std::vector<std::thread> m_listThreads;
};

void DestroyRenderer(SDL_Renderer* renderer) {
    ++g_nRendererEpoch;
    SDL_DestroyRenderer(renderer);
}

std::string DefaultFontPath() {
    if (const char* env = std::getenv("CORAL_FONT"); env != nullptr && *env != '\0') return env;
    return "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
}

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::string fontPath, bool canvas)
    : m_pRenderer(renderer), m_strFontPath(std::move(fontPath)), m_bCanvas(canvas), m_pPool(std::make_unique<Pool>()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_strFontPath, ec)) {
        std::fprintf(stderr, "font not found: %s (install fonts-nanum or set CORAL_FONT); labels are not drawn\n",
                     m_strFontPath.c_str());
        m_bFontMissing = true;
    }
}

SdlDraw::~SdlDraw() {
    m_pPool.reset();  // the workers stop; what they made is dropped
    for (auto& [size, font] : m_mapFonts)
        if (font != nullptr) TTF_CloseFont(font);
}

TTF_Font* SdlDraw::Font(int pixels) {
    if (m_bFontMissing) return nullptr;
    pixels = std::clamp(pixels, 4, 512);
    auto it = m_mapFonts.find(pixels);
    if (it != m_mapFonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(m_strFontPath.c_str(), pixels);
    if (font == nullptr) {
        std::fprintf(stderr, "cannot open font %s: %s; labels are not drawn\n", m_strFontPath.c_str(), TTF_GetError());
        m_bFontMissing = true;
    }
    m_mapFonts[pixels] = font;
    return font;
}

void SdlDraw::Install(Job& job) {
    if (job.wpTicket.expired()) return;
    TextureCache& cache = CacheOf(*job.pSprite);
    cache.bPending = false;
    if (!job.strError.empty()) {
        std::fprintf(stderr, "cannot draw image %s.svg: %s; a placeholder is drawn\n", job.pSprite->Path().c_str(),
                     job.strError.c_str());
        cache.bFailed = true;
        return;
    }
    int w = job.size.nW, h = job.size.nH;
    if (job.pSoft) {
        cache.pSoft = std::move(job.pSoft);
        cache.pSettled.reset();
        if (job.size.nImageW > 0) std::tie(w, h) = std::pair(job.size.nImageW, job.size.nImageH);
    } else if (job.pSurface != nullptr) {
        SDL_Texture* tex = SDL_CreateTextureFromSurface(m_pRenderer, job.pSurface);
        if (tex == nullptr) return;  // the old one, if any, still draws
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        if (cache.pTexture != nullptr) SDL_DestroyTexture(cache.pTexture);
        cache.pTexture = tex;
    } else {
        return;
    }
    cache.nWidth = w;
    cache.nHeight = h;
    ++m_nImagesMade;
}

void SdlDraw::TakeFinished(bool wait) {
    for (const auto& job : m_pPool->Take(wait)) Install(*job);
}

void SdlDraw::Prepare(std::span<const SpriteUse> uses, const Letterbox& box) {
    TakeFinished(false);
    // The largest first: the load ends when the last image does, and the large ones take
    // longest.
    std::vector<const SpriteUse*> order;
    order.reserve(uses.size());
    for (const SpriteUse& use : uses) order.push_back(&use);
    std::stable_sort(order.begin(), order.end(),
                     [](const SpriteUse* a, const SpriteUse* b) { return a->size.x * a->size.y > b->size.x * b->size.y; });
    for (const SpriteUse* next : order) {
        const SpriteUse& use = *next;
        const Vec2 want{use.size.x * box.fScale, use.size.y * box.fScale};
        if (!use.spSprite || want.x < 0.5F || want.y < 0.5F) continue;
        TextureCache& cache = CacheOf(*use.spSprite);
        RasterSize size;
        if (cache.bFailed || cache.bPending || !SizeFor(cache, want, m_bCanvas, size)) continue;
        auto job = std::make_unique<Job>();
        job->pSprite = use.spSprite.get();
        job->spKeep = use.spSprite;
        job->wpTicket = cache.spTicket;
        job->size = size;
        job->bCanvas = m_bCanvas;
        cache.bPending = true;
        m_pPool->Add(std::move(job));
    }
}

bool SdlDraw::Preparing() {
    TakeFinished(false);
    return m_pPool->Busy();
}

std::size_t SdlDraw::ImagesMade() {
    while (m_pPool->Busy()) TakeFinished(true);
    return m_nImagesMade;
}

// Makes sure the sprite has a raster for `want`: one a worker is making is waited for, a
// missing or too small one is made here. With a steady frame rate, an image already shown
// is made larger in the background while the smaller raster draws, scaled, meanwhile.
void SdlDraw::Ready(const Sprite& sprite, Vec2 want) {
    if (CacheOf(sprite).bPending) {
        if (m_bSteady && CacheOf(sprite).Has()) return;
        while (CacheOf(sprite).bPending && m_pPool->Busy()) TakeFinished(true);
    }
    TextureCache& cache = CacheOf(sprite);
    RasterSize size;
    if (cache.bFailed || !SizeFor(cache, want, m_bCanvas, size)) return;
    if (m_bSteady && cache.Has()) {
        auto job = std::make_unique<Job>();
        job->pSprite = &sprite;
        job->listCopy = sprite.Data();
        job->wpTicket = cache.spTicket;
        job->size = size;
        job->bCanvas = m_bCanvas;
        cache.bPending = true;
        m_pPool->Add(std::move(job));
        return;
    }
    Job job;
    job.pSprite = &sprite;
    job.spKeep = std::shared_ptr<const Sprite>(std::shared_ptr<const Sprite>{}, &sprite);  // drawn now, so alive
    job.wpTicket = cache.spTicket;
    job.size = size;
    job.bCanvas = m_bCanvas;
    job.Run();
    Install(job);
}

SDL_Texture* SdlDraw::TextureOf(const Sprite& sprite, Vec2 want) {
    Ready(sprite, want);
    return CacheOf(sprite).pTexture;
}

const SoftImage* SdlDraw::SoftOf(const Sprite& sprite, Vec2 want, bool upright) {
    Ready(sprite, want);
    TextureCache& cache = CacheOf(sprite);
    const SoftImage* image = cache.pSoft.get();
    const int w = Exact(want.x), h = Exact(want.y);
    if (image == nullptr || !upright || (w == image->Width() && h == image->Height())) return image;
    if (cache.pSettled && cache.pSettled->Width() == w && cache.pSettled->Height() == h) return cache.pSettled.get();
    // Held at one size for a few frames (a celebration's joker after its entrance), it is
    // filtered to that size once, exactly as the filtered draw would show it.
    if (w != cache.nLastW || h != cache.nLastH) {
        cache.nLastW = w;
        cache.nLastH = h;
        cache.nSameFrames = 0;
    } else if (++cache.nSameFrames == SETTLE_FRAMES) {
        cache.pSettled = std::make_unique<SoftImage>(image->Resampled(w, h));
        return cache.pSettled.get();
    }
    return image;
}

void SdlDraw::Draw(const DrawFrame& frame) {
    SDL_Renderer* r = m_pRenderer;
    TakeFinished(false);
    SDL_SetRenderDrawColor(r, Channel(frame.bars.r), Channel(frame.bars.g), Channel(frame.bars.b), 255);
    SDL_RenderClear(r);
    const Letterbox& box = frame.viewport;
    SDL_SetRenderDrawColor(r, Channel(frame.background.r), Channel(frame.background.g), Channel(frame.background.b), 255);
    const SDL_FRect screen{box.fOffsetX, box.fOffsetY, box.fWidth, box.fHeight};
    SDL_RenderFillRectF(r, &screen);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    m_listClips.clear();
    for (const DrawCommand& command : frame.commands) {
        if (const auto* quad = std::get_if<QuadCommand>(&command)) {
            DrawQuad(*quad);
        } else if (const auto* text = std::get_if<TextCommand>(&command)) {
            DrawText(frame, *text, nullptr);
        } else if (const auto* push = std::get_if<ClipPush>(&command)) {
            m_listClips.push_back(ToSdl(push->rect));
            SDL_RenderSetClipRect(r, &m_listClips.back());
        } else if (!m_listClips.empty()) {
            m_listClips.pop_back();
            SDL_RenderSetClipRect(r, m_listClips.empty() ? nullptr : &m_listClips.back());
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
}

void SdlDraw::DrawQuad(const QuadCommand& quad) {
    if (quad.pImage == nullptr) {
        Geometry(m_pRenderer, nullptr, quad);
        return;
    }
    const Vec2 want = ImagePixels(quad);
    if (want.x < 0.5F || want.y < 0.5F) return;
    SDL_Texture* tex = TextureOf(*quad.pImage, want);
    if (tex != nullptr) {
        Geometry(m_pRenderer, tex, quad);
    } else if (CacheOf(*quad.pImage).bFailed) {
        QuadCommand mark = quad;
        mark.color = Placeholder(quad.color);
        Geometry(m_pRenderer, nullptr, mark);
    }
}

void SdlDraw::Draw(SDL_Surface* target, const DrawFrame& frame) {
    TakeFinished(false);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    SoftCanvas canvas(static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4);
    const Letterbox& box = frame.viewport;
    const int x0 = static_cast<int>(std::lround(box.fOffsetX)), y0 = static_cast<int>(std::lround(box.fOffsetY));
    const int x1 = static_cast<int>(std::lround(box.fOffsetX + box.fWidth));
    const int y1 = static_cast<int>(std::lround(box.fOffsetY + box.fHeight));
    const PixelRect screen{x0, y0, x1 - x0, y1 - y0};
    // Nothing is filled that is painted over at once: the bars where the layout fills the
    // output, the background where an opaque backdrop covers the layout.
    if (x0 > 0 || y0 > 0 || x1 < target->w || y1 < target->h) canvas.Fill({0, 0, target->w, target->h}, frame.bars);
    if (const SoftImage* backdrop = Backdrop(frame, screen)) {
        for (int y = 0; y < screen.nH; ++y)
            if (!backdrop->RowOpaque(y)) canvas.Fill({screen.nX, screen.nY + y, screen.nW, 1}, frame.background);
    } else {
        canvas.Fill(screen, frame.background);
    }

    m_listClips.clear();
    for (const DrawCommand& command : frame.commands) {
        if (const auto* quad = std::get_if<QuadCommand>(&command)) {
            Vec2 corners[4];
            Vec2 uv[4];
            QuadCorners(*quad, corners, uv);
            if (quad->pImage == nullptr) {
                canvas.Draw(nullptr, corners, uv, quad->color, quad->eBlend);
                continue;
            }
            const Vec2 want = ImagePixels(*quad);
            if (want.x < 0.5F || want.y < 0.5F) continue;
            const bool upright = corners[0].y == corners[1].y && corners[0].x == corners[3].x;
            if (const SoftImage* image = SoftOf(*quad->pImage, want, upright))
                canvas.Draw(image, corners, uv, quad->color, quad->eBlend);
            else if (CacheOf(*quad->pImage).bFailed)
                canvas.Draw(nullptr, corners, uv, Placeholder(quad->color), quad->eBlend);
        } else if (const auto* text = std::get_if<TextCommand>(&command)) {
            DrawText(frame, *text, &canvas);
        } else if (const auto* push = std::get_if<ClipPush>(&command)) {
            m_listClips.push_back(ToSdl(push->rect));
            canvas.SetClip(push->rect);
        } else if (!m_listClips.empty()) {
            m_listClips.pop_back();
            if (m_listClips.empty()) {
                canvas.ClearClip();
            } else {
                const SDL_Rect& c = m_listClips.back();
                canvas.SetClip({c.x, c.y, c.w, c.h});
            }
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

const SoftImage* SdlDraw::Backdrop(const DrawFrame& frame, const PixelRect& screen) {
    for (const DrawCommand& command : frame.commands) {
        if (const auto* push = std::get_if<ClipPush>(&command)) {
            const PixelRect& r = push->rect;
            if (r.nX > screen.nX || r.nY > screen.nY || r.nX + r.nW < screen.nX + screen.nW || r.nY + r.nH < screen.nY + screen.nH)
                return nullptr;
            continue;
        }
        const auto* quad = std::get_if<QuadCommand>(&command);
        if (quad == nullptr || quad->pImage == nullptr || quad->eBlend != BlendMode::Alpha || !(quad->color == Color{}) ||
            quad->source != SourceRect{})
            return nullptr;
        // Upright, the right way round, and cut to whole pixels as the canvas places it.
        const Vec2* c = quad->corners;
        if (c[0].y != c[1].y || c[0].x != c[3].x || c[1].x <= c[0].x || c[3].y <= c[0].y) return nullptr;
        if (std::fabs(c[0].x) > 1e6F || std::fabs(c[0].y) > 1e6F || c[1].x > 1e6F || c[3].y > 1e6F) return nullptr;
        const int left = static_cast<int>(std::trunc(c[0].x)), top = static_cast<int>(std::trunc(c[0].y));
        const int width = static_cast<int>(std::trunc(c[1].x - c[0].x)), height = static_cast<int>(std::trunc(c[3].y - c[0].y));
        if (!(PixelRect{left, top, width, height} == screen)) return nullptr;
        const SoftImage* image = SoftOf(*quad->pImage, ImagePixels(*quad), true);
        if (image == nullptr || image->Width() != width || image->Height() != height) return nullptr;
        return image;
    }
    return nullptr;
}

void SdlDraw::DrawText(const DrawFrame& frame, const TextCommand& text, SoftCanvas* canvas) {
    if (text.strText.empty() || text.nPixels < 2) return;
    TTF_Font* font = Font(text.nPixels);
    if (font == nullptr) return;
    const std::string key = std::to_string(text.nPixels) + "/" + std::to_string(text.nWrapPixels) + "/" +
                            std::to_string(static_cast<int>(text.eAlign)) + "/" + text.strText;
    // Without a slot the raster lives for this command only.
    TextureCache once;
    once.nEpoch = g_nRendererEpoch;
    TextureCache& cache = text.pRaster != nullptr ? CacheOf(*text.pRaster) : once;
    if (cache.strKey != key || !cache.Has()) {
        if (cache.pTexture != nullptr) SDL_DestroyTexture(cache.pTexture);
        cache.pTexture = nullptr;
        cache.pSoft.reset();
        cache.strKey = key;
        TTF_SetFontWrappedAlign(font, text.eAlign == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : text.eAlign == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.strText.c_str(), SDL_Color{255, 255, 255, 255},
                                                              static_cast<Uint32>(std::max(text.nWrapPixels, 0)));
        if (surface == nullptr) return;
        cache.nWidth = surface->w;
        cache.nHeight = surface->h;
        if (canvas != nullptr) {
            if (surface->format->BytesPerPixel == 4 && surface->format->Amask != 0) cache.pSoft = ToSoft(*surface);
        } else {
            cache.pTexture = SDL_CreateTextureFromSurface(m_pRenderer, surface);
            if (cache.pTexture != nullptr) SDL_SetTextureBlendMode(cache.pTexture, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(surface);
        if (!cache.Has()) return;
    }
    QuadCommand quad;
    TextCorners(frame, text, static_cast<float>(cache.nWidth), static_cast<float>(cache.nHeight), quad.corners);
    quad.color = text.color;
    quad.eBlend = text.eBlend;
    if (canvas != nullptr) {
        Vec2 corners[4];
        Vec2 uv[4];
        QuadCorners(quad, corners, uv);
        canvas->Draw(cache.pSoft.get(), corners, uv, quad.color, quad.eBlend);
    } else {
        Geometry(m_pRenderer, cache.pTexture, quad);
    }
}

}  // namespace coral

#include "platform/sdl/SdlDraw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/SpriteRenderer.h"

namespace coral {

namespace {

std::uint64_t g_nRendererEpoch = 1;

// A texture kept beside the sprite or label it shows.
class TextureCache : public BackendResource {
public:
    ~TextureCache() override {
        if (pTexture != nullptr && nEpoch == g_nRendererEpoch) SDL_DestroyTexture(pTexture);
    }
    std::uint64_t nEpoch = 0;
    SDL_Texture* pTexture = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    std::string strKey;  // what a label's texture shows
    bool bFailed = false;
};

TextureCache& CacheOf(BackendResource* existing, const auto& owner, SDL_Renderer* renderer) {
    auto* cache = dynamic_cast<TextureCache*>(existing);
    (void)renderer;
    if (cache == nullptr || cache->nEpoch != g_nRendererEpoch) {
        auto fresh = std::make_unique<TextureCache>();
        fresh->nEpoch = g_nRendererEpoch;
        cache = fresh.get();
        owner.SetCache(std::move(fresh));
    }
    return *cache;
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); }

// Maps scene points to window pixels.
struct View {
    Letterbox box;
    float fHalfW;
    float fHalfH;
    Vec2 camera;
    Vec2 uiOrigin;

    SDL_FPoint ToWindow(Vec2 scene, bool ui) const {
        const Vec2 c = ui ? uiOrigin : camera;
        const Vec2 logical{scene.x - c.x + fHalfW, fHalfH - (scene.y - c.y)};
        const Vec2 w = LogicalToWindow(box, logical);
        return {w.x, w.y};
    }
};

SDL_BlendMode ToSdl(BlendMode mode) { return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// A quad of local rectangle [x0, x1] x [y0, y1] (y up) through `world`, textured top-down.
void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const View& view, const Affine2& world, bool ui, float x0, float y0,
              float x1, float y1, Color color, BlendMode blend = BlendMode::Alpha) {
    // One texture may be drawn by several renderers, each with its own mode.
    if (tex != nullptr) SDL_SetTextureBlendMode(tex, ToSdl(blend));
    const SDL_Color col{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    SDL_Vertex v[4];
    const Vec2 corners[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    const SDL_FPoint uv[4] = {{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 1.0F}, {0.0F, 1.0F}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = view.ToWindow(world.Apply(corners[i]), ui);
        v[i].color = col;
        v[i].tex_coord = uv[i];
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, tex, v, 4, indices, 6);
}

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Rasterising is dear; sizes step in quarter octaves so a pulsing sprite is drawn from a
// texture at most 19 % larger than needed instead of being rasterised every frame.
int Bucket(float pixels) {
    if (pixels <= 1.0F) return 1;
    const float step = std::ceil(std::log2(pixels) * 4.0F) / 4.0F;
    return std::clamp(static_cast<int>(std::ceil(std::exp2(step))), 1, 4096);
}

// The sprite's texture, rasterised anew when it is wanted larger than it was made; nullptr
// when the image cannot be drawn.
SDL_Texture* Rasterised(SDL_Renderer* r, const Sprite& sprite, float wantW, float wantH, std::size_t& made) {
    TextureCache& cache = CacheOf(sprite.Cache(), sprite, r);
    if (cache.bFailed) return nullptr;
    const int bw = Bucket(wantW);
    const int bh = Bucket(wantH);
    if (cache.pTexture != nullptr && bw <= cache.nWidth && bh <= cache.nHeight) return cache.pTexture;
    const int tw = std::max(bw, cache.nWidth);
    const int th = std::max(bh, cache.nHeight);
    SDL_RWops* rw = SDL_RWFromConstMem(sprite.Data().data(), static_cast<int>(sprite.Data().size()));
    SDL_Surface* surface = rw != nullptr ? IMG_LoadSizedSVG_RW(rw, tw, th) : nullptr;
    if (rw != nullptr) SDL_RWclose(rw);
    if (surface == nullptr) {
        std::fprintf(stderr, "cannot draw image %s: %s\n", sprite.Path().c_str(), IMG_GetError());
        cache.bFailed = true;
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surface);
    SDL_FreeSurface(surface);
    if (tex == nullptr) return cache.pTexture;
    ++made;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    if (cache.pTexture != nullptr) SDL_DestroyTexture(cache.pTexture);
    cache.pTexture = tex;
    cache.nWidth = tw;
    cache.nHeight = th;
    return tex;
}

void DrawSprite(SDL_Renderer* r, const View& view, const DrawItem& item, const SpriteRenderer& spr, std::size_t& made) {
    const auto& sprite = spr.GetSprite();
    if (!sprite || spr.GetColor().a <= 0.0F) return;
    const Vec2 size = sprite->Size();
    const bool ui = item.nLayer == SortingLayers::UiIndex();
    const float wantW = Length(item.world.ApplyLinear({size.x, 0.0F})) * view.box.fScale;
    const float wantH = Length(item.world.ApplyLinear({0.0F, size.y})) * view.box.fScale;
    if (wantW < 0.5F || wantH < 0.5F) return;
    SDL_Texture* tex = Rasterised(r, *sprite, wantW, wantH, made);
    if (tex == nullptr) return;
    const Vec2 pivot = sprite->Pivot();
    DrawQuad(r, tex, view, item.world, ui, -pivot.x * size.x, -pivot.y * size.y, (1.0F - pivot.x) * size.x,
             (1.0F - pivot.y) * size.y, spr.GetColor(), spr.GetBlendMode());
}

void DrawBox(SDL_Renderer* r, const View& view, const Affine2& world, bool ui, Vec2 box, bool focused) {
    const Color fill{0.05F, 0.1F, 0.2F, 0.85F};
    const Color edge = focused ? Color{1.0F, 0.85F, 0.3F, 1.0F} : Color{0.6F, 0.7F, 0.8F, 1.0F};
    const float hw = box.x * 0.5F;
    const float hh = box.y * 0.5F;
    const float t = 3.0F;
    DrawQuad(r, nullptr, view, world, ui, -hw, -hh, hw, hh, edge);
    DrawQuad(r, nullptr, view, world, ui, -hw + t, -hh + t, hw - t, hh - t, fill);
}

// The renderer's clip rectangle: the screen, cut further by the item's ClipRect. Changed
// only when it differs from the last item's, as each change ends a batch of geometry.
struct ClipState {
    SDL_Rect screen;
    SDL_Rect current;

    // False when nothing of the item can show.
    bool Apply(SDL_Renderer* r, const View& view, const DrawItem& item) {
        SDL_Rect want = screen;
        if (item.clip) {
            const bool ui = item.nLayer == SortingLayers::UiIndex();
            const SDL_FPoint a = view.ToWindow({item.clip->fLeft, item.clip->fTop}, ui);
            const SDL_FPoint b = view.ToWindow({item.clip->fRight, item.clip->fBottom}, ui);
            const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
            const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
            const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
            const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
            const SDL_Rect cut{x0, y0, x1 - x0, y1 - y0};
            if (item.clip->Empty() || SDL_IntersectRect(&screen, &cut, &want) == SDL_FALSE) return false;
        }
        if (!SDL_RectEquals(&want, &current)) {
            current = want;
            SDL_RenderSetClipRect(r, &current);
        }
        return true;
    }
};

}  // namespace

void DestroyRenderer(SDL_Renderer* renderer) {
    ++g_nRendererEpoch;
    SDL_DestroyRenderer(renderer);
}

std::string DefaultFontPath() {
    if (const char* env = std::getenv("CORAL_FONT"); env != nullptr && *env != '\0') return env;
    return "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
}

SdlDraw::SdlDraw(std::string fontPath) : m_strFontPath(std::move(fontPath)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_strFontPath, ec)) {
        std::fprintf(stderr, "font not found: %s (install fonts-nanum or set CORAL_FONT); labels are not drawn\n",
                     m_strFontPath.c_str());
        m_bFontMissing = true;
    }
}

SdlDraw::~SdlDraw() {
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

void SdlDraw::Prepare(SDL_Renderer* r, std::span<const SpriteUse> uses, const Letterbox& box) {
    for (const SpriteUse& use : uses) {
        const float w = use.size.x * box.fScale, h = use.size.y * box.fScale;
        if (use.spSprite && w >= 0.5F && h >= 0.5F) Rasterised(r, *use.spSprite, w, h, m_nImagesMade);
    }
}

void SdlDraw::DrawFrame(SDL_Renderer* r, Engine& engine, const Letterbox& box) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    Scene* scene = engine.CurrentScene();
    if (scene == nullptr) return;
    const Color bg = scene->Background();
    SDL_SetRenderDrawColor(r, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    const SDL_FRect screen{box.fOffsetX, box.fOffsetY, box.fWidth, box.fHeight};
    SDL_RenderFillRectF(r, &screen);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    // `box` is where the layout lands (ComputeViewport): scene units are layout pixels.
    View view{box, static_cast<float>(Screen::PORTRAIT_W) * 0.5F, static_cast<float>(Screen::PORTRAIT_H) * 0.5F, {},
              scene->UiOrigin()};
    if (const GameObject* cam = scene->Camera()) view.camera = cam->Position().XY();

    // Nothing may draw on the bars.
    const SDL_Rect bars{static_cast<int>(std::lround(box.fOffsetX)), static_cast<int>(std::lround(box.fOffsetY)),
                        static_cast<int>(std::lround(box.fWidth)), static_cast<int>(std::lround(box.fHeight))};
    ClipState clip{bars, bars};
    SDL_RenderSetClipRect(r, &bars);

    for (const DrawItem& item : CollectDrawList(*scene)) {
        if (!clip.Apply(r, view, item)) continue;
        if (const auto* spr = dynamic_cast<const SpriteRenderer*>(item.pRenderer)) {
            DrawSprite(r, view, item, *spr, m_nImagesMade);
            continue;
        }
        const auto* label = dynamic_cast<const Label*>(item.pRenderer);
        if (label == nullptr) continue;
        const bool ui = item.nLayer == SortingLayers::UiIndex();
        const auto* field = dynamic_cast<const InputField*>(label);
        if (field != nullptr) DrawBox(r, view, item.world, ui, field->BoxSize(), field->Focused());
        std::string text = label->Text();
        if (field != nullptr && field->Focused()) text += "|";
        if (text.empty() || label->GetColor().a <= 0.0F) continue;

        const float unitsToPx = Length(item.world.ApplyLinear({0.0F, 1.0F})) * box.fScale;
        const int pixels = static_cast<int>(std::lround(label->FontSize() * unitsToPx));
        if (pixels < 2) continue;
        TTF_Font* font = Font(pixels);
        if (font == nullptr) continue;
        const int wrapPx = static_cast<int>(std::lround(label->WrapWidth() * unitsToPx));
        const std::string key = std::to_string(pixels) + "/" + std::to_string(wrapPx) + "/" +
                                std::to_string(static_cast<int>(label->Align())) + "/" + text;
        TextureCache& cache = CacheOf(label->Cache(), *label, r);
        if (cache.strKey != key || cache.pTexture == nullptr) {
            if (cache.pTexture != nullptr) SDL_DestroyTexture(cache.pTexture);
            cache.pTexture = nullptr;
            cache.strKey = key;
            TTF_SetFontWrappedAlign(font, label->Align() == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                          : label->Align() == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                               : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                                  static_cast<Uint32>(std::max(wrapPx, 0)));
            if (surface == nullptr) continue;
            cache.pTexture = SDL_CreateTextureFromSurface(r, surface);
            cache.nWidth = surface->w;
            cache.nHeight = surface->h;
            SDL_FreeSurface(surface);
            if (cache.pTexture == nullptr) continue;
            SDL_SetTextureBlendMode(cache.pTexture, SDL_BLENDMODE_BLEND);
        }
        const float w = static_cast<float>(cache.nWidth) / unitsToPx;
        const float h = static_cast<float>(cache.nHeight) / unitsToPx;
        const float px = label->Align() == TextAlign::Left ? 0.0F : label->Align() == TextAlign::Right ? 1.0F : 0.5F;
        const float top = label->TopAnchored() ? 0.0F : h * 0.5F;
        DrawQuad(r, cache.pTexture, view, item.world, ui, -px * w, top - h, (1.0F - px) * w, top, label->GetColor(),
                 label->GetBlendMode());
    }
    SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace coral

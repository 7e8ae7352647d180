#include "platform/sdl/SdlDraw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <variant>

#include "platform/Sprite.h"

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

// The texture kept beside an image or a text, made anew for a new renderer.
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
void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const QuadCommand& quad) {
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
    TextureCache& cache = CacheOf(sprite);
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

SDL_Rect ToSdl(const PixelRect& rect) { return {rect.nX, rect.nY, rect.nW, rect.nH}; }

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

void SdlDraw::Draw(SDL_Renderer* r, const DrawFrame& frame) {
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
            DrawImage(r, *quad);
        } else if (const auto* text = std::get_if<TextCommand>(&command)) {
            DrawText(r, frame, *text);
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

void SdlDraw::DrawImage(SDL_Renderer* r, const QuadCommand& quad) {
    if (quad.pImage == nullptr) {
        DrawQuad(r, nullptr, quad);
        return;
    }
    const Vec2 want = ImagePixels(quad);
    if (want.x < 0.5F || want.y < 0.5F) return;
    SDL_Texture* tex = Rasterised(r, *quad.pImage, want.x, want.y, m_nImagesMade);
    if (tex != nullptr) DrawQuad(r, tex, quad);
}

void SdlDraw::DrawText(SDL_Renderer* r, const DrawFrame& frame, const TextCommand& text) {
    if (text.strText.empty() || text.nPixels < 2) return;
    TTF_Font* font = Font(text.nPixels);
    if (font == nullptr) return;
    const std::string key = std::to_string(text.nPixels) + "/" + std::to_string(text.nWrapPixels) + "/" +
                            std::to_string(static_cast<int>(text.eAlign)) + "/" + text.strText;
    // Without a slot the raster lives for this command only.
    TextureCache once;
    once.nEpoch = g_nRendererEpoch;
    TextureCache& cache = text.pRaster != nullptr ? CacheOf(*text.pRaster) : once;
    if (cache.strKey != key || cache.pTexture == nullptr) {
        if (cache.pTexture != nullptr) SDL_DestroyTexture(cache.pTexture);
        cache.pTexture = nullptr;
        cache.strKey = key;
        TTF_SetFontWrappedAlign(font, text.eAlign == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : text.eAlign == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.strText.c_str(), SDL_Color{255, 255, 255, 255},
                                                              static_cast<Uint32>(std::max(text.nWrapPixels, 0)));
        if (surface == nullptr) return;
        cache.pTexture = SDL_CreateTextureFromSurface(r, surface);
        cache.nWidth = surface->w;
        cache.nHeight = surface->h;
        SDL_FreeSurface(surface);
        if (cache.pTexture == nullptr) return;
        SDL_SetTextureBlendMode(cache.pTexture, SDL_BLENDMODE_BLEND);
    }
    QuadCommand quad;
    TextCorners(frame, text, static_cast<float>(cache.nWidth), static_cast<float>(cache.nHeight), quad.corners);
    quad.color = text.color;
    quad.eBlend = text.eBlend;
    DrawQuad(r, cache.pTexture, quad);
}

}  // namespace coral

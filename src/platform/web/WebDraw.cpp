#include "platform/web/WebDraw.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/Sprite.h"

extern "C" {
void coral_image_begin(int request, const std::uint8_t* svg, int length, int width, int height);
void coral_texture_free(int texture);
int coral_text_make(const char* text, int pixels, int wrap, int align, int* size);
}

namespace coral {

namespace {

// Bumped when the context is lost: textures made before belong to a context that is gone.
std::uint64_t g_nEpoch = 1;

// A texture number means something only together with the epoch it was made in. One from a lost
// context is simply forgotten, as its memory went with that context.
void FreeTexture(unsigned texture, std::uint64_t epoch) {
    if (texture != 0 && epoch == g_nEpoch) coral_texture_free(static_cast<int>(texture));
}

class WebImage;
// Every image with a texture or one on its way, for the page's account of texture memory.
std::unordered_set<WebImage*>& Images() {
    static std::unordered_set<WebImage*> images;
    return images;
}

// A sprite's texture, and the larger one on its way from the browser.
class WebImage : public BackendResource {
public:
    WebImage() { Images().insert(this); }
    ~WebImage() override;
    WebImage(const WebImage&) = delete;
    WebImage& operator=(const WebImage&) = delete;
    std::uint64_t nEpoch = g_nEpoch;
    unsigned nTexture = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nRequest = 0;  // 0: none on its way
    int nWantW = 0;
    int nWantH = 0;
    bool bFailed = false;
    std::string strPath;
    int nDrawnW = 0;  // the size it was last drawn at (0: not drawn since it was made)
    int nDrawnH = 0;
};

// Requests on their way, so an answer for an image dropped meanwhile is thrown away.
std::unordered_map<int, WebImage*>& Requests() {
    static std::unordered_map<int, WebImage*> requests;
    return requests;
}
// Numbers start at 1, as 0 stands for no request, and only go up, so a late answer to a replaced
// request cannot be taken for the newer one.
int g_nNextRequest = 1;

WebImage::~WebImage() {
    Images().erase(this);
    FreeTexture(nTexture, nEpoch);
    if (nRequest != 0) Requests().erase(nRequest);
}

class WebText : public BackendResource {
public:
    ~WebText() override { FreeTexture(nTexture, nEpoch); }
    std::uint64_t nEpoch = g_nEpoch;
    unsigned nTexture = 0;
    int nWidth = 0;
    int nHeight = 0;
    std::string strKey;
};

// Gives the owner's cache, or puts a fresh empty one in its place when there is none, it is of
// another type, or it dates from a lost context. The owner holds the object; the reference lasts
// until the owner's cache is next replaced. T needs an nEpoch, and Owner a Set that takes the new
// cache.
template <class T, class Owner>
T& CacheOf(const Owner& owner, BackendResource* existing) {
    auto* cache = dynamic_cast<T*>(existing);
    if (cache == nullptr || cache->nEpoch != g_nEpoch) {
        auto fresh = std::make_unique<T>();
        cache = fresh.get();
        owner.Set(std::move(fresh));
    }
    return *cache;
}

struct SpriteSlot {
    const Sprite& sprite;
    void Set(std::unique_ptr<BackendResource> r) const { sprite.SetCache(std::move(r)); }
};

// An image is made at the size it is first drawn at (or made ready at), whole pixels; drawn
// larger after that (a pulse, a zoom), it is made again at the next quarter octave up, so a
// pulsing image is drawn from a texture at most 19 % larger than needed instead of being
// rasterised every frame. A texture up to 2 % (at least a pixel) smaller than the size drawn
// stands: the difference does not show, and a size that wavers by a rounding is not a new
// image each time.
int Pixels(float pixels) { return std::clamp(static_cast<int>(std::ceil(pixels - 0.01F)), 1, 4096); }

int Bucket(int pixels) {
    if (pixels <= 1) return 1;
    const float step = std::ceil(std::log2(static_cast<float>(pixels)) * 4.0F) / 4.0F;
    return std::clamp(static_cast<int>(std::ceil(std::exp2(step))), pixels, 4096);
}

bool Covers(int have, int want) { return want <= have + std::max(1, have / 50); }

// Starts the browser on a texture for drawing the image at `w` x `h` pixels, unless the one
// it has or the one on its way will do.
void Request(const Sprite& sprite, WebImage& image, int w, int h) {
    const bool first = image.nTexture == 0 && image.nRequest == 0;
    if (!first && image.nTexture != 0 && Covers(image.nWidth, w) && Covers(image.nHeight, h)) return;
    if (image.nRequest != 0) {
        if (Covers(image.nWantW, w) && Covers(image.nWantH, h)) return;
        Requests().erase(image.nRequest);  // a larger one replaces it
    }
    const int tw = first ? w : std::max(Bucket(w), image.nWidth);
    const int th = first ? h : std::max(Bucket(h), image.nHeight);
    image.nRequest = g_nNextRequest++;
    image.nWantW = std::max(tw, image.nWantW);
    image.nWantH = std::max(th, image.nWantH);
    image.strPath = sprite.Path();
    Requests()[image.nRequest] = &image;
    coral_image_begin(image.nRequest, sprite.Data().data(), static_cast<int>(sprite.Data().size()), image.nWantW,
                      image.nWantH);
}

// Positions come in canvas pixels with y downwards and leave in clip space with y upwards. On an
// 800 x 600 canvas (0, 0) becomes (-1, 1) and (400, 150) becomes (0, 0.5).
const char* VERTEX = R"(#version 300 es
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    // Straight colour in, premultiplied out, to meet the premultiplied textures.
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; }
)";

// Gives 0 after printing the log when the source does not compile; MakeObjects then stops.
unsigned Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "web: shader does not compile: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Four vertices a quad make 16384, so the highest index, 16383, fits the 16-bit index buffer.
// Above 16384 quads the indices would wrap.
constexpr std::size_t MAX_QUADS = 4096;

}  // namespace

}  // namespace coral

// The browser's answer to coral_image_begin: a texture, 0 when the context went away
// meanwhile (asked again later), -1 when the image cannot be drawn.
extern "C" EMSCRIPTEN_KEEPALIVE void coral_image_done(int request, int texture) {
    using namespace coral;
    // No entry means the image was destroyed, a larger request took over, or the context was lost.
    // Nobody would own the texture then, so it is freed at once.
    auto it = Requests().find(request);
    if (it == Requests().end()) {
        if (texture > 0) coral_texture_free(texture);
        return;
    }
    WebImage& image = *it->second;
    // Only the map's pointer goes; the image itself belongs to its sprite, so the reference stays
    // good.
    Requests().erase(it);
    image.nRequest = 0;
    if (texture < 0) {
        std::fprintf(stderr, "cannot draw image %s: the browser cannot read it\n", image.strPath.c_str());
        // An image that already has a smaller texture goes on being drawn with that one.
        image.bFailed = image.nTexture == 0;
        image.nWantW = image.nWantH = 0;
        return;
    }
    if (texture == 0) {
        // Not marked as failed, so the next Prepare or Draw that needs the image asks again.
        image.nWantW = image.nWantH = 0;
        return;
    }
    // The old texture served until now and is freed only when its replacement is in hand.
    FreeTexture(image.nTexture, image.nEpoch);
    image.nTexture = static_cast<unsigned>(texture);
    image.nWidth = image.nWantW;
    image.nHeight = image.nWantH;
    image.nEpoch = g_nEpoch;
}

namespace coral {

WebDraw::~WebDraw() {
    if (m_nContext > 0) emscripten_webgl_destroy_context(m_nContext);
}

bool WebDraw::Open(const char* canvasSelector) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;  // the page shows the canvas opaque
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    // WebGL 2 itself has all this draws with; turning on every extension the browser offers
    // (each a round trip to the GPU process) cost the start half a second in software.
    attrs.enableExtensionsByDefault = EM_FALSE;
    // page.js makes the context with these same attributes while the game downloads; this
    // call then gets that one back.
    m_nContext = emscripten_webgl_create_context(canvasSelector, &attrs);
    if (m_nContext <= 0) {
        std::fprintf(stderr, "web: no WebGL 2 context (%d)\n", m_nContext);
        return false;
    }
    emscripten_webgl_make_context_current(m_nContext);
    return MakeObjects();
}

// Makes every GL object from nothing, both at opening and after a lost context. On false the
// caller must not draw.
bool WebDraw::MakeObjects() {
    const unsigned vs = Compile(GL_VERTEX_SHADER, VERTEX);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT);
    if (vs == 0 || fs == 0) return false;
    m_nProgram = glCreateProgram();
    glAttachShader(m_nProgram, vs);
    glAttachShader(m_nProgram, fs);
    glLinkProgram(m_nProgram);
    // A shader still attached is only marked for deletion; it goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_nProgram, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        std::fprintf(stderr, "web: the drawing program does not link\n");
        return false;
    }
    // glUniform1i writes to the program in use, so the program is selected before its sampler is
    // set to texture unit 0.
    glUseProgram(m_nProgram);
    m_nScreenLoc = glGetUniformLocation(m_nProgram, "uScreen");
    glUniform1i(glGetUniformLocation(m_nProgram, "uTex"), 0);

    glGenVertexArrays(1, &m_nVao);
    // The vertex array records the index buffer and the attribute layout set below, so Draw only
    // has to bind it again.
    glBindVertexArray(m_nVao);
    glGenBuffers(1, &m_nVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_nVbo);
    // Reserves room for a full batch without filling it; Flush writes the vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(MAX_QUADS * 4 * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    std::vector<std::uint16_t> indices;
    indices.reserve(MAX_QUADS * 6);
    for (std::size_t q = 0; q < MAX_QUADS; ++q) {
        // Each quad is two triangles sharing the edge from corner 0 to corner 2: quad 1 gets 4, 5,
        // 6 and 4, 6, 7. The pattern never changes, so it is uploaded once.
        const auto b = static_cast<std::uint16_t>(q * 4);
        static constexpr std::uint16_t CORNERS[] = {0, 1, 2, 0, 2, 3};
        for (std::uint16_t k : CORNERS) indices.push_back(static_cast<std::uint16_t>(b + k));
    }
    glGenBuffers(1, &m_nIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    constexpr auto STRIDE = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, r)));

    // Untextured quads sample one white texel.
    const std::uint32_t white = 0xFFFFFFFFU;
    glGenTextures(1, &m_nWhite);
    glBindTexture(GL_TEXTURE_2D, m_nWhite);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_BLEND);
    m_listVerts.reserve(MAX_QUADS * 4);
    return true;
}

void WebDraw::ContextLost() {
    m_bLost = true;
    ++g_nEpoch;  // every texture went with the context; caches are remade as they are drawn
    // Answers still to come now find no entry and touch no image; the images themselves are
    // replaced through CacheOf when next used.
    Requests().clear();
    m_listOnce.clear();
    // Forgotten rather than deleted, since the context that owned them is gone. A zero program
    // also makes Draw refuse.
    m_nProgram = m_nVao = m_nVbo = m_nIbo = m_nWhite = 0;
}

void WebDraw::ContextRestored() {
    emscripten_webgl_make_context_current(m_nContext);
    // If the objects cannot be made the context still counts as lost, and Draw and Prepare go on
    // doing nothing.
    m_bLost = !MakeObjects();
    if (!m_bLost) std::fprintf(stderr, "web: the drawing context is back; images are made again\n");
}

std::size_t WebDraw::Pending() const { return Requests().size(); }

WebDraw::TextureMemory WebDraw::ImageMemory() {
    TextureMemory out;
    for (const WebImage* image : Images()) {
        if (image->nTexture == 0 || image->nEpoch != g_nEpoch) continue;
        const std::uint64_t bytes = std::uint64_t{4} * static_cast<std::uint64_t>(image->nWidth) * static_cast<std::uint64_t>(image->nHeight);
        ++out.nTextures;
        out.nBytes += bytes;
        if (image->nDrawnW > 0) {
            // At the size last drawn, rounded up to whole pixels: what it would need at least.
            out.nDrawnBytes += std::uint64_t{4} * static_cast<std::uint64_t>(std::min(image->nDrawnW, image->nWidth)) *
                               static_cast<std::uint64_t>(std::min(image->nDrawnH, image->nHeight));
        } else {
            out.nUndrawnBytes += bytes;
        }
    }
    return out;
}

void WebDraw::Prepare(std::span<const SpriteUse> uses, const Letterbox& box) {
    if (m_bLost) return;
    for (const SpriteUse& use : uses) {
        const float w = use.size.x * box.fScale, h = use.size.y * box.fScale;
        if (!use.spSprite || w < 0.5F || h < 0.5F) continue;
        WebImage& image = CacheOf<WebImage>(SpriteSlot{*use.spSprite}, use.spSprite->Cache());
        if (!image.bFailed) Request(*use.spSprite, image, Pixels(w), Pixels(h));
    }
}

unsigned WebDraw::Texture(const Sprite& sprite, Vec2 pixels, bool* missing) {
    WebImage& image = CacheOf<WebImage>(SpriteSlot{sprite}, sprite.Cache());
    if (image.bFailed) return 0;
    image.nDrawnW = Pixels(pixels.x);
    image.nDrawnH = Pixels(pixels.y);
    Request(sprite, image, image.nDrawnW, image.nDrawnH);
    // A larger texture on its way: the smaller one stands in until it comes.
    if (image.nTexture == 0) *missing = true;
    return image.nTexture;
}

// Must run before any change of GL state that the batched quads depend on; Bind, Scissor and
// DrawText see to that. The indices follow from the count: 8 vertices are 2 quads and 12 indices.
void WebDraw::Flush() {
    if (m_listVerts.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_nVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_listVerts.size() * sizeof(Vertex)), m_listVerts.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_listVerts.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    m_listVerts.clear();
}

void WebDraw::Bind(unsigned texture, BlendMode blend) {
    if (texture == m_nBound && blend == m_eBlend) return;
    Flush();
    if (texture != m_nBound) glBindTexture(GL_TEXTURE_2D, texture);
    // The source factor is GL_ONE in both modes because the shader's colour is already multiplied
    // by its alpha; multiplying again would darken soft edges.
    if (blend != m_eBlend) {
        if (blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);  // adds the colour, keeps the alpha
        else
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    m_nBound = texture;
    m_eBlend = blend;
}

void WebDraw::Scissor(const PixelRect* rect) {
    // Quads already batched belong to the previous clip and must be drawn under it.
    Flush();
    if (rect == nullptr) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // With an output 800 high, a rectangle at y 100 and 50 high starts at GL row 650. Negative
    // sizes, which GL rejects, become 0 and let nothing through.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(rect->nX, m_nOutputH - (rect->nY + rect->nH), std::max(rect->nW, 0), std::max(rect->nH, 0));
}

void WebDraw::Quad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color, unsigned texture, BlendMode blend) {
    // Bind comes first, as it may flush quads of another texture; only then is the room left in
    // the batch checked.
    Bind(texture, blend);
    if (m_listVerts.size() >= MAX_QUADS * 4) Flush();
    const float r = std::clamp(color.r, 0.0F, 1.0F), g = std::clamp(color.g, 0.0F, 1.0F);
    const float b = std::clamp(color.b, 0.0F, 1.0F), a = std::clamp(color.a, 0.0F, 1.0F);
    for (int i = 0; i < 4; ++i) m_listVerts.push_back({corners[i].x, corners[i].y, uv[i].x, uv[i].y, r, g, b, a});
}

void WebDraw::DrawText(const DrawFrame& frame, const TextCommand& text) {
    if (text.strText.empty() || text.nPixels < 2) return;
    // Holds all that shapes the raster. The text comes last, so a slash inside it cannot be
    // confused with the separators. Colour and blend are left out because they apply when the quad
    // is drawn, so a fading text keeps its texture.
    const std::string key = std::to_string(text.nPixels) + "/" + std::to_string(text.nWrapPixels) + "/" +
                            std::to_string(static_cast<int>(text.eAlign)) + "/" + text.strText;
    WebText once;
    WebText& cache = text.pRaster != nullptr ? CacheOf<WebText>(*text.pRaster, text.pRaster->Get()) : once;
    if (cache.strKey != key || cache.nTexture == 0) {
        FreeTexture(cache.nTexture, cache.nEpoch);
        // The browser binds the new texture to upload it: what is batched goes first, and the
        // next quad binds its own again.
        Flush();
        m_nBound = 0;
        int size[2] = {0, 0};
        // Spelt out so that the numbers the page receives do not depend on the order of TextAlign.
        const int align = text.eAlign == TextAlign::Left ? 0 : text.eAlign == TextAlign::Right ? 2 : 1;
        cache.nTexture = static_cast<unsigned>(coral_text_make(text.strText.c_str(), text.nPixels, text.nWrapPixels, align, size));
        cache.nWidth = size[0];
        cache.nHeight = size[1];
        cache.nEpoch = g_nEpoch;
        cache.strKey = key;
        // The key is stored but the texture is 0, so a cached text is tried again the next time it
        // is drawn.
        if (cache.nTexture == 0) return;
    }
    Vec2 corners[4];
    TextCorners(frame, text, static_cast<float>(cache.nWidth), static_cast<float>(cache.nHeight), corners);
    const Vec2 uv[4] = {{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 1.0F}, {0.0F, 1.0F}};
    Quad(corners, uv, text.color, cache.nTexture, text.eBlend);
    if (&cache == &once) {
        // The quad is only batched and still needs its texture after this function returns.
        // Handing the number to the list and zeroing it here keeps the destructor of `once` from
        // freeing it too early.
        m_listOnce.push_back(once.nTexture);
        once.nTexture = 0;  // freed after the frame's last draw
    }
}

bool WebDraw::Draw(const DrawFrame& frame, int outputW, int outputH) {
    if (m_bLost || m_nProgram == 0) return false;
    // Every image of the frame first: if one is not there yet, the frame waits.
    bool missing = false;
    for (const DrawCommand& command : frame.commands)
        if (const auto* quad = std::get_if<QuadCommand>(&command); quad != nullptr && quad->pImage != nullptr)
            if (ImagePixels(*quad).x >= 0.5F && ImagePixels(*quad).y >= 0.5F) Texture(*quad->pImage, ImagePixels(*quad), &missing);
    // The loop does not stop at the first gap, so all the images start loading together. Nothing
    // has been drawn yet, so the canvas is left as it was.
    if (missing) return false;

    m_nOutputH = outputH;
    glViewport(0, 0, outputW, outputH);
    glUseProgram(m_nProgram);
    glBindVertexArray(m_nVao);
    glUniform2f(m_nScreenLoc, static_cast<float>(outputW), static_cast<float>(outputH));
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    // The whole canvas takes the bar colour first, then the letterbox's rectangle alone takes the
    // background.
    glClearColor(frame.bars.r, frame.bars.g, frame.bars.b, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    const Letterbox& box = frame.viewport;
    const PixelRect screen{static_cast<int>(std::lround(box.fOffsetX)), static_cast<int>(std::lround(box.fOffsetY)),
                           static_cast<int>(std::lround(box.fWidth)), static_cast<int>(std::lround(box.fHeight))};
    Scissor(&screen);
    glClearColor(frame.background.r, frame.background.g, frame.background.b, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // Both remembered values are set to differ from what the next Bind asks for, so it really sets
    // texture and blend function instead of trusting what an earlier frame left.
    m_nBound = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    m_eBlend = BlendMode::Additive;
    Bind(m_nWhite, BlendMode::Alpha);
    m_listClips.clear();
    for (const DrawCommand& command : frame.commands) {
        if (const auto* quad = std::get_if<QuadCommand>(&command)) {
            unsigned texture = m_nWhite;
            if (quad->pImage != nullptr) {
                const Vec2 want = ImagePixels(*quad);
                if (want.x < 0.5F || want.y < 0.5F) continue;
                bool none = false;
                texture = Texture(*quad->pImage, want, &none);
                if (texture == 0) continue;  // an image that cannot be drawn
            }
            Vec2 corners[4];
            Vec2 uv[4];
            QuadCorners(*quad, corners, uv);
            Quad(corners, uv, quad->color, texture, quad->eBlend);
        } else if (const auto* text = std::get_if<TextCommand>(&command)) {
            DrawText(frame, *text);
        } else if (const auto* push = std::get_if<ClipPush>(&command)) {
            m_listClips.push_back(push->rect);
            // The pushed rectangle replaces the one before it and is not cut to it; popping brings
            // the earlier one back, or lifts the clip when none is left.
            Scissor(&m_listClips.back());
        } else if (!m_listClips.empty()) {
            m_listClips.pop_back();
            Scissor(m_listClips.empty() ? nullptr : &m_listClips.back());
        }
    }
    Flush();
    glDisable(GL_SCISSOR_TEST);
    // The last Flush has drawn every quad that used these textures, so they can go now.
    for (unsigned texture : m_listOnce) coral_texture_free(static_cast<int>(texture));
    m_listOnce.clear();
    ++m_nDrawn;
    return true;
}

}  // namespace coral

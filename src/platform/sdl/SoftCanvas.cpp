#include "platform/sdl/SoftCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace coral {

namespace {

using u32 = std::uint32_t;

// Every blend below is worked out per 8-bit channel in 16-bit arithmetic, the same way in
// the scalar code and in the SSE2 code that does four pixels at once, so both give the
// same bytes and a row's tail (done one pixel at a time) never shows a seam.

// x * f / 255 on all four bytes at once, rounded exactly as (x * f + 127.5) / 255 would be:
// Scale(x, 255) is x itself and Scale(x, 0) is 0, so the blends need no branches.
inline u32 Scale(u32 x, u32 f) {
    u32 rb = (x & 0x00ff00ffU) * f + 0x00800080U;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffU)) >> 8) & 0x00ff00ffU;
    u32 ag = ((x >> 8) & 0x00ff00ffU) * f + 0x00800080U;
    ag = (ag + ((ag >> 8) & 0x00ff00ffU)) & 0xff00ff00U;
    return rb | ag;
}

// Each byte of x by its own factor (blue, green, red, alpha from the lowest byte).
inline u32 ScaleEach(u32 x, const u32 (&f)[4]) {
    u32 out = 0;
    for (u32 i = 0; i < 4; ++i) {
        u32 v = ((x >> (8 * i)) & 0xffU) * f[i] + 128U;
        v = (v + (v >> 8)) >> 8;
        out |= v << (8 * i);
    }
    return out;
}

// a + b on each byte, stopping at 255.
inline u32 AddSat(u32 a, u32 b) {
    u32 out = 0;
    for (u32 i = 0; i < 32; i += 8) out |= std::min((a >> i & 0xffU) + (b >> i & 0xffU), 0xffU) << i;
    return out;
}

// a towards b by f / 256 on each byte (f 0 .. 256).
inline u32 Lerp(u32 a, u32 b, u32 f) {
    const u32 g = 256U - f;
    const u32 rb = (((a & 0x00ff00ffU) * g + (b & 0x00ff00ffU) * f) >> 8) & 0x00ff00ffU;
    const u32 ag = (((a >> 8) & 0x00ff00ffU) * g + ((b >> 8) & 0x00ff00ffU) * f) & 0xff00ff00U;
    return rb | ag;
}

#if defined(__SSE2__)
#define CORAL_CANVAS_SSE2 1
using V = __m128i;

inline V Load(const u32* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
inline void Store(u32* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }

// Products of bytes and factors (16-bit lanes) divided by 255 as Scale does.
inline V Div255(V t) {
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// The bytes of four pixels times 16-bit factors: `lo` for the first two pixels, `hi` for the others.
inline V ScaleV(V x, V lo, V hi) {
    const V z = _mm_setzero_si128();
    return _mm_packus_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(x, z), lo)),
                            Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(x, z), hi)));
}
// A factor per pixel (each 32-bit lane) spread over the four bytes of its pixel.
inline void Spread(V f, V& lo, V& hi) {
    const V pair = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    lo = _mm_unpacklo_epi32(pair, pair);
    hi = _mm_unpackhi_epi32(pair, pair);
}
inline V OverV(V d, V s) {
    V lo, hi;
    Spread(_mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24)), lo, hi);
    return _mm_add_epi8(s, ScaleV(d, lo, hi));
}
inline V ColourOnly(V s) { return _mm_and_si128(s, _mm_set1_epi32(0x00ffffff)); }
// Bytes of a and b, 16-bit lanes, mixed by f / 256 (g = 256 - f).
inline V LerpLanes(V a, V b, V f, V g) { return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8); }
#endif

inline u32 Byte(float v) { return static_cast<u32>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); }

// What a command's colour does to its premultiplied pixels: each channel times the
// colour's (blue, green, red by colour x alpha; alpha by alpha).
struct Tint {
    bool bNone = true;
    bool bUniform = true;  // every factor the same
    u32 listEach[4] = {255, 255, 255, 255};

    explicit Tint(Color c) {
        const u32 a = Byte(c.a);
        const u32 r = Byte(c.r * c.a), g = Byte(c.g * c.a), b = Byte(c.b * c.a);
        listEach[0] = b;
        listEach[1] = g;
        listEach[2] = r;
        listEach[3] = a;
        bNone = a == 255 && r == 255 && g == 255 && b == 255;
        bUniform = r == a && g == a && b == a;
    }
    u32 Apply(u32 s) const { return bUniform ? Scale(s, listEach[3]) : ScaleEach(s, listEach); }
#if CORAL_CANVAS_SSE2
    V Factors() const {
        const auto f = [&](int i) { return static_cast<short>(listEach[i]); };
        return _mm_set_epi16(f(3), f(2), f(1), f(0), f(3), f(2), f(1), f(0));
    }
#endif
};

// The blends, each a step from what a pixel is and what lands on it to what it becomes.
struct Over {
    u32 operator()(u32 d, u32 s) const { return s + Scale(d, 255U - (s >> 24)); }
#if CORAL_CANVAS_SSE2
    V operator()(V d, V s) const { return OverV(d, s); }
#endif
};
struct OverTint {
    Tint tint;
#if CORAL_CANVAS_SSE2
    V factors = tint.Factors();
#endif
    u32 operator()(u32 d, u32 s) const { return Over{}(d, tint.Apply(s)); }
#if CORAL_CANVAS_SSE2
    V operator()(V d, V s) const { return OverV(d, ScaleV(s, factors, factors)); }
#endif
};
// An opaque image at a uniform alpha: every pixel the same mix of the two.
struct Mix {
    u32 f;
    u32 operator()(u32 d, u32 s) const { return Scale(s, f) + Scale(d, 255U - f); }
#if CORAL_CANVAS_SSE2
    V fs = _mm_set1_epi16(static_cast<short>(f));
    V fd = _mm_set1_epi16(static_cast<short>(255U - f));
    V operator()(V d, V s) const { return _mm_add_epi8(ScaleV(s, fs, fs), ScaleV(d, fd, fd)); }
#endif
};
// Additive blending leaves the frame's alpha as it is.
struct Add {
    u32 operator()(u32 d, u32 s) const { return AddSat(d, s & 0x00ffffffU); }
#if CORAL_CANVAS_SSE2
    V operator()(V d, V s) const { return _mm_adds_epu8(d, ColourOnly(s)); }
#endif
};
struct AddTint {
    Tint tint;
#if CORAL_CANVAS_SSE2
    V factors = tint.Factors();
#endif
    u32 operator()(u32 d, u32 s) const { return AddSat(d, tint.Apply(s) & 0x00ffffffU); }
#if CORAL_CANVAS_SSE2
    V operator()(V d, V s) const { return _mm_adds_epu8(d, ColourOnly(ScaleV(s, factors, factors))); }
#endif
};

// Calls `draw` with the blend step for this colour, mode and image.
template <class F>
void WithBlend(const Tint& tint, BlendMode mode, bool opaque, F&& draw) {
    if (mode == BlendMode::Additive) {
        if (tint.bNone) return draw(Add{});
        return draw(AddTint{tint});
    }
    if (tint.bNone) return draw(Over{});
    if (tint.bUniform && opaque) return draw(Mix{tint.listEach[3]});
    return draw(OverTint{tint});
}

// `n` pixels of `in` onto `out`.
template <class Op>
inline void BlendRow(u32* out, const u32* in, int n, const Op& op) {
    int i = 0;
#if CORAL_CANVAS_SSE2
    for (; i + 4 <= n; i += 4) Store(out + i, op(Load(out + i), Load(in + i)));
#endif
    for (; i < n; ++i) out[i] = op(out[i], in[i]);
}

// Rows that cannot be read straight from the image are sampled into this many pixels at a time.
constexpr int CHUNK = 256;

// The x of pixel centres where k * x + m lies in [0, 1), cut into [lo, hi).
void Inside(double k, double m, double& lo, double& hi) {
    if (std::fabs(k) < 1e-12) {
        if (m < 0.0 || m >= 1.0) hi = lo;  // none
        return;
    }
    const double a = -m / k, b = (1.0 - m) / k;
    lo = std::max(lo, std::min(a, b));
    hi = std::min(hi, std::max(a, b));
}

// Far beyond any canvas either way, so that a quad thrown far off still converts safely.
int FloorInt(double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); }

}  // namespace

SoftImage::SoftImage(const void* straight, int w, int h, int pitchBytes, const Layout& layout)
    : m_nW(std::max(w, 0)), m_nH(std::max(h, 0)) {
    const auto uw = static_cast<std::size_t>(m_nW);
    m_listPixels.resize(uw * static_cast<std::size_t>(m_nH));
    const auto rs = static_cast<u32>(layout.nR), gs = static_cast<u32>(layout.nG);
    const auto bs = static_cast<u32>(layout.nB), as = static_cast<u32>(layout.nA);
    for (int y = 0; y < m_nH; ++y) {
        const auto* in = reinterpret_cast<const u32*>(static_cast<const std::uint8_t*>(straight) +
                                                      static_cast<std::ptrdiff_t>(y) * pitchBytes);
        u32* out = m_listPixels.data() + static_cast<std::size_t>(y) * uw;
        for (int x = 0; x < m_nW; ++x) {
            const u32 p = in[x];
            const u32 a = (p >> as) & 0xffU;
            const u32 argb = 0xff000000U | ((p >> rs) & 0xffU) << 16 | ((p >> gs) & 0xffU) << 8 | ((p >> bs) & 0xffU);
            out[x] = a == 0U ? 0U : (Scale(argb, a) & 0x00ffffffU) | (a << 24);
        }
    }
    Measure();
}

void SoftImage::Measure() {
    const auto uh = static_cast<std::size_t>(m_nH);
    m_listFrom.assign(uh, 0);
    m_listTo.assign(uh, 0);
    m_listRowOpaque.assign(uh, 0);
    m_bOpaque = m_nW > 0 && m_nH > 0;
    int left = m_nW, right = 0, top = m_nH, bottom = 0;
    for (int y = 0; y < m_nH; ++y) {
        const u32* row = Row(y);
        int from = 0, to = m_nW;
        while (from < to && row[from] == 0U) ++from;
        while (to > from && row[to - 1] == 0U) --to;
        m_listFrom[static_cast<std::size_t>(y)] = from;
        m_listTo[static_cast<std::size_t>(y)] = to;
        if (from < to) {
            left = std::min(left, from);
            right = std::max(right, to);
            top = std::min(top, y);
            bottom = y + 1;
        }
        bool opaque = true;
        for (int x = 0; x < m_nW && opaque; ++x) opaque = (row[x] >> 24) == 255U;
        m_listRowOpaque[static_cast<std::size_t>(y)] = opaque ? 1 : 0;
        m_bOpaque = m_bOpaque && opaque;
    }
    m_Content = left < right ? PixelRect{left, top, right - left, bottom - top} : PixelRect{};
}

SoftImage SoftImage::Resampled(int w, int h) const {
    SoftImage out;
    out.m_nW = std::max(w, 0);
    out.m_nH = std::max(h, 0);
    out.m_listPixels.assign(static_cast<std::size_t>(out.m_nW) * static_cast<std::size_t>(out.m_nH), 0U);
    // Drawn upright onto nothing, the filtered pixels are exactly what lands.
    if (m_nW > 0 && m_nH > 0 && out.m_nW > 0 && out.m_nH > 0) {
        SoftCanvas canvas(out.m_listPixels.data(), out.m_nW, out.m_nH, out.m_nW);
        const auto fw = static_cast<float>(out.m_nW), fh = static_cast<float>(out.m_nH);
        const Vec2 corners[4] = {{0.0F, 0.0F}, {fw, 0.0F}, {fw, fh}, {0.0F, fh}};
        const Vec2 uv[4] = {{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 1.0F}, {0.0F, 1.0F}};
        canvas.Draw(this, corners, uv, Color{}, BlendMode::Alpha);
    }
    out.Measure();
    return out;
}

SoftCanvas::SoftCanvas(std::uint32_t* pixels, int w, int h, int pitch)
    : m_pPixels(pixels), m_nW(w), m_nH(h), m_nPitch(pitch), m_Clip{0, 0, w, h} {}

void SoftCanvas::SetClip(const PixelRect& rect) {
    const int x0 = std::clamp(rect.nX, 0, m_nW), y0 = std::clamp(rect.nY, 0, m_nH);
    const int x1 = std::clamp(rect.nX + std::max(rect.nW, 0), x0, m_nW);
    const int y1 = std::clamp(rect.nY + std::max(rect.nH, 0), y0, m_nH);
    m_Clip = {x0, y0, x1 - x0, y1 - y0};
}

void SoftCanvas::Fill(const PixelRect& rect, Color color) {
    const int x0 = std::max(rect.nX, m_Clip.nX), y0 = std::max(rect.nY, m_Clip.nY);
    const int x1 = std::min(rect.nX + rect.nW, m_Clip.nX + m_Clip.nW);
    const int y1 = std::min(rect.nY + rect.nH, m_Clip.nY + m_Clip.nH);
    const u32 px = 0xff000000U | Byte(color.r) << 16 | Byte(color.g) << 8 | Byte(color.b);
    for (int y = y0; y < y1; ++y) {
        u32* row = m_pPixels + static_cast<std::ptrdiff_t>(y) * m_nPitch;
        std::fill(row + x0, row + std::max(x0, x1), px);
    }
}

void SoftCanvas::Draw(const SoftImage* image, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color, BlendMode blend) {
    if (m_Clip.nW <= 0 || m_Clip.nH <= 0) return;
    if (image != nullptr && (image->Width() <= 0 || image->Height() <= 0)) return;
    // An upright quad lands on whole pixels the way SDL places a rectangle: its corner and
    // its size each cut to whole pixels. A sprite at its own size then stays a plain copy
    // wherever it moves, and the picture matches SDL's to the pixel row.
    Vec2 snapped[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (std::fabs(corners[1].y - corners[0].y) < 1e-4F && std::fabs(corners[3].x - corners[0].x) < 1e-4F) {
        const float left = std::min(corners[0].x, corners[1].x), right = std::max(corners[0].x, corners[1].x);
        const float top = std::min(corners[0].y, corners[3].y), bottom = std::max(corners[0].y, corners[3].y);
        const float x0 = std::trunc(left), y0 = std::trunc(top);
        const float x1 = x0 + std::trunc(right - left), y1 = y0 + std::trunc(bottom - top);
        for (Vec2& c : snapped) {
            c.x = c.x == left ? x0 : x1;
            c.y = c.y == top ? y0 : y1;
        }
    }
    DrawSnapped(image, snapped, uv, color, blend);
}

void SoftCanvas::DrawSnapped(const SoftImage* image, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color,
                             BlendMode blend) {
    // Output points to (alpha, beta), the fractions along the top and the left edge.
    const double p0x = corners[0].x, p0y = corners[0].y;
    const double e1x = corners[1].x - p0x, e1y = corners[1].y - p0y;
    const double e2x = corners[3].x - p0x, e2y = corners[3].y - p0y;
    const double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-9) return;
    const double aX = e2y / det, aY = -e2x / det, aC = -(aX * p0x + aY * p0y);
    const double bX = -e1y / det, bY = e1x / det, bC = -(bX * p0x + bY * p0y);

    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, static_cast<double>(c.x));
        maxX = std::max(maxX, static_cast<double>(c.x));
        minY = std::min(minY, static_cast<double>(c.y));
        maxY = std::max(maxY, static_cast<double>(c.y));
    }
    const int cx0 = m_Clip.nX, cx1 = m_Clip.nX + m_Clip.nW;
    const int y0 = std::max(m_Clip.nY, FloorInt(minY)), y1 = std::min(m_Clip.nY + m_Clip.nH, FloorInt(maxY) + 1);
    if (y0 >= y1 || FloorInt(maxX) + 1 <= cx0 || FloorInt(minX) >= cx1) return;

    // The pixel columns of row y whose centres lie inside the quad, cut to the clip.
    auto span = [&](int y, int& from, int& to) {
        const double yc = y + 0.5;
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        Inside(aX, aY * yc + aC, lo, hi);
        Inside(bX, bY * yc + bC, lo, hi);
        if (!(lo < hi)) {
            from = to = 0;
            return;
        }
        from = std::max(cx0, static_cast<int>(std::ceil(std::max(lo, -1e9) - 0.5)));
        to = std::min(cx1, static_cast<int>(std::ceil(std::min(hi, 1e9) - 0.5)));
    };

    const Tint tint(color);
    u32 buffer[CHUNK];
    if (image == nullptr) {
        const u32 a = Byte(color.a);
        const u32 solid = a << 24 | Byte(color.r * color.a) << 16 | Byte(color.g * color.a) << 8 | Byte(color.b * color.a);
        std::fill(buffer, buffer + CHUNK, solid);
        WithBlend(Tint(Color{}), blend, false, [&](auto op) {
            for (int y = y0; y < y1; ++y) {
                int from = 0, to = 0;
                span(y, from, to);
                u32* row = m_pPixels + static_cast<std::ptrdiff_t>(y) * m_nPitch;
                for (int x = from; x < to; x += CHUNK) BlendRow(row + x, buffer, std::min(CHUNK, to - x), op);
            }
        });
        return;
    }

    // Output points to texels of the image.
    const double W = image->Width(), H = image->Height();
    const double du1 = uv[1].x - uv[0].x, du3 = uv[3].x - uv[0].x;
    const double dv1 = uv[1].y - uv[0].y, dv3 = uv[3].y - uv[0].y;
    const double sX = W * (du1 * aX + du3 * bX), sY = W * (du1 * aY + du3 * bY), sC = W * (uv[0].x + du1 * aC + du3 * bC);
    const double tX = H * (dv1 * aX + dv3 * bX), tY = H * (dv1 * aY + dv3 * bY), tC = H * (uv[0].y + dv1 * aC + dv3 * bC);
    // The texels the source rectangle covers; samples never leave it.
    const double uMin = std::min({uv[0].x, uv[1].x, uv[2].x, uv[3].x}), uMax = std::max({uv[0].x, uv[1].x, uv[2].x, uv[3].x});
    const double vMin = std::min({uv[0].y, uv[1].y, uv[2].y, uv[3].y}), vMax = std::max({uv[0].y, uv[1].y, uv[2].y, uv[3].y});
    const int sLo = std::clamp(FloorInt(uMin * W + 1e-3), 0, image->Width() - 1);
    const int sHi = std::clamp(static_cast<int>(std::ceil(uMax * W - 1e-3)) - 1, sLo, image->Width() - 1);
    const int tLo = std::clamp(FloorInt(vMin * H + 1e-3), 0, image->Height() - 1);
    const int tHi = std::clamp(static_cast<int>(std::ceil(vMax * H - 1e-3)) - 1, tLo, image->Height() - 1);

    const bool upright = std::fabs(sY) < 1e-6 && std::fabs(tX) < 1e-6;
    const bool unit = upright && std::fabs(std::fabs(sX) - 1.0) < 1e-3 && std::fabs(std::fabs(tY) - 1.0) < 1e-3;

    if (unit) {
        // Shown at its own size: texel for pixel, from the part of the row that has anything.
        const int dir = sX > 0.0 ? 1 : -1;
        // Opaque rows are copied, or mixed at the colour's alpha; others blend.
        const bool copy = blend == BlendMode::Alpha && tint.bNone;
        const bool mix = blend == BlendMode::Alpha && !tint.bNone && tint.bUniform;
        const Mix mixer{tint.listEach[3]};
        WithBlend(tint, blend, false, [&](auto op) {
            for (int y = y0; y < y1; ++y) {
                int from = 0, to = 0;
                span(y, from, to);
                if (from >= to) continue;
                const int ty = std::clamp(FloorInt(tY * (y + 0.5) + tC), tLo, tHi);
                const int c0 = std::max(sLo, image->From(ty)), c1 = std::min(sHi + 1, image->To(ty));
                if (c0 >= c1) continue;
                const int col = FloorInt(sX * (from + 0.5) + sC);  // the texel under pixel `from`
                int a = dir > 0 ? from + c0 - col : from + col - c1 + 1;
                int b = dir > 0 ? from + c1 - col : from + col - c0 + 1;
                a = std::max(a, from);
                b = std::min(b, to);
                if (a >= b) continue;
                u32* out = m_pPixels + static_cast<std::ptrdiff_t>(y) * m_nPitch + a;
                const u32* src = image->Row(ty);
                const int n = b - a;
                if (dir > 0) {
                    const u32* in = src + (col + (a - from));
                    if (image->RowOpaque(ty) && copy)
                        std::memcpy(out, in, static_cast<std::size_t>(n) * sizeof(u32));
                    else if (image->RowOpaque(ty) && mix)
                        BlendRow(out, in, n, mixer);
                    else
                        BlendRow(out, in, n, op);
                } else {
                    const u32* in = src + (col - (a - from));  // read backwards
                    for (int i = 0; i < n; i += CHUNK) {
                        const int m = std::min(CHUNK, n - i);
                        for (int k = 0; k < m; ++k) buffer[k] = in[-(i + k)];
                        BlendRow(out + i, buffer, m, op);
                    }
                }
            }
        });
        return;
    }

    if (upright) {
        // Scaled: filtered between the four nearest texels, clamped at the edges, as SDL does.
        const int bx0 = std::max(cx0, FloorInt(minX)), bx1 = std::min(cx1, FloorInt(maxX) + 1);
        if (bx0 >= bx1) return;
        const auto columns = static_cast<std::size_t>(bx1 - bx0);
        std::vector<int> listC0(columns), listC1(columns);
        std::vector<u32> listF(columns);
        for (int x = bx0; x < bx1; ++x) {
            const double sv = sX * (x + 0.5) + sC - 0.5;
            const int c = FloorInt(sv);
            const auto i = static_cast<std::size_t>(x - bx0);
            listF[i] = static_cast<u32>(std::clamp(static_cast<int>(std::lround((sv - c) * 256.0)), 0, 256));
            listC0[i] = std::clamp(c, sLo, sHi);
            listC1[i] = std::clamp(c + 1, sLo, sHi);
        }
        WithBlend(tint, blend, false, [&](auto op) {
            for (int y = y0; y < y1; ++y) {
                int from = 0, to = 0;
                span(y, from, to);
                from = std::max(from, bx0);
                to = std::min(to, bx1);
                if (from >= to) continue;
                const double tv = tY * (y + 0.5) + tC - 0.5;
                const int r = FloorInt(tv);
                const auto fy = static_cast<u32>(std::clamp(static_cast<int>(std::lround((tv - r) * 256.0)), 0, 256));
                const int r0 = std::clamp(r, tLo, tHi), r1 = std::clamp(r + 1, tLo, tHi);
                // Only the columns that meet either row's visible part.
                const int c0 = std::min(image->From(r0), image->From(r1)), c1 = std::max(image->To(r0), image->To(r1));
                if (c0 >= c1) continue;
                auto outside = [&](int x) {
                    const auto i = static_cast<std::size_t>(x - bx0);
                    return listC1[i] < c0 || listC0[i] >= c1;
                };
                while (from < to && outside(from)) ++from;
                while (to > from && outside(to - 1)) --to;
                const u32* row0 = image->Row(r0);
                const u32* row1 = image->Row(r1);
                u32* out = m_pPixels + static_cast<std::ptrdiff_t>(y) * m_nPitch;
                for (int x = from; x < to; x += CHUNK) {
                    const int n = std::min(CHUNK, to - x);
                    const auto at = static_cast<std::size_t>(x - bx0);
                    const int* k0 = listC0.data() + at;
                    const int* k1 = listC1.data() + at;
                    const u32* kf = listF.data() + at;
                    int i = 0;
#if CORAL_CANVAS_SSE2
                    const V z = _mm_setzero_si128();
                    const V vfy = _mm_set1_epi16(static_cast<short>(fy)), vgy = _mm_set1_epi16(static_cast<short>(256U - fy));
                    for (; i + 4 <= n; i += 4) {
                        const V a = _mm_set_epi32(static_cast<int>(row0[k0[i + 3]]), static_cast<int>(row0[k0[i + 2]]),
                                                  static_cast<int>(row0[k0[i + 1]]), static_cast<int>(row0[k0[i]]));
                        const V b = _mm_set_epi32(static_cast<int>(row0[k1[i + 3]]), static_cast<int>(row0[k1[i + 2]]),
                                                  static_cast<int>(row0[k1[i + 1]]), static_cast<int>(row0[k1[i]]));
                        const V c = _mm_set_epi32(static_cast<int>(row1[k0[i + 3]]), static_cast<int>(row1[k0[i + 2]]),
                                                  static_cast<int>(row1[k0[i + 1]]), static_cast<int>(row1[k0[i]]));
                        const V d = _mm_set_epi32(static_cast<int>(row1[k1[i + 3]]), static_cast<int>(row1[k1[i + 2]]),
                                                  static_cast<int>(row1[k1[i + 1]]), static_cast<int>(row1[k1[i]]));
                        V flo, fhi;
                        Spread(Load(kf + i), flo, fhi);
                        const V all = _mm_set1_epi16(256);
                        const V glo = _mm_sub_epi16(all, flo), ghi = _mm_sub_epi16(all, fhi);
                        const V topLo = LerpLanes(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z), flo, glo);
                        const V topHi = LerpLanes(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z), fhi, ghi);
                        const V botLo = LerpLanes(_mm_unpacklo_epi8(c, z), _mm_unpacklo_epi8(d, z), flo, glo);
                        const V botHi = LerpLanes(_mm_unpackhi_epi8(c, z), _mm_unpackhi_epi8(d, z), fhi, ghi);
                        Store(buffer + i, _mm_packus_epi16(LerpLanes(topLo, botLo, vfy, vgy), LerpLanes(topHi, botHi, vfy, vgy)));
                    }
#endif
                    for (; i < n; ++i)
                        buffer[i] = Lerp(Lerp(row0[k0[i]], row0[k1[i]], kf[i]), Lerp(row1[k0[i]], row1[k1[i]], kf[i]), fy);
                    BlendRow(out + x, buffer, n, op);
                }
            }
        });
        return;
    }

    // Turned: the nearest texel, stepped along the row in 16.16 fixed point, over the part of
    // the row that falls on the image's content.
    const PixelRect& content = image->Content();
    const int kLo = std::max(sLo, content.nX), kHi = std::min(sHi + 1, content.nX + content.nW);
    const int rLo = std::max(tLo, content.nY), rHi = std::min(tHi + 1, content.nY + content.nH);
    if (kLo >= kHi || rLo >= rHi) return;
    WithBlend(tint, blend, false, [&](auto op) {
        for (int y = y0; y < y1; ++y) {
            int from = 0, to = 0;
            span(y, from, to);
            if (from >= to) continue;
            const double yc = y + 0.5;
            double lo = from + 0.5, hi = to - 0.5 + 1e-9;
            // Where s and t stay within the content, as fractions of it along the row.
            Inside(sX / (kHi - kLo), (sY * yc + sC - kLo) / (kHi - kLo), lo, hi);
            Inside(tX / (rHi - rLo), (tY * yc + tC - rLo) / (rHi - rLo), lo, hi);
            if (!(lo < hi)) continue;
            from = std::max(from, static_cast<int>(std::ceil(lo - 0.5)));
            to = std::min(to, static_cast<int>(std::ceil(hi - 0.5)));
            if (from >= to) continue;
            const double xc = from + 0.5;
            auto sv = static_cast<std::int32_t>(std::lround((sX * xc + sY * yc + sC) * 65536.0));
            auto tv = static_cast<std::int32_t>(std::lround((tX * xc + tY * yc + tC) * 65536.0));
            const auto ds = static_cast<std::int32_t>(std::lround(sX * 65536.0));
            const auto dt = static_cast<std::int32_t>(std::lround(tX * 65536.0));
            u32* out = m_pPixels + static_cast<std::ptrdiff_t>(y) * m_nPitch;
            for (int x = from; x < to; x += CHUNK) {
                const int n = std::min(CHUNK, to - x);
                for (int i = 0; i < n; ++i, sv += ds, tv += dt) {
                    const int col = std::clamp(sv >> 16, kLo, kHi - 1);
                    const int row = std::clamp(tv >> 16, rLo, rHi - 1);
                    buffer[i] = image->Row(row)[col];
                }
                BlendRow(out + x, buffer, n, op);
            }
        }
    });
}

}  // namespace coral

#pragma once
// Drawing a frame's quads straight into 32-bit pixels, for machines that draw in software.
//
// SDL's own software renderer sends almost everything the game draws down its slow paths:
// a scaled blit goes through a temporary surface, a tinted one through the generic blitter,
// a rotated one through its triangle filler, at several nanoseconds a pixel, and the
// busiest moments cover the screen six times over. Here every image is kept premultiplied
// at the size it is shown, with the part of each row that has anything in it, so a quad
// costs a copy, a lerp or an add for the pixels that show and nothing for the rest.
//
// The look follows SDL's: upright images scaled are filtered bilinearly, turned ones are
// sampled at the nearest texel, a pixel is drawn when its centre lies inside the quad.
// Pixels are ARGB8888 (the top byte alpha, or unused in a frame without one).
#include <cstdint>
#include <vector>

#include "platform/DrawCommands.h"
#include "platform/Math.h"

namespace coral {

// An image ready to draw: premultiplied ARGB8888 with, for each row, the columns that are
// not fully transparent.
class SoftImage {
public:
    // Where a 32-bit pixel keeps each channel, as bit shifts.
    struct Layout {
        int nR = 16;
        int nG = 8;
        int nB = 0;
        int nA = 24;
    };
    // From straight-alpha 32-bit pixels laid out as `layout`, rows `pitchBytes` apart.
    SoftImage(const void* straight, int w, int h, int pitchBytes, const Layout& layout);

    // The image filtered down (or up) to w x h, as SDL's bilinear stretch or an upright quad
    // of that size would show it.
    SoftImage Resampled(int w, int h) const;

    int Width() const { return m_nW; }
    int Height() const { return m_nH; }
    bool Opaque() const { return m_bOpaque; }
    // Whether every pixel of row y is opaque.
    bool RowOpaque(int y) const { return m_listRowOpaque[static_cast<std::size_t>(y)] != 0; }
    const std::uint32_t* Row(int y) const { return m_listPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nW); }
    // Columns [From, To) of row y hold everything that shows of it (From == To: nothing).
    int From(int y) const { return m_listFrom[static_cast<std::size_t>(y)]; }
    int To(int y) const { return m_listTo[static_cast<std::size_t>(y)]; }
    std::size_t Bytes() const { return m_listPixels.size() * sizeof(std::uint32_t); }
    // The smallest rectangle holding every pixel that is not fully transparent.
    const PixelRect& Content() const { return m_Content; }

private:
    SoftImage() = default;
    // Finds each row's visible part and whether every pixel is opaque.
    void Measure();

    int m_nW = 0;
    int m_nH = 0;
    bool m_bOpaque = true;
    PixelRect m_Content;
    std::vector<std::uint32_t> m_listPixels;
    std::vector<std::int32_t> m_listFrom;
    std::vector<std::int32_t> m_listTo;
    std::vector<std::uint8_t> m_listRowOpaque;
};

class SoftCanvas {
public:
    // Draws into `pixels`, rows `pitch` pixels apart. The pixels stay the caller's.
    SoftCanvas(std::uint32_t* pixels, int w, int h, int pitch);

    // Nothing is drawn outside `rect` (cut to the canvas) until the next call.
    void SetClip(const PixelRect& rect);
    void ClearClip() { SetClip({0, 0, m_nW, m_nH}); }
    // Sets the pixels of `rect` to an opaque colour, within the clip.
    void Fill(const PixelRect& rect, Color color);
    // `image` (or, without one, `color` alone) on the parallelogram of `corners` (top left,
    // top right, bottom right, bottom left), `uv` the image points there as fractions of its
    // size, tinted by `color`.
    void Draw(const SoftImage* image, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color, BlendMode blend);

private:
    void DrawSnapped(const SoftImage* image, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color, BlendMode blend);

    std::uint32_t* m_pPixels;
    int m_nW;
    int m_nH;
    int m_nPitch;
    PixelRect m_Clip;
};

}  // namespace coral

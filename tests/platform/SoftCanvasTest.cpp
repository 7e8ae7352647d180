#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/SoftCanvas.h"

namespace coral {
namespace {

using Pixels = std::vector<std::uint32_t>;

std::uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}
int ChannelOf(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xffU); }

// An image of straight-alpha ARGB pixels.
SoftImage Image(const Pixels& straight, int w, int h) { return SoftImage(straight.data(), w, h, w * 4, {}); }

void Upright(Vec2 (&corners)[4], float x0, float y0, float x1, float y1) {
    corners[0] = {x0, y0};
    corners[1] = {x1, y0};
    corners[2] = {x1, y1};
    corners[3] = {x0, y1};
}
const Vec2 WHOLE[4] = {{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 1.0F}, {0.0F, 1.0F}};

// Every blend, on a row long enough that some pixels go four at a time and some alone:
// all come out the same and as the blend's formula says.
TEST(SoftCanvas, EachBlendGivesItsFormulasColourOnEveryPixelOfARow) {
    const struct {
        const char* name;
        int a, r, g, b;  // the image's straight pixel
        Color color;
        BlendMode blend;
    } cases[] = {
        {"half-transparent over", 128, 255, 0, 0, {1, 1, 1, 1}, BlendMode::Alpha},
        {"opaque over", 255, 10, 200, 30, {1, 1, 1, 1}, BlendMode::Alpha},
        {"faded over", 200, 255, 128, 0, {1, 1, 1, 0.5F}, BlendMode::Alpha},
        {"tinted over", 255, 200, 200, 200, {1, 0.5F, 0.25F, 0.8F}, BlendMode::Alpha},
        {"opaque image faded", 255, 0, 0, 255, {1, 1, 1, 0.6F}, BlendMode::Alpha},
        {"added", 255, 100, 60, 200, {1, 1, 1, 1}, BlendMode::Additive},
        {"added faint, tinted", 128, 255, 255, 255, {0.5F, 1, 1, 0.5F}, BlendMode::Additive},
        {"transparent", 0, 255, 255, 255, {1, 1, 1, 1}, BlendMode::Alpha},
    };
    const int dr = 40, dg = 90, db = 160;
    for (const auto& c : cases) {
        constexpr int W = 11;
        const SoftImage image = Image(Pixels(W, Argb(c.a, c.r, c.g, c.b)), W, 1);
        Pixels frame(W, Argb(255, dr, dg, db));
        SoftCanvas canvas(frame.data(), W, 1, W);
        Vec2 corners[4];
        Upright(corners, 0.0F, 0.0F, static_cast<float>(W), 1.0F);
        canvas.Draw(&image, corners, WHOLE, c.color, c.blend);

        const double a = c.a / 255.0 * c.color.a;
        const double src[3] = {static_cast<double>(c.r) * c.color.r, static_cast<double>(c.g) * c.color.g,
                               static_cast<double>(c.b) * c.color.b};
        const double dst[3] = {dr, dg, db};
        for (int x = 0; x < W; ++x) {
            EXPECT_EQ(frame[static_cast<std::size_t>(x)], frame[0]) << c.name << " pixel " << x;
            for (int i = 0; i < 3; ++i) {
                const double want = c.blend == BlendMode::Additive ? std::min(255.0, dst[i] + src[i] * a)
                                                                   : src[i] * a + dst[i] * (1.0 - a);
                EXPECT_NEAR(ChannelOf(frame[static_cast<std::size_t>(x)], 16 - 8 * i), want, 1.5) << c.name << " channel " << i;
            }
        }
        EXPECT_EQ(ChannelOf(frame[0], 24), 255) << c.name << ": the frame stays opaque";
    }
}

// Left half red, right half blue, 8 x 4.
SoftImage Halves() {
    Pixels p(32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) p[static_cast<std::size_t>(y * 8 + x)] = x < 4 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255);
    return Image(p, 8, 4);
}

// The colour of frame pixel (x, y) as 'r', 'b', '.' (untouched) or '?' (anything else).
char Seen(const Pixels& frame, int w, int x, int y) {
    const std::uint32_t p = frame[static_cast<std::size_t>(y * w + x)];
    if (p == Argb(255, 0, 0, 0)) return '.';
    const int r = ChannelOf(p, 16), b = ChannelOf(p, 0);
    if (r > 200 && b < 55) return 'r';
    if (b > 200 && r < 55) return 'b';
    return '?';
}

// Scaled, mirrored or turned, an image keeps its parts where they belong, and only pixels
// whose centres lie inside the quad and inside the clip change.
TEST(SoftCanvas, AnImageLandsWhereItsCornersSayScaledMirroredOrTurned) {
    constexpr int W = 40, H = 20;
    const SoftImage image = Halves();
    const struct {
        const char* name;
        Vec2 corners[4];
        const char* row;  // what row 10 shows from x 0
    } cases[] = {
        {"own size, cut to whole pixels", {{4.6F, 8.0F}, {12.6F, 8.0F}, {12.6F, 12.0F}, {4.6F, 12.0F}}, "....rrrrbbbb"},
        // filtered: the two pixels across the middle mix red and blue
        {"twice its size", {{2, 6}, {18, 6}, {18, 14}, {2, 14}}, "..rrrrrrr??bbbbbbb...."},
        {"mirrored", {{12, 8}, {4, 8}, {4, 12}, {12, 12}}, "....bbbbrrrr...."},
        {"half turned", {{12, 12}, {4, 12}, {4, 8}, {12, 8}}, "....bbbbrrrr...."},
    };
    for (const auto& c : cases) {
        Pixels frame(W * H, Argb(255, 0, 0, 0));
        SoftCanvas canvas(frame.data(), W, H, W);
        canvas.Draw(&image, c.corners, WHOLE, {1, 1, 1, 1}, BlendMode::Alpha);
        std::string row;
        for (int x = 0; x < static_cast<int>(std::string(c.row).size()); ++x) row += Seen(frame, W, x, 10);
        EXPECT_EQ(row, c.row) << c.name;
    }

    // A square turned by 45 degrees covers about its area, none of it outside the clip.
    Pixels frame(W * H, Argb(255, 0, 0, 0));
    SoftCanvas canvas(frame.data(), W, H, W);
    canvas.SetClip({0, 0, 20, H});
    const float r = 8.0F * std::sqrt(0.5F);
    const Vec2 turned[4] = {{20 - r, 10}, {20, 10 - r}, {20 + r, 10}, {20, 10 + r}};
    const SoftImage red = Image(Pixels(64, Argb(255, 255, 0, 0)), 8, 8);
    canvas.Draw(&red, turned, WHOLE, {1, 1, 1, 1}, BlendMode::Alpha);
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Seen(frame, W, x, y) != '.') ++(x < 20 ? inside : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(inside, 32, 4);  // half of the 64-pixel square
}

// Filtered down the way SDL's stretch does, an image keeps its colours and its opaque and
// transparent parts; a row's visible part is what the drawing skips to.
TEST(SoftCanvas, AResampledImageKeepsItsColoursAndItsEmptyMargins) {
    Pixels p(20 * 10, 0U);
    for (int y = 2; y < 8; ++y)
        for (int x = 6; x < 14; ++x) p[static_cast<std::size_t>(y * 20 + x)] = Argb(255, 0, 255, 0);
    const SoftImage image = Image(p, 20, 10);
    EXPECT_FALSE(image.Opaque());
    EXPECT_EQ(image.From(0), image.To(0));
    EXPECT_EQ(image.From(4), 6);
    EXPECT_EQ(image.To(4), 14);
    const SoftImage half = image.Resampled(10, 5);
    ASSERT_EQ(half.Width(), 10);
    ASSERT_EQ(half.Height(), 5);
    EXPECT_EQ(half.Row(2)[5], Argb(255, 0, 255, 0));
    EXPECT_EQ(half.Row(2)[0], 0U);
    EXPECT_EQ(half.From(2), 3);
    EXPECT_EQ(half.To(2), 7);
    EXPECT_TRUE(Image(Pixels(4, Argb(255, 1, 2, 3)), 2, 2).Opaque());
}

}  // namespace
}  // namespace coral

/*
 * Checks how an image's size is read from SVG text, and how Resources shares, keeps and drops what
 * it loads. The size cases hand fragments straight to Sprite::SvgSize. The other tests load from
 * the test asset folder through a Resources made anew for each test, so the sprite counts start
 * from nothing.
 */
#include <gtest/gtest.h>

#include "platform/Resources.h"

namespace coral {
namespace {

TEST(SvgSize, ReadsWidthAndHeightOrTheViewBox) {
    struct Case {
        const char* svg;
        bool bOk;
        Vec2 size;
    };
    // Percentages fall back to the viewBox, and stroke-width must not be taken for width. A zero
    // size, a tag that is never closed and text without a tag give no size.
    const Case cases[] = {
        {R"(<svg width="40" height="20">)", true, {40, 20}},
        {R"(<?xml version="1.0"?><svg xmlns="x" height='12.5px' width='8px'>)", true, {8, 12.5F}},
        {R"(<svg viewBox="0 0 320 90">)", true, {320, 90}},
        {R"(<svg width="100%" height="100%" viewBox="0,0,64,32">)", true, {64, 32}},
        {R"(<svg stroke-width="3" width="5" height="6">)", true, {5, 6}},
        {R"(<svg>)", false, {}},
        {R"(<svg width="0" height="10">)", false, {}},
        {R"(<svg width="10" height="10")", false, {}},
        {"plain text", false, {}},
    };
    for (const Case& c : cases) {
        auto size = Sprite::SvgSize(c.svg);
        ASSERT_EQ(size.has_value(), c.bOk) << c.svg;
        if (c.bOk) {
            EXPECT_EQ(*size, c.size) << c.svg;
        }
    }
}

class ResourcesTest : public ::testing::Test {
protected:
    AssetFolder assets{TEST_ASSET_DIR};
    Resources res{assets};
};

TEST_F(ResourcesTest, ImagesLoadOnceByResourcePathAndAreReleasedWhenNothingHoldsThem) {
    auto a = res.LoadSprite("art/square");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Size(), (Vec2{40, 20}));
    // Compares pointers: with or without the extension, the path leads to the same object.
    EXPECT_EQ(res.LoadSprite("art/square.svg"), a);
    EXPECT_EQ(res.LoadSprite("art/square"), a);
    EXPECT_EQ(res.UnloadUnused(), 0U);  // still held
    const Sprite* raw = a.get();
    a.reset();
    // Several loads made one entry, and `a` was its last holder outside the cache.
    EXPECT_EQ(res.UnloadUnused(), 1U);
    EXPECT_EQ(res.SpriteCount(), 0U);
    auto again = res.LoadSprite("art/square");
    EXPECT_NE(again, nullptr);
    (void)raw;
}

TEST_F(ResourcesTest, MissingOrBrokenArtGivesNothingRatherThanACrash) {
    EXPECT_EQ(res.LoadSprite("art/missing"), nullptr);
    EXPECT_EQ(res.LoadSprite("art/broken"), nullptr);
    EXPECT_EQ(res.LoadController("art/blink"), nullptr);  // names an image that is not there
    EXPECT_EQ(res.LoadController("art/none"), nullptr);
    EXPECT_EQ(res.LoadClip("art/none"), nullptr);
    // The missing and the broken image therefore left no entry behind.
    EXPECT_EQ(res.SpriteCount(), 1U);  // the one good image the controller named
}

}  // namespace
}  // namespace coral

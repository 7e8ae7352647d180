// The number displays: digits laid out from the right, centred on where the display stands,
// redrawn once on the frame after a change, emptied at once by a negative value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "reward/NumberManage.h"
#include "reward/NumberRender.h"

namespace coral {
namespace {

// An asset folder holding only the thirty digit images, so the digit sets must come from
// their exact resource paths, and a drawn digit names itself by its path.
class DigitAssets {
public:
    DigitAssets() {
        // ctest runs the tests as parallel processes: each gets a folder of its own.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "coral_digits_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" +
                           test->name();
        // Parameterized tests have slashes in their suite and test names. Left in, each would add
        // a folder level, and removing m_Root would leave the outer folders behind.
        for (char& ch : name)
            if (ch == '/') ch = '_';
        m_Root = std::filesystem::temp_directory_path() / name;
        // The widths 24, 20 and 64 differ, so the x positions expected further down also tell
        // which digit set was used for the spacing.
        Write("Number/Info/cre_num_", 24, 34);
        Write("Number/Info/ga_win_num_", 20, 30);
        Write("Number/win/B", 64, 92);
    }
    ~DigitAssets() { std::filesystem::remove_all(m_Root); }
    // A copy would remove the same folder a second time, possibly while the first object still
    // needs it.
    DigitAssets(const DigitAssets&) = delete;
    DigitAssets& operator=(const DigitAssets&) = delete;
    const std::filesystem::path& Root() const { return m_Root; }

private:
    void Write(const std::string& prefix, int w, int h) {
        for (int i = 0; i < 10; ++i) {
            const auto file = m_Root / (prefix + std::to_string(i) + ".svg");
            // An ofstream creates no folders, so the path must exist first; the call does nothing
            // when an earlier digit already made it.
            std::filesystem::create_directories(file.parent_path());
            // The stream is a temporary: the file is flushed and closed at the end of this
            // statement, before the engine can look for it.
            std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
                                << "\"><rect width=\"" << w << "\" height=\"" << h << "\"/></svg>";
        }
    }
    std::filesystem::path m_Root;
};

// The cases below fill this by position, so the order of the fields matters: {4, 0, 2, 1.0F, 58}
// is four digits, type 0, two copies, scale 1, value 58. The default value of -1 starts the
// display empty.
struct Display {
    int maxCount = 5;
    int type = 0;
    int copies = 1;
    float scale = 1.0F;
    int value = -1;
};

class NumberDisplay : public ::testing::Test {
protected:
    static constexpr Vec2 ORG{100.0F, -112.0F};  // world position of the display

    // Builds the scene and returns its display before any frame has run; a test calls Frame() to
    // see the digits. The builder takes d by value because the engine stores it beyond this call.
    NumberRender& Load(Display d) {
        engine.RegisterScene("Main", [this, d](Scene& scene, SceneLoadSteps&) {
            scene.CreateObject("Number").AddComponent<NumberManage>().SetExecutionOrder(-95);
            // The display stands inside a moved parent: its digits go to world positions.
            GameObject& panel = scene.CreateObject("Panel");
            panel.SetLocalPosition(Vec2{40.0F, 10.0F});
            GameObject& obj = scene.CreateObject("Num", &panel);
            // Cancels the parent's offset: local (60, -122) inside a panel at (40, 10) stands at
            // ORG, (100, -112). A display that mixed up local and world positions would show up as
            // shifted digits.
            obj.SetLocalPosition(ORG - Vec2{40.0F, 10.0F});
            auto& num = obj.AddComponent<NumberRender>();
            num.SetExecutionOrder(-75);
            num.m_nMaxCount = d.maxCount;
            num.m_nType = d.type;
            num.m_nCopy = d.copies;
            num.m_fScale = d.scale;
            num.m_nValue = d.value;
            m_pNum = &num;
        });
        engine.LoadScene("Main");
        return *m_pNum;
    }
    void Frame() { engine.Tick(1.0F / 60.0F); }

    // Only for types 0 to 2: GetSet gives null for an unknown type, and this dereferences it.
    static const NumberManage::DigitSet& Set(int type) { return *NumberManage::g_Number->GetSet(type); }

    // Slots that show an image, as (slot, digit, x relative to the display), "" when empty.
    static std::string Shown(const NumberRender& num) {
        std::string out;
        for (std::size_t i = 0; i < num.m_sprNumber.size(); ++i) {
            const auto& spr = num.m_sprNumber[i]->GetSprite();
            if (!spr) continue;
            // The resource path carries no file extension, so its last character is the digit
            // itself.
            const std::string& path = spr->Path();
            const float x = num.m_objNumber[i]->Position().x - ORG.x;
            // Slot 0 holds the units, so the text reads from right to left: 42 in the 24 wide
            // digits gives "0:2@0 1:4@-24".
            out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + path.back() + "@" +
                   std::to_string(static_cast<int>(x));
        }
        return out;
    }

    HeadlessBackend backend;
    // The order of these members matters: the asset folder needs the root of digits, and the
    // engine needs backend and assets. Destruction runs backwards, so the engine is gone before
    // the files are removed.
    DigitAssets digits;
    AssetFolder assets{digits.Root()};
    Engine engine{backend, assets};
    // Not owned; set by the scene builder, so null until Load() has run.
    NumberRender* m_pNum = nullptr;
};

TEST_F(NumberDisplay, DigitSetsComeFromTheirPathsAnchoredAtTheLeftEdge) {
    Load({});
    ASSERT_NE(NumberManage::g_Number, nullptr);
    const std::vector<std::pair<int, std::string>> sets = {
        {0, "Number/Info/cre_num_"}, {1, "Number/Info/ga_win_num_"}, {2, "Number/win/B"}};
    for (const auto& [type, prefix] : sets)
        for (int i = 0; i < 10; ++i) {
            const auto& spr = Set(type)[static_cast<std::size_t>(i)];
            ASSERT_NE(spr, nullptr) << prefix << i;
            EXPECT_EQ(spr->Path(), prefix + std::to_string(i));
            // With the pivot at the left edge, the x of a digit object is where its image begins,
            // not its middle.
            EXPECT_EQ(spr->Pivot(), (Vec2{0.0F, 0.5F}));
        }
    EXPECT_EQ(NumberManage::g_Number->GetSet(3), nullptr);
}

struct LayoutCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* what;
    Display display;
    const char* shown;  // slot:digit@x relative to the display's position
};

class NumberLayout : public NumberDisplay, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(NumberLayout, PlacesEachDigitFromTheRightCentredOnTheDisplay) {
    const LayoutCase& c = GetParam();
    NumberRender& num = Load(c.display);
    Frame();
    EXPECT_EQ(Shown(num), c.shown);
    for (std::size_t i = 0; i < num.m_objNumber.size(); ++i) {
        const GameObject& digit = *num.m_objNumber[i];
        EXPECT_EQ(digit.Parent(), &num.Object());
        EXPECT_EQ(digit.LocalScale(), (Vec3{c.display.scale, c.display.scale, 1.0F}));
        // The position of a slot without an image is left open; its parent, scale and sorting are
        // still checked.
        if (num.m_sprNumber[i]->GetSprite()) {
            EXPECT_FLOAT_EQ(digit.Position().y, ORG.y);
        }
        const bool win = c.display.type == 2;
        EXPECT_EQ(num.m_sprNumber[i]->SortingLayerName(), "Front");
        EXPECT_EQ(num.m_sprNumber[i]->SortingOrder(), win ? 51 : 1);
    }
    // The slots exist for every place of every copy, however short the value: 4 digits in 2 copies
    // make 8, of which 58 fills 4.
    const auto expected = static_cast<std::size_t>(c.display.maxCount * c.display.copies);
    EXPECT_EQ(num.m_objNumber.size(), expected);
}

// The row's width is digit width times scale times digit count, and it starts half of that left of
// the centre. 345 is 72 wide, so its digits begin at -36, -12 and 12; 12 in the 20 wide set at
// scale 2 is 80 wide and begins at -40. Type 2 leaves the scale out of the spacing: one 64 wide
// digit begins at -32 even at 0.5, though its object is still scaled. A second copy starts at slot
// maxCount.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberLayout,
    ::testing::Values(
        LayoutCase{"zero", {5, 0, 1, 1.0F, 0}, "0:0@-12"},
        LayoutCase{"seven", {5, 0, 1, 1.0F, 7}, "0:7@-12"},
        LayoutCase{"three_digits", {5, 0, 1, 1.0F, 345}, "0:5@12 1:4@-12 2:3@-36"},
        LayoutCase{"blue_scaled", {5, 1, 1, 2.0F, 12}, "0:2@0 1:1@-40"},
        LayoutCase{"win_digits_ignore_scale", {5, 2, 1, 0.5F, 9}, "0:9@-32"},
        LayoutCase{"full_width", {4, 0, 1, 1.0F, 9081}, "0:1@24 1:8@0 2:0@-24 3:9@-48"},
        LayoutCase{"too_many_digits_reads_all_nines", {3, 0, 1, 1.0F, 12345}, "0:9@12 1:9@-12 2:9@-36"},
        LayoutCase{"copies_stack_on_the_same_spot", {4, 0, 2, 1.0F, 58}, "0:8@0 1:5@-24 4:8@0 5:5@-24"},
        LayoutCase{"unknown_style_draws_nothing", {5, 3, 1, 1.0F, 345}, ""},
        LayoutCase{"negative_scene_value_starts_empty", {5, 0, 1, 1.0F, -1}, ""}),
    [](const auto& tp) { return std::string(tp.param.what); });

struct ValueCase {
    const char* what;
    std::vector<std::vector<int>> frames;  // SetValue calls, one list per frame
    const char* shown;
};

class NumberValues : public NumberDisplay, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(NumberValues, LastValueOfAFrameIsDrawnOnTheNext) {
    const ValueCase& c = GetParam();
    // Three digits to begin with, so a shorter value that failed to empty slots 1 and 2 would be
    // noticed.
    NumberRender& num = Load({5, 0, 1, 1.0F, 300});
    Frame();
    for (const auto& calls : c.frames) {
        for (int v : calls) num.SetValue(v);
        Frame();
    }
    EXPECT_EQ(Shown(num), c.shown);
}

// A negative value also cancels what was set before it in the frame, so {5, -1} ends empty, while
// {-1, 5} draws the 5 because it came later.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberValues,
    ::testing::Values(ValueCase{"scene_value", {}, "0:0@12 1:0@-12 2:3@-36"},
                      ValueCase{"hidden_then_shown_again", {{-1}, {7}}, "0:7@-12"},
                      ValueCase{"hide_wins_over_a_pending_value", {{5, -1}}, ""},
                      ValueCase{"value_after_a_hide_in_the_same_frame", {{-1, 5}}, "0:5@-12"},
                      ValueCase{"last_of_several", {{3, 45, 6}}, "0:6@-12"}),
    [](const auto& tp) { return std::string(tp.param.what); });

TEST_F(NumberDisplay, NegativeValueEmptiesAtOnceAndKeepsTheValue) {
    NumberRender& num = Load({5, 0, 1, 1.0F, 42});
    Frame();
    ASSERT_EQ(Shown(num), "0:2@0 1:4@-24");
    num.SetValue(-1);
    EXPECT_EQ(Shown(num), "");  // no frame needed
    EXPECT_EQ(num.m_nValue, 42);
    // With a change still pending, the next frame would draw the kept 42 again.
    EXPECT_FALSE(num.m_bChange);
    Frame();
    EXPECT_EQ(Shown(num), "");
}

TEST_F(NumberDisplay, SameValueAgainIsRedrawn) {
    NumberRender& num = Load({5, 0, 1, 1.0F, 5});
    Frame();
    num.m_sprNumber[0]->SetSprite(nullptr);  // something else blanked the digit
    Frame();
    EXPECT_EQ(Shown(num), "");  // nothing pending, nothing redrawn
    // SetValue must not skip a value equal to the current one: the slots may no longer show it, as
    // here.
    num.SetValue(5);
    Frame();
    EXPECT_EQ(Shown(num), "0:5@-12");
}

}  // namespace
}  // namespace coral

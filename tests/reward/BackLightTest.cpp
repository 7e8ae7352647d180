// The back light behind the bar and seven celebrations: three quick flashes, then dark.
#include <gtest/gtest.h>

#include <vector>

#include "RewardFixture.h"
#include "rules/Define.h"

namespace coral::test {
namespace {

struct Flash {
    float on;
    float off;
};

class BackLight : public RewardSceneTest {
protected:
    // Lit spans (start and end, in seconds from now) over the coming `seconds`.
    std::vector<Flash> Flashes(float seconds) {
        std::vector<Flash> out;
        bool lit = Lit();
        const int frames = static_cast<int>(seconds * FPS);
        for (int frame = 1; frame <= frames; ++frame) {
            Frames(1);
            const float t = static_cast<float>(frame) / FPS;
            if (Lit() && !lit) out.push_back({t, -1.0F});
            if (!Lit() && lit && !out.empty()) out.back().off = t;
            lit = Lit();
        }
        return out;
    }
};

constexpr float FRAME = 1.0F / 64.0F + 1e-4F;

TEST_F(BackLight, ThreeFlashesThenOnePointTwoSecondsDark) {
    EXPECT_FALSE(Lit());
    Reward().Begin(Define::REEL_BAR);
    const std::vector<Flash> flashes = Flashes(10.0F);
    // From a dark start: lit at 0.2, 0.6 and 1.0 s for 0.2 s each; after the third, 1.2 s
    // of dark before the next group, which so follows 2.2 s after the one before.
    std::vector<float> starts;
    for (int group = 0; group < 5; ++group)
        for (int flash = 0; flash < 3; ++flash)
            starts.push_back(0.2F + 2.2F * static_cast<float>(group) + 0.4F * static_cast<float>(flash));
    ASSERT_EQ(flashes.size(), starts.size());
    for (std::size_t i = 0; i < flashes.size(); ++i) {
        EXPECT_NEAR(flashes[i].on, starts[i], FRAME) << "flash " << i;
        if (flashes[i].off >= 0.0F) {
            EXPECT_NEAR(flashes[i].off - flashes[i].on, 0.2F, FRAME) << "flash " << i;
        }
        if (i % 3 == 2 && i + 1 < flashes.size()) {
            EXPECT_NEAR(flashes[i + 1].on - flashes[i].off, 1.2F, FRAME) << "dark after flash " << i;
        }
    }
}

struct Restart {
    const char* what;
    bool endLit;
    float firstFlash;
};

class BackLightRestart : public BackLight, public ::testing::WithParamInterface<Restart> {};

TEST_P(BackLightRestart, FirstFlashOfTheNextCelebrationDependsOnHowTheLastEnded) {
    const Restart& c = GetParam();
    Reward().Begin(Define::REEL_BAR);
    Frames(FPS / 2);
    while (Lit() != c.endLit) Frames(1);
    Reward().Stop();
    EXPECT_FALSE(Lit());
    EXPECT_EQ(Effect().m_bShowBack, c.endLit) << "the phase survives the stop";

    Reward().Begin(Define::REEL_SEVEN);
    const std::vector<Flash> flashes = Flashes(1.0F);
    ASSERT_FALSE(flashes.empty());
    EXPECT_NEAR(flashes[0].on, c.firstFlash, FRAME);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackLightRestart,
                         ::testing::Values(Restart{"ended_dark", false, 0.2F}, Restart{"ended_lit", true, 0.4F}),
                         [](const auto& tp) { return std::string(tp.param.what); });

TEST_F(BackLight, StarAndTargetLeaveItDark) {
    for (int type : {Define::REEL_STAR, Define::REEL_TARGET}) {
        Reward().Begin(type);
        EXPECT_TRUE(Flashes(3.0F).empty()) << type;
        Reward().Stop();
    }
}

}  // namespace
}  // namespace coral::test

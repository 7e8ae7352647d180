// The look of the cabinet at fixed moments of a seeded session, drawn by the software
// renderer and compared with pictures we have looked at and kept. A few stray pixels may move
// with a library update; a changed layout, a missing picture or a wrong layer does not pass.
// CORAL_UPDATE_GOLDEN=1 writes the pictures anew (look at them before committing them).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/GameScene.h"

namespace coral {
namespace {

namespace fs = std::filesystem;

struct Look {
    const char* name;
    bool bAuto;
    double seconds;      // a fixed shot, or
    const char* moment;  // the first time this happens
    double delay;
};

struct Diff {
    double mean = 0.0;      // mean absolute difference per channel, 0 .. 255
    double changed = 0.0;   // share of pixels with a channel off by more than 48
    bool sameSize = false;
};

Diff Compare(const fs::path& a, const fs::path& b) {
    Diff d;
    SDL_Surface* sa = IMG_Load(a.string().c_str());
    SDL_Surface* sb = IMG_Load(b.string().c_str());
    if (sa != nullptr && sb != nullptr) {
        SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
        if (ca != nullptr && cb != nullptr && ca->w == cb->w && ca->h == cb->h) {
            d.sameSize = true;
            double sum = 0.0;
            std::size_t changed = 0;
            for (int y = 0; y < ca->h; ++y) {
                const auto* pa = static_cast<const Uint8*>(ca->pixels) + y * ca->pitch;
                const auto* pb = static_cast<const Uint8*>(cb->pixels) + y * cb->pitch;
                for (int x = 0; x < ca->w; ++x) {
                    int worst = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int delta = std::abs(int{pa[4 * x + c]} - int{pb[4 * x + c]});
                        sum += delta;
                        worst = std::max(worst, delta);
                    }
                    if (worst > 48) ++changed;
                }
            }
            const double pixels = static_cast<double>(ca->w) * ca->h;
            d.mean = sum / (pixels * 3.0);
            d.changed = static_cast<double>(changed) / pixels;
        }
        SDL_FreeSurface(ca);
        SDL_FreeSurface(cb);
    }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    return d;
}

class ScreenshotTest : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("coral_look_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        AssetFolder::SetGlobalRoot(TEST_ASSET_DIR);
        DataFolder::SetGlobalRoot(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
};

TEST_P(ScreenshotTest, LooksAsWeKeptIt) {
    const Look look = GetParam();
    const fs::path shot = m_Dir / (std::string(look.name) + ".png");
    const fs::path golden = fs::path(GOLDEN_DIR) / (std::string(look.name) + ".png");
    {
        SdlOptions options;
        options.bOffscreen = true;
        options.bAudio = false;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        ASSERT_NE(backend, nullptr) << error;
        RandomSource::Global().Reseed(5);
        Engine engine(*backend);
        RegisterGameScenes(engine);
        SessionOptions session;
        session.nTable = 4;
        session.nInsert = 3;
        session.bAuto = look.bAuto;
        GameSession run(engine, session);
        ASSERT_TRUE(run.Load("Main"));
        std::vector<Shot> shots;
        std::vector<Moment> moments;
        if (look.moment == nullptr) {
            shots.push_back({look.seconds, shot.string()});
        } else {
            moments.push_back({look.moment, shot.string(), look.delay});
        }
        ASSERT_TRUE(run.RunShots(*backend, shots, moments, look.moment == nullptr ? -1.0 : 1800.0, 1.0F / 60.0F, &error))
            << error;
    }
    ASSERT_TRUE(fs::exists(shot)) << "the moment did not come: " << look.name;
    const char* update = std::getenv("CORAL_UPDATE_GOLDEN");
    if ((update != nullptr && std::string(update) == "1") || !fs::exists(golden)) {
        fs::create_directories(golden.parent_path());
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << golden << "; look at it before keeping it";
    }
    const Diff d = Compare(shot, golden);
    ASSERT_TRUE(d.sameSize) << shot << " against " << golden;
    EXPECT_LT(d.mean, 3.0) << look.name;
    EXPECT_LT(d.changed, 0.01) << look.name;
}

INSTANTIATE_TEST_SUITE_P(Cabinet, ScreenshotTest,
                         ::testing::Values(Look{"idle", false, 1.0, nullptr, 0.0}, Look{"rolling", true, 2.2, nullptr, 0.0},
                                           Look{"reward", true, 0.0, "reward", 0.4}, Look{"count", true, 0.0, "count", 0.3}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace coral

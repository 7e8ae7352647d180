#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral {
namespace {

// A back end that writes down what the engine asks of it, and makes images "elsewhere": they
// stay in the making until the test lets them finish, as a browser's rasteriser does.
class ProbeBackend : public Backend {
public:
    const char* Name() const override { return "probe"; }
    void PollEvents(Engine& engine) override {
        calls.push_back("events");
        if (quitOnPoll) engine.RequestQuit();
    }
    float FrameTime() override { return 0.25F; }
    void Render(Engine& /*engine*/) override { calls.push_back("render"); }
    void ApplyScreen(const Screen& screen) override { calls.push_back("screen " + std::to_string(screen.Width())); }
    void Prepare(std::span<const SpriteUse> uses) override { prepared += uses.size(); }
    bool PreparesImages() const override { return true; }
    bool PreparingImages() const override { return inFlight; }

    std::vector<std::string> calls;
    bool quitOnPoll = false;
    bool inFlight = false;
    std::size_t prepared = 0;
};

class EngineStepTest : public ::testing::Test {
protected:
    ProbeBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
};

TEST_F(EngineStepTest, AStepIsOnePassOfTheLoopAndNoneRunsOnceQuitting) {
    engine.RegisterScene("Test", [](Scene&, SceneLoadSteps&) {});
    ASSERT_TRUE(engine.LoadScene("Test"));
    EXPECT_TRUE(engine.Step());
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"screen 768", "events", "render"}));
    EXPECT_EQ(engine.FrameCount(), 1U);
    EXPECT_FLOAT_EQ(engine.UnscaledDeltaTime(), 0.25F);

    // A screen change is applied once, before the events of the step that follows it.
    backend.calls.clear();
    engine.GetScreen().SetResolution(1280, 768, false);
    EXPECT_TRUE(engine.Step());
    EXPECT_TRUE(engine.Step());
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"screen 1280", "events", "render", "events", "render"}));

    // A quit asked for by the events ends the step before its frame, and every later one.
    backend.calls.clear();
    backend.quitOnPoll = true;
    EXPECT_FALSE(engine.Step());
    EXPECT_FALSE(engine.Step());
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"events"}));
    EXPECT_EQ(engine.FrameCount(), 3U);
    EXPECT_EQ(engine.Run(), 0U);
}

TEST_F(EngineStepTest, ABackgroundLoadWaitsForImagesStillInTheMaking) {
    engine.RegisterScene("Test", [](Scene&, SceneLoadSteps&) {});
    engine.RegisterScene("Main", [](Scene& s, SceneLoadSteps&) {
        s.CreateObject("square").AddComponent<SpriteRenderer>(s.GetEngine().GetResources().LoadSprite("art/square"));
    });
    ASSERT_TRUE(engine.LoadScene("Test"));
    auto load = engine.LoadSceneAsync("Main");
    ASSERT_NE(load, nullptr);
    backend.inFlight = true;
    for (int i = 0; i < 10; ++i) engine.Tick(0.1F);
    EXPECT_GT(backend.prepared, 0U);
    EXPECT_FALSE(load->IsDone());
    EXPECT_LT(load->Progress(), 1.0F);
    EXPECT_EQ(engine.CurrentScene()->Name(), "Test");

    backend.inFlight = false;
    engine.Tick(0.1F);
    EXPECT_TRUE(load->IsDone());
    engine.Tick(0.1F);
    EXPECT_EQ(engine.CurrentScene()->Name(), "Main");
}

}  // namespace
}  // namespace coral

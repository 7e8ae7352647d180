// The engine's own cost per frame, nothing drawn: the target is 1 us or less per 100 live
// objects, so that hours of game time run headless in seconds.
#include <benchmark/benchmark.h>

#include "app/DemoScene.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using namespace coral;

// About the least a game component does in a frame.
class Drift : public Component {
public:
    float m_fX = 0.0F;

protected:
    void Update(float dt) override { m_fX += dt; }
};

struct Bench {
    HeadlessBackend backend;
    AssetFolder assets{"."};
    Engine engine{backend, assets};

    template <class Build>
    explicit Bench(Build build) {
        engine.RegisterScene("Bench", [build](Scene& s, SceneLoadSteps&) { build(s); });
        engine.LoadScene("Bench");
        engine.Tick(1.0F / 60.0F);  // start steps out of the way
    }
};

void PerHundred(benchmark::State& state, int objects) {
    state.counters["per_100_objects"] = benchmark::Counter(static_cast<double>(state.iterations()) * objects / 100.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameOfUpdatedObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Bench b([n](Scene& s) {
        for (int i = 0; i < n; ++i) {
            GameObject& obj = s.CreateObject("o");
            obj.AddComponent<SpriteRenderer>();
            obj.AddComponent<Drift>();
        }
    });
    for (auto _ : state) b.engine.Tick(1.0F / 60.0F);
    PerHundred(state, n);
}
BENCHMARK(BM_FrameOfUpdatedObjects)->Arg(100)->Arg(1000)->Arg(10000);

// A quarter of the objects hidden (in hidden parents), as templates and idle creatures are.
void BM_FrameWithHiddenObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Bench b([n](Scene& s) {
        GameObject& hidden = s.CreateObject("hidden");
        hidden.SetActive(false);
        for (int i = 0; i < n; ++i) {
            GameObject& obj = s.CreateObject("o", i % 4 == 0 ? &hidden : nullptr);
            obj.AddComponent<Drift>();
        }
    });
    for (auto _ : state) b.engine.Tick(1.0F / 60.0F);
    PerHundred(state, n);
}
BENCHMARK(BM_FrameWithHiddenObjects)->Arg(1000);

void BM_FrameOfAnimatedObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto ctl = std::make_shared<AnimatorController>();
    auto clip = std::make_shared<AnimationClip>("swim", 2.0F, true);
    clip->AddTrack({"", AnimProperty::PosX, {{0.0F, -300.0F}, {1.0F, 300.0F}, {2.0F, -300.0F}}, {}});
    clip->AddTrack({"", AnimProperty::PosY, {{0.0F, 0.0F}, {0.5F, 20.0F}, {1.0F, 0.0F}, {1.5F, -20.0F}, {2.0F, 0.0F}}, {}});
    clip->AddTrack({"", AnimProperty::Alpha, {{0.0F, 1.0F}, {2.0F, 0.5F}}, {}});
    ctl->AddState("swim", clip);
    Bench b([n, ctl](Scene& s) {
        for (int i = 0; i < n; ++i) {
            GameObject& obj = s.CreateObject("fish");
            obj.AddComponent<SpriteRenderer>();
            obj.AddComponent<Animator>(ctl);
        }
    });
    for (auto _ : state) b.engine.Tick(1.0F / 60.0F);
    PerHundred(state, n);
}
BENCHMARK(BM_FrameOfAnimatedObjects)->Arg(100)->Arg(1000);

// The demonstration scene as a whole, bubbles copied and destroyed included.
void BM_DemoSceneFrame(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend);
    RegisterDemoScene(engine);
    engine.LoadScene("Demo");
    for (auto _ : state) engine.Tick(1.0F / 60.0F);
}
BENCHMARK(BM_DemoSceneFrame);

}  // namespace

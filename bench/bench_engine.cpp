// The engine's own cost per frame, nothing drawn: the target is 1 us or less per 100 live
// objects, so that hours of game time run headless in seconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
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

// A component that looks the menu up by its tag every frame.
class AsksForTheMenu : public Component {
public:
    const GameObject* m_pFound = nullptr;

protected:
    void Update(float) override { m_pFound = GetScene().FindWithTag("Menu"); }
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

// A scene of the game's Main shape: about 400 objects, 60 components updating every frame,
// 100 animators of which the 72 reel symbols play a clip that holds one sprite, 14 fish
// swimming, a few one-shot clips long ended and creature templates hidden; 22 sound
// channels, two of them looping. The budget is 5 us a frame.
void BM_MainShapedFrame(benchmark::State& state) {
    auto still = [](const char* name) {
        auto ctl = std::make_shared<AnimatorController>();
        auto clip = std::make_shared<AnimationClip>("IDLE", 1.0F, true);
        auto sprite = std::make_shared<Sprite>(name, std::vector<std::uint8_t>{}, Vec2{140, 104});
        clip->AddTrack({"", AnimProperty::SpriteFrame, {{0.0F, 0.0F}, {1.0F, 0.0F}}, {sprite}});
        ctl->AddState("IDLE", clip);
        return ctl;
    };
    auto swim = std::make_shared<AnimatorController>();
    {
        auto clip = std::make_shared<AnimationClip>("swim", 8.0F, true);
        clip->AddTrack({"", AnimProperty::PosX, {{0.0F, -450.0F}, {8.0F, 450.0F}}, {}});
        clip->AddTrack({"", AnimProperty::PosY, {{0.0F, 0.0F}, {2.0F, 12.0F}, {4.0F, 0.0F}, {6.0F, -12.0F}, {8.0F, 0.0F}}, {}});
        clip->AddTrack({"tail", AnimProperty::Rotation, {{0.0F, -10.0F}, {0.25F, 10.0F}, {0.5F, -10.0F}}, {}});
        swim->AddState("swim", clip);
    }
    auto once = std::make_shared<AnimatorController>();
    {
        auto clip = std::make_shared<AnimationClip>("PLAY", 0.8F, false);
        clip->AddTrack({"", AnimProperty::Alpha, {{0.0F, 0.0F}, {0.4F, 1.0F}, {0.8F, 0.0F}}, {}});
        clip->AddTrack({"", AnimProperty::ScaleX, {{0.0F, 1.0F}, {0.8F, 1.4F}}, {}});
        once->AddState("PLAY", clip);
    }
    std::vector<std::shared_ptr<AnimatorController>> symbols;
    for (int k = 0; k < 11; ++k) symbols.push_back(still(("Reel/sym_" + std::to_string(k)).c_str()));
    auto clipSound = std::make_shared<AudioClip>("tone", std::vector<std::int16_t>(22050), 22050, 1);
    Bench b([&](Scene& s) {
        int objects = 0;
        auto make = [&](const char* name, GameObject* parent = nullptr) -> GameObject& {
            ++objects;
            return s.CreateObject(name, parent);
        };
        GameObject& reels = make("Reels");
        for (int r = 0; r < 4; ++r) {
            GameObject& reel = make("Reel", &reels);
            reel.AddComponent<Drift>();
            for (int i = 0; i < 18; ++i) {
                GameObject& sym = make("Sym", &reel);
                sym.AddComponent<SpriteRenderer>();
                sym.AddComponent<Animator>(symbols[static_cast<std::size_t>((r * 7 + i) % 11)]);
            }
        }
        GameObject& fish = make("Fish");
        for (int i = 0; i < 14; ++i) {
            GameObject& f = make("fish", &fish);
            f.AddComponent<SpriteRenderer>();
            make("tail", &f).AddComponent<SpriteRenderer>();
            f.AddComponent<Animator>(swim);
        }
        for (int i = 0; i < 6; ++i) {  // thunder, bubbles, explosions: played once, long over
            GameObject& o = make("effect");
            o.AddComponent<SpriteRenderer>();
            o.AddComponent<Animator>(once);
        }
        GameObject& creatures = make("Prev");
        for (int i = 0; i < 8; ++i) {  // templates and idle creatures, hidden
            GameObject& c = make("creature", &creatures);
            c.SetActive(false);
            c.AddComponent<SpriteRenderer>();
            c.AddComponent<Animator>(swim);
            for (int j = 0; j < 5; ++j) make("part", &c).AddComponent<SpriteRenderer>();
        }
        GameObject& sound = make("Sound");
        for (int i = 0; i < 22; ++i) {
            auto& src = make("channel", &sound).AddComponent<AudioSource>(clipSound);
            if (i < 2) {
                src.SetLoop(true);
                src.Play();
            }
        }
        GameObject& menu = make("Menu");
        menu.SetTag("Menu");
        for (int i = 0; i < 4; ++i) make("panel").AddComponent<AsksForTheMenu>();  // as the info panel does
        for (int i = 0; i < 52; ++i) make("logic").AddComponent<Drift>();
        while (objects < 400) make("art").AddComponent<SpriteRenderer>();
    });
    for (int i = 0; i < 120; ++i) b.engine.Tick(1.0F / 60.0F);  // the one-shot clips end
    for (auto _ : state) b.engine.Tick(1.0F / 60.0F);
    state.counters["objects"] = static_cast<double>(b.engine.CurrentScene()->Objects().size());
}
BENCHMARK(BM_MainShapedFrame);

// The demonstration scene as a whole, bubbles copied and destroyed included.
void BM_DemoSceneFrame(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend);
    RegisterDemoScene(engine);
    engine.LoadScene("Demo");
    for (auto _ : state) engine.Tick(1.0F / 60.0F);
}
BENCHMARK(BM_DemoSceneFrame);

// What drawing adds on the engine's side for any back end: the demonstration scene turned
// into its frame's draw commands for a 768 x 1280 output, rasterising left to the back end.
void BM_DemoSceneDrawCommands(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend);
    RegisterDemoScene(engine);
    engine.LoadScene("Demo");
    for (int i = 0; i < 60; ++i) engine.Tick(1.0F / 60.0F);
    const Letterbox viewport = ComputeViewport(Screen::PORTRAIT_W, Screen::PORTRAIT_H, Screen::PORTRAIT_W, Screen::PORTRAIT_H);
    std::size_t commands = 0;
    for (auto _ : state) {
        const DrawFrame& frame = engine.MakeDrawFrame(viewport);
        commands = frame.commands.size();
        benchmark::DoNotOptimize(frame.commands.data());
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_DemoSceneDrawCommands);

}  // namespace

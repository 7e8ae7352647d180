/*
 * Builds a self-contained scene and runs it through a director component that spawns bubbles,
 * removes them and keeps counts. BuildDemo creates the objects, synthesises the two sounds and
 * hands the director plain pointers to the template, the label and the audio sources. From then on
 * bubbles come from two places, the timer in Update and the button's callback, and both go through
 * Spawn. Update also retires bubbles whose animation has ended and refreshes the counts and the
 * status text.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <string>

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/SpriteRenderer.h"

namespace coral {

void DemoDirector::Start() {
    if (m_Loop != nullptr) {
        m_Loop->SetLoop(true);
        m_Loop->SetVolume(0.4F);
        m_Loop->Play();
    }
}

// One press counts as one click whatever its value, while the value sets how many bubbles appear:
// 3 adds one click and three bubbles. Zero or less counts the click and spawns nothing.
void DemoDirector::OnButton(int value) {
    ++m_stStats.nClicks;
    for (int i = 0; i < value; ++i) Spawn();
}

void DemoDirector::Spawn() {
    if (m_objBubble == nullptr) return;
    // A linear congruential step; the unsigned product wraps at 2^32, which serves as the modulus.
    // The seed is fixed, so each new director produces the same sequence of positions.
    m_nRandom = m_nRandom * 1664525U + 1013904223U;
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped. The remainder runs from 0 to 129, which puts x between -350 and -221.
    const float x = -350.0F + static_cast<float>((m_nRandom >> 8U) % 130U);
    GameObject& copy = GetScene().Instantiate(*m_objBubble);
    copy.SetPosition(Vec2{x, -500.0F});
    // The template is kept inactive, so the copy is switched on here, after it has been placed at
    // its starting point.
    copy.SetActive(true);
    m_listBubbles.push_back(&copy);
    ++m_stStats.nSpawned;
    if (m_Pop != nullptr) m_Pop->PlayOneShot();
}

void DemoDirector::Update(float dt) {
    m_fSpawn += dt;
    if (m_fSpawn >= 0.6F) {
        // Subtracting the interval instead of zeroing the timer keeps the remainder, so the
        // average rate stays at one per 0.6 s. At most one bubble comes per call: a step of 1.3 s
        // spawns one and leaves 0.7, which spawns the next on the following update.
        m_fSpawn -= 0.6F;
        Spawn();
    }
    // A bubble that has risen once is gone; the copies are ours to destroy.
    for (std::size_t i = 0; i < m_listBubbles.size();) {
        auto* anim = m_listBubbles[i]->GetComponent<Animator>();
        // A bubble without an Animator could never report its end, so it is removed at once
        // instead of staying in the list for good.
        if (anim == nullptr || anim->NormalizedTime() >= 1.0F) {
            GetScene().Destroy(*m_listBubbles[i]);
            // The pointer leaves the list together with the destroyed object, so later updates
            // cannot reach it. The index stays put because erase moves the next bubble into this
            // slot.
            m_listBubbles.erase(m_listBubbles.begin() + static_cast<std::ptrdiff_t>(i));
            ++m_stStats.nDestroyed;
        } else {
            ++i;
        }
    }
    // Sampled after the removals, so bubbles that ended in this update do not raise the peak.
    m_stStats.nMaxAlive = std::max(m_stStats.nMaxAlive, Alive());
    if (m_Pop != nullptr) m_stStats.nMaxOverlap = std::max(m_stStats.nMaxOverlap, static_cast<int>(m_Pop->VoiceCount()));
    m_stStats.bLoopPlaying = m_Loop != nullptr && m_Loop->IsPlaying();
    if (m_strStatus != nullptr)
        m_strStatus->SetText("거품 " + std::to_string(Alive()) + "개 · 누른 횟수 " + std::to_string(m_stStats.nClicks));
}

namespace {

// 110 Hz over two seconds is 220 cycles and 165 Hz is 330. A new length or pitch must keep both
// products whole, or the seam becomes audible.
std::vector<Tone> SeaHum() {
    // Whole numbers of cycles in the two seconds, so the loop joins without a click.
    Tone low{0.0F, 2.0F, 110.0F, 110.0F, 0.35F, 0.0F, 0.0F, Tone::Wave::Sine};
    Tone fifth{0.0F, 2.0F, 165.0F, 165.0F, 0.2F, 0.0F, 0.0F, Tone::Wave::Sine};
    return {low, fifth};
}

std::vector<Tone> Pop() {
    return {{0.0F, 0.25F, 320.0F, 960.0F, 0.5F, 0.005F, 0.12F, Tone::Wave::Sine},
            {0.02F, 0.08F, 1800.0F, 2400.0F, 0.12F, 0.002F, 0.05F, Tone::Wave::Triangle}};
}

GameObject& SpriteObject(Scene& scene, const std::string& name, const std::string& image, Vec2 pos,
                         const char* layer, int order, GameObject* parent = nullptr) {
    GameObject& obj = scene.CreateObject(name, parent);
    obj.SetLocalPosition(pos);
    auto& spr = obj.AddComponent<SpriteRenderer>(scene.GetEngine().GetResources().LoadSprite(image));
    spr.SetSortingLayer(layer);
    spr.SetSortingOrder(order);
    return obj;
}

void BuildDemo(Scene& scene, SceneLoadSteps& /*steps*/) {
    Engine& engine = scene.GetEngine();
    Resources& res = engine.GetResources();
    scene.SetBackground({0.03F, 0.17F, 0.32F, 1.0F});

    GameObject& camera = scene.CreateObject("Camera");
    camera.SetLocalPosition(Vec3{0.0F, 0.0F, -10.0F});
    scene.SetCamera(&camera);

    SpriteObject(scene, "Sand", "demo/sand", {0.0F, -560.0F}, "Default", -10);

    // Three blocks whose layers beat their orders: each higher layer is on top even with a
    // lower order in its layer.
    SpriteObject(scene, "CoralBlock", "demo/coral_block", {120.0F, -20.0F}, "Default", 100);
    SpriteObject(scene, "GoldBlock", "demo/gold_block", {200.0F, -100.0F}, "Reward", 0);
    SpriteObject(scene, "VioletBlock", "demo/violet_block", {280.0F, -180.0F}, "Prev", -50);

    GameObject& whale = SpriteObject(scene, "Whale", "demo/whale", {0.0F, 300.0F}, "Default", 5);
    whale.AddComponent<Animator>(res.LoadController("demo/whale"));

    // The template stays hidden; its copies rise once and are destroyed.
    GameObject& bubble = scene.CreateObject("BubbleTemplate");
    bubble.SetActive(false);
    SpriteObject(scene, "body", "demo/bubble", {}, "Reward", 10, &bubble);
    bubble.AddComponent<Animator>(res.LoadController("demo/bubble"));

    GameObject& title = scene.CreateObject("Title");
    title.SetLocalPosition(Vec2{0.0F, 560.0F});
    title.AddComponent<Label>("산호 릴 · 엔진 데모", 48.0F);

    GameObject& status = scene.CreateObject("Status");
    status.SetLocalPosition(Vec2{0.0F, 480.0F});
    // Starts empty because the director writes the text in every Update.
    auto& statusLabel = status.AddComponent<Label>("", 30.0F);
    statusLabel.SetColor({0.8F, 0.95F, 1.0F, 1.0F});

    GameObject& note = scene.CreateObject("Note");
    note.SetLocalPosition(Vec2{0.0F, -300.0F});
    auto& noteLabel = note.AddComponent<Label>("레이어 순서: 기본 < 보상 < 미리보기", 28.0F);
    noteLabel.SetColor({1.0F, 0.9F, 0.6F, 1.0F});

    GameObject& sound = scene.CreateObject("Sound");
    auto hum = Synthesise("demo/sea_hum", SeaHum());
    auto pop = Synthesise("demo/pop", Pop());
    // Registers the clips under their names in the engine's resources; the audio sources below are
    // given the same clips directly.
    res.AddClip("demo/sea_hum", hum);
    res.AddClip("demo/pop", pop);
    auto& loop = sound.AddComponent<AudioSource>(hum);
    auto& oneShot = sound.AddComponent<AudioSource>(pop);

    GameObject& director = scene.CreateObject("Director");
    director.SetTag("Demo");
    auto& dir = director.AddComponent<DemoDirector>();
    // Must come before the director's Start, which sets the hum looping: with the pointers still
    // null it would skip that, and the scene would stay without its background sound.
    dir.Init(&bubble, &statusLabel, &loop, &oneShot);

    GameObject& button = SpriteObject(scene, "Button", "demo/button", {0.0F, -420.0F}, "UI", 0);
    // The callback holds the director by reference, so the director must live as long as the
    // button; both belong to this scene.
    button.AddComponent<Button>([&dir](int n) { dir.OnButton(n); }, 3);
    GameObject& caption = scene.CreateObject("Caption", &button);
    auto& captionLabel = caption.AddComponent<Label>("거품 만들기", 36.0F);
    // One above the button sprite's order of 0, so the text is drawn over it.
    captionLabel.SetSortingOrder(1);
}

}  // namespace

// Only ties the name to the builder; nothing is created until the scene is loaded, so this has to
// run before "Demo" is asked for.
void RegisterDemoScene(Engine& engine) { engine.RegisterScene("Demo", BuildDemo); }

}  // namespace coral

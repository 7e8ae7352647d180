#include "platform/Engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/Button.h"
#include "platform/DrawList.h"
#include "platform/InputField.h"
#include "platform/Renderer.h"

namespace coral {

Engine::Engine(Backend& backend, AssetFolder& assets) : m_pBackend(&backend), m_Resources(assets) {}

Engine::~Engine() {
    // Scenes go before the resources and the back end they draw and play with.
    m_spLoading.reset();
    m_upNextScene.reset();
    m_upScene.reset();
}

// Registering a name again replaces its builder.
void Engine::RegisterScene(std::string name, SceneBuilder builder) { m_mapBuilders[std::move(name)] = std::move(builder); }

bool Engine::HasScene(std::string_view name) const { return m_mapBuilders.find(name) != m_mapBuilders.end(); }

bool Engine::LoadScene(std::string_view name) {
    auto it = m_mapBuilders.find(name);
    if (it == m_mapBuilders.end()) {
        std::fprintf(stderr, "no scene named '%.*s'\n", static_cast<int>(name.size()), name.data());
        return false;
    }
    auto scene = std::make_unique<Scene>(*this, std::string(name));
    SceneLoadSteps steps;
    it->second(*scene, steps);
    // All the steps run here in one go, before the scene can become current; StepLoader spreads
    // the same steps over frames.
    for (auto& step : steps.m_listSteps) step();
    // Inside a tick the current scene's own code may be the caller, so it must not be destroyed
    // yet. A second request in the same tick replaces the waiting scene.
    if (m_bInTick)
        m_upNextScene = std::move(scene);
    else
        SwapScene(std::move(scene));
    return true;
}

std::shared_ptr<const SceneLoad> Engine::LoadSceneAsync(std::string_view name) {
    if (!HasScene(name)) {
        std::fprintf(stderr, "no scene named '%.*s'\n", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    // Nothing is built yet; the next StepLoader call does that. A load already running is
    // replaced, and a handle to it that a caller still holds stops advancing.
    m_spLoading = std::make_shared<SceneLoad>();
    m_spLoading->m_strName = std::string(name);
    return m_spLoading;
}

namespace {
// Images rasterised per frame of an asynchronous load: enough to be done soon, few enough
// that the loading screen keeps moving.
constexpr std::size_t PREPARE_PER_STEP = 8;
}  // namespace

void Engine::SwapScene(std::unique_ptr<Scene> next) {
    m_pPressed = nullptr;
    m_pFocused = nullptr;
    m_pBackend->SetTextInput(false);
    m_upScene.reset();  // the old scene's components end before the new one's begin
    m_upScene = std::move(next);
    m_upScene->Activate();
    // Its first picture shows what the start steps set up.
    m_upScene->RunPendingStarts();
    // What the creation steps loaded too; images made ready before cost nothing here.
    if (m_pBackend->PreparesImages()) m_pBackend->Prepare(CollectSpriteUses(*m_upScene, &m_Resources));
}

// Does one stage per call: build the scene, run one builder step, or prepare one batch of images.
// Once all are through, the load shows as done, and the call after that makes the scene current.
void Engine::StepLoader() {
    SceneLoad& load = *m_spLoading;
    if (load.m_bDone) {
        // It showed as done for one frame; now it takes over.
        auto scene = std::move(load.m_upScene);
        // Released before the swap, not after: activating the scene may start another load, which
        // a later reset would throw away. `load` refers to the released object and must not be
        // used from here on.
        m_spLoading.reset();
        SwapScene(std::move(scene));
        return;
    }
    const std::size_t steps = load.m_Steps.m_listSteps.size();
    if (!load.m_bBuilt) {
        load.m_upScene = std::make_unique<Scene>(*this, load.m_strName);
        m_mapBuilders.find(load.m_strName)->second(*load.m_upScene, load.m_Steps);
        load.m_bBuilt = true;
        // Counted now so that the progress never runs backwards; the builder's own steps
        // may still add images, so the list itself is taken once they are done.
        if (m_pBackend->PreparesImages()) {
            const std::size_t images = CollectSpriteUses(*load.m_upScene, &m_Resources).size();
            // Rounds up, so 20 images make 3 batches of at most 8.
            load.m_nPrepareSteps = (images + PREPARE_PER_STEP - 1) / PREPARE_PER_STEP;
        }
    } else if (load.m_nNext < steps) {
        load.m_Steps.m_listSteps[load.m_nNext++]();
    } else if (load.m_nPrepared < load.m_nPrepareSteps) {
        if (load.m_nPrepared == 0) load.m_listPrepare = CollectSpriteUses(*load.m_upScene, &m_Resources);
        // The number of batches is fixed, so their size adapts to the final list. If 3 batches
        // were planned for 20 images and the list has grown to 40, they take 14, 14 and 12. If it
        // has shrunk, the limits below leave the last batches short or empty.
        const std::size_t per = (load.m_listPrepare.size() + load.m_nPrepareSteps - 1) / load.m_nPrepareSteps;
        const std::size_t from = std::min(load.m_nPrepared * per, load.m_listPrepare.size());
        const std::size_t count = std::min(per, load.m_listPrepare.size() - from);
        m_pBackend->Prepare(std::span<const SpriteUse>(load.m_listPrepare).subspan(from, count));
        if (++load.m_nPrepared == load.m_nPrepareSteps) load.m_listPrepare.clear();
    }
    // Read again because the builder may have added its steps during this very call. The extra 1
    // in both sums stands for the build itself: with 4 steps and 3 batches, progress is 1/8 after
    // building and 3/8 after two steps.
    const std::size_t builderSteps = load.m_Steps.m_listSteps.size();
    const auto total = static_cast<float>(builderSteps + load.m_nPrepareSteps + 1);
    const auto done = static_cast<float>(load.m_nNext + load.m_nPrepared + 1);
    // A back end that makes images asynchronously (a browser) is waited for, so nothing
    // pops in after the scene takes over.
    if (load.m_nNext >= builderSteps && load.m_nPrepared >= load.m_nPrepareSteps && !m_pBackend->PreparingImages()) {
        load.m_fProgress = 1.0F;
        load.m_bDone = true;
    } else {
        // Work can be complete while the back end is still making images; the cap keeps progress
        // below 1 until the load is really done.
        load.m_fProgress = std::min(done / total, 0.99F);
    }
}

namespace {
// Something that can be tapped: exactly one of the two pointers is set, and the rest gives its
// place in the drawing order.
struct Target {
    const Button* pButton = nullptr;
    InputField* pField = nullptr;
    int nLayer = 0;
    int nOrder = 0;
    std::size_t nSeq = 0;
};

void CollectTargets(const GameObject& obj, std::vector<Target>& out) {
    if (!obj.ActiveInHierarchy() || obj.IsDestroyed()) return;
    // Layer and order come from a renderer on the same object. An object without one is treated as
    // lying in the UI layer at order 0.
    const Renderer* look = obj.GetComponent<Renderer>();
    const int layer = look != nullptr ? look->SortingLayer() : SortingLayers::UiIndex();
    const int order = look != nullptr ? look->SortingOrder() : 0;
    for (const auto& c : obj.Components()) {
        if (!c->Enabled()) continue;
        // A button that is not interactable yields no target, so a tap on it goes to whatever lies
        // beneath.
        if (auto* b = dynamic_cast<const Button*>(c.get()); b != nullptr && b->Interactable())
            out.push_back({b, nullptr, layer, order, out.size()});
        else if (auto* f = dynamic_cast<InputField*>(c.get()))
            out.push_back({nullptr, f, layer, order, out.size()});
    }
    for (const GameObject* child : obj.Children()) CollectTargets(*child, out);
}
}  // namespace

void Engine::DispatchPointer() {
    const bool pointer = m_Input.PointerPressed() || m_Input.PointerReleased();
    if (!pointer && m_pFocused == nullptr) return;
    std::vector<Target> targets;
    for (const auto& obj : m_upScene->Objects())
        if (obj->Parent() == nullptr) CollectTargets(*obj, targets);

    // Topmost first: the one drawn last takes the tap.
    std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        if (a.nLayer != b.nLayer) return a.nLayer > b.nLayer;
        if (a.nOrder != b.nOrder) return a.nOrder > b.nOrder;
        return a.nSeq > b.nSeq;
    });
    const Vec2 logical = m_Input.PointerPosition();
    constexpr auto LAYOUT_W = static_cast<float>(Screen::PORTRAIT_W);
    constexpr auto LAYOUT_H = static_cast<float>(Screen::PORTRAIT_H);
    const Vec2 centred{logical.x - LAYOUT_W * 0.5F, LAYOUT_H * 0.5F - logical.y};
    // The same mapping the drawing uses: the UI as seen from its resting origin, the rest
    // from wherever the camera is now.
    const Vec2 ui = centred + m_upScene->UiOrigin();
    Vec2 world = centred;
    if (const GameObject* cam = m_upScene->Camera()) world = world + cam->Position().XY();
    auto hit = [&]() -> const Target* {
        const bool onScreen = logical.x >= 0.0F && logical.y >= 0.0F && logical.x <= LAYOUT_W && logical.y <= LAYOUT_H;
        if (!onScreen) return nullptr;  // a tap on the letterbox bars
        for (const Target& t : targets) {
            const Vec2 p = t.nLayer == SortingLayers::UiIndex() ? ui : world;
            if (t.pButton != nullptr ? t.pButton->Contains(p) : t.pField->Contains(p)) return &t;
        }
        return nullptr;
    };

    if (m_Input.PointerPressed()) {
        const Target* t = hit();
        m_pPressed = t != nullptr && t->pButton != nullptr ? static_cast<const void*>(t->pButton) : nullptr;
        InputField* field = t != nullptr ? t->pField : nullptr;
        for (const Target& each : targets)
            if (each.pField != nullptr) each.pField->SetFocused(each.pField == field);
        if (field != m_pFocused) m_pBackend->SetTextInput(field != nullptr);
        m_pFocused = field;
    }
    if (m_Input.PointerReleased()) {
        const Target* t = hit();
        if (t != nullptr && t->pButton != nullptr && t->pButton == m_pPressed) t->pButton->Click();
        m_pPressed = nullptr;
    }
    if (m_pFocused != nullptr) {
        InputField* field = nullptr;
        for (const Target& t : targets)
            if (t.pField == m_pFocused) field = t.pField;
        if (field == nullptr || !field->Focused()) {
            m_pFocused = nullptr;  // hidden or destroyed meanwhile
            m_pBackend->SetTextInput(false);
            return;
        }
        if (!m_Input.TextEdits().empty()) field->Edit(m_Input.TextEdits());
        if (m_Input.GetKeyDown(Key::Return)) {
            field->SetFocused(false);
            m_pFocused = nullptr;
            m_pBackend->SetTextInput(false);
        }
    }
}

bool Engine::MakingImages() const {
    if (!m_spLoading) return false;
    const SceneLoad& load = *m_spLoading;
    return load.m_bBuilt && !load.m_bDone && load.m_nNext >= load.m_Steps.m_listSteps.size();
}

void Engine::Tick(float unscaledDt) {
    if (unscaledDt < 0.0F) unscaledDt = 0.0F;
    // Only a back end that draws makes images, and how long that takes is its machine's
    // business: those frames pass no game time, so a seed plays the same session whether it
    // is drawn in a window, off-screen or not at all.
    if (MakingImages()) unscaledDt = 0.0F;
    m_fUnscaledDelta = unscaledDt;
    m_fDelta = unscaledDt * m_fTimeScale;
    m_bInTick = true;
    if (m_upScene) {
        DispatchPointer();
        m_upScene->Tick(m_fDelta, m_fUnscaledDelta);
    }
    if (m_spLoading) StepLoader();
    m_bInTick = false;
    if (m_upNextScene) SwapScene(std::move(m_upNextScene));
    m_Input.EndFrame();
    m_dGameTime += m_fDelta;
    m_dUnscaledTime += m_fUnscaledDelta;
    ++m_nFrames;
}

const DrawFrame& Engine::MakeDrawFrame(const Letterbox& viewport) {
    if (m_upScene) {
        BuildDrawFrame(*m_upScene, viewport, m_Frame);
    } else {
        // Without a scene the frame has no commands, and the background takes the colour of the
        // bars so that the whole output looks alike.
        m_Frame.commands.clear();
        m_Frame.viewport = viewport;
        m_Frame.background = m_Frame.bars;
    }
    return m_Frame;
}

void Engine::RequestQuit() {
    // A handler that returns true keeps the game running. Otherwise only the flag is set: a quit
    // raised while polling events stops Step before the frame, one raised during the tick still
    // lets that frame be drawn.
    if (m_fnQuit && m_fnQuit()) return;  // cancelled
    m_bQuit = true;
}

bool Engine::Step() {
    if (m_bQuit) return false;
    if (m_Screen.Revision() != m_nScreenApplied) {
        // Noted before the back end is called, so a change made to the screen while it is being
        // applied is picked up on the next pass.
        m_nScreenApplied = m_Screen.Revision();
        m_pBackend->ApplyScreen(m_Screen);
    }
    m_pBackend->PollEvents(*this);
    if (m_bQuit) return false;
    Tick(m_pBackend->FrameTime());
    m_pBackend->Render(*this);
    return true;
}

std::uint64_t Engine::Run(double seconds) {
    std::uint64_t frames = 0;
    while (!m_bQuit) {
        // The limit counts from the engine's start, not from this call: Run(5.0) after 3 seconds
        // runs for 2 more. The small tolerance stops a sum of frame times that ends a hair short
        // from costing an extra frame.
        if (seconds >= 0.0 && m_dUnscaledTime >= seconds - 1e-9) break;
        if (!Step()) break;
        ++frames;
    }
    return frames;
}

}  // namespace coral

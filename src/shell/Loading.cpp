#include "shell/Loading.h"

#include <array>
#include <string>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "reels/LocalText.h"
#include "rules/Texts.h"
#include "shell/AccessCodes.h"
#include "shell/Main.h"
#include "shell/ShellRows.h"

namespace coral {

void Loading::Update(float dt) {
    m_fTimer += dt;
    // m_bLoad latches before the routine starts; the timer stays past WAIT, so without it each
    // later frame would start another load.
    if (m_fTimer >= WAIT && !m_bLoad) {
        m_bLoad = true;
        StartRoutine(LoadMain());
    }
}

Routine Loading::LoadMain() {
    auto load = GetEngine().LoadSceneAsync("Main");
    // A failed start is logged and not retried, since m_bLoad stays true.
    if (!load) {
        Main::Log("no scene named Main to load");
        co_return;
    }
    for (;;) {
        if (load->IsDone()) {
            ShowProgress(1.0F, true);
            co_return;
        }
        ShowProgress(load->Progress(), false);
        // Yields until the next frame; without it the loop would spin inside one frame and the bar
        // would never be redrawn.
        co_await NextFrame{};
    }
}

void Loading::ShowProgress(float progress, bool done) {
    // The cast drops the fraction, so 0.837 reads "83%".
    if (m_strLoading != nullptr)
        m_strLoading->SetText(done ? std::string("100%") : std::to_string(static_cast<int>(progress * 100.0F)) + "%");
    if (m_objBarFill != nullptr) {
        // Only the bar's scale is clamped here: 1.2 gives a full bar and -0.1 an empty one.
        const float fill = done ? 1.0F : (progress < 0.0F ? 0.0F : progress > 1.0F ? 1.0F : progress);
        m_objBarFill->SetLocalScale(Vec2{fill, 1.0F});
    }
}

namespace {

// The title screen, centred on the screen (this scene has no camera). The bar sits low,
// under the logo, with the percentage beneath it.
using namespace shell_rows;

constexpr float BAR_Y = -380.0F;
constexpr ObjectRow LOADING_ROWS[] = {
    Node("Loading", ""),
    Ui("Loading/Bg", "Loading", {0.0F, 0.0F}, "Loading/bg", 0),
    Ui("Loading/Logo", "Loading", {0.0F, 180.0F}, "Loading/logo", 1),
    Ui("Loading/BarBg", "Loading", {0.0F, BAR_Y}, "Loading/bar_bg", 2),
    Scaled(Ui("Loading/BarFill", "Loading", {0.0F, BAR_Y}, "Loading/bar_fill", 3), {0.0F, 1.0F}),
    Node("Loading/Caption", "Loading", {0.0F, BAR_Y + 60.0F}),
    Node("Loading/Percent", "Loading", {0.0F, BAR_Y - 62.0F}),
};

}  // namespace

void BuildLoadingScene(Scene& scene, SceneLoadSteps& /*steps*/) {
    scene.SetBackground({0.01F, 0.07F, 0.14F, 1.0F});
    SceneParts parts;
    BuildObjects(scene, parts, LOADING_ROWS);

    // The fill grows from the bar's left end: its sprite is anchored there, and the object
    // stands where that end is when the bar is full.
    GameObject& fill = parts.Get("Loading/BarFill");
    if (auto* spr = fill.GetComponent<SpriteRenderer>(); spr != nullptr && spr->GetSprite() != nullptr) {
        spr->GetSprite()->SetPivot(Vec2{0.0F, 0.5F});
        fill.SetLocalPosition(Vec2{-spr->GetSprite()->Size().x * 0.5F, BAR_Y});
    }

    // The game scene reads settings.json in full; the first words on screen are already in the
    // operator's language.
    Texts::SetLanguage(AccessCodes::ReadLanguage(DataFolder::Global()));
    auto& caption = parts.Get("Loading/Caption").AddComponent<Label>("", 34.0F);
    caption.SetSortingOrder(4);
    LocalText::Attach(caption.Object(), TXT::LOADING);
    auto& percent = parts.Get("Loading/Percent").AddComponent<Label>("", 40.0F);
    percent.SetSortingOrder(4);
    percent.SetColor({1.0F, 0.86F, 0.35F, 1.0F});

    auto& loading = parts.Get("Loading").AddComponent<Loading>();
    loading.m_strLoading = &percent;
    loading.m_objBarFill = &fill;
}

}  // namespace coral

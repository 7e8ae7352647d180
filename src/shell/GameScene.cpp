#include "shell/GameScene.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/SceneTable.h"
#include "preview/PrevScene.h"
#include "preview/SeaScene.h"
#include "reels/ReelCompose.h"
#include "reels/ReelScene.h"
#include "reward/RewardScene.h"
#include "reward/SoundBank.h"
#include "reward/SoundScene.h"
#include "shell/Loading.h"
#include "shell/ShellScene.h"

namespace coral {

void BuildMainScene(Scene& scene, SceneLoadSteps& steps) {
    scene.SetBackground({0.01F, 0.07F, 0.14F, 1.0F});
    // The camera rests at (0, -40): the screen is x -384 .. 384, y -680 .. 600, and the UI is
    // written in the same units as everything else.
    scene.SetUiOrigin(Vec2{0.0F, -40.0F});
    // Parts are built in this order because each may wire itself to what the earlier ones
    // made: the controller, last, finds every component it drives. The loader runs one step
    // per frame, so the percentage moves while the cabinet is put together.
    auto parts = std::make_shared<SceneParts>();
    // The composer's tables of every layout, made once per process here, while the player
    // watches the bar fill, rather than in the first spin.
    steps.Add([] { ReelCompose::Prepare(); });
    steps.Add([&scene, parts] { BuildShellPart(scene, *parts); });
    steps.Add([&scene, parts] { BuildSoundPart(scene, *parts); });
    steps.Add([&scene, parts] { BuildRewardPart(scene, *parts); });
    steps.Add([&scene, parts] { BuildPrevPart(scene, *parts); });
    steps.Add([&scene, parts] { BuildSeaPart(scene, *parts); });
    steps.Add([&scene, parts] { BuildReelPart(scene, *parts); });
}

void RegisterGameScenes(Engine& engine) {
    // A silent game makes its music only if something asks how long a track lasts.
    if (engine.GetBackend().Audio() != nullptr) SoundBank::Prefetch();
    engine.RegisterScene("Loading", BuildLoadingScene);
    engine.RegisterScene("Main", BuildMainScene);
}

}  // namespace coral

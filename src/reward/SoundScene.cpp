/*
 * Builds the object that carries the sound manager, gives the manager its bank of clips and
 * registers each clip with the engine's resources by name.
 */
#include "reward/SoundScene.h"

#include <array>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "reward/SoundBank.h"
#include "reward/SoundManage.h"

namespace coral {

namespace {
constexpr std::array SOUND_ROWS = {
    ObjectRow{.name = "Sound", .parent = "", .art = "", .anim = ""},
};
}  // namespace

void BuildSoundPart(Scene& scene, SceneParts& parts) {
    BuildObjects(scene, parts, SOUND_ROWS);
    auto& sound = parts.Get("Sound").AddComponent<SoundManage>();
    sound.SetExecutionOrder(-90);
    Resources& res = scene.GetEngine().GetResources();
    sound.m_sfx = SoundBank::Make();
    // ClipName(i) must name slot i, so bank, names and SFX_ indices share one order.
    for (std::size_t i = 0; i < sound.m_sfx.size(); ++i)
        res.AddClip(std::string(SoundBank::ClipName(static_cast<int>(i))), sound.m_sfx[i]);
}

}  // namespace coral

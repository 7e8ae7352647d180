#pragma once
// The sound manager's part of the game scene: one object holding every clip, in index order.
namespace coral {

class Scene;
class SceneParts;

void BuildSoundPart(Scene& scene, SceneParts& parts);

}  // namespace coral

#pragma once
// The win presentation's part of the game scene: the digit sets, the shared effects and the
// five celebrations under their director.
namespace coral {

class Scene;
class SceneParts;

void BuildRewardPart(Scene& scene, SceneParts& parts);

}  // namespace coral

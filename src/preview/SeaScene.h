#pragma once
// The sea part of the game scene: the background director with its tiles, drifting layers,
// night overlay and side panels, the fish, and the submarine bonus. Built after the
// creatures, so the director can be handed the stingray.
namespace coral {

class Scene;
class SceneParts;

void BuildSeaPart(Scene& scene, SceneParts& parts);

}  // namespace coral

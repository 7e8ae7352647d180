#pragma once
// The game's two scenes: "Loading", the first one, and "Main", the cabinet, put together from
// the part every subsystem builds of it.
namespace coral {

class Engine;
class Scene;
class SceneLoadSteps;

void RegisterGameScenes(Engine& engine);
void BuildMainScene(Scene& scene, SceneLoadSteps& steps);

}  // namespace coral

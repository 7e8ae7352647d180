#pragma once
// The shell's part of the game scene "Main": the camera, the application object with the
// log panel, and the operator menu with its three panels and the menu button. Built first, so
// that every later part can log and find the menu.
namespace coral {

class Scene;
class SceneParts;

void BuildShellPart(Scene& scene, SceneParts& parts);

}  // namespace coral

#pragma once
// The teaser creatures' part of the game scene: the director "Prev", one object per creature
// with its hidden template, and the fifteen sharks.
namespace coral {

class Scene;
class SceneParts;

void BuildPrevPart(Scene& scene, SceneParts& parts);

}  // namespace coral

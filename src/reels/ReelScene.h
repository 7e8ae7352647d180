#pragma once
// The cabinet's part of the game scene: the reels in their window, the frame, hold overlays,
// line and side markers, the thunder, the panel variants, money strip and number displays,
// the night bubble, the start, stop and insert buttons, and the spin controller, wired to the
// components the other parts made. Built after the other parts.
namespace coral {

class Scene;
class SceneParts;

void BuildReelPart(Scene& scene, SceneParts& parts);

}  // namespace coral

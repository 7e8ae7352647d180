#pragma once
// The first scene: a second of the title, then the game scene "Main" loads in the background
// while the bar fills and the label counts up to "100%".
#include "platform/Component.h"
#include "platform/Routine.h"

namespace coral {

class GameObject;
class Label;
class Scene;
class SceneLoadSteps;

class Loading : public Component {
public:
    static constexpr float WAIT = 1.0F;

    Label* m_strLoading = nullptr;
    // The bar's fill, anchored at its left end; its width follows the progress. Optional.
    GameObject* m_objBarFill = nullptr;
    float m_fTimer = 0.0F;
    bool m_bLoad = false;

protected:
    void Update(float dt) override;

private:
    Routine LoadMain();
    void ShowProgress(float progress, bool done);
};

void BuildLoadingScene(Scene& scene, SceneLoadSteps& steps);

}  // namespace coral

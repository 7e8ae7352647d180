#pragma once
// Plays an animator controller on its object: one current state, its elapsed time and a
// speed. The normalised time of the current state counts plays (1.0 = one full play) and
// keeps growing past 1 for clips that play once, so "has it played through" is time >= 1.
// Showing the object starts its animation from the beginning of the default state.
#include <memory>
#include <string_view>

#include "platform/Animation.h"
#include "platform/Component.h"

namespace coral {

class Renderer;
class SpriteRenderer;

class Animator : public Component {
public:
    Animator() : Component(Pass::Animation) {}
    Animator(const Animator& other)
        : Component(other), m_spController(other.m_spController), m_nState(other.m_nState),
          m_fElapsed(other.m_fElapsed), m_fSpeed(other.m_fSpeed) {}
    explicit Animator(std::shared_ptr<const AnimatorController> controller) : Animator() {
        m_spController = std::move(controller);
    }

    const std::shared_ptr<const AnimatorController>& Controller() const { return m_spController; }
    // Swaps the controller and starts its default state from the beginning, shown at once.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Plays the named state from its start; an unknown name changes nothing and says so.
    void Play(std::string_view state);
    float Speed() const { return m_fSpeed; }
    void SetSpeed(float speed) { m_fSpeed = speed; }

    float NormalizedTime() const;
    int CurrentState() const { return m_nState; }
    std::string_view CurrentStateName() const;

    // Samples the current state at the current time onto the objects (the animation pass
    // does this every frame).
    void ApplyPose();

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Animator>(*this); }

protected:
    void OnEnable() override;
    void Animate(float dt) override;

private:
    std::shared_ptr<const AnimatorController> m_spController;
    int m_nState = -1;
    float m_fElapsed = 0.0F;  // seconds of play, speed included
    float m_fSpeed = 1.0F;
    bool m_bPlayRequested = false;  // a Play while hidden wins over the restart on show
    // The object's own looks, found once: components are never taken off an object.
    Renderer* m_pSelfRenderer = nullptr;
    SpriteRenderer* m_pSelfSprite = nullptr;
};

}  // namespace coral

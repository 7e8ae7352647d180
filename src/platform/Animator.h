#pragma once
// Plays an animator controller on its object: one current state, its elapsed time and a
// speed. The normalised time of the current state counts plays (1.0 = one full play) and
// keeps growing past 1 for clips that play once, so "has it played through" is time >= 1.
// Showing the object starts its animation from the beginning of the default state.
//
// A pose that cannot change (a clip whose tracks all hold one value, or a clip played once
// and ended) is written when it starts and then left alone, so a reel of idle symbols costs
// next to nothing per frame; what game code sets on those objects meanwhile stays as set.
//
// Every property a clip writes is put back as it was before that clip when play moves to a
// clip that does not write it (another state, another controller): a flash cut off halfway
// must not leave its object half faded for whatever the object shows next.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace coral {

class GameObject;
class Renderer;
class SpriteRenderer;

class Animator : public Component {
public:
    using EventHandler = std::function<void(std::string_view)>;

    Animator() : Component(Pass::Animation) {}
    // A copy plays the same state from the same time and calls the same event handler; what
    // it looked up on the original's objects is looked up afresh on its own.
    Animator(const Animator& other)
        : Component(other), m_spController(other.m_spController), m_fnEvent(other.m_fnEvent),
          m_nState(other.m_nState), m_dElapsed(other.m_dElapsed), m_fSpeed(other.m_fSpeed),
          m_bFresh(other.m_bFresh), m_listRest(other.m_listRest) {}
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

    // Called with the name of an event key each time play passes it, in time order, on
    // every round of a looping clip. A handler that plays another state ends the events
    // of the old one.
    void SetEventHandler(EventHandler handler) { m_fnEvent = std::move(handler); }

    float NormalizedTime() const;
    // Whether `share` of the clip (1 = once through) has played, by the rule every wait ends
    // by; a state without a clip has played nothing.
    bool HasPlayed(double share) const;
    int CurrentState() const { return m_nState; }
    std::string_view CurrentStateName() const;

    // Samples the current state at the current time onto the objects (the animation pass
    // does this whenever the pose can have changed).
    void ApplyPose();

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Animator>(*this); }

protected:
    void OnEnable() override;
    void Animate(float dt) override;

private:
    // What a track writes to, looked up once per clip and structure revision of the scene.
    struct Binding {
        GameObject* pTarget = nullptr;
        Renderer* pRenderer = nullptr;
        SpriteRenderer* pSprite = nullptr;
    };
    void Restart(int state);
    // True when the lookups had to be made afresh.
    bool Bind(const AnimationClip& clip) {
        const std::uint64_t revision = Object().GetScene().StructureRevision();
        if (m_pBoundClip == &clip && m_nBoundRevision == revision) return false;
        Rebind(clip, revision);
        return true;
    }
    void Rebind(const AnimationClip& clip, std::uint64_t revision);
    void Pose(const AnimationClip& clip, bool always);
    void FireEvents(const AnimationClip& clip, double from, double to, bool fromIncluded);
    // What the properties a clip writes held before any clip wrote them.
    struct Rest {
        std::string strPath;
        AnimProperty eProperty = AnimProperty::PosX;
        float fValue = 0.0F;
        std::shared_ptr<Sprite> spSprite;
    };
    // Before the first pose of `clip` (or of nothing): puts back what it leaves alone, and
    // notes what it is about to write.
    void Settle(const AnimationClip* clip);
    GameObject* Target(const std::string& path);

    std::shared_ptr<const AnimatorController> m_spController;
    EventHandler m_fnEvent;
    int m_nState = -1;
    double m_dElapsed = 0.0;  // seconds of play, speed included; summed in double, as waits are
    float m_fSpeed = 1.0F;
    bool m_bFresh = true;           // nothing played yet: a key at 0 is still ahead
    bool m_bPlayRequested = false;  // a Play while hidden wins over the restart on show
    std::uint32_t m_nPlays = 0;     // bumped by every (re)start, so events of an old play stop

    std::vector<Binding> m_listBind;
    const AnimationClip* m_pBoundClip = nullptr;
    std::uint64_t m_nBoundRevision = 0;
    // The object's own looks, kept across clips: the reels swap their symbols' controllers
    // every frame while they spin.
    Binding m_Self;
    std::uint64_t m_nSelfRevision = 0;
    bool m_bSelfBound = false;
    const AnimationClip* m_pPosedClip = nullptr;  // nullptr: the pose is not written yet
    float m_fPosedTime = 0.0F;
    std::vector<Rest> m_listRest;
};

}  // namespace coral

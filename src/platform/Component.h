#pragma once
// The base of everything that gives a scene object behaviour or looks. The scene calls a
// component's creation step (Awake) when its object first goes live, its start step before
// its first update, and its update once per frame with the scaled frame time, all in the
// execution order the scene states (lower first; equal orders in creation order).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Routine.h"

namespace coral {

class Engine;
class GameObject;
class Scene;

class Component {
public:
    // Which per-frame pass a component belongs to; passive ones (sprites, labels) take none.
    enum class Pass : std::uint8_t { Update, Animation, Audio, None };

    explicit Component(Pass pass = Pass::Update) : m_ePass(pass) {}
    virtual ~Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;

    GameObject& Object() const { return *m_pObject; }
    bool Attached() const { return m_pObject != nullptr; }
    Scene& GetScene() const;
    Engine& GetEngine() const;

    bool Enabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    int ExecutionOrder() const { return m_nOrder; }
    // Set while the scene is being built; a later change takes effect at the next frame.
    void SetExecutionOrder(int order);

    // A named delayed call after `seconds` of scaled game time. It runs whether the object is
    // shown or not and is dropped when the object is destroyed. Several calls under one name
    // all run.
    void Invoke(std::string name, float seconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Runs the routine at once up to its first wait, then once per frame after the updates.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // A copy for a copied template; components that cannot be copied return nullptr and are
    // left out of the copy.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The animation and audio passes (engine components only).
    virtual void Animate(float /*dt*/) {}
    virtual void TickAudio(float /*unscaledDt*/) {}

private:
    friend class Scene;
    friend class GameObject;

    GameObject* m_pObject = nullptr;
    Pass m_ePass;
    int m_nOrder = 0;
    std::uint64_t m_nSeq = 0;
    bool m_bEnabled = true;
    bool m_bAwoken = false;
    bool m_bStarted = false;
    bool m_bLive = false;  // OnEnable has run without a matching OnDisable
};

// A component that copies itself with its copy constructor.
template <class T>
class Copyable : public Component {
public:
    using Component::Component;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace coral

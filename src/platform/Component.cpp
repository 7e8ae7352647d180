/*
 * Passes a component's requests on to its scene, which holds delayed calls and routines in lists
 * tagged with their owner. Cancelling clears the owner and leaves the entry in place, so a list
 * being walked keeps its shape.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace coral {

// Needs an attached component: the object pointer is followed unchecked.
Scene& Component::GetScene() const { return m_pObject->GetScene(); }
Engine& Component::GetEngine() const { return m_pObject->GetScene().GetEngine(); }

bool Component::IsActiveAndEnabled() const {
    return m_bEnabled && m_pObject != nullptr && m_pObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_bEnabled == enabled) return;
    m_bEnabled = enabled;
    // Before Awake only the flag changes and no enable step runs.
    if (m_pObject != nullptr && m_bAwoken) GetScene().RunEnable(*this, IsActiveAndEnabled());
}

void Component::SetExecutionOrder(int order) {
    if (m_nOrder == order) return;
    m_nOrder = order;
    if (m_pObject != nullptr) GetScene().m_bSortDirty = true;
}

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
    Scene& s = GetScene();
    // A push onto the list being run could move its entries, so calls made during the delayed pass
    // go to the second list.
    auto& list = s.m_bInDelayedPass ? s.m_listDelayedNew : s.m_listDelayed;
    list.push_back({this, std::move(name), s.WaitFromNow(seconds), std::move(call)});
}

void Component::CancelInvoke(std::string_view name) {
    Scene& s = GetScene();
    for (auto* list : {&s.m_listDelayed, &s.m_listDelayedNew})
        for (auto& d : *list)
            if (d.pOwner == this && d.strName == name) d.pOwner = nullptr;
}

bool Component::IsInvoking(std::string_view name) const {
    const Scene& s = GetScene();
    for (const auto* list : {&s.m_listDelayed, &s.m_listDelayedNew})
        for (const auto& d : *list)
            if (d.pOwner == this && d.strName == name) return true;
    return false;
}

void Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return;
    Scene& s = GetScene();
    s.m_listRoutines.push_back({this, std::move(routine), {}});
    const std::size_t at = s.m_listRoutines.size() - 1;  // routines it starts go after it
    s.Resume(s.m_listRoutines[at].routine.Get());
    // Looked up again by index: the resumed routine may start others, and that growth could move
    // the entries and leave an earlier reference dangling.
    Scene::Running& r = s.m_listRoutines[at];
    if (r.routine.Valid()) r.wait = s.WaitFromNow(r.routine.Get().promise().m_fWait);
}

void Component::StopAllRoutines() {
    // Dropped by the routine pass; a routine may stop itself while it runs.
    for (auto& r : GetScene().m_listRoutines)
        if (r.pOwner == this) r.pOwner = nullptr;
}

}  // namespace coral

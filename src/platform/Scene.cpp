/*
 * Takes each component from registration through Awake, OnEnable, Start and the per-frame passes
 * to OnDestroy, and runs the frame that fixes the order of these steps. New components wait in a
 * pending list and join the pass lists only in MergePending, so a pass never sees its own list
 * grow while walking it. Destroy merely marks and queues an object; FlushDestroyed, last in Tick,
 * runs the final callbacks, clears the raw pointers and then frees the memory. Flags on the
 * component (awoken, live, started) keep each step from running twice when callbacks re-enter the
 * scene.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/Component.h"
#include "platform/Console.h"
#include "platform/Timer.h"

namespace coral {

namespace {
// Lower order runs first and registration breaks ties: order 0, sequence 9 comes before order 5,
// sequence 2, but after order 0, sequence 4.
bool Before(int oa, int ob, std::uint64_t sa, std::uint64_t sb) { return oa != ob ? oa < ob : sa < sb; }

void Report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (Console::Enabled()) Console::Write(line);
}
}  // namespace

Scene::Scene(Engine& engine, std::string name) : m_pEngine(&engine), m_strName(std::move(name)) {}

Scene::~Scene() {
    m_bTearingDown = true;
    // Clearing the list destroys the coroutine frames while every object still exists, so
    // destructors of their locals can still reach components.
    m_listRoutines.clear();
    m_listDelayed.clear();
    m_listDelayedNew.clear();
    // A component that was never awoken gets neither OnDisable nor OnDestroy, so the callbacks
    // stay paired.
    for (auto& obj : m_listObjects)
        for (auto& c : obj->m_listComponents)
            if (c->m_bAwoken) {
                RunEnable(*c, false);
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
    m_listRoutines.clear();
}

// A step that throws is reported and then counts as done: the caller goes on, and flags set before
// the call stay set, so a failed Start is not tried again.
template <class Fn>
void Scene::Guard(Component& c, const char* step, Fn&& fn) {
    // One faulty component must not take the frame (or the game) down with it.
    try {
        fn();
    } catch (const std::exception& e) {
        Report("error in " + c.Object().Name() + " (" + step + "): " + e.what());
    } catch (...) {
        Report("error in " + c.Object().Name() + " (" + step + ")");
    }
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    // The reference outlives growth of m_listObjects, because the vector moves only the owning
    // pointers, not the objects.
    GameObject& obj = *owned;
    m_listObjects.push_back(std::move(owned));
    if (parent != nullptr) obj.SetParent(parent);
    return obj;
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    // While this count is above zero, Register and ObjectWentLive queue components instead of
    // awaking them, so no Awake sees a half-copied tree.
    ++m_nBuilding;
    auto copyTree = [&](auto& self, const GameObject& from, GameObject* under) -> GameObject& {
        auto owned = std::make_unique<GameObject>(*this, from.m_strName);
        GameObject& obj = *owned;
        m_listObjects.push_back(std::move(owned));
        if (!from.m_strTag.empty()) obj.SetTag(from.m_strTag);
        obj.m_nLayer = from.m_nLayer;
        obj.m_vecPos = from.m_vecPos;
        obj.m_vecScale = from.m_vecScale;
        obj.m_fRotation = from.m_fRotation;
        obj.m_bActiveSelf = from.m_bActiveSelf;
        // Taken from the original's own switch, not its state in the hierarchy, so a template
        // hidden only by its parent gives a live copy at the top level.
        obj.m_bActiveInHierarchy = from.m_bActiveSelf;
        if (under != nullptr) obj.SetParent(under);
        for (const auto& c : from.m_listComponents)
            if (auto copy = c->Clone()) obj.Attach(std::move(copy));
        // A destroyed child stays in this list until FlushDestroyed, so it has to be left out of
        // the copy here.
        for (const GameObject* child : from.m_listChildren)
            if (!child->m_bDestroyed) self(self, *child, &obj);
        return obj;
    };
    GameObject& root = copyTree(copyTree, original, parent);
    // The copy took the local position, which is wrong without the parent: a template at (1, 0)
    // under an unscaled, unrotated parent at (10, 0) must land at (11, 0).
    if (parent == nullptr) root.m_vecPos = original.Position();
    // Only the outermost call runs the queued steps. The list is swapped out first because an
    // Awake may call Instantiate and fill it again.
    if (--m_nBuilding == 0) {
        std::vector<Component*> awake;
        awake.swap(m_listDeferredAwake);
        for (Component* c : awake)
            if (!c->m_bAwoken && c->Object().ActiveInHierarchy()) RunAwake(*c);
    }
    return root;
}

void Scene::Destroy(GameObject& object) {
    if (object.m_bDestroyed) return;
    object.MarkDestroyed();
    ++m_nStructure;  // no longer found by name
    m_listDestroy.push_back(&object);
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    // The game asks every frame; only the few tagged objects are looked at, the first made
    // of those that match wins.
    if (tag.empty()) {
        // Untagged objects are not in m_listTagged, so an empty tag needs a walk over all objects.
        for (const auto& obj : m_listObjects)
            if (obj->m_strTag.empty() && obj->m_bActiveInHierarchy && !obj->m_bDestroyed) return obj.get();
        return nullptr;
    }
    GameObject* found = nullptr;
    // The list has no set order, so the lowest m_nCreated decides: of matches numbered 7 and 3,
    // number 3 wins wherever it stands.
    for (GameObject* obj : m_listTagged)
        if (obj->m_strTag == tag && obj->m_bActiveInHierarchy && !obj->m_bDestroyed &&
            (found == nullptr || obj->m_nCreated < found->m_nCreated))
            found = obj;
    return found;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& obj : m_listObjects)
        if (obj->m_strName == name && !obj->m_bDestroyed) return obj.get();
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& obj : m_listObjects)
        if (obj->m_pParent == nullptr && !obj->m_bDestroyed) roots.push_back(obj.get());
    return roots;
}

// The component goes on the pending list even when it cannot awake yet. Activate awakes it later
// if the scene is not active, and ObjectWentLive does if its object is hidden.
void Scene::Register(Component& c) {
    c.m_nSeq = ++m_nSeq;
    m_listPending.push_back(&c);
    if (!m_bActivated || !c.Object().ActiveInHierarchy()) return;
    if (m_nBuilding > 0)
        m_listDeferredAwake.push_back(&c);
    else
        RunAwake(c);
}

void Scene::Activate() {
    if (m_bActivated) return;
    // Set before the Awake calls, so that components they create are awoken at once by Register;
    // the snapshot below does not contain those.
    m_bActivated = true;
    std::vector<Component*> all;
    for (auto& obj : m_listObjects)
        for (auto& c : obj->m_listComponents) all.push_back(c.get());
    std::stable_sort(all.begin(), all.end(), [](const Component* a, const Component* b) {
        return Before(a->m_nOrder, b->m_nOrder, a->m_nSeq, b->m_nSeq);
    });
    // Tested again for each component, since an earlier Awake may have awoken, hidden or destroyed
    // it.
    for (Component* c : all)
        if (!c->m_bAwoken && !c->Object().m_bDestroyed && c->Object().ActiveInHierarchy()) RunAwake(*c);
}

void Scene::RunPendingStarts() {
    MergePending();
    RunStarts();
    MergePending();
}

void Scene::RunAwake(Component& c) {
    // Set before the call, so an Awake that hides and shows its own object does not awake the
    // component again.
    c.m_bAwoken = true;
    Guard(c, "Awake", [&] { c.Awake(); });
    if (c.Object().m_bDestroyed) return;
    RunEnable(c, c.IsActiveAndEnabled());
    // Queued even when disabled; RunStarts keeps it waiting until it is active and enabled.
    m_listStartPending.push_back(&c);
    m_bSortDirty = true;
}

void Scene::RunEnable(Component& c, bool live) {
    if (c.m_bLive == live) return;
    // Stored before the callback, so a nested call with the same state returns at once and
    // OnEnable and OnDisable strictly alternate.
    c.m_bLive = live;
    if (live)
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    else
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::ObjectWentLive(GameObject& object) {
    if (!m_bActivated) return;
    // Walked by index with the size read each time, because a callback may add components to this
    // object and invalidate iterators.
    for (std::size_t i = 0; i < object.m_listComponents.size(); ++i) {
        Component& c = *object.m_listComponents[i];
        if (!c.m_bAwoken) {
            if (m_nBuilding > 0)
                m_listDeferredAwake.push_back(&c);
            else
                RunAwake(c);
        } else {
            RunEnable(c, c.IsActiveAndEnabled());
        }
    }
}

void Scene::ObjectWentDead(GameObject& object) {
    for (std::size_t i = 0; i < object.m_listComponents.size(); ++i) {
        Component& c = *object.m_listComponents[i];
        if (c.m_bAwoken) RunEnable(c, false);
    }
}

void Scene::MergePending() {
    if (!m_listPending.empty()) {
        for (Component* c : m_listPending) {
            switch (c->m_ePass) {
                case Component::Pass::Update: m_listUpdate.push_back(c); break;
                case Component::Pass::Animation: m_listAnimation.push_back(c); break;
                case Component::Pass::Audio: m_listAudio.push_back(c); break;
                // A component with no pass still gets Awake and Start, which do not depend on
                // these lists.
                case Component::Pass::None: break;
            }
        }
        m_listPending.clear();
        m_bSortDirty = true;
    }
    if (!m_bSortDirty) return;
    m_bSortDirty = false;
    auto order = [](const Component* a, const Component* b) {
        return Before(a->m_nOrder, b->m_nOrder, a->m_nSeq, b->m_nSeq);
    };
    std::stable_sort(m_listUpdate.begin(), m_listUpdate.end(), order);
    std::stable_sort(m_listAnimation.begin(), m_listAnimation.end(), order);
    std::stable_sort(m_listStartPending.begin(), m_listStartPending.end(), order);
}

void Scene::RunStarts() {
    if (m_listStartPending.empty()) return;
    std::vector<Component*> batch;
    // Swapped out so that components awoken by a Start collect in the emptied member list and do
    // not disturb this loop.
    batch.swap(m_listStartPending);
    std::vector<Component*> waiting;
    for (Component* c : batch) {
        if (c->Object().m_bDestroyed || c->m_bStarted) continue;
        if (!c->IsActiveAndEnabled()) {
            waiting.push_back(c);
            continue;
        }
        c->m_bStarted = true;
        Guard(*c, "Start", [&] { c->Start(); });
    }
    // Those added by the start steps above start next frame, after the ones still waiting.
    waiting.insert(waiting.end(), m_listStartPending.begin(), m_listStartPending.end());
    m_listStartPending.swap(waiting);
}

void Scene::RunUpdates(float dt) {
    const std::size_t n = m_listUpdate.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_listUpdate[i];
        const GameObject* obj = c->m_pObject;
        // The pass list also holds components that have not started or are switched off. Testing
        // here, just before the call, also skips one destroyed or hidden by an earlier update of
        // this frame.
        if (!c->m_bStarted || !c->m_bEnabled || !obj->m_bActiveInHierarchy || obj->m_bDestroyed) continue;
        Guard(*c, "Update", [&] { c->Update(dt); });
    }
}

bool Scene::IsOver(const Wait& w) const {
    // A wait of 0 asked for in frame 7 fails here in frame 7 and is first measured in frame 8.
    if (m_nFrame <= w.nFrame) return false;  // never in the frame that asked
    return TimePassed(m_dTime - w.dFrom, w.fSeconds);
}

void Scene::RunDelayed() {
    if (m_listDelayed.empty()) return;
    m_bInDelayedPass = true;
    for (std::size_t i = 0; i < m_listDelayed.size(); ++i) {
        Delayed& d = m_listDelayed[i];
        if (d.pOwner == nullptr) continue;
        if (d.pOwner->m_pObject->m_bDestroyed) {
            d.pOwner = nullptr;
            continue;
        }
        if (!IsOver(d.wait)) continue;
        Component* owner = d.pOwner;
        // The call is moved out and its entry marked spent before it runs, so it cannot fire
        // twice; entries are erased only after the loop, which keeps the indexes steady.
        auto call = std::move(d.fnCall);
        d.pOwner = nullptr;
        if (call) Guard(*owner, m_listDelayed[i].strName.c_str(), call);
    }
    m_bInDelayedPass = false;
    std::erase_if(m_listDelayed, [](const Delayed& d) { return d.pOwner == nullptr; });
    // These join after the pass, so they are first looked at in the next frame.
    for (auto& d : m_listDelayedNew) m_listDelayed.push_back(std::move(d));
    m_listDelayedNew.clear();
}

void Scene::Resume(Routine::Handle h) {
    h.resume();
    // The promise catches what the coroutine throws, so nothing escapes resume(). A routine that
    // failed is then done, and RunRoutines drops it.
    if (h.promise().m_pError) {
        try {
            std::rethrow_exception(std::exchange(h.promise().m_pError, nullptr));
        } catch (const std::exception& e) {
            Report(std::string("error in a routine: ") + e.what());
        } catch (...) {
            Report("error in a routine");
        }
    }
}

void Scene::RunRoutines() {
    if (m_listRoutines.empty()) return;
    for (std::size_t i = 0; i < m_listRoutines.size(); ++i) {
        Running& r = m_listRoutines[i];
        if (r.pOwner == nullptr || r.routine.Done()) continue;
        // Only the object's state counts: disabling the owner component alone does not end its
        // routine.
        if (!r.pOwner->Object().ActiveInHierarchy() || r.pOwner->Object().m_bDestroyed) {
            r.pOwner = nullptr;  // a hidden object's routines end, as they would on a phone
            continue;
        }
        if (!IsOver(r.wait)) continue;
        auto h = r.routine.Get();
        Resume(h);
        // Routines started by this one may have moved the list.
        if (!h.done()) m_listRoutines[i].wait = WaitFromNow(h.promise().m_fWait);
    }
    // Erasing an entry destroys its coroutine frame through Routine's destructor.
    std::erase_if(m_listRoutines, [](const Running& r) { return r.pOwner == nullptr || r.routine.Done(); });
}

void Scene::FlushDestroyed() {
    while (!m_listDestroy.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(m_listDestroy);
        std::vector<GameObject*> doomed;
        for (GameObject* root : batch) {
            auto collect = [&](auto& self, GameObject* o) -> void {
                doomed.push_back(o);
                for (GameObject* child : o->m_listChildren) self(self, child);
            };
            collect(collect, root);
        }
        // Callbacks run for the whole batch before anything is freed, parents before their
        // children, so each can still reach the other doomed objects.
        for (GameObject* o : doomed) {
            for (std::size_t i = 0; i < o->m_listComponents.size(); ++i) {
                Component& c = *o->m_listComponents[i];
                if (!c.m_bAwoken) continue;
                RunEnable(c, false);
                // An object can be listed twice, when a child is destroyed and then its parent in
                // the same frame; clearing the flag keeps OnDestroy to one call.
                c.m_bAwoken = false;
                Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
            }
        }
        // A surviving parent must drop its pointer to the child; a destroyed parent goes away
        // together with its list.
        for (GameObject* root : batch)
            if (root->m_pParent != nullptr && !root->m_pParent->m_bDestroyed)
                std::erase(root->m_pParent->m_listChildren, root);
        std::erase_if(m_listTagged, [](const GameObject* o) { return o->m_bDestroyed; });
        // This test reads the owning object, so the lists must be purged before m_listObjects
        // frees it.
        auto dead = [](const Component* c) { return c->m_pObject->m_bDestroyed; };
        std::erase_if(m_listUpdate, dead);
        std::erase_if(m_listAnimation, dead);
        std::erase_if(m_listAudio, dead);
        std::erase_if(m_listPending, dead);
        std::erase_if(m_listStartPending, dead);
        std::erase_if(m_listDeferredAwake, dead);
        // Entries are blanked, not erased; RunDelayed skips and removes those without an owner.
        for (auto* list : {&m_listDelayed, &m_listDelayedNew})
            for (auto& d : *list)
                if (d.pOwner != nullptr && d.pOwner->m_pObject->m_bDestroyed) d.pOwner = nullptr;
        std::erase_if(m_listRoutines,
                      [](const Running& r) { return r.pOwner == nullptr || r.pOwner->m_pObject->m_bDestroyed; });
        if (m_pCamera != nullptr && m_pCamera->m_bDestroyed) m_pCamera = nullptr;
        std::erase_if(m_listObjects, [](const std::unique_ptr<GameObject>& o) { return o->m_bDestroyed; });
        // Tells holders of cached lookups that their pointers may now be stale.
        ++m_nStructure;
    }
}

void Scene::Tick(float dt, float unscaledDt) {
    if (!m_bActivated) Activate();
    // The frame number and clock move first, so waits asked for during this frame are measured
    // from its values.
    ++m_nFrame;
    m_dTime += static_cast<double>(dt);
    MergePending();
    RunStarts();
    // Takes in components created by the start steps; they are in the update list now but skipped
    // until their own Start has run.
    MergePending();
    RunUpdates(dt);
    RunDelayed();
    RunRoutines();
    // A component created during the updates can be animated in this same frame, as the animation
    // pass does not ask whether it has started.
    MergePending();
    for (std::size_t i = 0, n = m_listAnimation.size(); i < n; ++i) {
        Component* c = m_listAnimation[i];
        if (c->m_bEnabled && c->m_pObject->m_bActiveInHierarchy && !c->m_pObject->m_bDestroyed) c->Animate(dt);
    }
    // Audio gets unscaled time, so it keeps its pace when game time is slowed or stopped.
    for (std::size_t i = 0, n = m_listAudio.size(); i < n; ++i) {
        Component* c = m_listAudio[i];
        if (c->m_pObject->m_bActiveInHierarchy && !c->m_pObject->m_bDestroyed) c->TickAudio(unscaledDt);
    }
    FlushDestroyed();
}

}  // namespace coral

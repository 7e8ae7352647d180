#pragma once
// One loaded scene: its objects, the components in their execution order, the delayed
// calls and routines, and the frame that drives them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace coral {

class Component;
class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return *m_pEngine; }
    const std::string& Name() const { return m_strName; }

    // A new, active object at the top level (or under parent).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of a (usually hidden) template with its components and children, at the top
    // level with the template's world position, or under parent with its local one.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Marks the object and its children; they go at the end of the frame and get no more
    // updates in the meantime.
    void Destroy(GameObject& object);

    // The first live object with the tag; nullptr when there is none.
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;  // any object, live or hidden
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return m_listObjects; }
    std::vector<GameObject*> Roots() const;

    // The camera whose position centres the view (nullptr: the view is centred on 0, 0).
    GameObject* Camera() const { return m_pCamera; }
    void SetCamera(GameObject* camera) { m_pCamera = camera; }

    // Where the UI layer's camera stands (0, 0 by default): the UI is drawn and tapped as if a
    // camera rested there and never moved, so a game whose camera rests elsewhere can write
    // its UI positions in world units and still keep the UI still while the camera shakes.
    Vec2 UiOrigin() const { return m_vecUiOrigin; }
    void SetUiOrigin(Vec2 origin) { m_vecUiOrigin = origin; }

    // The colour behind everything (the bars beside the screen stay black).
    Color Background() const { return m_Background; }
    void SetBackground(Color c) { m_Background = c; }

    // Runs the creation steps of everything built so far; the engine calls it once when the
    // scene becomes current.
    void Activate();
    bool IsActivated() const { return m_bActivated; }
    // The start steps of what has been created and not started yet, as a frame would run
    // them first; the engine calls it when the scene becomes current, before it is drawn.
    void RunPendingStarts();

    // One frame: start steps, button events, updates, delayed calls, routines, animation,
    // audio, then the destruction of what was destroyed.
    void Tick(float dt, float unscaledDt);
    std::uint64_t FrameCount() const { return m_nFrame; }
    // Changes whenever a path of names may lead to another object or component than before
    // (objects renamed, re-parented, destroyed or given components), so that what was looked
    // up by path can be kept until then.
    std::uint64_t StructureRevision() const { return m_nStructure; }
    std::size_t LiveUpdateCount() const { return m_listUpdate.size(); }

private:
    friend class Component;
    friend class GameObject;

    // A wait of so many scaled seconds, asked for in one frame: it is over in the first later
    // frame by which that much game time has passed, whoever asked (an update, a start step,
    // a routine or a delayed call) and however the frame times add up in floats.
    struct Wait {
        double dFrom = 0.0;       // the scene's game time when it was asked for
        float fSeconds = 0.0F;
        std::uint64_t nFrame = 0;  // the frame that asked
    };
    struct Delayed {
        Component* pOwner;
        std::string strName;
        Wait wait;
        std::function<void()> fnCall;
    };
    struct Running {
        Component* pOwner;
        Routine routine;
        Wait wait;  // until the next resume
    };
    Wait WaitFromNow(float seconds) const { return {m_dTime, seconds, m_nFrame}; }
    bool IsOver(const Wait& w) const;

    void Register(Component& c);
    void ObjectWentLive(GameObject& object);
    void ObjectWentDead(GameObject& object);
    void RunAwake(Component& c);
    void RunEnable(Component& c, bool live);
    void MergePending();
    void RunStarts();
    void RunUpdates(float dt);
    void RunDelayed();
    void RunRoutines();
    void FlushDestroyed();
    void Resume(Routine::Handle h);
    template <class Fn>
    void Guard(Component& c, const char* step, Fn&& fn);

    Engine* m_pEngine;
    std::string m_strName;
    std::vector<std::unique_ptr<GameObject>> m_listObjects;
    std::vector<Component*> m_listUpdate;
    std::vector<Component*> m_listAnimation;
    std::vector<Component*> m_listAudio;
    std::vector<Component*> m_listPending;       // registered, not yet in the pass lists
    std::vector<Component*> m_listStartPending;  // awake, not yet started
    std::vector<Delayed> m_listDelayed;
    std::vector<Delayed> m_listDelayedNew;
    std::vector<Running> m_listRoutines;
    std::vector<GameObject*> m_listDestroy;
    std::vector<GameObject*> m_listTagged;  // every object given a tag, in no set order
    std::uint64_t m_nObjectsMade = 0;
    GameObject* m_pCamera = nullptr;
    Color m_Background{0.0F, 0.0F, 0.0F, 1.0F};
    Vec2 m_vecUiOrigin{};
    std::uint64_t m_nSeq = 0;
    std::uint64_t m_nFrame = 0;
    double m_dTime = 0.0;  // scaled seconds of the frames so far
    std::uint64_t m_nStructure = 0;
    bool m_bActivated = false;
    bool m_bInDelayedPass = false;
    bool m_bTearingDown = false;
    bool m_bSortDirty = false;
    int m_nBuilding = 0;  // inside Instantiate: creation steps wait for the whole copy
    std::vector<Component*> m_listDeferredAwake;
};

}  // namespace coral

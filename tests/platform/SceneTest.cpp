/*
 * Pins down when a scene creates, starts, updates and ends its components, how long waits last,
 * and how objects are shown, nested, tagged, copied, destroyed and sorted for drawing. Load makes
 * a scene current, probes attached to its objects append to the fixture's log, Frames ticks the
 * engine, and the tests compare the log or the scene's state with what is expected. Components
 * added in Load's builder have had their creation and start steps when Load returns; those added
 * to a shown object later are created at once and started by the next frame. Clearing the log
 * separates one phase of a test from the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "EngineFixture.h"
#include "platform/Animator.h"
#include "platform/DrawList.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral::test {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SceneTest : public EngineFixture {};

// Picks the entries ending in `suffix` and keeps their order, so one kind of step can be compared
// while others, such as ".enable", lie between. An entry must be longer than the suffix:
// "main.awake" matches ".awake", a bare ".awake" does not.
std::vector<std::string> Only(const Log& log, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& e : log)
        if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(e);
    return out;
}

// The game depends on the stated order: digit sets before displays, the application object
// first, sound before menu, menu before the spin controller. Creation order must not win.
TEST_F(SceneTest, CreationStartAndUpdateFollowTheStatedOrderNotTheCreationOrder) {
    // Made in the order 40, 30, -10, 20, so neither creation order nor its reverse gives the
    // expected -10, 20, 30, 40. The builder runs before the creation steps, which is why an order
    // set after AddComponent still counts for them.
    Load([&](Scene& s) {
        s.CreateObject("c").AddComponent<Probe>(log, "reels").SetExecutionOrder(40);
        s.CreateObject("b").AddComponent<Probe>(log, "menu").SetExecutionOrder(30);
        s.CreateObject("a").AddComponent<Probe>(log, "main").SetExecutionOrder(-10);
        s.CreateObject("d").AddComponent<Probe>(log, "sound").SetExecutionOrder(20);
    });
    // Every creation step runs when the scene becomes current, then every start step, before
    // the scene's first frame is drawn: that frame shows what the start steps set up.
    EXPECT_EQ(Only(log, ".awake"), (std::vector<std::string>{"main.awake", "sound.awake", "menu.awake", "reels.awake"}));
    EXPECT_EQ(Only(log, ".start"), (std::vector<std::string>{"main.start", "sound.start", "menu.start", "reels.start"}));
    EXPECT_EQ(log.back(), "reels.start") << "a creation step after a start step";
    log.clear();
    // Here the whole log is compared, which also shows that no start step is repeated in the first
    // frames.
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"main.update", "sound.update", "menu.update", "reels.update", "main.update",
                                             "sound.update", "menu.update", "reels.update"}));
}

TEST_F(SceneTest, AComponentAddedDuringAnUpdateAwakesAtOnceAndStartsBeforeItsFirstUpdateNextFrame) {
    Scene& s = Load();
    auto& spawner = s.CreateObject("spawner").AddComponent<Probe>(log, "spawner");
    bool spawned = false;
    // Runs in both frames; the flag keeps the second one from making another "late".
    spawner.fnUpdate = [&](float) {
        if (spawned) return;
        spawned = true;
        // An order of -100 puts "late" ahead of the spawner, yet it gets no update in the frame
        // that made it. In the next frame it starts and updates first, before the spawner's second
        // update.
        s.CreateObject("late").AddComponent<Probe>(log, "late").SetExecutionOrder(-100);
        // Lands after late.awake and late.enable in the log, which proves that both ran inside
        // AddComponent.
        log.push_back("spawned");
    };
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"spawner.awake", "spawner.enable", "spawner.start", "spawner.update",
                                             "late.awake", "late.enable", "spawned", "late.start", "late.update",
                                             "spawner.update"}));
}

TEST_F(SceneTest, ComponentsOfAHiddenObjectWaitForItToBeShown) {
    Scene& s = Load();
    GameObject& obj = s.CreateObject("hidden");
    // Hidden before the component is added; on a shown object AddComponent would run the creation
    // step at once.
    obj.SetActive(false);
    obj.AddComponent<Probe>(log, "p");
    Frames(3);
    EXPECT_TRUE(log.empty());
    obj.SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p.awake", "p.enable", "p.start", "p.update"}));
    log.clear();
    obj.SetActive(false);
    Frames(1);
    obj.SetActive(true);
    Frames(1);
    // Shown again: no second creation or start step.
    EXPECT_EQ(log, (std::vector<std::string>{"p.disable", "p.enable", "p.update"}));
}

TEST_F(SceneTest, DestroyingDuringAnUpdateIsDeferredToTheEndOfTheFrame) {
    Scene& s = Load();
    GameObject& killer = s.CreateObject("killer");
    GameObject& victim = s.CreateObject("victim");
    GameObject& child = s.CreateObject("child", &victim);
    auto& k = killer.AddComponent<Probe>(log, "killer");
    victim.AddComponent<Probe>(log, "victim");
    child.AddComponent<Probe>(log, "child");
    // Gets the creation, enable and start entries out of the way, so that the cleared log holds
    // the killer's frame alone.
    Frames(1);
    log.clear();
    bool seenDuringFrame = false;
    bool done = false;
    k.fnUpdate = [&](float) {
        // exchange returns the old value, so only the first call goes on. The test's last frame
        // calls this again when the victim has been freed, and the references below must not be
        // touched then.
        if (std::exchange(done, true)) return;
        s.Destroy(victim);
        s.Destroy(victim);  // twice is once
        // Still there for the rest of the frame: pointers held by the game stay valid.
        seenDuringFrame = victim.Name() == "victim" && child.IsDestroyed() && s.Find("victim") == nullptr;
    };
    Frames(1);
    EXPECT_TRUE(seenDuringFrame);
    // No more updates once destroyed, and one end step each, at the end of the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"killer.update", "victim.disable", "victim.destroy", "child.disable",
                                             "child.destroy"}));
    // The child went with its parent although only the parent was destroyed; the killer is what
    // remains.
    EXPECT_EQ(s.Objects().size(), 1U);
    EXPECT_EQ(s.Objects()[0].get(), &killer);
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"killer.update"}));
}

TEST_F(SceneTest, AnObjectMayDestroyItselfAndItsDelayedCallsAndRoutinesGoWithIt) {
    Scene& s = Load();
    GameObject& obj = s.CreateObject("self");
    auto& p = obj.AddComponent<Probe>(log, "self");
    int calls = 0;
    p.Invoke("Later", 0.1F, [&] { ++calls; });
    // The counter comes in as a parameter, not as a capture. A coroutine keeps its parameters in
    // its own frame, but captures live in the lambda object, which is gone at the end of this
    // statement while the routine is still waiting.
    p.StartRoutine([](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    }(calls));
    EXPECT_EQ(calls, 1);  // the routine ran up to its first wait at once
    // Set after the delayed call and the routine are pending, so the first update destroys the
    // object with both outstanding.
    p.fnUpdate = [&](float) { s.Destroy(obj); };
    Frames(1);
    EXPECT_EQ(s.Objects().size(), 0U);
    // Twenty frames of 1/60 s make a third of a second, well past the 0.1 s at which the delayed
    // call would have been due.
    Frames(20);
    EXPECT_EQ(calls, 1);  // nothing of a destroyed object runs any more
}

TEST_F(SceneTest, DelayedCallsCountScaledTimeAndCanBeCancelledByName) {
    Scene& s = Load();
    auto& p = s.CreateObject("ctl").AddComponent<Probe>(log, "ctl");
    int thunder = 0, submarine = 0;
    // Both calls have the same delay and differ only in name, so a cancel that ignored the name
    // would stop the thunder as well.
    p.Invoke("BeginThunder", 0.5F, [&] { ++thunder; });
    p.Invoke("BeginSubmarine", 0.5F, [&] { ++submarine; });
    EXPECT_TRUE(p.IsInvoking("BeginThunder"));
    p.CancelInvoke("BeginSubmarine");
    engine.SetTimeScale(2.0F);
    Frames(14, 0.0175F);  // 0.245 s real, 0.49 s game
    EXPECT_EQ(thunder, 0);
    // The fifteenth frame brings the scaled time to 15 x 0.035 = 0.525 s, past the half second.
    Frames(1, 0.0175F);
    EXPECT_EQ(thunder, 1);
    EXPECT_EQ(submarine, 0);
    EXPECT_FALSE(p.IsInvoking("BeginThunder"));
}

TEST_F(SceneTest, ARoutineWaitsFramesAndSecondsOfScaledTime) {
    Scene& s = Load();
    auto& p = s.CreateObject("loader").AddComponent<Probe>(log, "loader");
    std::vector<std::uint64_t> resumedAt;
    // As the scene and the log are reached through parameters, the routine does not depend on the
    // temporary lambda that made it.
    p.StartRoutine([](std::vector<std::uint64_t>& at, Engine& e) -> Routine {
        at.push_back(e.FrameCount());
        co_await NextFrame{};
        at.push_back(e.FrameCount());
        // At 0.03 s a frame, three frames give 0.09 s, which is too short, and the fourth gives
        // 0.12 s.
        co_await WaitSeconds{0.1F};
        at.push_back(e.FrameCount());
    }(resumedAt, engine));
    Frames(10, 0.03F);
    // Started before the first frame; resumed in the first frame, then 0.1 s (4 frames) later.
    EXPECT_EQ(resumedAt, (std::vector<std::uint64_t>{0, 0, 4}));
}

// Asks for one wait of `seconds` from the chosen place, and notes the frame of the asking
// and of the call (or resume).
class Waiter : public Component {
public:
    // The places a wait can be asked from. The last two both run inside a routine: one calls
    // Invoke there, the other awaits WaitSeconds.
    enum class From { Awake, Start, Update, DelayedCall, RoutineInvoke, RoutineWait };
    Waiter(From from, float seconds) : m_eFrom(from), m_fSeconds(seconds) {}
    std::uint64_t nAsked = 0, nFired = 0;
    bool bFired = false;

protected:
    void Awake() override {
        if (m_eFrom == From::Awake) Ask();
    }
    void Start() override {
        if (m_eFrom == From::Start) Ask();
        // A first delayed call that asks for the measured one, so the request is made while the
        // scene is running its delayed calls.
        if (m_eFrom == From::DelayedCall) Invoke("first", 0.05F, [this] { Ask(); });
        if (m_eFrom == From::RoutineInvoke || m_eFrom == From::RoutineWait) StartRoutine(Run());
    }
    void Update(float) override {
        // Asks once, in the third update. The counter moves only in the Update case, because &&
        // stops before it in the others.
        if (m_eFrom == From::Update && ++m_nUpdates == 3) Ask();
    }

private:
    std::uint64_t Now() const { return GetScene().FrameCount(); }
    void Fired() {
        nFired = Now();
        bFired = true;
    }
    // Notes the frame before asking, so the difference to nFired is the length of the wait alone,
    // however late the asking came.
    void Ask() {
        nAsked = Now();
        Invoke("later", m_fSeconds, [this] { Fired(); });
    }
    // Two frames pass first, so the request comes from a resumed routine and not from the start
    // step that launched it.
    Routine Run() {
        co_await NextFrame{};
        co_await NextFrame{};
        if (m_eFrom == From::RoutineInvoke) {
            Ask();
            co_return;
        }
        // WaitSeconds is itself the wait being measured here, so the frame is noted by hand
        // instead of through Ask.
        nAsked = Now();
        co_await WaitSeconds{m_fSeconds};
        Fired();
    }
    From m_eFrom;
    float m_fSeconds;
    int m_nUpdates = 0;
};

// A wait is over in the first later frame by which that much scaled time has passed, the
// same from every place that can ask for one, whatever the frame rate.
TEST_F(SceneTest, DelayedCallsAndWaitsLastExactlyTheirFramesFromEveryCaller) {
    struct Case {
        float fSeconds;
        int nFps;
        float fTimeScale;
        // Frames expected between asking and firing.
        std::uint64_t nFrames;
    };
    // The count is seconds x fps / time scale, rounded up, and at least 1. So 0.5 s at 50 fps and
    // scale 0.3 is 83.3, hence 84, and 0.033 s at 60 fps is 1.98, hence 2. Cases such as 0.1 s at
    // 90 fps come to a whole number, 9, where floating-point drift in the summed time could cost a
    // frame.
    const Case cases[] = {
        {0.5F, 60, 1.0F, 30}, {0.5F, 30, 1.0F, 15}, {0.5F, 50, 1.0F, 25},  {0.1F, 60, 1.0F, 6},
        {0.1F, 90, 1.0F, 9},  {0.7F, 30, 1.0F, 21}, {1.0F, 144, 1.0F, 144}, {0.25F, 60, 1.0F, 15},
        {0.033F, 60, 1.0F, 2}, {3.0F, 120, 1.0F, 360}, {0.5F, 60, 2.0F, 15}, {0.5F, 50, 0.3F, 84},
        {0.0F, 60, 1.0F, 1},  // nothing to wait for: the next frame
    };
    using From = Waiter::From;
    const std::pair<From, const char*> callers[] = {
        {From::Awake, "creation step"},  {From::Start, "start step"},          {From::Update, "update"},
        {From::DelayedCall, "delayed call"}, {From::RoutineInvoke, "routine's Invoke"}, {From::RoutineWait, "WaitSeconds"},
    };
    for (const Case& c : cases) {
        for (const auto& [from, name] : callers) {
            Waiter* w = nullptr;
            // Each round loads a fresh scene, so `w` is set by the builder and must not be used
            // after the next Load.
            Load([&](Scene& s) { w = &s.CreateObject("w").AddComponent<Waiter>(from, c.fSeconds); });
            // Set after Load, when the creation and start steps have already asked. Their waits
            // still have to follow the scale of the frames that pass, not the one in force when
            // they asked.
            engine.SetTimeScale(c.fTimeScale);
            // The twenty spare frames cover callers that ask late: the extra 0.05 s of the delayed
            // call takes 9 frames at 50 fps and scale 0.3.
            Frames(static_cast<int>(c.nFrames) + 20, 1.0F / static_cast<float>(c.nFps));
            // Checked first, because without a firing nFired stays 0 and the unsigned subtraction
            // below could wrap to a huge number.
            ASSERT_TRUE(w->bFired) << name;
            EXPECT_EQ(w->nFired - w->nAsked, c.nFrames)
                << name << ": " << c.fSeconds << " s at " << c.nFps << " fps, time scale " << c.fTimeScale;
        }
    }
}

// The two flags to set, and whether the child should then count as shown.
struct Visibility {
    bool bParent, bChild;
    bool bChildLive;
};

TEST_F(SceneTest, AnObjectIsLiveOnlyWhenItAndAllItsParentsAreShown) {
    Scene& s = Load();
    GameObject& root = s.CreateObject("root");
    GameObject& parent = s.CreateObject("parent", &root);
    GameObject& child = s.CreateObject("child", &parent);
    child.AddComponent<Probe>(log, "child");
    for (const Visibility& v : {Visibility{true, true, true}, Visibility{false, true, false}, Visibility{true, false, false},
                                Visibility{false, false, false}, Visibility{true, true, true}}) {
        parent.SetActive(v.bParent);
        child.SetActive(v.bChild);
        EXPECT_EQ(child.ActiveInHierarchy(), v.bChildLive) << v.bParent << v.bChild;
        // The child's own flag keeps its value while a hidden parent makes it not live.
        EXPECT_EQ(child.ActiveSelf(), v.bChild);
    }
    log.clear();
    root.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    GameObject& other = s.CreateObject("other");
    child.SetParent(&other);  // moving out from under a hidden root shows it again
    EXPECT_TRUE(child.ActiveInHierarchy());
    // One entry for hiding the root and one for the move, with no frame run in between: both steps
    // are taken at the moment of the change.
    EXPECT_EQ(log, (std::vector<std::string>{"child.disable", "child.enable"}));
    // With the parent now under the child, the next call would make each the ancestor of the
    // other.
    parent.SetParent(&child);
    child.SetParent(&parent);  // would be a cycle: refused
    EXPECT_EQ(child.Parent(), &other);
}

struct WorldCase {
    const char* name;
    Vec3 parentPos;
    float parentRot;
    Vec2 parentScale;
    Vec3 childLocal;
    Vec3 expectWorld;
};

TEST_F(SceneTest, WorldPositionsComposeParentTranslationRotationAndScale) {
    Scene& s = Load();
    // A child's position is scaled, then turned in degrees counterclockwise, then shifted; z is
    // simply added. In "all", (10, 5) scaled by (2, 1) is (20, 5), turned by 180 is (-20, -5), and
    // shifted by (-225, 15) is (-245, 10).
    const WorldCase cases[] = {
        {"translate", {100, 50, -1}, 0, {1, 1}, {10, 20, 2}, {110, 70, 1}},
        {"rotate 90", {0, 0, 0}, 90, {1, 1}, {10, 0, 0}, {0, 10, 0}},
        {"scale 2", {5, 5, 0}, 0, {2, 3}, {10, 10, 0}, {25, 35, 0}},
        {"flip x", {0, 0, 0}, 0, {-1.5F, 1.5F}, {100, 10, 0}, {-150, 15, 0}},
        {"all", {-225, 15, 0}, 180, {2, 1}, {10, 5, 0}, {-245, 10, 0}},
    };
    for (const WorldCase& c : cases) {
        GameObject& parent = s.CreateObject("parent");
        parent.SetLocalPosition(c.parentPos);
        parent.SetRotation(c.parentRot);
        parent.SetLocalScale(c.parentScale);
        GameObject& child = s.CreateObject("child", &parent);
        child.SetLocalPosition(c.childLocal);
        const Vec3 w = child.Position();
        EXPECT_NEAR(w.x, c.expectWorld.x, 1e-3) << c.name;
        EXPECT_NEAR(w.y, c.expectWorld.y, 1e-3) << c.name;
        EXPECT_NEAR(w.z, c.expectWorld.z, 1e-3) << c.name;
        // Setting the world position back lands on the same local position.
        child.SetLocalPosition(Vec3{});
        // The local position was cleared just before, so the old value cannot satisfy the checks.
        // The way back undoes the steps in reverse: in "flip x", -150 divided by -1.5 gives 100
        // again.
        child.SetPosition(c.expectWorld);
        EXPECT_NEAR(child.LocalPosition().x, c.childLocal.x, 1e-3) << c.name;
        EXPECT_NEAR(child.LocalPosition().y, c.childLocal.y, 1e-3) << c.name;
        EXPECT_NEAR(child.LocalPosition().z, c.childLocal.z, 1e-3) << c.name;
    }
}

TEST_F(SceneTest, ATagFindsTheFirstMadeLiveObjectCarryingItHoweverLateItWasGiven) {
    Scene& s = Load();
    GameObject& first = s.CreateObject("first");
    GameObject& second = s.CreateObject("second");
    GameObject& third = s.CreateObject("third");
    third.SetTag("Menu");
    second.SetTag("Menu");  // tagged after the third, made before it
    EXPECT_EQ(s.FindWithTag("Menu"), &second);
    first.SetTag("Menu");
    EXPECT_EQ(s.FindWithTag("Menu"), &first);
    first.SetActive(false);
    EXPECT_EQ(s.FindWithTag("Menu"), &second);
    second.SetTag("GameManage");  // retagged: no longer found under the old tag
    EXPECT_EQ(s.FindWithTag("Menu"), &third);
    EXPECT_EQ(s.FindWithTag("GameManage"), &second);
    // With the first hidden and the second retagged, the third was the last match. It stops being
    // found at once, although it is removed only at the end of the frame.
    s.Destroy(third);
    EXPECT_EQ(s.FindWithTag("Menu"), nullptr);
    Frames(1);
    EXPECT_EQ(s.FindWithTag("Menu"), nullptr);
    // Hiding did not take the tag away, so showing the object is enough for it to be found again.
    first.SetActive(true);
    EXPECT_EQ(s.FindWithTag("Menu"), &first);
}

// A component with no behaviour, there to show what Instantiate does with a type it cannot copy.
class Plain : public Component {};

TEST_F(SceneTest, ACopyOfAHiddenTemplateCarriesItsSpriteAnimationAndChildren) {
    Scene& s = Load();
    GameObject& holder = s.CreateObject("holder");
    // Away from the origin, so the template's local (10, 20) and its world (110, 120) can be told
    // apart in the copy.
    holder.SetLocalPosition(Vec2{100.0F, 100.0F});
    GameObject& tmpl = s.CreateObject("Dolphin", &holder);
    tmpl.SetActive(false);
    tmpl.SetTag("creature");
    tmpl.SetLocalPosition(Vec2{10.0F, 20.0F});
    tmpl.SetLocalScale(Vec2{-1.0F, 1.0F});
    tmpl.AddComponent<SpriteRenderer>().SetSortingOrder(7);
    tmpl.AddComponent<Animator>();
    tmpl.AddComponent<Plain>();
    GameObject& fin = s.CreateObject("fin", &tmpl);
    fin.AddComponent<SpriteRenderer>();

    GameObject& copy = s.Instantiate(tmpl);
    EXPECT_NE(&copy, &tmpl);
    // The copy stands at the top level, not under the holder, so its local position is also its
    // world position.
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_FALSE(copy.ActiveSelf());  // hidden like its template until shown
    EXPECT_EQ(copy.Tag(), "creature");
    EXPECT_EQ(copy.LocalPosition(), (Vec3{110.0F, 120.0F, 0.0F}));  // at the template's world position
    EXPECT_EQ(copy.LocalScale().x, -1.0F);
    ASSERT_NE(copy.GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(copy.GetComponent<SpriteRenderer>()->SortingOrder(), 7);
    EXPECT_NE(copy.GetComponent<Animator>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Plain>(), nullptr);  // not copyable: left out
    ASSERT_EQ(copy.Children().size(), 1U);
    EXPECT_EQ(copy.Children()[0]->Name(), "fin");
    // The child's renderer is a new one too; sharing it would let a change to the copy show on the
    // template.
    EXPECT_NE(copy.Children()[0]->GetComponent<SpriteRenderer>(), tmpl.Children()[0]->GetComponent<SpriteRenderer>());

    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponentsInChildren<SpriteRenderer>().size(), 2U);
    EXPECT_EQ(s.FindWithTag("creature"), &copy);  // the hidden template is not found
    s.Destroy(copy);
    Frames(1);
    EXPECT_EQ(s.FindWithTag("creature"), nullptr);
    // Destroying the copy leaves the template alone. A search by name also reaches hidden objects,
    // unlike the search by tag above.
    EXPECT_EQ(s.Find("Dolphin"), &tmpl);
}

TEST_F(SceneTest, AFaultyComponentIsReportedAndTheFrameGoesOn) {
    Scene& s = Load();
    auto& bad = s.CreateObject("bad").AddComponent<Probe>(log, "bad");
    s.CreateObject("good").AddComponent<Probe>(log, "good");
    // Throws in each of its updates. "bad" is made before "good", and the good one must still have
    // both of its updates.
    bad.fnUpdate = [](float) { throw std::runtime_error("boom"); };
    Frames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "good.update"), 2);
}

TEST_F(SceneTest, TheDrawOrderIsLayerThenOrderThenSceneOrderAndSkipsWhatIsHidden) {
    Scene& s = Load();
    auto add = [&](const char* name, const char* layer, int order, GameObject* parent = nullptr) -> GameObject& {
        GameObject& obj = s.CreateObject(name, parent);
        auto& spr = obj.AddComponent<SpriteRenderer>();
        spr.SetSortingLayer(layer);
        spr.SetSortingOrder(order);
        return obj;
    };
    // The layer counts before the order: -50 in Prev is still drawn after 0 in Reward. The
    // expected list shows the layers running Default, Reward, Prev, UI.
    add("prev-low", "Prev", -50);
    add("default-high", "Default", 100);
    GameObject& parent = add("reward-a", "Reward", 0);
    add("reward-b-child", "Reward", 0, &parent);  // same layer and order: after its parent
    add("ui", "UI", 0);
    add("default-low", "Default", 1);
    add("hidden", "Prev", 0).SetActive(false);
    // Three ways of not being drawn are covered: a hidden object, a disabled renderer on a shown
    // object, and a shown object under a hidden parent.
    add("disabled", "Prev", 0).GetComponent<SpriteRenderer>()->SetEnabled(false);
    GameObject& hiddenParent = s.CreateObject("hiddenParent");
    hiddenParent.SetActive(false);
    add("under-hidden", "Default", 0, &hiddenParent);
    add("unknown-layer", "NoSuchLayer", 50);  // drawn in Default

    std::vector<std::string> order;
    // The list runs from the first drawn to the last, so the names further on lie on top.
    for (const DrawItem& item : CollectDrawList(s)) order.push_back(item.pRenderer->Object().Name());
    EXPECT_EQ(order, (std::vector<std::string>{"default-low", "unknown-layer", "default-high", "reward-a",
                                               "reward-b-child", "prev-low", "ui"}));
}

}  // namespace
}  // namespace coral::test

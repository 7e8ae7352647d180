/*
 * Drives the engine's UI through simulated input and checks what comes out: button clicks, key
 * states, text typed into a field and a scene loaded over several frames. A test builds a scene,
 * puts pointer, key or text events into the engine's Input, then runs frames so that components
 * act on them. Results come back through handlers that append to vectors or counters, or by asking
 * the field, the Input or the engine directly. Order matters: events queued before a single frame
 * test how they share it, while a frame between them separates them.
 */
#include <gtest/gtest.h>

#include <variant>

#include "EngineFixture.h"
#include "platform/Button.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral::test {
namespace {

// Turns scene positions into pointer positions and collects button clicks for the tests below.
// At(0, -420), for example, is pointer pixel (384, 1060), because y is flipped.
class UiTest : public EngineFixture {
protected:
    // Scene UI coordinates (centre origin, y up) to logical pointer pixels.
    static Vec2 At(float x, float y) { return {x + 384.0F, 640.0F - y}; }
    // Press and release get a frame each, so a button sees them in separate frames. The two points
    // may differ, which is how a slide off a button is played.
    void Tap(Vec2 down, Vec2 up) {
        engine.GetInput().PointerDown(down);
        Frames(1);
        engine.GetInput().PointerUp(up);
        Frames(1);
    }
    // The handler captures the fixture and appends the button's value, so a click is recognised by
    // its number. A higher order draws the button later, and so above the others.
    Button& AddButton(Scene& s, Vec2 pos, Vec2 size, int value, int order = 0) {
        GameObject& obj = s.CreateObject("button");
        obj.SetLocalPosition(pos);
        auto& look = obj.AddComponent<SpriteRenderer>();
        look.SetSortingLayer("UI");
        look.SetSortingOrder(order);
        auto& b = obj.AddComponent<Button>([this](int v) { pressed.push_back(v); }, value);
        b.SetSize(size);
        return b;
    }
    // Clicks in the order they arrived. They pile up until cleared, so a test with several cases
    // empties it before each one.
    std::vector<int> pressed;
};

TEST_F(UiTest, AButtonCallsItsHandlerWithItsIntegerOnPressAndReleaseInside) {
    Scene& s = Load();
    AddButton(s, {0.0F, -420.0F}, {320.0F, 90.0F}, 2);
    struct Case {
        const char* name;
        Vec2 down, up;
        bool bClick;
    };
    // The 320 x 90 button centred on (0, -420) reaches from x -160 to 160 and from y -465 to -375.
    // So (100, -400) is inside and x 161 is one unit past the right edge.
    const Case cases[] = {
        {"inside", At(0, -420), At(100, -400), true},
        {"slid off before release", At(0, -420), At(0, 0), false},
        {"pressed elsewhere", At(0, 0), At(0, -420), false},
        {"just outside", At(161, -420), At(161, -420), false},
    };
    for (const Case& c : cases) {
        pressed.clear();
        Tap(c.down, c.up);
        EXPECT_EQ(pressed, c.bClick ? std::vector<int>{2} : std::vector<int>{}) << c.name;
    }
}

// Taps that reach the game between two frames (a quick finger, two clicks, a slow frame)
// are each a press of their own, in the order they came.
TEST_F(UiTest, EveryTapThatLandsInOneFrameIsAPressOfItsOwnInOrder) {
    Scene& s = Load();
    // The two buttons cover x -280 to -120 and x 120 to 280, so a tap at (0, 0) falls between
    // them.
    AddButton(s, {-200.0F, -420.0F}, {160.0F, 90.0F}, 1);
    AddButton(s, {200.0F, -420.0F}, {160.0F, 90.0F}, 2);
    const Vec2 one = At(-200, -420), two = At(200, -420);
    struct Case {
        const char* name;
        std::vector<Vec2> taps;
        std::vector<int> clicks;
    };
    const Case cases[] = {
        {"five taps on one button", {one, one, one, one, one}, {1, 1, 1, 1, 1}},
        {"one button then the other", {one, two}, {1, 2}},
        {"a tap beside the buttons between two", {two, At(0, 0), one}, {2, 1}},
    };
    for (const Case& c : cases) {
        pressed.clear();
        Input& in = engine.GetInput();
        // No frame runs inside this loop, so the whole list waits in the Input together.
        for (Vec2 p : c.taps) {
            in.PointerMove(p);
            in.PointerDown(p);
            in.PointerUp(p);
        }
        // One frame for each tap and one to spare: five taps get six frames.
        Frames(static_cast<int>(c.taps.size()) + 1);
        EXPECT_EQ(pressed, c.clicks) << c.name;
        // A tap still waiting here would spill into the next case.
        EXPECT_EQ(in.Waiting(), 0U) << c.name;
    }
}

TEST_F(UiTest, AKeyPressedTwiceInOneFrameGoesDownInTwoFrames) {
    Load();
    Input& in = engine.GetInput();
    in.PressKey(Key::Space);
    in.ReleaseKey(Key::Space);
    in.PressKey(Key::Space);
    in.ReleaseKey(Key::Space);
    in.PressKey(Key::Return);
    int spaces = 0, returns = 0;
    // The keys are read before each frame runs, because a press shows as soon as it is made and
    // would be missed after Frames(1). Return is never released, so it must count once and still
    // be held at the end.
    for (int i = 0; i < 4; ++i) {
        spaces += in.GetKeyDown(Key::Space) ? 1 : 0;
        returns += in.GetKeyDown(Key::Return) ? 1 : 0;
        Frames(1);
    }
    EXPECT_EQ(spaces, 2);
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(in.GetKey(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Return));
}

TEST_F(UiTest, TheButtonDrawnOnTopTakesTheTapAndHiddenOnesTakeNone) {
    Scene& s = Load();
    // This button covers x -100 to 100 and the next one x -50 to 150, so the tap at 60 lies in
    // both and the sorting order decides.
    AddButton(s, {0.0F, 0.0F}, {200.0F, 200.0F}, 1, 5);
    Button& top = AddButton(s, {50.0F, 0.0F}, {200.0F, 200.0F}, 2, 6);
    Tap(At(60, 0), At(60, 0));
    EXPECT_EQ(pressed, std::vector<int>{2});
    top.Object().SetActive(false);
    pressed.clear();
    Tap(At(60, 0), At(60, 0));
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(UiTest, ATapOnTheLetterboxBarsMissesEvenAButtonThatReachesThere) {
    Scene& s = Load();
    AddButton(s, {0.0F, 0.0F}, {4000.0F, 4000.0F}, 7);
    // These are raw pointer pixels, not At(). In scene terms x -20 is -404 and x 20 is -364, both
    // well within the button's half width of 2000, so the picture's left edge at pixel 0 is what
    // separates the two taps.
    Tap({-20.0F, 640.0F}, {-20.0F, 640.0F});
    EXPECT_TRUE(pressed.empty());
    Tap({20.0F, 640.0F}, {20.0F, 640.0F});
    EXPECT_EQ(pressed, std::vector<int>{7});
}

TEST_F(UiTest, AnInputFieldTakesTypingWhileFocusedAndReportsEveryChange) {
    Scene& s = Load();
    GameObject& obj = s.CreateObject("volume");
    auto& field = obj.AddComponent<InputField>();
    field.SetBoxSize({200.0F, 60.0F});
    field.SetMaxLength(4);
    std::vector<std::string> changes;
    field.SetOnChanged([&](const std::string& t) { changes.push_back(t); });

    engine.GetInput().AddText("9");  // not focused: ignored
    Frames(1);
    Tap(At(0, 0), At(0, 0));
    EXPECT_TRUE(field.Focused());
    EXPECT_TRUE(backend.TextInputOn());
    engine.GetInput().AddText("3");
    Frames(1);
    engine.GetInput().AddText("5\n");  // a control character never enters the field
    Frames(1);
    engine.GetInput().PressKey(Key::Backspace);
    Frames(1);
    engine.GetInput().ReleaseKey(Key::Backspace);
    // The field holds "3", so three of these five characters fit. Each takes three bytes in UTF-8,
    // so the limit of 4 counts characters, not bytes.
    engine.GetInput().AddText("가나다라마");  // cut at four characters, never inside one
    Frames(1);
    EXPECT_EQ(changes, (std::vector<std::string>{"3", "35", "3", "3가나다"}));
    field.SetValue("3가나다");  // unchanged: no report
    field.SetValue("100");
    EXPECT_EQ(changes.back(), "100");
    EXPECT_EQ(changes.size(), 5U);
    engine.GetInput().PressKey(Key::Return);
    Frames(1);
    EXPECT_FALSE(field.Focused());
    EXPECT_FALSE(backend.TextInputOn());
}

// Quick fingers and held keys: every press and every repeat of Backspace deletes, in the order
// it came with the typing of the same frame; Ctrl+A selects the whole text.
TEST_F(UiTest, AnInputFieldTakesEveryPressAndRepeatAndSelectAll) {
    enum Step { Back, Up, Repeat, All };
    struct Case {
        const char* name;
        std::vector<std::variant<Step, std::string>> frame;  // one frame's events, in order
        const char* want;
    };
    // Each case starts from "100". Typing "45" gives "10045" and one Backspace leaves "1004"; a
    // press plus one repeat deletes twice and leaves "1".
    const Case cases[] = {
        {"three quick presses in a frame", {Back, Up, Back, Up, Back, Up}, ""},
        {"a held key's repeats", {Back, Repeat, Repeat}, ""},
        {"held for one repeat", {Back, Repeat, Up}, "1"},
        {"typing then deleting", {std::string("45"), Back, Up}, "1004"},
        {"deleting then typing", {Back, Up, std::string("7")}, "107"},
        {"select all, then type over it", {All, std::string("250")}, "250"},
        {"select all, then Backspace", {All, Back, Up}, ""},
        {"select all is undone by a Backspace", {All, Back, Up, std::string("9")}, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& s = Load();
        auto& field = s.CreateObject("volume").AddComponent<InputField>();
        field.SetBoxSize({200.0F, 60.0F});
        field.SetValueWithoutNotify("100");
        int changes = 0;
        field.SetOnChanged([&](const std::string&) { ++changes; });
        Tap(At(0, 0), At(0, 0));
        ASSERT_TRUE(field.Focused());
        Input& in = engine.GetInput();
        for (const auto& step : c.frame) {
            if (const auto* text = std::get_if<std::string>(&step)) {
                in.AddText(*text);
                continue;
            }
            switch (std::get<Step>(step)) {
                case Back: in.PressKey(Key::Backspace); break;
                case Up: in.ReleaseKey(Key::Backspace); break;
                case Repeat: in.RepeatKey(Key::Backspace); break;
                case All: in.SelectAll(); break;
            }
        }
        Frames(1);
        // The repeat case ends with Backspace still down. Pressing a held key is no new press, so
        // without this release the next case would lose its first deletion.
        in.ReleaseKey(Key::Backspace);
        EXPECT_EQ(field.Text(), c.want);
        // Three deletions in one frame still make a single call to the handler.
        EXPECT_EQ(changes, 1) << "one report for the frame";
        EXPECT_FALSE(field.AllSelected());
        EXPECT_EQ(field.GetColor(), Color::White()) << "the selection's colour stayed";
    }
    // Selected, the text shows it until the selection ends, with an edit or with the focus.
    Scene& s = Load();
    auto& field = s.CreateObject("volume").AddComponent<InputField>();
    field.SetBoxSize({200.0F, 60.0F});
    field.SetValueWithoutNotify("100");
    Tap(At(0, 0), At(0, 0));
    engine.GetInput().SelectAll();
    Frames(1);
    EXPECT_TRUE(field.AllSelected());
    EXPECT_NE(field.GetColor(), Color::White());
    // Return takes the focus away, and the selection and its colour go with it while the text
    // stays.
    engine.GetInput().PressKey(Key::Return);
    Frames(1);
    EXPECT_FALSE(field.AllSelected());
    EXPECT_EQ(field.GetColor(), Color::White());
    EXPECT_EQ(field.Text(), "100");
}

TEST_F(UiTest, KeysGoDownForOneFrameOnly) {
    Load();
    Input& in = engine.GetInput();
    in.PressKey(Key::Space);
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    Frames(1);
    EXPECT_FALSE(in.GetKeyDown(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Space));
    in.PressKey(Key::Space);  // the key repeating while held is no new press
    EXPECT_FALSE(in.GetKeyDown(Key::Space));
    // No frame passes between this release and the press after it; the release alone makes that
    // press a new one.
    in.ReleaseKey(Key::Space);
    in.PressKey(Key::Space);
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
}

// The start-up scene: wait, load "Main" over frames and show the percentage.
class Loader : public Component {
public:
    // Both pointers are borrowed: the label lives in the loader's own scene and the vector in the
    // test body, so each must outlast the routine.
    Loader(Label& label, std::vector<std::string>& shown) : m_pLabel(&label), m_pShown(&shown) {}

protected:
    void Start() override { StartRoutine(Load()); }
    Routine Load() {
        auto op = GetEngine().LoadSceneAsync("Main");
        for (;;) {
            // Done is checked before the progress is shown, so "100%" is recorded once and the
            // routine ends there.
            if (op->IsDone()) {
                Show("100%");
                co_return;
            }
            Show(std::to_string(static_cast<int>(op->Progress() * 100.0F)) + "%");
            co_await NextFrame{};
        }
    }

private:
    void Show(std::string text) {
        // The label is given the text first, since the move on the next line empties it.
        m_pLabel->SetText(text);
        m_pShown->push_back(std::move(text));
    }
    Label* m_pLabel;
    std::vector<std::string>* m_pShown;
};

TEST_F(UiTest, ASceneLoadsOverFramesWithRisingProgressThenTakesOver) {
    int mainSteps = 0;
    // Building the scene counts as one part and the three steps as three more, so each part adds
    // 25 %. The steps run in later frames and write to mainSteps by reference, so it must still
    // exist then.
    engine.RegisterScene("Main", [&](Scene& s, SceneLoadSteps& steps) {
        s.CreateObject("GameManage").SetTag("GameManage");
        s.CreateObject("probe").AddComponent<Probe>(log, "main");
        for (int i = 0; i < 3; ++i) steps.Add([&] { ++mainSteps; });
    });
    std::vector<std::string> shown;
    Load([&](Scene& s) {
        auto& l = s.CreateObject("percent").AddComponent<Label>();
        s.CreateObject("loader").AddComponent<Loader>(l, shown);
    });
    // An unknown name gives null and leaves the load in progress undisturbed.
    EXPECT_EQ(engine.LoadSceneAsync("Nowhere"), nullptr);
    // The limit of 8 frames ends the loop even if the swap never comes, so the checks below fail
    // instead of the test hanging.
    for (int frame = 0; frame < 8 && engine.CurrentScene()->Name() == "Test"; ++frame) Frames(1);
    // The loader starts as its scene becomes current (0 %), the scene is built in the first
    // frame, then one step a frame; done shows for one frame before the swap.
    EXPECT_EQ(shown, (std::vector<std::string>{"0%", "0%", "25%", "50%", "75%", "100%"}));
    EXPECT_EQ(mainSteps, 3);
    EXPECT_EQ(engine.CurrentScene()->Name(), "Main");
    // The frame that swapped has started the new scene, so the picture drawn after it is one
    // of a started scene; its first update comes with the next frame.
    EXPECT_EQ(log, (Log{"main.awake", "main.enable", "main.start"}));
    EXPECT_NE(engine.CurrentScene()->FindWithTag("GameManage"), nullptr);
}

}  // namespace
}  // namespace coral::test

/*
 * Checks the reading of a JSON list of timed input events and their playback into a running
 * engine. The parsing tests compare the sorted events, or the text of the InputScriptError that a
 * faulty file raises. The playback test wraps a headless backend in a ScriptedBackend, which feeds
 * the events to the engine frame by frame, while a button callback and a recording component note
 * the frame in which each one arrives. Expected results there are written as "what@frame", so a
 * change in timing shows up as well as a lost event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/InputScript.h"
#include "shell/ScriptedBackend.h"

namespace coral {
namespace {

TEST(InputScript, ReadsTapsKeysAndTextInTimeOrder) {
    // The times are written as 2.5, 0.5, 2.5, 3 and must come out as 0.5, 2.5, 2.5, 3. The last
    // entry puts its key before its time, since the order of members carries no meaning.
    const InputScript script = InputScript::Parse(R"([
        {"t": 2.5, "key": "space"},
        {"t": 0.5, "tap": [384, 1180]},
        {"t": 2.5, "text": "k2"},
        {"key": "f12", "t": 3}
    ])");
    const auto& ev = script.Events();
    ASSERT_EQ(ev.size(), 4U);
    EXPECT_EQ(ev[0].kind, InputScript::Kind::Tap);
    EXPECT_EQ(ev[0].t, 0.5);
    EXPECT_EQ(ev[0].pos, (Vec2{384.0F, 1180.0F}));
    EXPECT_EQ(ev[1].kind, InputScript::Kind::Key);  // equal times keep their written order
    EXPECT_EQ(ev[1].key, Key::Space);
    EXPECT_EQ(ev[2].kind, InputScript::Kind::Text);
    EXPECT_EQ(ev[2].text, "k2");
    EXPECT_EQ(ev[3].key, Key::F12);
}

TEST(InputScript, KeyNames) {
    struct Case {
        const char* name;
        Key key;
    };
    // Names match exactly and in lower case: "Space" is unknown, and so is "f01", which a plain
    // number conversion would have taken for F1.
    const Case cases[] = {
        {"space", Key::Space}, {"return", Key::Return}, {"enter", Key::Return}, {"backspace", Key::Backspace},
        {"a", Key::A},         {"z", Key::Z},           {"0", Key::Num0},       {"9", Key::Num9},
        {"f1", Key::F1},       {"f10", Key::F10},       {"f13", Key::Unknown},  {"f01", Key::Unknown},
        {"Space", Key::Unknown}, {"", Key::Unknown},    {"ab", Key::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(InputScript::KeyByName(c.name), c.key) << c.name;
}

TEST(InputScript, AFaultyFileIsRefusedNamingTheEntryAndWhatIsWrong) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is searched for as a part of the error text, so a case may give only the piece
    // it cares about. Entries count from 1, even in text that is not valid JSON. A quoted entry is
    // written back with its members sorted and without blanks, which is why "key" stands before
    // "t" in the expected text. The x of 769 lies one past the layout's width of 768.
    const Case cases[] = {
        {"[{\"t\": 1, \"tap\": [1, 2]", "session.json: entry 1: not valid JSON"},
        {"[{\"t\": 1, \"key\": \"a\"}, {\"t\": 2, \"key\": x}]", "session.json: entry 2: not valid JSON"},
        {R"({"t": 1, "key": "space"})", "session.json: expected a list"},
        {R"([{"t": 1, "key": "space"}, 5])", "entry 2 (5): not an object"},
        {R"([{"key": "space"}])", "entry 1 ({\"key\":\"space\"}): missing \"t\""},
        {R"([{"t": -1, "key": "space"}])", "entry 1 ({\"key\":\"space\",\"t\":-1}): \"t\" must be a number of seconds, 0 or more"},
        {R"([{"t": "soon", "key": "space"}])", "\"t\" must be a number"},
        {R"([{"t": 1, "tap": [1]}])", "\"tap\" must be [x, y]"},
        {R"([{"t": 1, "tap": ["a", 2]}])", "\"tap\" must be [x, y]"},
        {R"([{"t": 1, "tap": [769, 2]}])", "\"tap\" must lie in the 768 x 1280 layout"},
        {R"([{"t": 1, "tap": [10, -1]}])", "\"tap\" must lie in the 768 x 1280 layout"},
        {R"([{"t": 1, "key": "hyper"}])", "unknown key \"hyper\""},
        {R"([{"t": 1, "key": 32}])", "\"key\" must be a key name"},
        {R"([{"t": 1, "text": ""}])", "\"text\" must be a non-empty string"},
        {R"([{"t": 1}])", "needs exactly one of \"tap\", \"key\", \"text\" or \"quit\""},
        {R"([{"t": 1, "quit": false}])", "\"quit\" must be true"},
        {R"([{"t": 1, "key": "a", "tap": [1, 1]}])", "needs exactly one of"},
        {R"([{"t": 1, "kye": "a"}])", "unknown member \"kye\""},
    };
    for (const Case& c : cases) {
        try {
            (void)InputScript::Parse(c.json, "session.json");
            // Reached only when Parse returns without throwing. It records the failure and lets
            // the remaining cases run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << "\n -> " << e.what();
        }
    }
    try {
        (void)InputScript::Load("/nonexistent/session.json");
        ADD_FAILURE() << "a missing file was read";
    } catch (const InputScriptError& e) {
        // A file that cannot be read has no entries, so the message holds the path and the reason
        // alone, and here the whole text is compared.
        EXPECT_EQ(std::string(e.what()), "/nonexistent/session.json: cannot be read");
    }
}

// Files made to break a reader: refused with the file and the entry, in a message of a line,
// before any library walks them.
TEST(InputScript, AHostileFileIsRefusedByEntryWithoutQuotingIt) {
    // The limit is 16 brackets, and this is 100,000 deep. A reader that calls itself once per
    // bracket could run out of stack here, which would end the test process instead of raising an
    // error.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string json;
        std::string message;
    };
    const Case cases[] = {
        {"[{\"t\": 1, \"key\": \"a\"}, " + deep + "]", "session.json: entry 2: nested more than 16 brackets deep"},
        {"[{\"t\": 1, \"key\": \"a\"}, {\"t\": 2, \"tap\": [" + deep + ", 1]}]", "session.json: entry 2: nested more than"},
        {"[{\"t\": 1e400, \"key\": \"space\"}]", "session.json: entry 1: the number 1e400 is too large"},
        {"[{\"t\": 1, \"key\": \"a\"}, {\"t\": 2, \"tap\": [-1e999, 5]}]", "session.json: entry 2: the number -1e999 is too large"},
    };
    for (const Case& c : cases) {
        try {
            (void)InputScript::Parse(c.json, "session.json");
            // Only the first 60 characters are shown, as the nested cases are more than 200,000
            // characters long.
            ADD_FAILURE() << "accepted: " << c.json.substr(0, 60);
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // A message that repeated a nested entry would be far longer than this, so the length
            // alone shows that the text was left out.
            EXPECT_LT(std::string(e.what()).size(), 200U) << "the message quotes the file";
        }
    }
    // Brackets and numbers inside a string are only text.
    const InputScript script = InputScript::Parse(R"([{"t": 1, "text": "[[[[[[[[[[[[[[[[[[[[1e400"}])");
    // The string holds both things refused above, more than 16 opening brackets and a number too
    // large, and still has to arrive unchanged.
    ASSERT_EQ(script.Events().size(), 1U);
    EXPECT_EQ(script.Events()[0].text, "[[[[[[[[[[[[[[[[[[[[1e400");
}

// Records the frame of every press it sees.
class Recorder : public Component {
public:
    std::vector<std::string> seen;

protected:
    // Runs once per frame, so an event that lasted for two frames would be noted twice and fail
    // the comparison.
    void Update(float /*dt*/) override {
        const Input& in = GetEngine().GetInput();
        const auto frame = std::to_string(GetEngine().FrameCount());
        if (in.GetKeyDown(Key::Space)) seen.push_back("space@" + frame);
        if (!in.TypedText().empty()) seen.push_back("text " + in.TypedText() + "@" + frame);
    }
};

TEST(InputScript, EventsArriveAtTheirFrameAndTapsPressTheButtonsUnderThem) {
    // Frames of 0.1 s: frame n starts at game time n / 10.
    HeadlessBackend inner(0.1F);
    // The engine is given the wrapper and not the inner backend; otherwise no scripted event would
    // reach it.
    ScriptedBackend backend(inner, InputScript::Parse(R"([
        {"t": 0.3, "tap": [384, 640]},
        {"t": 0.3, "key": "space"},
        {"t": 0.45, "text": "k2"},
        {"t": 1.0, "tap": [0, 0]}
    ])"));
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    std::vector<std::string> clicks;
    Recorder* rec = nullptr;
    engine.RegisterScene("Test", [&](Scene& s, SceneLoadSteps&) {
        // The button stays at its default position, which the tap at 384, 640 hits, as that is the
        // middle of the 768 x 1280 layout. The 4 passed after the callback is the value the
        // callback receives, so a click in frame 4 is noted as "4@4".
        GameObject& button = s.CreateObject("Button");
        button.AddComponent<Button>([&](int v) { clicks.push_back(std::to_string(v) + "@" + std::to_string(engine.FrameCount())); }, 4)
            .SetSize({100.0F, 100.0F});
        rec = &s.CreateObject("Recorder").AddComponent<Recorder>();
    });
    engine.LoadScene("Test");
    engine.Run(1.5);
    // The tap goes down in frame 3 and up in frame 4, which clicks; the key waits for frame 5,
    // and the text, due at 0.45, for the frame after the key's release. The tap in the corner
    // misses the button.
    EXPECT_EQ(clicks, (std::vector<std::string>{"4@4"}));
    // The events take turns. The key was due in frame 3, but the tap holds frames 3 and 4, so it
    // goes down in frame 5 and up in frame 6, and the text follows in frame 7.
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"space@5", "text k2@7"}));
    // The tap that hit nothing counts as played too, so the script is finished.
    EXPECT_TRUE(backend.Script().Finished());
}

}  // namespace
}  // namespace coral

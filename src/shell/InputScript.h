#pragma once
// Scripted input: timed taps, key presses and typed text, replayed into the engine's input so
// that a whole session can be played again. The file is a JSON list of entries
//   {"t": 12.5, "tap": [x, y]}    a tap at game time t
//   {"t": 13.0, "key": "space"}   a key press ("space", "return", "backspace", "escape",
//                                 "tab", "a" .. "z", "0" .. "9", "f1" .. "f12")
//   {"t": 14.0, "text": "k2"}     typing, for the sound panel's field
// Tap positions are pixels of the 768 x 1280 portrait layout, origin at its top left, y down
// (what a finger on the portrait screen reports). In a landscape rotation the layout is drawn
// scaled and centred, and the tap lands on the same spot of the layout.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace coral {

class Engine;
class Screen;

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    enum class Kind { Tap, Key, Text };
    struct Event {
        double t = 0.0;  // game seconds
        Kind kind = Kind::Tap;
        Vec2 pos{};            // Tap: layout pixels
        Key key = Key::Unknown;
        std::string text;      // Text
    };

    // Throws InputScriptError naming `source` and the entry at fault.
    static InputScript Parse(std::string_view json, std::string_view source = "input");
    static InputScript Load(const std::filesystem::path& file);
    static Key KeyByName(std::string_view name);  // Key::Unknown for a name we do not know

    const std::vector<Event>& Events() const { return m_listEvents; }
    bool Finished() const { return m_nNext >= m_listEvents.size() && !m_bRelease; }

    // Before a frame that starts at `gameTime`: lets go of what the last frame pressed, then
    // presses what has come due. A tap goes down in one frame and up in the next; a second
    // event due meanwhile waits for that frame.
    void Feed(Input& input, const Screen& screen, double gameTime);
    void Feed(Engine& engine);

    // A layout pixel as a pixel of the screen as it is now.
    static Vec2 LayoutToScreen(const Screen& screen, Vec2 layout);

private:
    std::vector<Event> m_listEvents;
    std::size_t m_nNext = 0;
    bool m_bRelease = false;  // something went down last frame
    Vec2 m_vecUp{};
    Key m_eUp = Key::Unknown;
};

}  // namespace coral

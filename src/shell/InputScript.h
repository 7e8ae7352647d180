#pragma once
// Scripted input: timed taps, key presses and typed text, replayed into the engine's input so
// that a whole session can be played again. The file is a JSON list of entries
//   {"t": 12.5, "tap": [x, y]}    a tap at game time t
//   {"t": 13.0, "key": "space"}   a key press ("space", "return", "backspace", "escape",
//                                 "tab", "a" .. "z", "0" .. "9", "f1" .. "f12")
//   {"t": 14.0, "text": "k2"}     typing, for the sound panel's field
//   {"t": 15.0, "quit": true}     the window's close, as a player closes it
// Tap positions are pixels of the 768 x 1280 layout, origin at its top left, y down: the
// pointer's own units, which stay the layout's in every rotation, so a script plays the same
// however the screen is turned.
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

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    enum class Kind { Tap, Key, Text, Quit };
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

    // Before a frame that starts at `gameTime`: lets go of what the last frame pressed, or
    // else presses what has come due. A tap or key goes down in one frame and up in the next;
    // an event due meanwhile waits for the frame after.
    // A quit that comes due is taken by Feed(Engine&), through the engine's quit request.
    void Feed(Input& input, double gameTime);
    void Feed(Engine& engine);

private:
    std::vector<Event> m_listEvents;
    std::size_t m_nNext = 0;
    bool m_bRelease = false;  // something went down last frame
    Vec2 m_vecUp{};
    Key m_eUp = Key::Unknown;
    bool m_bQuit = false;  // a quit has come due
};

}  // namespace coral

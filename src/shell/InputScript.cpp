/*
 * Reads a JSON list of timed entries into events and replays them into the engine's input. Parse
 * runs ScanEntries over the raw text first, then the JSON library, then checks the entries one by
 * one and sorts the events by time. Feed walks that sorted list with a cursor that moves forward,
 * and a tap or key takes two calls, one for the press and one for the release. A quit that comes
 * due is flagged by the Input overload and turned into an engine request by the Engine overload.
 */
#include "shell/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Screen.h"

namespace coral {

namespace {

struct Named {
    std::string_view name;
    Key key;
};

// Only the names that cannot be computed stand here; KeyByName works out letters, digits and
// function keys from their characters.
constexpr Named NAMED_KEYS[] = {
    {"space", Key::Space}, {"return", Key::Return}, {"enter", Key::Return},     {"backspace", Key::Backspace},
    {"escape", Key::Escape}, {"tab", Key::Tab},
};

// Relies on the enumerators following `first` without gaps: 'c' becomes Key::A plus 2. Nothing is
// checked here, so the caller must keep n inside the run.
template <class T>
T Offset(T first, int n) {
    return static_cast<T>(static_cast<int>(first) + n);
}

// An entry is at most three brackets deep ([{"tap": [x, y]}]); a little room beyond that for
// a file that is wrong in an ordinary way, so its own message can say what is wrong.
constexpr int MAX_DEPTH = 16;

// Where each entry of the outer list begins, found before the JSON library sees the text:
// a file nested thousands deep, or a number no double holds, is refused here with the
// entry's number, never handed on to a reader or printer that recurses or throws in its
// own words.
struct Scan {
    // Byte offsets in rising order, since the scan runs left to right; the binary search in
    // EntryAt needs that order.
    std::vector<std::size_t> listEntryStart;
    std::string strFault;  // empty: nothing refused
    std::size_t nFaultEntry = 0;  // 1-based, 0: outside every entry

    std::size_t EntryAt(std::size_t offset) const {
        // The count of starts at or before the offset is the 1-based entry number. With starts 1
        // and 20, offset 25 gives 2, offset 20 also gives 2, and offset 0 gives 0, outside every
        // entry.
        const auto it = std::upper_bound(listEntryStart.begin(), listEntryStart.end(), offset);
        return static_cast<std::size_t>(it - listEntryStart.begin());
    }
};

// One pass without recursion that checks nothing but depth and number size. Both kinds of bracket
// share one counter; a mismatched pair is left for the JSON library to report.
Scan ScanEntries(std::string_view text) {
    Scan scan;
    int depth = 0;
    bool expectEntry = false;
    auto startEntry = [&](std::size_t at) {
        // Only the first token after the list's opening bracket or a comma at depth 1 counts. In
        // [{"t": 1}, 5] the brace and the 5 are recorded, while the tokens inside the object lie
        // at depth 2.
        if (depth == 1 && expectEntry) {
            scan.listEntryStart.push_back(at);
            expectEntry = false;
        }
    };
    for (std::size_t i = 0; i < text.size() && scan.strFault.empty(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '"') {
            startEntry(i);
            // Strings are skipped whole, so brackets and commas inside them do not count. A
            // backslash takes the next character with it, which keeps an escaped quote from ending
            // the string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            // Must come before the depth is raised, or an entry's own opening bracket would be
            // seen at depth 2 and never recorded.
            startEntry(i);
            if (++depth == 1 && c == '[') expectEntry = true;
            if (depth > MAX_DEPTH) {
                scan.nFaultEntry = scan.EntryAt(i);
                scan.strFault = "nested more than " + std::to_string(MAX_DEPTH) + " brackets deep";
            }
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',') {
            if (depth == 1) expectEntry = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            startEntry(i);
            // Takes the longest run of number characters, even a malformed one such as 1-2, which
            // the JSON library refuses later. Here 1e999 is caught, because strtod turns it into
            // infinity.
            std::size_t end = i;
            while (end < text.size() && std::string_view("+-.eE0123456789").find(text[end]) != std::string_view::npos) ++end;
            const std::string number(text.substr(i, end - i));
            if (!std::isfinite(std::strtod(number.c_str(), nullptr))) {
                scan.nFaultEntry = scan.EntryAt(i);
                scan.strFault = "the number " + number.substr(0, 40) + " is too large";
            }
            // The loop's own ++i then lands on the first character after the number. The run holds
            // at least one character, so i never steps back.
            i = end - 1;
        } else {
            startEntry(i);  // true, false, null, or something the reader will name
        }
    }
    return scan;
}

// An entry as the messages quote it: short, so a long one does not flood the terminal.
std::string Quote(const nlohmann::json& entry) {
    // dump recurses with the nesting, which ScanEntries has already limited by the time an entry
    // can be quoted.
    std::string text = entry.dump();
    constexpr std::size_t MAX = 80;
    if (text.size() > MAX) text = text.substr(0, MAX) + "...";
    return text;
}

}  // namespace

// Matching is exact and lower case: "a" is found, "A" gives Key::Unknown.
Key InputScript::KeyByName(std::string_view name) {
    for (const Named& n : NAMED_KEYS)
        if (n.name == name) return n.key;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Offset(Key::A, name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Offset(Key::Num0, name[0] - '0');
    // A lone "f" was already taken as a letter. The length limit leaves at most two digits, so
    // "f12" gives n = 12 and F1 plus 11, while "f0", "f01" and "f13" fall through to Key::Unknown.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return Key::Unknown;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12 && name[1] != '0') return Offset(Key::F1, n - 1);
    }
    return Key::Unknown;
}

// All or nothing: the first bad entry throws, so a caller never holds half a script. An empty list
// is valid and gives a script that is finished at once.
InputScript InputScript::Parse(std::string_view json, std::string_view source) {
    const std::string where(source);
    const Scan scan = ScanEntries(json);
    auto entryName = [&](std::size_t entry) { return entry == 0 ? std::string() : "entry " + std::to_string(entry) + ": "; };
    if (!scan.strFault.empty()) throw InputScriptError(where + ": " + entryName(scan.nFaultEntry) + scan.strFault);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1, while the entry starts are offsets from 0.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        throw InputScriptError(where + ": " + entryName(scan.EntryAt(at)) + "not valid JSON: " + e.what());
    } catch (const nlohmann::json::exception& e) {
        throw InputScriptError(where + ": not valid JSON: " + e.what());
    }
    if (!doc.is_array()) throw InputScriptError(where + ": expected a list of entries like {\"t\": 1.5, \"tap\": [384, 1180]}");

    InputScript script;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& entry = doc[i];
        auto fail = [&](const std::string& what) -> InputScriptError {
            return InputScriptError(where + ": entry " + std::to_string(i + 1) + " (" + Quote(entry) + "): " + what);
        };
        if (!entry.is_object()) throw fail("not an object");
        Event ev;
        // Members may come in any order, so the time and the number of actions are judged after
        // the loop. An entry with both "tap" and "key" counts 2 and is refused, whichever was read
        // last.
        int actions = 0;
        bool hasTime = false;
        for (const auto& [name, value] : entry.items()) {
            if (name == "t") {
                // The type test must come first, because get<double> throws the library's own
                // exception on a value that is not a number.
                if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0)
                    throw fail("\"t\" must be a number of seconds, 0 or more");
                ev.t = value.get<double>();
                hasTime = true;
            } else if (name == "tap") {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                    throw fail("\"tap\" must be [x, y]");
                const double x = value[0].get<double>();
                const double y = value[1].get<double>();
                if (!(x >= 0.0 && x <= Screen::PORTRAIT_W && y >= 0.0 && y <= Screen::PORTRAIT_H))
                    throw fail("\"tap\" must lie in the 768 x 1280 layout (x 0 .. 768, y 0 .. 1280 from the top left)");
                ev.kind = Kind::Tap;
                ev.pos = {static_cast<float>(x), static_cast<float>(y)};
                ++actions;
            } else if (name == "key") {
                if (!value.is_string()) throw fail("\"key\" must be a key name such as \"space\"");
                ev.kind = Kind::Key;
                ev.key = KeyByName(value.get<std::string>());
                // No event may carry Key::Unknown: Feed reads that value in m_eUp as "release the
                // pointer, not a key".
                if (ev.key == Key::Unknown) throw fail("unknown key \"" + value.get<std::string>() + "\"");
                ++actions;
            } else if (name == "text") {
                if (!value.is_string() || value.get<std::string>().empty()) throw fail("\"text\" must be a non-empty string");
                ev.kind = Kind::Text;
                ev.text = value.get<std::string>();
                ++actions;
            } else if (name == "quit") {
                if (!value.is_boolean() || !value.get<bool>()) throw fail("\"quit\" must be true");
                ev.kind = Kind::Quit;
                ++actions;
            } else {
                throw fail("unknown member \"" + name + "\"");
            }
        }
        if (!hasTime) throw fail("missing \"t\"");
        if (actions != 1) throw fail("needs exactly one of \"tap\", \"key\", \"text\" or \"quit\"");
        script.m_listEvents.push_back(std::move(ev));
    }
    // Entries may be written in any order; equal times keep the order they were written in.
    std::stable_sort(script.m_listEvents.begin(), script.m_listEvents.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputScriptError(file.string() + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, file.string());
}

// Plays at most one event per call. Two taps both due at 1.0 go down in the first frame, up in the
// second, and the next tap goes down in the third.
void InputScript::Feed(Input& input, double gameTime) {
    if (m_bRelease) {
        // A frame of its own: a tap's release beside the next tap's press would pair them up.
        if (m_eUp != Key::Unknown)
            input.ReleaseKey(m_eUp);
        else
            input.PointerUp(m_vecUp);
        m_bRelease = false;
        // A tap does not set m_eUp, so it must be back at Key::Unknown here or the next tap would
        // release a key.
        m_eUp = Key::Unknown;
        return;
    }
    // The small margin absorbs rounding in a summed clock: ten steps of 0.1 add up to slightly
    // less than 1.0, and an event at 1.0 should still play in that frame.
    if (m_nNext >= m_listEvents.size() || m_listEvents[m_nNext].t > gameTime + 1e-9) return;
    const Event& ev = m_listEvents[m_nNext++];
    switch (ev.kind) {
        case Kind::Tap:
            m_vecUp = ev.pos;
            input.PointerDown(m_vecUp);
            m_bRelease = true;
            break;
        case Kind::Key:
            input.PressKey(ev.key);
            m_eUp = ev.key;
            m_bRelease = true;
            break;
        // Text and quit have no release, so the next call may go straight on to another event.
        case Kind::Text: input.AddText(ev.text); break;
        case Kind::Quit: m_bQuit = true; break;
    }
}

void InputScript::Feed(Engine& engine) {
    Feed(engine.GetInput(), engine.GameTime());
    if (!m_bQuit) return;
    // Cleared before the request, so that one quit entry makes one request.
    m_bQuit = false;
    engine.RequestQuit();
}

}  // namespace coral

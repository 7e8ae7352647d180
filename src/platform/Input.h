#pragma once
// What the player did this frame: keys that went down, the pointer (mouse or a finger) in
// logical screen pixels, and typed text. The back end fills it; the frame reads it.
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace coral {

enum class Key : std::uint8_t {
    Unknown = 0,
    Space, Return, Backspace, Escape, Tab,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// What a text field is to do, in the order the player did it: typing, Backspace (every press
// and every repeat of a held key), or select-all (Ctrl+A).
struct TextEdit {
    enum class Kind : std::uint8_t { Text, Backspace, SelectAll };
    Kind eKind = Kind::Text;
    std::string strText;  // Text
};

class Input {
public:
    bool GetKeyDown(Key k) const { return m_Down.test(Index(k)); }  // went down this frame
    bool GetKey(Key k) const { return m_Held.test(Index(k)); }      // is held

    // Pointer in logical pixels of the 768 x 1280 layout (in every rotation), origin top
    // left, y down; off the layout on the bars.
    Vec2 PointerPosition() const { return m_vecPointer; }
    bool PointerHeld() const { return m_bHeld; }
    bool PointerPressed() const { return m_bPressed; }    // went down this frame
    bool PointerReleased() const { return m_bReleased; }  // went up this frame
    const std::string& TypedText() const { return m_strTyped; }  // UTF-8 typed this frame
    const std::vector<TextEdit>& TextEdits() const { return m_listEdits; }  // this frame's, in order

    // Fed by the back ends (and tests). A frame holds one press and one release of the
    // pointer, and one press of each key: what comes after that in the same frame (five taps
    // that land together, an insert and a start) waits its turn in order and reaches the next
    // frames, one press a frame, never merged into the first. Typing and its edits (a field's
    // Backspace, select-all) all reach the frame they came in.
    void PressKey(Key k);
    void ReleaseKey(Key k);
    // The system's repeat of a held key: no new press, but a held Backspace goes on deleting.
    void RepeatKey(Key k);
    void SelectAll();
    void PointerDown(Vec2 logical);
    void PointerMove(Vec2 logical);
    void PointerUp(Vec2 logical);
    void AddText(const std::string& utf8);
    // Forgets what happened "this frame" and lets waiting input in; called after every frame.
    void EndFrame();
    std::size_t Waiting() const { return m_listWaiting.size(); }

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    struct Event {
        enum class Type : std::uint8_t { KeyDown, KeyUp, KeyRepeat, SelectAll, PointerDown, PointerMove, PointerUp, Text };
        Type eType;
        Key eKey = Key::Unknown;
        Vec2 point{};
        std::string strText;
    };
    // Whether the event would merge with what this frame already holds.
    bool Collides(const Event& e) const;
    void Apply(const Event& e);
    // Applied now, or queued behind what waits (the order of input is kept).
    void Take(Event e);

    std::deque<Event> m_listWaiting;

    std::bitset<static_cast<std::size_t>(Key::Count)> m_Down;
    std::bitset<static_cast<std::size_t>(Key::Count)> m_Held;
    Vec2 m_vecPointer{};
    bool m_bHeld = false;
    bool m_bPressed = false;
    bool m_bReleased = false;
    std::string m_strTyped;
    std::vector<TextEdit> m_listEdits;
};

}  // namespace coral

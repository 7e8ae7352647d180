/*
 * Turns the back ends' calls into the state one frame reads. The feeding methods wrap their
 * arguments in an Event for Take, which has Apply write it into that state or queues it in
 * m_listWaiting. EndFrame wipes what belonged to the frame, then replays the queue through the
 * same Collides and Apply, so a replayed event follows the same rules as a fresh one.
 */
#include "platform/Input.h"

#include <utility>

namespace coral {

bool Input::Collides(const Event& e) const {
    switch (e.eType) {
        // Asks m_Down, not m_Held: Space pressed, released and pressed again in one frame has its
        // second press wait, though the key is up by then.
        case Event::Type::KeyDown: return m_Down.test(Index(e.eKey));
        // A release or a move after this frame's release would move the point it was
        // released at; a press after a press or a release would be the same press.
        case Event::Type::PointerDown: return m_bPressed || m_bReleased;
        case Event::Type::PointerUp:
        case Event::Type::PointerMove: return m_bReleased;
        case Event::Type::KeyUp:
        case Event::Type::KeyRepeat:
        case Event::Type::SelectAll:
        case Event::Type::Text: return false;
    }
    return false;
}

void Input::Apply(const Event& e) {
    switch (e.eType) {
        case Event::Type::KeyDown:
            // A key that goes down and up within one frame keeps its m_Down bit, so GetKeyDown
            // still reports it while GetKey is already false.
            if (!m_Held.test(Index(e.eKey))) m_Down.set(Index(e.eKey));  // key repeat is not a new press
            m_Held.set(Index(e.eKey));
            break;
        case Event::Type::KeyUp: m_Held.reset(Index(e.eKey)); break;
        case Event::Type::KeyRepeat:
            if (e.eKey == Key::Backspace) m_listEdits.push_back({TextEdit::Kind::Backspace, {}});
            break;
        case Event::Type::SelectAll: m_listEdits.push_back({TextEdit::Kind::SelectAll, {}}); break;
        case Event::Type::PointerDown:
            m_vecPointer = e.point;
            m_bHeld = true;
            m_bPressed = true;
            break;
        case Event::Type::PointerMove: m_vecPointer = e.point; break;
        case Event::Type::PointerUp:
            m_vecPointer = e.point;
            m_bHeld = false;
            m_bReleased = true;
            break;
        case Event::Type::Text:
            m_strTyped += e.strText;
            // Neighbouring typing joins into one edit: "a" then "b" is a single "ab", but a
            // Backspace between them keeps three edits, since their order decides the result.
            if (!m_listEdits.empty() && m_listEdits.back().eKind == TextEdit::Kind::Text)
                m_listEdits.back().strText += e.strText;
            else
                m_listEdits.push_back({TextEdit::Kind::Text, e.strText});
            break;
    }
}

void Input::Take(Event e) {
    // What a text field does is never held back: it takes every keystroke of the frame, in
    // order, whatever waits for the presses.
    const bool edit = e.eType == Event::Type::Text || e.eType == Event::Type::KeyRepeat || e.eType == Event::Type::SelectAll;
    // An event that collides with nothing still queues behind others. Otherwise the release after
    // a waiting second press of Space would be applied first, and the key would stay held once
    // that press came in.
    if (edit || (m_listWaiting.empty() && !Collides(e)))
        Apply(e);
    else
        m_listWaiting.push_back(std::move(e));
}

void Input::PressKey(Key k) {
    // Count equals the size of the bitsets, so as an index it is out of range and test() would
    // throw.
    if (k == Key::Unknown || k == Key::Count) return;
    // Recorded here and not in Apply, so a press that has to wait still deletes in the frame it
    // came in, and is not counted again on replay.
    if (k == Key::Backspace) m_listEdits.push_back({TextEdit::Kind::Backspace, {}});
    Take({Event::Type::KeyDown, k, {}, {}});
}

void Input::ReleaseKey(Key k) {
    if (k == Key::Unknown || k == Key::Count) return;
    Take({Event::Type::KeyUp, k, {}, {}});
}

void Input::RepeatKey(Key k) { Take({Event::Type::KeyRepeat, k, {}, {}}); }

void Input::SelectAll() { Take({Event::Type::SelectAll, Key::Unknown, {}, {}}); }

void Input::PointerDown(Vec2 logical) { Take({Event::Type::PointerDown, Key::Unknown, logical, {}}); }

void Input::PointerMove(Vec2 logical) { Take({Event::Type::PointerMove, Key::Unknown, logical, {}}); }

void Input::PointerUp(Vec2 logical) { Take({Event::Type::PointerUp, Key::Unknown, logical, {}}); }

void Input::AddText(const std::string& utf8) {
    if (utf8.empty()) return;
    Take({Event::Type::Text, Key::Unknown, {}, utf8});
}

void Input::EndFrame() {
    m_Down.reset();
    m_bPressed = false;
    m_bReleased = false;
    m_strTyped.clear();
    m_listEdits.clear();
    // Runs after the flags are cleared, because Collides reads them. It stops at the first event
    // that collides: with four taps waiting, one press and its release come in and the next press
    // stays for a later frame.
    while (!m_listWaiting.empty() && !Collides(m_listWaiting.front())) {
        Apply(m_listWaiting.front());
        m_listWaiting.pop_front();
    }
}

}  // namespace coral

/*
 * Turns key and pointer events into held state, which lasts until release, and one-frame marks,
 * which EndFrame clears. A press and release within one frame therefore still shows as a press.
 */
#include "platform/Input.h"

namespace coral {

void Input::PressKey(Key k) {
    if (k == Key::Unknown || k == Key::Count) return;
    if (!m_Held.test(Index(k))) m_Down.set(Index(k));  // key repeat is not a new press
    m_Held.set(Index(k));
}

void Input::ReleaseKey(Key k) {
    if (k == Key::Unknown || k == Key::Count) return;
    m_Held.reset(Index(k));
}

void Input::PointerDown(Vec2 logical) {
    m_vecPointer = logical;
    m_bHeld = true;
    m_bPressed = true;
}

void Input::PointerUp(Vec2 logical) {
    m_vecPointer = logical;
    m_bHeld = false;
    m_bReleased = true;
}

void Input::EndFrame() {
    m_Down.reset();
    m_bPressed = false;
    m_bReleased = false;
    m_strTyped.clear();
}

}  // namespace coral

#include "platform/Input.h"

namespace coral {

void Input::PressKey(Key k) {
    if (k == Key::Unknown || k == Key::Count) return;
    if (!m_Held.test(Index(k))) m_Down.set(Index(k));  // key repeat is not a new press
    m_Held.set(Index(k));
    if (k == Key::Backspace) m_listEdits.push_back({TextEdit::Kind::Backspace, {}});
}

void Input::RepeatKey(Key k) {
    if (k == Key::Backspace) m_listEdits.push_back({TextEdit::Kind::Backspace, {}});
}

void Input::AddText(const std::string& utf8) {
    if (utf8.empty()) return;
    m_strTyped += utf8;
    if (!m_listEdits.empty() && m_listEdits.back().eKind == TextEdit::Kind::Text)
        m_listEdits.back().strText += utf8;
    else
        m_listEdits.push_back({TextEdit::Kind::Text, utf8});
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
    m_listEdits.clear();
}

}  // namespace coral

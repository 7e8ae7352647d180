/*
 * Edits a one-line UTF-8 text by whole characters and reports the outcome. Edit replays a frame's
 * edits on a copy of the text, with Append and DeleteLast changing the bytes and Select tracking
 * the selection, then passes the result to SetValue, which stores it and calls the handler if it
 * differs.
 */
#include "platform/InputField.h"

#include <cmath>

#include "platform/GameObject.h"

namespace coral {

namespace {
// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

std::size_t CountChars(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}
}  // namespace

void InputField::SetValue(std::string text) {
    // Edits that cancel out, such as typing "a" and deleting it, end here without a report.
    if (text == Text()) return;
    SetText(std::move(text));
    if (m_fnChanged) m_fnChanged(Text());
}

bool InputField::Contains(Vec2 scenePoint) const {
    // The point is taken into the object's own space, so the box turns and scales with it. A box
    // 240 wide accepts local x from -120 to 120.
    const Vec2 local = Object().WorldMatrix().Inverse().Apply(scenePoint);
    return std::fabs(local.x) <= m_vecBox.x * 0.5F && std::fabs(local.y) <= m_vecBox.y * 0.5F;
}

namespace {

void Append(std::string& text, const std::string& utf8, std::size_t maxLength) {
    for (char c : utf8) {
        // Control characters never belong in a one-line field.
        if (static_cast<unsigned char>(c) < 0x20U) continue;
        // The limit is tested only where a character starts, so an accepted one gets all its
        // bytes. With a limit of 3, "ab" plus "cd" becomes "abc".
        if (!IsContinuation(c) && CountChars(text) >= maxLength) break;
        text.push_back(c);
    }
    // Malformed typing must not leave half a UTF-8 sequence at the end.
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80U) {
        std::size_t start = text.size() - 1;
        while (start > 0 && IsContinuation(text[start])) --start;
        const auto lead = static_cast<unsigned char>(text[start]);
        // The lead byte tells the sequence's length: 0xED needs 3 bytes, so with only 2 present
        // the piece is erased.
        const std::size_t need = lead >= 0xF0U ? 4 : lead >= 0xE0U ? 3 : lead >= 0xC0U ? 2 : 1;
        if (text.size() - start < need) text.erase(start);
    }
}

void DeleteLast(std::string& text) {
    while (!text.empty() && IsContinuation(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace

void InputField::SetFocused(bool focused) {
    m_bFocused = focused;
    if (!focused) Select(false);
}

void InputField::Select(bool all) {
    // Selecting twice must not reach the lines below: the selection's colour would be saved as the
    // unselected one.
    if (all == m_bAllSelected) return;
    if (all) {
        m_colUnselected = GetColor();
        SetColor({0.45F, 0.8F, 1.0F, m_colUnselected.a});
    } else {
        SetColor(m_colUnselected);
    }
    m_bAllSelected = all;
}

void InputField::Edit(const std::vector<TextEdit>& edits) {
    std::string text = Text();
    for (const TextEdit& e : edits) {
        switch (e.eKind) {
            // Empty text is never left selected.
            case TextEdit::Kind::SelectAll: Select(!text.empty()); break;
            case TextEdit::Kind::Backspace:
                if (m_bAllSelected)
                    text.clear();
                else
                    DeleteLast(text);
                // Comes after the test above, because it resets the flag being tested.
                Select(false);
                break;
            case TextEdit::Kind::Text:
                if (m_bAllSelected) text.clear();
                Select(false);
                Append(text, e.strText, m_nMaxLength);
                break;
        }
    }
    SetValue(std::move(text));
}

}  // namespace coral

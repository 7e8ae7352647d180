/*
 * Stands in for a display by copying each frame it is given over the last one and counting them.
 * The free functions then walk the recorded commands in drawing order and pick out quads, texts or
 * clips. The indices they return are positions in that command list, so they can be compared to
 * see what lies above what, or passed to ClipAt.
 */
#include "platform/headless/RecordingBackend.h"

#include <algorithm>
#include <variant>

#include "platform/Sprite.h"

namespace coral {

std::optional<Letterbox> RecordingBackend::Viewport() {
    // Width and height fall back separately: an unset output takes the screen's size on that axis.
    const int w = m_nOutputW > 0 ? m_nOutputW : m_nScreenW;
    const int h = m_nOutputH > 0 ? m_nOutputH : m_nScreenH;
    return ComputeViewport(w, h, m_nScreenW, m_nScreenH);
}

void RecordingBackend::Draw(const DrawFrame& frame) {
    m_Frame = frame;
    ++m_nFrames;
}

void RecordingBackend::ApplyScreen(const Screen& screen) {
    m_nScreenW = screen.Width();
    m_nScreenH = screen.Height();
}

void RecordingBackend::SetOutputSize(int width, int height) {
    // A negative size becomes 0, which Viewport reads as unset.
    m_nOutputW = std::max(width, 0);
    m_nOutputH = std::max(height, 0);
}

std::vector<std::size_t> FindImage(const DrawFrame& frame, std::string_view path) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < frame.commands.size(); ++i)
        if (const auto* quad = std::get_if<QuadCommand>(&frame.commands[i]))
            if (quad->pImage != nullptr && quad->pImage->Path() == path) out.push_back(i);
    return out;
}

std::vector<std::size_t> FindText(const DrawFrame& frame, std::string_view text) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < frame.commands.size(); ++i)
        if (const auto* run = std::get_if<TextCommand>(&frame.commands[i]); run != nullptr && run->strText == text)
            out.push_back(i);
    return out;
}

Box SceneBounds(const DrawFrame& frame, const QuadCommand& quad) {
    Vec2 corners[4];
    Vec2 uv[4];
    QuadCorners(quad, corners, uv);
    // Starts inside out, so the first corner replaces all four edges.
    Box box{1e30F, 1e30F, -1e30F, -1e30F};
    for (const Vec2& c : corners) {
        const Vec2 p = frame.ToScene(quad.eSpace, c);
        box = {std::min(box.fLeft, p.x), std::min(box.fBottom, p.y), std::max(box.fRight, p.x), std::max(box.fTop, p.y)};
    }
    return box;
}

std::optional<PixelRect> ClipAt(const DrawFrame& frame, std::size_t index) {
    std::vector<PixelRect> stack;
    // The walk stops before index, so a push at index itself does not count. An index past the end
    // replays the whole list.
    for (std::size_t i = 0; i < index && i < frame.commands.size(); ++i) {
        if (const auto* push = std::get_if<ClipPush>(&frame.commands[i]))
            stack.push_back(push->rect);
        else if (std::holds_alternative<ClipPop>(frame.commands[i]) && !stack.empty())
            stack.pop_back();
    }
    if (stack.empty()) return std::nullopt;
    // The innermost rectangle is returned as it was pushed, without cutting it by the outer ones.
    return stack.back();
}

}  // namespace coral

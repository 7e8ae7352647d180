#pragma once
// A headless back end that keeps the commands of the last frame drawn, so tests can ask
// what is drawn, where, in which colour and above what, without pixels. Its output is a
// picture of the screen's logical size (768 x 1280 until a Screen says otherwise).
//
// The recorded image handles point at the engine's sprites: read them while the scene
// that drew them lives.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/headless/HeadlessBackend.h"

namespace coral {

class RecordingBackend : public HeadlessBackend {
public:
    explicit RecordingBackend(float frameTime = 1.0F / 60.0F) : HeadlessBackend(frameTime) {}

    const char* Name() const override { return "recording"; }
    std::optional<Letterbox> Viewport() override;
    void Draw(const DrawFrame& frame) override;
    void ApplyScreen(const Screen& screen) override;

    // An output of its own size instead of the screen's (a window of that size).
    void SetOutputSize(int width, int height);
    const DrawFrame& LastFrame() const { return m_Frame; }
    std::uint64_t FramesDrawn() const { return m_nFrames; }

private:
    DrawFrame m_Frame;
    std::uint64_t m_nFrames = 0;
    int m_nScreenW = Screen::PORTRAIT_W;
    int m_nScreenH = Screen::PORTRAIT_H;
    int m_nOutputW = 0;  // 0: the screen's size
    int m_nOutputH = 0;
};

// Questions a test asks of a recorded frame.
// Where the quads showing the image at `path` stand among the commands, in drawing order.
std::vector<std::size_t> FindImage(const DrawFrame& frame, std::string_view path);
// Where the texts showing exactly `text` stand among the commands.
std::vector<std::size_t> FindText(const DrawFrame& frame, std::string_view text);
// The axis-aligned bounds of a quad in scene units of its own space.
Box SceneBounds(const DrawFrame& frame, const QuadCommand& quad);
// The clip in force for the command at `index` (the viewport's when no other).
std::optional<PixelRect> ClipAt(const DrawFrame& frame, std::size_t index);

}  // namespace coral

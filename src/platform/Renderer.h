#pragma once
// Everything that draws: sprites and labels share the sorting rules. Draw order is the
// sorting layer first (in the order the layers are listed), then the order within the
// layer, then the scene's own order. The layers, from the bottom: "Default", "Reward" (the
// celebrations), "Prev" (the creatures), "Front" (what must stay readable whatever swims or
// celebrates: the money strip and the win), "UI". The topmost, "UI", is drawn in screen
// space and does not follow the camera, so a shaking camera leaves the buttons and labels still.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/DrawCommands.h"
#include "platform/Math.h"

namespace coral {

class SortingLayers {
public:
    static int IndexOf(std::string_view name);  // unknown names draw in "Default"
    static const std::string& NameOf(int index);
    static int UiIndex();
    static const std::vector<std::string>& All();
};

class Renderer : public Component {
public:
    Renderer() : Component(Pass::None) {}
    Renderer(const Renderer& other)
        : Component(other), m_Color(other.m_Color), m_nLayer(other.m_nLayer), m_nOrder(other.m_nOrder),
          m_eBlend(other.m_eBlend) {}

    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    void SetAlpha(float a) { m_Color.a = a; }

    int SortingLayer() const { return m_nLayer; }
    const std::string& SortingLayerName() const { return SortingLayers::NameOf(m_nLayer); }
    void SetSortingLayer(std::string_view name) { m_nLayer = SortingLayers::IndexOf(name); }
    int SortingOrder() const { return m_nOrder; }
    void SetSortingOrder(int order) { m_nOrder = order; }
    BlendMode GetBlendMode() const { return m_eBlend; }
    void SetBlendMode(BlendMode mode) { m_eBlend = mode; }

    // Where a back end keeps what it rasterised for this renderer (a text's texture).
    const RasterSlot& Raster() const { return m_Raster; }

protected:
    Color m_Color{};
    int m_nLayer = 0;
    int m_nOrder = 0;
    BlendMode m_eBlend = BlendMode::Alpha;

private:
    RasterSlot m_Raster;  // not copied: a copy draws afresh
};

}  // namespace coral

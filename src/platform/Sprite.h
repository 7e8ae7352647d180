#pragma once
// One sprite image: our SVG art, kept as text so the back end can rasterise it at the
// size it is drawn, with its natural size in scene units and its anchor point.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BackendResource.h"
#include "platform/Math.h"

namespace coral {

class Sprite {
public:
    Sprite(std::string path, std::vector<std::uint8_t> svg, Vec2 size);

    const std::string& Path() const { return m_strPath; }
    const std::vector<std::uint8_t>& Data() const { return m_vecData; }
    Vec2 Size() const { return m_vecSize; }
    // Anchor as a fraction of the size from the bottom left; (0.5, 0.5) is the centre.
    Vec2 Pivot() const { return m_vecPivot; }
    void SetPivot(Vec2 pivot) { m_vecPivot = pivot; }

    BackendResource* Cache() const { return m_pCache.get(); }
    void SetCache(std::unique_ptr<BackendResource> cache) const { m_pCache = std::move(cache); }

    // The width and height an SVG declares (width/height attributes, else its viewBox).
    static std::optional<Vec2> SvgSize(std::string_view svg);

private:
    std::string m_strPath;
    std::vector<std::uint8_t> m_vecData;
    Vec2 m_vecSize;
    Vec2 m_vecPivot{0.5F, 0.5F};
    mutable std::unique_ptr<BackendResource> m_pCache;
};

}  // namespace coral

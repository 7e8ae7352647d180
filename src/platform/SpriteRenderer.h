/*
 * A renderer component that shares ownership of the sprite it shows, so several renderers can use
 * one image.
 */
#pragma once
#include <memory>

#include "platform/Renderer.h"
#include "platform/Sprite.h"

namespace coral {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : m_spSprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& GetSprite() const { return m_spSprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_spSprite = std::move(sprite); }  // nullptr: draw nothing

    // The copy shares the same Sprite object, so a pivot set through one shows in both.
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SpriteRenderer>(*this); }

private:
    std::shared_ptr<Sprite> m_spSprite;
};

}  // namespace coral

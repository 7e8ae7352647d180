/*
 * Builds a frame and draws it only when Viewport gives one.
 */
#include "platform/Backend.h"

#include "platform/Engine.h"

namespace coral {

void Backend::Render(Engine& engine) {
    if (const std::optional<Letterbox> viewport = Viewport()) Draw(engine.MakeDrawFrame(*viewport));
}

}  // namespace coral

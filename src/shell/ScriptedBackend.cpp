/*
 * Polls the wrapped back end first, then feeds the script unless the engine is quitting.
 */
#include "shell/ScriptedBackend.h"

#include "platform/Engine.h"

namespace coral {

void ScriptedBackend::PollEvents(Engine& engine) {
    m_pInner->PollEvents(engine);
    if (!engine.Quitting()) m_Script.Feed(engine);
}

}  // namespace coral

#pragma once
// A back end that plays an input script over another one: the real or headless back end
// does everything else, and before each frame the script's events that have come due are
// fed into the engine's input, as if a finger or a keyboard had made them.
#include "platform/Backend.h"
#include "shell/InputScript.h"

namespace coral {

class ScriptedBackend : public Backend {
public:
    ScriptedBackend(Backend& inner, InputScript script) : m_pInner(&inner), m_Script(std::move(script)) {}

    const char* Name() const override { return m_pInner->Name(); }
    void PollEvents(Engine& engine) override;
    float FrameTime() override { return m_pInner->FrameTime(); }
    void Render(Engine& engine) override { m_pInner->Render(engine); }
    AudioOutput* Audio() override { return m_pInner->Audio(); }
    void ApplyScreen(const Screen& screen) override { m_pInner->ApplyScreen(screen); }
    void SetTextInput(bool on) override { m_pInner->SetTextInput(on); }
    void MoveToBackground() override { m_pInner->MoveToBackground(); }

    Backend& Inner() const { return *m_pInner; }
    const InputScript& Script() const { return m_Script; }

private:
    Backend* m_pInner;
    InputScript m_Script;
};

}  // namespace coral

#pragma once
// The back end without SDL: nothing drawn, no sound card, a fixed frame time. Audio
// channels still account for each clip's length, so the game behaves as with sound.
#include "platform/Backend.h"

namespace coral {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(float frameTime = 1.0F / 60.0F) : m_fFrameTime(frameTime > 0.0F ? frameTime : 1.0F / 60.0F) {}

    const char* Name() const override { return "headless"; }
    void PollEvents(Engine& /*engine*/) override {}
    float FrameTime() override { return m_fFrameTime; }
    void SetTextInput(bool on) override { m_bTextInput = on; }
    void MoveToBackground() override { ++m_nBackgroundRequests; }
    // Sound for a test that listens: the game plays through `audio` (a SoftMixer, say),
    // which the test renders as it likes. nullptr: silent, as by default.
    AudioOutput* Audio() override { return m_pAudio; }
    void SetAudio(AudioOutput* audio) { m_pAudio = audio; }

    bool TextInputOn() const { return m_bTextInput; }
    int BackgroundRequests() const { return m_nBackgroundRequests; }

private:
    float m_fFrameTime;
    bool m_bTextInput = false;
    int m_nBackgroundRequests = 0;
    AudioOutput* m_pAudio = nullptr;
};

}  // namespace coral

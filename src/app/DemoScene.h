#pragma once
// The engine's demonstration scene: a swimming whale, three blocks in three sorting
// layers, Korean labels, a button, a looping and a one-shot sound, and bubbles copied from
// a hidden template and destroyed when they have risen. It is registered by name, the way
// the game's own scenes are.
#include <cstdint>
#include <vector>

#include "platform/Component.h"

namespace coral {

class Engine;
class GameObject;
class Label;
class AudioSource;

// Scene positions the screenshot test samples (centre of each region).
struct DemoLayout {
    static constexpr float DEFAULT_ONLY_X = 60.0F, DEFAULT_ONLY_Y = 40.0F;
    static constexpr float REWARD_OVER_DEFAULT_X = 150.0F, REWARD_OVER_DEFAULT_Y = -50.0F;
    static constexpr float PREV_OVER_ALL_X = 200.0F, PREV_OVER_ALL_Y = -100.0F;
    static constexpr float BACKGROUND_X = -100.0F, BACKGROUND_Y = 120.0F;
};

class DemoDirector : public Component {
public:
    struct Stats {
        int nSpawned = 0;
        int nDestroyed = 0;
        int nMaxAlive = 0;
        int nClicks = 0;
        int nMaxOverlap = 0;  // one-shot voices heard at once
        bool bLoopPlaying = false;
    };

    void Init(GameObject* bubbleTemplate, Label* status, AudioSource* loop, AudioSource* pop) {
        m_objBubble = bubbleTemplate;
        m_strStatus = status;
        m_Loop = loop;
        m_Pop = pop;
    }
    void OnButton(int value);
    const Stats& GetStats() const { return m_stStats; }
    int Alive() const { return static_cast<int>(m_listBubbles.size()); }

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void Spawn();

    GameObject* m_objBubble = nullptr;
    Label* m_strStatus = nullptr;
    AudioSource* m_Loop = nullptr;
    AudioSource* m_Pop = nullptr;
    std::vector<GameObject*> m_listBubbles;
    float m_fSpawn = 0.0F;
    std::uint32_t m_nRandom = 12345U;
    Stats m_stStats;
};

// Registers the scene "Demo".
void RegisterDemoScene(Engine& engine);

}  // namespace coral

#pragma once
// A headless engine with an empty scene "Test", and a probe component that writes what
// happens to it into a shared log.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/HeadlessBackend.h"

namespace coral::test {

using Log = std::vector<std::string>;

class Probe : public Component {
public:
    Probe(Log& log, std::string name) : m_pLog(&log), m_strName(std::move(name)) {}
    std::function<void(float)> fnUpdate;
    std::function<void()> fnStart;

protected:
    void Awake() override { m_pLog->push_back(m_strName + ".awake"); }
    void Start() override {
        m_pLog->push_back(m_strName + ".start");
        if (fnStart) fnStart();
    }
    void Update(float dt) override {
        m_pLog->push_back(m_strName + ".update");
        if (fnUpdate) fnUpdate(dt);
    }
    void OnEnable() override { m_pLog->push_back(m_strName + ".enable"); }
    void OnDisable() override { m_pLog->push_back(m_strName + ".disable"); }
    void OnDestroy() override { m_pLog->push_back(m_strName + ".destroy"); }

private:
    Log* m_pLog;
    std::string m_strName;
};

class EngineFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0F / 60.0F;

    EngineFixture() {
        engine.RegisterScene("Test", [this](Scene& s, SceneLoadSteps&) {
            if (build) build(s);
        });
    }
    // Builds "Test" with `builder` (before its creation steps run) and makes it current.
    Scene& Load(std::function<void(Scene&)> builder = {}) {
        build = std::move(builder);
        engine.LoadScene("Test");
        return *engine.CurrentScene();
    }
    void Frames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }

    Log log;  // outlives the engine: components write to it as the scene ends
    HeadlessBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    std::function<void(Scene&)> build;
};

}  // namespace coral::test

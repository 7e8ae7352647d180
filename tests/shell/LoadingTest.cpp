#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/Loading.h"

namespace coral {
namespace {

struct Seen {
    double t;
    std::string text;
    float fill;
};

// Writes down the label and the bar once per frame, and once more as the scene ends, so the
// frame that hands over to "Main" is seen too.
class Watcher : public Component {
public:
    explicit Watcher(std::vector<Seen>& out) : m_pOut(&out) {}

protected:
    void Update(float /*dt*/) override { Note(); }
    void OnDestroy() override { Note(); }

private:
    void Note() {
        const Label* label = GetScene().Find("Percent")->GetComponent<Label>();
        const GameObject* fill = GetScene().Find("BarFill");
        m_pOut->push_back({GetEngine().GameTime(), label->Text(), fill->LocalScale().x});
    }
    std::vector<Seen>* m_pOut;
};

// The loading scene before a stand-in "Main" of eight build steps.
std::vector<Seen> WatchLoading(Engine& engine) {
    std::vector<Seen> seen;
    engine.RegisterScene("Loading", [&seen](Scene& s, SceneLoadSteps& steps) {
        BuildLoadingScene(s, steps);
        // After the loading component, so it sees the frame the load starts in.
        s.CreateObject("Watch").AddComponent<Watcher>(seen).SetExecutionOrder(1000);
    });
    engine.RegisterScene("Main", [](Scene& s, SceneLoadSteps& steps) {
        s.CreateObject("Cabinet");
        for (int i = 0; i < 8; ++i) steps.Add([] {});
    });
    engine.LoadScene("Loading");
    for (int frame = 0; frame < 600 && engine.CurrentScene()->Name() == "Loading"; ++frame) engine.Tick(1.0F / 60.0F);
    return seen;
}

TEST(Loading, WaitsASecondThenCountsUpToOneHundredPercentAndHandsOverToMain) {
    HeadlessBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    const std::vector<Seen> seen = WatchLoading(engine);
    ASSERT_EQ(engine.CurrentScene()->Name(), "Main");
    ASSERT_NE(engine.CurrentScene()->Find("Cabinet"), nullptr);

    std::size_t first = 0;
    while (first < seen.size() && seen[first].text.empty()) ++first;
    ASSERT_LT(first, seen.size());
    // The frame the load starts shows its progress at once: none yet.
    EXPECT_EQ(seen[first].text, "0%");
    EXPECT_NEAR(seen[first].t, 1.0, 2.5 / 60.0);
    EXPECT_EQ(seen[first].fill, 0.0F);
    EXPECT_EQ(seen.back().text, "100%");
    EXPECT_EQ(seen.back().fill, 1.0F);

    int last = -1;
    for (std::size_t i = first; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].text);
        ASSERT_GE(seen[i].text.size(), 2U);
        ASSERT_EQ(seen[i].text.back(), '%');
        const int percent = std::stoi(seen[i].text);
        EXPECT_GE(percent, last);
        EXPECT_LE(percent, 100);
        EXPECT_NEAR(seen[i].fill, static_cast<float>(percent) / 100.0F, 0.011F);
        last = percent;
    }
    EXPECT_GT(seen.size() - first, 5U) << "the percentage moves while the steps run";
}

}  // namespace
}  // namespace coral

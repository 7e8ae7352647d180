#include "preview/SeaScene.h"

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "preview/BGManage.h"
#include "preview/BGMove.h"
#include "preview/Fish.h"
#include "preview/FishManage.h"
#include "preview/Gaori.h"
#include "preview/Submarine.h"

namespace coral {

namespace {

constexpr int FISH_TOTAL = 2 * FishManage::FISH_COUNT;
constexpr int MISSILES = Submarine::MISSILE_COUNT;

// The drifting layers: where each rests, the span it wanders and how fast.
struct DriftRow {
    float fBegin;
    float fEnd;
    int nSpeed;
};
// Light rays, plankton and a kelp frond: the nearer the layer, the farther and faster it sways.
constexpr std::array<DriftRow, 3> DRIFTS{{{-120.0F, 120.0F, 6}, {-60.0F, 60.0F, 4}, {-300.0F, 300.0F, 12}}};

// Storage for the generated rows' names, which ObjectRow only views: a deque never moves them.
struct Names {
    std::deque<std::string> list;
    std::string_view Add(std::string s) { return list.emplace_back(std::move(s)); }
};

ObjectRow Node(std::string_view name, std::string_view parent) {
    ObjectRow row{};
    row.name = name;
    row.parent = parent;
    return row;
}
ObjectRow Art(std::string_view name, std::string_view parent, Vec2 pos, std::string_view art, int order,
              std::string_view layer = "Default") {
    ObjectRow row = Node(name, parent);
    row.pos = pos;
    row.art = art;
    row.layer = layer;
    row.order = order;
    return row;
}
ObjectRow Hidden(ObjectRow row) {
    row.active = false;
    return row;
}
ObjectRow Animated(ObjectRow row, std::string_view anim) {
    row.anim = anim;
    return row;
}

std::string Indexed(const char* stem, int i) { return std::string(stem) + std::to_string(i); }

std::vector<ObjectRow> SeaRows(Names& names) {
    std::vector<ObjectRow> rows = {
        Node("BG", ""),
        Art("BG/Sea", "BG", {0, -40}, "BG/sea", -100),
        // Tiles a tile-width apart; the director keeps them joined as they scroll.
        Art("BG/Middle0", "BG", {0, BGManage::MIDDLE_Y}, "BG/middle_table", -90),
        Art("BG/Middle1", "BG", {BGManage::TILE_STEP, BGManage::MIDDLE_Y}, "BG/middle_table", -90),
        Art("BG/MiddleUp0", "BG", {0, BGManage::MIDDLE_UP_Y}, "BG/middle_table_up", -85),
        Art("BG/MiddleUp1", "BG", {BGManage::TILE_STEP, BGManage::MIDDLE_UP_Y}, "BG/middle_table_up", -85),
        Art("BG/Drift0", "BG", {0, 300}, "BG/drift_0", -80),
        Art("BG/Drift1", "BG", {0, 200}, "BG/drift_1", -80),
        Art("BG/Drift2", "BG", {0, 180}, "BG/drift_2", -80),
        // Over the sea and its fish, under the cabinet: the night darkens only the water.
        Art("BG/Night", "BG", {0, -40}, "BG/night", -50),
        // The incoming pictures lie over the shown ones while they fade in.
        Art("BG/Side0", "BG", {-340, 130}, "BG/side_0", -30),
        Art("BG/Side1", "BG", {340, 130}, "BG/side_0", -30),
        Art("BG/Side2", "BG", {-340, 130}, "BG/side_0", -29),
        Art("BG/Side3", "BG", {340, 130}, "BG/side_0", -29),
        Node("BG/Fish", "BG"),
        Node("Submarine", ""),
        Hidden(Art("Submarine/Ship", "Submarine", {-900, Submarine::SHIP_Y}, "Sub/submarine", 40)),
    };
    static constexpr std::array<std::string_view, 4> FISH_ART{"BG/fish_0", "BG/fish_1", "BG/fish_2", "BG/fish_3"};
    for (int i = 0; i < FISH_TOTAL; ++i) {
        // Waiting fish sit beyond the left edge until they are sent. The swim clip wiggles the
        // body, so the root's position and mirroring are the fish's own.
        const std::string_view art = FISH_ART[static_cast<std::size_t>(i % 4)];
        const std::string_view root = names.Add(Indexed("BG/Fish/Fish", i));
        rows.push_back(Animated(Node(root, "BG/Fish"), art));
        rows.back().pos = {-600, 0};
        rows.push_back(Art(names.Add(std::string(root) + "/body"), root, {}, art, -70));
    }
    for (int k = 0; k < MISSILES; ++k)
        rows.push_back(Hidden(Art(names.Add(Indexed("Submarine/Missile", k)), "Submarine", {0, 375}, "Sub/missile_up",
                                  0, "Prev")));
    // Blasts over the reel frame, the falling missiles just under them.
    for (int k = 0; k < MISSILES; ++k)
        rows.push_back(Hidden(Animated(Art(names.Add(Indexed("Submarine/Bomb", k)), "Submarine", {}, "Sub/explosion", 45),
                                       "Sub/explosion")));
    for (int k = 0; k < MISSILES; ++k)
        rows.push_back(Hidden(Art(names.Add(Indexed("Submarine/Down", k)), "Submarine", {0, Submarine::MISSILE_TOP},
                                  "Sub/missile_down", 40)));
    return rows;
}

// The falling missile art points straight down; the ones sweeping in from the side lean
// along their path, which is the same for every reel.
constexpr std::array<float, MISSILES> DOWN_TILT{0.0F, 32.1F, -42.7F, 42.7F, -32.1F, 0.0F};

SpriteRenderer* SpriteOf(const SceneParts& parts, std::string_view name) {
    return parts.Get(name).GetComponent<SpriteRenderer>();
}

}  // namespace

void BuildSeaPart(Scene& scene, SceneParts& parts) {
    Names names;
    const std::vector<ObjectRow> rows = SeaRows(names);
    BuildObjects(scene, parts, rows);
    Resources& res = scene.GetEngine().GetResources();

    auto& fish = parts.Get("BG/Fish").AddComponent<FishManage>();
    for (int i = 0; i < FISH_TOTAL; ++i) {
        GameObject& obj = parts.Get(Indexed("BG/Fish/Fish", i));
        auto& one = obj.AddComponent<Fish>();
        one.m_objFish = &obj;
        fish.m_stFish[static_cast<std::size_t>(i)] = &one;
    }

    for (int i = 0; i < static_cast<int>(DRIFTS.size()); ++i) {
        GameObject& obj = parts.Get(Indexed("BG/Drift", i));
        auto& drift = obj.AddComponent<BGMove>();
        const DriftRow& d = DRIFTS[static_cast<std::size_t>(i)];
        drift.m_objBG = &obj;
        drift.m_fBegin = d.fBegin;
        drift.m_fEnd = d.fEnd;
        drift.m_nSpeed = d.nSpeed;
    }

    // The overlay waits clear until the first night.
    if (SpriteRenderer* night = SpriteOf(parts, "BG/Night")) night->SetColor(Color::White(0.0F));

    auto& bg = parts.Get("BG").AddComponent<BGManage>();
    bg.m_objMiddleTable = {&parts.Get("BG/Middle0"), &parts.Get("BG/Middle1")};
    bg.m_objMiddelTableUp = {&parts.Get("BG/MiddleUp0"), &parts.Get("BG/MiddleUp1")};
    bg.m_objNight = &parts.Get("BG/Night");
    for (int i = 0; i < 4; ++i) bg.m_sprSide[static_cast<std::size_t>(i)] = SpriteOf(parts, Indexed("BG/Side", i));
    for (int i = 0; i < 5; ++i) bg.m_spSide[static_cast<std::size_t>(i)] = res.LoadSprite(Indexed("BG/side_", i));
    bg.m_FishManage = &fish;
    if (GameObject* ray = parts.Find("Prev/Gaori")) bg.m_Gaori = ray->GetComponent<Gaori>();

    auto& sub = parts.Get("Submarine").AddComponent<Submarine>();
    sub.m_objSubmarine = &parts.Get("Submarine/Ship");
    for (int k = 0; k < MISSILES; ++k) {
        const auto i = static_cast<std::size_t>(k);
        sub.m_objMissile[i] = &parts.Get(Indexed("Submarine/Missile", k));
        sub.m_objBomb[i] = &parts.Get(Indexed("Submarine/Bomb", k));
        sub.m_objDownMissile[i] = &parts.Get(Indexed("Submarine/Down", k));
        sub.m_objDownMissile[i]->SetRotation(DOWN_TILT[i]);
    }
}

}  // namespace coral

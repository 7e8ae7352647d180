/*
 * Builds the creature objects from one table of rows, puts each creature's component on its holder
 * object and hands it the hidden template to copy, or for the sharks the fifteen objects
 * themselves. It then checks the art under each template and leaves the name of the first missing
 * file with the creature; a series creature reads it in PrevCanShow before a wave starts. The
 * director goes on the root last and gets pointers to the finished components. The objects must be
 * built before anything looks them up by name.
 */
#include "preview/PrevScene.h"

#include <string>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/SceneTable.h"
#include "preview/Gaori.h"
#include "preview/GoldWhale.h"
#include "preview/Jellyfish.h"
#include "preview/PrevManage.h"
#include "preview/Shark.h"
#include "preview/Turtle.h"
#include "preview/Whale.h"

namespace coral {

namespace {

// name, parent, position, art, layer, order, shown, controller, scale.
// The templates stay hidden: each wave swims copies of them. Every creature is a parent that
// the code places, scales and flips, with its picture on the child "body" that its clip
// animates, so the clip's own squash and paddle never fight the code's scale. A shark's clip
// swims its body across the whole screen.
constexpr ObjectRow PREV_ROWS[] = {
    {"Prev", "", {}, "", "Prev", 0, true, ""},
    {"Prev/Jellyfish", "Prev", {}, "", "Prev", 0, true, ""},
    {"Prev/Jellyfish/jellyfish", "Prev/Jellyfish", {}, "", "Prev", 14, false, "Prev/jellyfish"},
    {"Prev/Jellyfish/jellyfish/body", "Prev/Jellyfish/jellyfish", {}, "Prev/jellyfish", "Prev", 14, true, ""},
    {"Prev/Turtle", "Prev", {}, "", "Prev", 0, true, ""},
    {"Prev/Turtle/turtle", "Prev/Turtle", {}, "", "Prev", 8, false, "Prev/turtle"},
    {"Prev/Turtle/turtle/body", "Prev/Turtle/turtle", {}, "Prev/turtle", "Prev", 8, true, ""},
    {"Prev/Whale", "Prev", {}, "", "Prev", 0, true, ""},
    {"Prev/Whale/whale", "Prev/Whale", {}, "", "Prev", 2, false, "Prev/whale"},
    {"Prev/Whale/whale/body", "Prev/Whale/whale", {}, "Prev/whale", "Prev", 2, true, ""},
    {"Prev/GoldWhale", "Prev", {}, "", "Prev", 0, true, ""},
    {"Prev/GoldWhale/gold_whale", "Prev/GoldWhale", {}, "", "Prev", 3, false, "Prev/gold_whale"},
    {"Prev/GoldWhale/gold_whale/body", "Prev/GoldWhale/gold_whale", {}, "Prev/gold_whale", "Prev", 3, true, ""},
    {"Prev/GoldWhale/gold_whale/glint", "Prev/GoldWhale/gold_whale", {}, "Prev/gold_glint", "Prev", 4, true, ""},
    {"Prev/Gaori", "Prev", {}, "", "Prev", 0, true, ""},
    {"Prev/Gaori/gaori", "Prev/Gaori", {}, "", "Prev", 5, false, "Prev/gaori"},
    {"Prev/Gaori/gaori/body", "Prev/Gaori/gaori", {}, "Prev/gaori", "Prev", 5, true, ""},
    {"Prev/Shark", "Prev", {}, "", "Prev", 0, true, ""},
    {"Prev/Shark/shark_0", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_0", {1.5F, 1.5F}},
    {"Prev/Shark/shark_0/body", "Prev/Shark/shark_0", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_1", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_1", {1.5F, 1.5F}},
    {"Prev/Shark/shark_1/body", "Prev/Shark/shark_1", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_2", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_2", {1.5F, 1.5F}},
    {"Prev/Shark/shark_2/body", "Prev/Shark/shark_2", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_3", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_3", {1.5F, 1.5F}},
    {"Prev/Shark/shark_3/body", "Prev/Shark/shark_3", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_4", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_4", {1.5F, 1.5F}},
    {"Prev/Shark/shark_4/body", "Prev/Shark/shark_4", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_5", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_5", {1.5F, 1.5F}},
    {"Prev/Shark/shark_5/body", "Prev/Shark/shark_5", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_6", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_6", {1.5F, 1.5F}},
    {"Prev/Shark/shark_6/body", "Prev/Shark/shark_6", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_7", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_7", {1.5F, 1.5F}},
    {"Prev/Shark/shark_7/body", "Prev/Shark/shark_7", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_8", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_8", {1.5F, 1.5F}},
    {"Prev/Shark/shark_8/body", "Prev/Shark/shark_8", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_9", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_9", {1.5F, 1.5F}},
    {"Prev/Shark/shark_9/body", "Prev/Shark/shark_9", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_10", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_10", {1.5F, 1.5F}},
    {"Prev/Shark/shark_10/body", "Prev/Shark/shark_10", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_11", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_11", {1.5F, 1.5F}},
    {"Prev/Shark/shark_11/body", "Prev/Shark/shark_11", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_12", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_12", {1.5F, 1.5F}},
    {"Prev/Shark/shark_12/body", "Prev/Shark/shark_12", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_13", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_13", {1.5F, 1.5F}},
    {"Prev/Shark/shark_13/body", "Prev/Shark/shark_13", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
    {"Prev/Shark/shark_14", "Prev/Shark", {0.0F, 260.0F}, "", "Prev", 0, false, "Prev/shark_14", {1.5F, 1.5F}},
    {"Prev/Shark/shark_14/body", "Prev/Shark/shark_14", {-620.0F, 0.0F}, "Prev/shark", "Prev", 10, true, ""},
};

// The first file of the rows under `templ` whose art did not load: images before animations,
// since an animation that shows a missing image fails with it. "" when everything is there.
std::string MissingArt(const Resources& res, SceneParts& parts, std::string_view templ) {
    // A row counts if it is the template itself or lies below it, so the character after the
    // shared prefix must be a slash. For "Prev/Shark/shark_1" the row "Prev/Shark/shark_10/body"
    // has the same first 18 characters, but the next one is '0', so it is left out. The length
    // test comes first and keeps that index inside the name.
    auto under = [&](const ObjectRow& row) {
        return row.name == templ || (row.name.size() > templ.size() && row.name.substr(0, templ.size()) == templ &&
                                     row.name[templ.size()] == '/');
    };
    // Rows without art, such as the template's root, are passed over, as the pictures sit on the
    // children. The gold whale has two to check, body and then glint, in table order.
    for (const ObjectRow& row : PREV_ROWS) {
        if (!under(row) || row.art.empty()) continue;
        const auto* spr = parts.Get(std::string(row.name)).GetComponent<SpriteRenderer>();
        if (spr == nullptr || spr->GetSprite() == nullptr) {
            // FileAtFault may name another file than the row's own. Only when it has no answer is
            // the name made from the row, so "Prev/turtle" gives "Prev/turtle.svg". The result
            // must not be empty, because an empty string tells the caller that nothing is missing.
            const std::string fault = res.FileAtFault(std::string(row.art) + ".svg");
            return fault.empty() ? std::string(row.art) + ".svg" : fault;
        }
    }
    // Reached only when every image under the template is there. The clips sit on the template's
    // root and not on its body, so this pass tests other rows than the first.
    for (const ObjectRow& row : PREV_ROWS) {
        if (!under(row) || row.anim.empty()) continue;
        const auto* anim = parts.Get(std::string(row.name)).GetComponent<Animator>();
        // An animator without a controller counts as missing too: a shark in that state would be
        // taken as through at once and hidden without a swim.
        if (anim == nullptr || !anim->Controller()) {
            const std::string fault = res.FileAtFault(std::string(row.anim) + ".json");
            return fault.empty() ? std::string(row.anim) + ".json" : fault;
        }
    }
    return {};
}

}  // namespace

// Has to run before BuildSeaPart, which looks for "Prev/Gaori" among the parts and takes the
// stingray's component from it. The other way round, the background director would be left without
// a stingray.
void BuildPrevPart(Scene& scene, SceneParts& parts) {
    BuildObjects(scene, parts, PREV_ROWS);

    // The component goes on the holder, which is active, while the template below it stays hidden.
    // It keeps a plain pointer, so the template must live as long as the creature does; the same
    // holds for the creatures that follow.
    auto& jellyfish = parts.Get("Prev/Jellyfish").AddComponent<Jellyfish>();
    jellyfish.m_objJellyfish = &parts.Get("Prev/Jellyfish/jellyfish");
    auto& turtle = parts.Get("Prev/Turtle").AddComponent<Turtle>();
    turtle.m_objTurtle = &parts.Get("Prev/Turtle/turtle");
    auto& shark = parts.Get("Prev/Shark").AddComponent<Shark>();
    // The number in the name must match the slot, since Shark picks its swimmers by index. Unlike
    // the other creatures these objects are not copied but shown and hidden again, which is why
    // each has rows of its own.
    for (std::size_t k = 0; k < Shark::COUNT; ++k)
        shark.m_objShark[k] = &parts.Get("Prev/Shark/shark_" + std::to_string(k));
    auto& whale = parts.Get("Prev/Whale").AddComponent<Whale>();
    whale.m_objWhale = &parts.Get("Prev/Whale/whale");
    auto& goldWhale = parts.Get("Prev/GoldWhale").AddComponent<GoldWhale>();
    goldWhale.m_objWhale = &parts.Get("Prev/GoldWhale/gold_whale");
    auto& gaori = parts.Get("Prev/Gaori").AddComponent<Gaori>();
    gaori.m_objGaori = &parts.Get("Prev/Gaori/gaori");
    // The checks read the renderers and animators of the built objects, so they cannot come before
    // BuildObjects. An empty result means the creature can be shown.
    const Resources& res = scene.GetEngine().GetResources();
    jellyfish.m_strMissing = MissingArt(res, parts, "Prev/Jellyfish/jellyfish");
    turtle.m_strMissing = MissingArt(res, parts, "Prev/Turtle/turtle");
    shark.m_strMissing = MissingArt(res, parts, "Prev/Shark/shark_0");
    // One missing file is enough to skip the series, so the search stops at the first shark that
    // lacks something. If only the clip of shark_7 is absent, 0 to 6 give "", k = 7 fills in the
    // name and the loop ends before 8. A shark that no wave picks, such as shark_1, holds back the
    // series as well.
    for (std::size_t k = 1; k < Shark::COUNT && shark.m_strMissing.empty(); ++k)
        shark.m_strMissing = MissingArt(res, parts, "Prev/Shark/shark_" + std::to_string(k));
    whale.m_strMissing = MissingArt(res, parts, "Prev/Whale/whale");
    goldWhale.m_strMissing = MissingArt(res, parts, "Prev/GoldWhale/gold_whale");
    gaori.m_strMissing = MissingArt(res, parts, "Prev/Gaori/gaori");

    // The director's pointers start out null and do not own the creatures.
    auto& manage = parts.Get("Prev").AddComponent<PrevManage>();
    manage.m_Jellyfish = &jellyfish;
    manage.m_Turtle = &turtle;
    manage.m_Shark = &shark;
    manage.m_Whale = &whale;
    manage.m_GoldWhale = &goldWhale;
    manage.m_Gaori = &gaori;
}

}  // namespace coral

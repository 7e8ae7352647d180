/*
 * Builds the objects of the win presentation from one table and then gives them their behaviour.
 * BuildObjects turns the rows into scene objects that parts hands back by path; the rest of
 * BuildRewardPart adds the components to the grouping objects and links them to the pictures by
 * pointer. The table decides position, picture, draw order and starting visibility, while the code
 * below it decides who controls what. The director is linked to its five celebrations at the very
 * end, when all of them exist.
 */
#include "reward/RewardScene.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "reward/Bar.h"
#include "reward/CommonEffect.h"
#include "reward/Dolphin.h"
#include "reward/NumberManage.h"
#include "reward/RewardManage.h"
#include "reward/Seven.h"
#include "reward/Star.h"
#include "reward/Target.h"

namespace coral {

namespace {

// A row of the table: everything here draws on the "Reward" layer.
constexpr ObjectRow Row(std::string_view name, std::string_view parent, Vec2 pos = {}, std::string_view art = "",
                        int order = 0, bool active = true, std::string_view anim = "") {
    // Layer and scale are the same for every row, so a row can't ask for another size. A row with
    // only a name and a parent becomes a visible object at position zero without picture or clip,
    // which is how the grouping objects are made.
    return ObjectRow{name, parent, pos, art, "Reward", order, active, anim, Vec2{1.0F, 1.0F}};
}

// Stands in a row's active column. Only the top object of a picture carries it, and the children
// keep the default true, so one switch on that object governs the whole group. A child that was
// hidden as well would need a switch of its own.
constexpr bool HIDDEN = false;

// Everything the celebrations show starts hidden; their components show it when a win
// calls for it. Orders inside "Reward": the back light at the back, then the fireworks, the
// leaping dolphins, the celebration's own pictures, the small and the big stars, and the
// coins in front; the win amount (order 51) stays readable over all of it.
constexpr std::array REWARD_ROWS = {
    //  name                           parent                   position     art                order  shown   clip
    Row("Number",                      ""),

    Row("Effect",                      ""),
    Row("Effect/BackLight",            "Effect",                {0, -40},    "Reward/backlight",  -10, HIDDEN),
    Row("Effect/Firework",             "Effect",                {},          "",                    0, HIDDEN, "Reward/fireworks"),
    Row("Effect/Firework/firework_0",  "Effect/Firework",       {-230, 380}, "Reward/firework",     5),
    Row("Effect/Firework/firework_1",  "Effect/Firework",       {220, 440},  "Reward/firework",     5),
    Row("Effect/Firework/firework_2",  "Effect/Firework",       {0, 250},    "Reward/firework",     5),
    Row("Effect/Firework/firework_3",  "Effect/Firework",       {-260, -20}, "Reward/firework",     5),
    Row("Effect/Firework/firework_4",  "Effect/Firework",       {260, 40},   "Reward/firework",     5),
    Row("Effect/Coin",                 "Effect",                {},          "",                    0, HIDDEN, "Reward/coins"),
    Row("Effect/Coin/coin_0",          "Effect/Coin",           {-340, 660}, "Reward/coin",        40),
    Row("Effect/Coin/coin_1",          "Effect/Coin",           {-280, 660}, "Reward/coin",        40),
    Row("Effect/Coin/coin_2",          "Effect/Coin",           {-215, 660}, "Reward/coin",        40),
    Row("Effect/Coin/coin_3",          "Effect/Coin",           {-150, 660}, "Reward/coin",        40),
    Row("Effect/Coin/coin_4",          "Effect/Coin",           {-90, 660},  "Reward/coin",        40),
    Row("Effect/Coin/coin_5",          "Effect/Coin",           {-30, 660},  "Reward/coin",        40),
    Row("Effect/Coin/coin_6",          "Effect/Coin",           {30, 660},   "Reward/coin",        40),
    Row("Effect/Coin/coin_7",          "Effect/Coin",           {90, 660},   "Reward/coin",        40),
    Row("Effect/Coin/coin_8",          "Effect/Coin",           {150, 660},  "Reward/coin",        40),
    Row("Effect/Coin/coin_9",          "Effect/Coin",           {215, 660},  "Reward/coin",        40),
    Row("Effect/Coin/coin_10",         "Effect/Coin",           {280, 660},  "Reward/coin",        40),
    Row("Effect/Coin/coin_11",         "Effect/Coin",           {340, 660},  "Reward/coin",        40),

    Row("Reward",                      ""),

    // Joker: one hidden leap, copied five times a second, and four jokers in a square over
    // the reels, 340 apart so that grown to 1.5 they just clear each other, shown from the
    // last to the first. The pictures' children are what their clips move.
    Row("Reward/Dolphin",              "Reward"),
    Row("Reward/Dolphin/Leap",         "Reward/Dolphin",        {},          "",                    0, HIDDEN, "Reward/dolphin"),
    Row("Reward/Dolphin/Leap/body",    "Reward/Dolphin/Leap",   {},          "Reward/dolphin",     10),
    Row("Reward/Dolphin/Joker0",       "Reward/Dolphin",        {-170, 360}, "Reward/joker",       20, HIDDEN),
    Row("Reward/Dolphin/Joker1",       "Reward/Dolphin",        {170, 360},  "Reward/joker",       20, HIDDEN),
    Row("Reward/Dolphin/Joker2",       "Reward/Dolphin",        {-170, 20},  "Reward/joker",       20, HIDDEN),
    Row("Reward/Dolphin/Joker3",       "Reward/Dolphin",        {170, 20},   "Reward/joker",       20, HIDDEN),

    Row("Reward/Bar",                  "Reward"),
    Row("Reward/Bar/Show",             "Reward/Bar",            {0, 150},    "Reward/bar_show",    20, HIDDEN, "Reward/bar"),
    Row("Reward/Bar/Show/rays",        "Reward/Bar/Show",       {},          "Reward/rays",        15),
    Row("Reward/Bar/Show/glint",       "Reward/Bar/Show",       {},          "Reward/glint",       22),
    Row("Reward/Bar/Show/sparkle_0",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/sparkle_1",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/sparkle_2",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/sparkle_3",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/sparkle_4",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/sparkle_5",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/sparkle_6",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/sparkle_7",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/twinkle_0",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/twinkle_1",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/twinkle_2",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/twinkle_3",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),
    Row("Reward/Bar/Show/twinkle_4",   "Reward/Bar/Show",       {},          "Reward/sparkle",     23),

    Row("Reward/Seven",                "Reward"),
    Row("Reward/Seven/Show",           "Reward/Seven",          {0, 150},    "Reward/seven_show",  20, HIDDEN, "Reward/seven"),
    Row("Reward/Seven/Show/rays",      "Reward/Seven/Show",     {},          "Reward/rays",        15),
    Row("Reward/Seven/Show/seven_0",   "Reward/Seven/Show",     {},          "Reward/seven",       22),
    Row("Reward/Seven/Show/seven_1",   "Reward/Seven/Show",     {},          "Reward/seven",       22),
    Row("Reward/Seven/Show/seven_2",   "Reward/Seven/Show",     {},          "Reward/seven",       22),
    Row("Reward/Seven/Show/sparkle_0", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),
    Row("Reward/Seven/Show/sparkle_1", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),
    Row("Reward/Seven/Show/sparkle_2", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),
    Row("Reward/Seven/Show/sparkle_3", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),
    Row("Reward/Seven/Show/sparkle_4", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),
    Row("Reward/Seven/Show/sparkle_5", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),
    Row("Reward/Seven/Show/sparkle_6", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),
    Row("Reward/Seven/Show/sparkle_7", "Reward/Seven/Show",     {},          "Reward/sparkle",     23),

    Row("Reward/Star",                 "Reward"),
    Row("Reward/Star/Big",             "Reward/Star",           {0, 150},    "Reward/star_big",    30, HIDDEN),
    Row("Reward/Star/Small",           "Reward/Star",           {},          "Reward/star_small",  25, HIDDEN),

    Row("Reward/Target",               "Reward"),
    Row("Reward/Target/Target0",       "Reward/Target",         {-270, 150}, "Reward/target",      20, HIDDEN, "Reward/target_wait"),
    Row("Reward/Target/Target0/burst", "Reward/Target/Target0", {},          "Reward/target_hit",  21),
    Row("Reward/Target/Target1",       "Reward/Target",         {-90, 150},  "Reward/target",      20, HIDDEN, "Reward/target_wait"),
    Row("Reward/Target/Target1/burst", "Reward/Target/Target1", {},          "Reward/target_hit",  21),
    Row("Reward/Target/Target2",       "Reward/Target",         {90, 150},   "Reward/target",      20, HIDDEN, "Reward/target_wait"),
    Row("Reward/Target/Target2/burst", "Reward/Target/Target2", {},          "Reward/target_hit",  21),
    Row("Reward/Target/Target3",       "Reward/Target",         {270, 150},  "Reward/target",      20, HIDDEN, "Reward/target_wait"),
    Row("Reward/Target/Target3/burst", "Reward/Target/Target3", {},          "Reward/target_hit",  21),
};

}  // namespace

// Expects a scene whose engine can already load resources, and fills parts with the new objects as
// it goes. The components hold plain pointers to each other and to the objects made here, so none
// of these may be destroyed alone while the others still run.
void BuildRewardPart(Scene& scene, SceneParts& parts) {
    // Must come first, since every Get below looks up an object by the path in the table's first
    // column. The rows list each parent before its children. Renaming a row means changing its
    // path below and the parent column of its children as well.
    BuildObjects(scene, parts, REWARD_ROWS);
    Resources& res = scene.GetEngine().GetResources();

    // The digit sets go first: every display draws with them from its first frame.
    parts.Get("Number").AddComponent<NumberManage>().SetExecutionOrder(-95);

    // The effects publish themselves before any celebration starts, or ends, through them.
    auto& effect = parts.Get("Effect").AddComponent<CommonEffect>();
    // The number lies above the -95 of the digit sets, which puts the effects second. The director
    // and the celebrations get no number of their own in this function.
    effect.SetExecutionOrder(-80);
    // The component gets the group objects and not the single coins and rockets. The twelve coins
    // and five fireworks are moved by the clip named on their group's row, so adding one takes a
    // row here and a track in that clip, but no change to this wiring.
    effect.m_objCoin = &parts.Get("Effect/Coin");
    effect.m_objFirework = &parts.Get("Effect/Firework");
    effect.m_objBackLight = &parts.Get("Effect/BackLight");
    // The back light brightens what is under it rather than covering it.
    if (auto* light = effect.m_objBackLight->GetComponent<SpriteRenderer>()) light->SetBlendMode(BlendMode::Additive);

    // The director comes before its celebrations in the frame, so a celebration whose time is
    // up gets no further frame of its own.
    auto& reward = parts.Get("Reward").AddComponent<RewardManage>();

    // The five celebrations are added after the director and without an execution order of their
    // own, so the sequence of these calls is what keeps the director ahead of them. Moving its
    // AddComponent below this point would change who acts first in a frame.
    auto& dolphin = parts.Get("Reward/Dolphin").AddComponent<Dolphin>();
    // This object is a template that stays hidden: the dolphins seen on screen are copies of it,
    // and their body and clip come along from its rows. A change to the Leap rows therefore
    // changes every dolphin.
    dolphin.m_objDolphin = &parts.Get("Reward/Dolphin/Leap");
    // The array's own size drives the loop, so i runs from 0 to 3 and asks for Joker0 to Joker3.
    // Raising JOKER_COUNT needs a matching row for each new number, and the numbers also fix the
    // places: 0 and 1 are the upper pair, 2 and 3 the lower.
    for (std::size_t i = 0; i < dolphin.m_objJoker.size(); ++i)
        dolphin.m_objJoker[i] = &parts.Get("Reward/Dolphin/Joker" + std::to_string(i));

    auto& bar = parts.Get("Reward/Bar").AddComponent<Bar>();
    // Show is the hidden picture and its parent, which carries the component, stays active. The
    // split matters: a component on the hidden object itself would be switched off together with
    // the picture it has to bring back.
    bar.m_objBar = &parts.Get("Reward/Bar/Show");

    auto& seven = parts.Get("Reward/Seven").AddComponent<Seven>();
    // Seven's Begin and End switch this one object, and the rays, the three sevens and the
    // sparkles below it follow.
    seven.m_objSeven = &parts.Get("Reward/Seven/Show");

    auto& star = parts.Get("Reward/Star").AddComponent<Star>();
    // Two separate objects, because the big star and the small one are drawn at different depths:
    // order 30 against 25, so small stars pass behind the big one. Both lie above the other
    // celebrations' pictures, which end at 23, and below the coins at 40.
    star.m_objStar = &parts.Get("Reward/Star/Big");
    star.m_objSmall = &parts.Get("Reward/Star/Small");

    auto& target = parts.Get("Reward/Target").AddComponent<Target>();
    // As with the jokers, the array's size sets the count and the row names must keep up. The rows
    // place Target0 to Target3 from left to right, 180 apart, from -270 to 270.
    for (std::size_t i = 0; i < target.m_objTarget.size(); ++i)
        target.m_objTarget[i] = &parts.Get("Reward/Target/Target" + std::to_string(i));
    // Both controllers are fetched once here and stored by their ANI index, so the celebration can
    // swap a target's clip without loading in the middle of a win. The waiting clip is also the
    // one named in the targets' rows, so a target starts out with it.
    target.m_objAni[Target::ANI_WAIT] = res.LoadController("Reward/target_wait");
    target.m_objAni[Target::ANI_HIT] = res.LoadController("Reward/target_hit");

    // Only these pointers let the director reach a celebration. It skips a null one quietly but
    // still counts its time, so a forgotten line here would show up as a spin held for nothing,
    // 143 seconds in the joker's case.
    reward.m_Dolphin = &dolphin;
    reward.m_Bar = &bar;
    reward.m_Seven = &seven;
    reward.m_Star = &star;
    reward.m_Target = &target;
}

}  // namespace coral

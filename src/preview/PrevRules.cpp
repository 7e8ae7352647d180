/*
 * Passes the shuffle, the field's edges and the preview codes from the rules to the creatures.
 */
#include "preview/PrevRules.h"

#include "rules/Define.h"
#include "rules/Util.h"

namespace coral {

// A code changed on only one side stops the build.
static_assert(PrevCode::JELLYFISH == Define::PREV_JELLYFISH && PrevCode::TURTLE == Define::PREV_TURTLE &&
              PrevCode::SHARK == Define::PREV_SHARK && PrevCode::WHALE == Define::PREV_WHALE &&
              PrevCode::GOLD_WHALE == Define::PREV_GOLD_WHALE && PrevCode::GAORI == Define::PREV_GAORI &&
              PrevCode::NIGHT == Define::PREV_NIGHT);

std::vector<int> PrevShuffle(std::vector<int>& data) { return Util::Shuffle(data); }

PrevScreen PrevScreenRect() {
    // Corner plus size becomes edges: x 10 with width 100 gives 10 to 110.
    constexpr auto rc = Define::SCREEN;
    return {rc.x, rc.x + rc.width, rc.y, rc.y + rc.height};
}

}  // namespace coral

/*
 * Drives a MoveAni through a table of update steps and checks the point, the progress and the
 * arrived state after the last step. Each row gets a helper of its own, so no progress carries
 * over. Progress grows by speed times elapsed time; the rows tell that stored number apart from
 * the point, which stops at the end of the line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "preview/MoveAni.h"

namespace coral {
namespace {

struct MoveCase {
    const char* name;
    bool bInit;          // started with Init((0, 0), (100, 0), speed)
    bool bFastFirst;     // fast mode switched on before Init
    float fSpeed;
    std::vector<float> steps;
    Vec2 cur;
    float fProgress;
    bool bOver;
};

TEST(MoveAni, MovesAlongTheLineAndStopsAtItsEnd) {
    const std::vector<MoveCase> cases = {
        {"fresh helper counts as arrived and stays put", false, false, 0.0F, {1.0F}, {0, 0}, 1.0F, true},
        {"half way after one second at 0.5", true, false, 0.5F, {1.0F}, {50, 0}, 0.5F, false},
        {"arrives after two seconds", true, false, 0.5F, {1.0F, 1.0F}, {100, 0}, 1.0F, true},
        {"an arrived move does not go on", true, false, 0.5F, {1.0F, 1.0F, 1.0F}, {100, 0}, 1.0F, true},
        {"fast mode set before Init moves eleven times as far", true, true, 0.1F, {0.5F}, {55, 0}, 0.55F, false},
        {"overshoot is stored but the point stops at the end", true, false, 0.75F, {2.0F}, {100, 0}, 1.5F, true},
        {"speed 0 never arrives", true, false, 0.0F, {1000.0F}, {0, 0}, 0.0F, false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoveAni move;
        // Fast mode has to be on before Init for its row: 0.1 x 0.5 s x 11 gives a progress of
        // 0.55, which is x = 55 on the line of 100 units.
        if (c.bFastFirst) move.ToggleFast(true);
        if (c.bInit) move.Init({0, 0}, {100, 0}, c.fSpeed);
        for (float t : c.steps) move.Update(t);
        EXPECT_FLOAT_EQ(move.GetValue().x, c.cur.x);
        EXPECT_FLOAT_EQ(move.GetValue().y, c.cur.y);
        EXPECT_FLOAT_EQ(static_cast<float>(move.m_dCurValue), c.fProgress);
        EXPECT_EQ(move.IsOver(), c.bOver);
    }
}

}  // namespace
}  // namespace coral

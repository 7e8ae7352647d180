#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/Random.h"
#include "prob/IntQueue.h"

namespace coral {
namespace {

// The engine's lists are used as queues that refill: every way of using one must leave the
// items a std::deque would hold, in the same order, across the buffer's reuse and its moves.
TEST(IntQueue, HoldsWhatADequeHolds) {
    struct Case {
        const char* name;
        int pushes;   // of 16: how often an operation adds at the back
        int fronts;   // of 16: how often one puts an item back at the front
        int clears;   // of 1000: how often the list is emptied at once
    };
    const Case cases[] = {
        {"mostly filling", 11, 1, 2},
        {"balanced", 7, 2, 5},
        {"mostly taking", 4, 3, 0},
        {"put back often", 6, 7, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rng rng(17);
        IntQueue q;
        std::deque<int> want;
        for (int op = 0; op < 5000; ++op) {
            const int r = rng.Next(16);
            const int v = rng.Next(1000);
            if (rng.Next(1000) < c.clears) {
                q.clear();
                want.clear();
            } else if (r < c.pushes) {
                if (v % 4 == 0) {
                    const int n = v % 9;
                    q.append(static_cast<std::size_t>(n), v);
                    want.insert(want.end(), static_cast<std::size_t>(n), v);
                } else {
                    q.push_back(v);
                    want.push_back(v);
                }
            } else if (r < c.pushes + c.fronts) {
                q.push_front(v);
                want.push_front(v);
            } else if (!want.empty()) {
                ASSERT_EQ(q.front(), want.front());
                q.pop_front();
                want.pop_front();
            }
            ASSERT_EQ(q.size(), want.size()) << "after operation " << op;
            ASSERT_EQ(q.empty(), want.empty());
            ASSERT_EQ(std::vector<int>(q.begin(), q.end()), std::vector<int>(want.begin(), want.end())) << "after operation " << op;
            if (!want.empty()) {
                ASSERT_EQ(q[want.size() - 1], want.back());
            }
        }
    }
}

TEST(IntQueue, ComparesByWhatIsLeft) {
    IntQueue a{9, 1, 2};
    a.pop_front();
    IntQueue b;
    b = {1, 2};
    EXPECT_TRUE(a == b);
    b.push_back(3);
    EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace coral

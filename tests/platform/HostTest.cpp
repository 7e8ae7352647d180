/*
 * Checks that Host::AllocatedBytes() rises by about 32 MiB while a block of that size is held, and
 * falls again once it is freed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Host.h"

namespace coral {
namespace {

TEST(Host, TheAllocatedByteCountFollowsALargeAllocation) {
    const std::size_t before = Host::AllocatedBytes();
    constexpr std::size_t SIZE = 32U << 20U;
    auto block = std::make_unique<volatile char[]>(SIZE);
    block[SIZE - 1] = 1;
    const std::size_t during = Host::AllocatedBytes();
    // Leaves 1 MiB of slack in the count.
    EXPECT_GE(during, before + SIZE - (1U << 20U));
    block.reset();
    EXPECT_LT(Host::AllocatedBytes(), during - SIZE / 2);
}

}  // namespace
}  // namespace coral

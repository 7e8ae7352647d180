#pragma once
// The arithmetic of a search that draws independent candidates until one is accepted: how
// many it rejects first. Drawing that number directly gives the composer the give-up
// chance of a bounded search, and its try count, without running the tries.
#include <cstdint>
#include <limits>

#include "platform/Random.h"

namespace coral {

class BoundedSearch {
public:
    // A search whose candidates are never accepted.
    static constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();

    // Candidates rejected before the first accepted one when each is accepted with
    // probability p: P(result >= n) = (1 - p)^n. NEVER when p is 0.
    static std::int64_t Failures(double p, Rng& rng) { return Failures(p, LogMiss(p), rng); }
    // The same with LogMiss(p) worked out before, for a caller that draws for one p many times.
    static std::int64_t Failures(double p, double logMiss, Rng& rng);
    static double LogMiss(double p);
    // The most failures Failures(p, ...) ever draws: with 53 random bits, a chance of one
    // acceptance above about 1 in 5500 keeps it below the searches' try limits.
    static std::int64_t MostFailures(double p);

    // Uniform over (0, 1], with 53 random bits.
    static double OpenUnit(Rng& rng);
};

}  // namespace coral

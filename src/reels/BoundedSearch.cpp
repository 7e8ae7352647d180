#include "reels/BoundedSearch.h"

#include <cmath>

namespace coral {

double BoundedSearch::OpenUnit(Rng& rng) {
    std::uint64_t hi = rng.NextU32() >> 5U;  // 27 bits
    std::uint64_t lo = rng.NextU32() >> 6U;  // 26 bits
    return static_cast<double>(((hi << 26U) | lo) + 1U) * (1.0 / 9007199254740992.0);
}

double BoundedSearch::LogMiss(double p) { return p > 0.0 && p < 1.0 ? std::log1p(-p) : 0.0; }

std::int64_t BoundedSearch::MostFailures(double p) {
    if (!(p > 0.0)) return NEVER;
    if (p >= 1.0) return 0;
    // The least OpenUnit gives is 2^-53, and the logarithm falls with it.
    const double f = std::floor(std::log(1.0 / 9007199254740992.0) / LogMiss(p));
    return f < 9.0e18 ? static_cast<std::int64_t>(f) : NEVER;
}

std::int64_t BoundedSearch::Failures(double p, double logMiss, Rng& rng) {
    if (!(p > 0.0)) return NEVER;
    if (p >= 1.0) return 0;
    // Inverse of the geometric distribution: floor(ln U / ln(1 - p)) rejects at least n
    // exactly when U <= (1 - p)^n.
    double f = std::floor(std::log(OpenUnit(rng)) / logMiss);
    if (!(f < 9.0e18)) return NEVER;
    return static_cast<std::int64_t>(f);
}

}  // namespace coral

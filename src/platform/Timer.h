#pragma once
// Every wait in the game ends by one rule: in the first frame by which its time has passed.
// Frame times are floats and a float sum of them falls short of a boundary it should reach
// (sixty frames of 1/60 make 0.99999994), so waits are summed in double, and a wait that ends
// on a frame boundary is given the parts in a million that float frame times are off by.
namespace coral {

constexpr bool TimePassed(double waited, double wanted) { return waited >= wanted - (wanted * 1e-6 + 1e-9); }

}  // namespace coral
